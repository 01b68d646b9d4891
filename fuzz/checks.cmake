# The fuzz targets' checks as a library of their own, linked into each
# libFuzzer target and into the test that replays the kept corpus.
if(NOT TARGET fuzz_checks)
  find_package(nlohmann_json REQUIRED)
  find_package(CLI11 REQUIRED)
  add_library(fuzz_checks STATIC
    ${PROJECT_SOURCE_DIR}/fuzz/check_read.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/check_composition.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/check_typed_number.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/check_cli_options.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/check_thickness.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/file_json.cpp)
  target_include_directories(fuzz_checks PUBLIC ${PROJECT_SOURCE_DIR}/fuzz ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(fuzz_checks PUBLIC vlxjson vlxlines CLI11::CLI11 nlohmann_json::nlohmann_json)
endif()
# The settings file is read through QSettings: a target of its own with Qt Core.
find_package(Qt6 QUIET COMPONENTS Core)
if(TARGET Qt6::Core AND NOT TARGET fuzz_checks_settings)
  add_library(fuzz_checks_settings STATIC
    ${PROJECT_SOURCE_DIR}/fuzz/check_settings.cpp
    ${PROJECT_SOURCE_DIR}/src/forms/settings_store.cpp
    ${PROJECT_SOURCE_DIR}/src/forms/session_settings.cpp
    ${PROJECT_SOURCE_DIR}/src/forms/settings_thickness.cpp
    ${PROJECT_SOURCE_DIR}/src/forms/user_input.cpp)
  target_include_directories(fuzz_checks_settings PUBLIC ${PROJECT_SOURCE_DIR}/fuzz ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(fuzz_checks_settings PUBLIC vlx_quantify vlx_export Qt6::Core)
  target_compile_definitions(fuzz_checks_settings PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY QT_NO_URL_CAST_FROM_STRING)
endif()
# Each target's name and its check, as fuzz/run and the replay know them.
set(ORVELLAN_FUZZ_TARGETS
  read CheckRead
  read_pairs CheckReadPairs
  composition CheckComposition
  typed_number CheckTypedNumber
  cli_options CheckCliOptions
  thickness CheckThickness)
if(TARGET fuzz_checks_settings)
  list(APPEND ORVELLAN_FUZZ_TARGETS settings CheckSettings)
endif()
