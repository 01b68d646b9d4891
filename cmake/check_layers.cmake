cmake_minimum_required(VERSION 3.25)

# Fails when a source includes a header of a layer above its own, when
# anything outside the reader reaches the reader's private headers, or when
# a folder of src/ is in no layer (a new folder must say where it stands).
#   cmake -DSOURCE_DIR=<project> -P check_layers.cmake
# Each folder of src/ is one layer; it may include its own headers and those
# of the layers listed for it.
set(below_common "")
set(below_textview "")
set(below_model common)
set(below_report common model)
set(below_reader common model report)
set(below_quantify common model)
set(below_export common model quantify)
set(below_fileset common model report reader quantify)
set(below_cli common model report reader quantify export fileset)
set(below_python common model report reader quantify export fileset)
set(below_forms common model report reader quantify export fileset textview)
set(layers common model report reader quantify export fileset cli python textview forms)

# What the reader keeps to itself; its own tests and the fuzzer check it
# from inside.
set(private_headers reader/reader_state.h reader/handlers.h reader/fields.h reader/line_reader.h)
set(private_readers src/reader tests/reader fuzz)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not set")
endif()

set(faults "")
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${SOURCE_DIR}/src/${folder} AND NOT folder IN_LIST layers)
    list(APPEND faults "src/${folder} is in no layer")
  endif()
endforeach()
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
  ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp
  ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp
  ${SOURCE_DIR}/fuzz/*.h ${SOURCE_DIR}/fuzz/*.cpp
  ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)
list(FILTER sources EXCLUDE REGEX "^tests/layers/")  # the check's own bad tree
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  string(REGEX MATCH "^src/([^/]+)/" in_src "${source}")
  set(layer "${CMAKE_MATCH_1}")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
    if(header IN_LIST private_headers)
      set(allowed FALSE)
      foreach(reader IN LISTS private_readers)
        string(FIND "${source}" "${reader}/" at)
        if(at EQUAL 0)
          set(allowed TRUE)
        endif()
      endforeach()
      if(NOT allowed)
        list(APPEND faults "${source}: includes the reader's private ${header}")
      endif()
    endif()
    if(in_src AND header MATCHES "^([^/]+)/")
      set(target_layer "${CMAKE_MATCH_1}")
      if(target_layer IN_LIST layers AND NOT target_layer STREQUAL layer AND NOT target_layer IN_LIST below_${layer})
        list(APPEND faults "${source}: layer ${layer} includes ${header} from ${target_layer}, not below it")
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  foreach(fault IN LISTS faults)
    message(NOTICE "${fault}")
  endforeach()
  message(FATAL_ERROR "Include graph broken")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources include only what their layer may")
