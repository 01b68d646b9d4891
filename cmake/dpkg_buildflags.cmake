# Package builds take the compile and link flags Debian builds its own
# packages with, hardening included: fortify, stack protector, relro and
# bindnow (the last only with hardening=+all, the default here unless
# DEB_BUILD_MAINT_OPTIONS says otherwise).
find_program(ORVELLAN_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
  set(maint_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
else()
  set(maint_options "hardening=+all")
endif()

foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  # From the source folder, so that its path is mapped out of the binaries.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${maint_options}"
            ${ORVELLAN_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  message(STATUS "dpkg-buildflags ${kind}: ${flags}")
  separate_arguments(flags UNIX_COMMAND "${flags}")
  if(kind STREQUAL "LDFLAGS")
    add_link_options(${flags})
  else()
    add_compile_options(${flags})
  endif()
endforeach()
