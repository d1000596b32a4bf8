# Every library that depends on the sample type is built twice from one source:
# <name>_d with TSample = double, <name>_s with TSample = float.
set(WAVEMIRE_PRECISIONS d s CACHE STRING "Precisions to build: d (double), s (single)")

function(wavemire_precision_definitions target precision)
  if(precision STREQUAL "s")
    target_compile_definitions(${target} PUBLIC WAVEMIRE_SINGLE=1)
  endif()
endfunction()

# wavemire_dual_library(<name> SOURCES ... [LINK ...]) -- LINK names ending in
# "_@" are replaced by the same-precision twin (numeric_@ -> numeric_d / numeric_s).
function(wavemire_dual_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  foreach(p IN LISTS WAVEMIRE_PRECISIONS)
    set(target ${name}_${p})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    wavemire_precision_definitions(${target} ${p})
    foreach(lib IN LISTS ARG_LINK)
      string(REPLACE "_@" "_${p}" lib "${lib}")
      target_link_libraries(${target} PUBLIC ${lib})
    endforeach()
  endforeach()
endfunction()

# wavemire_dual_test(<name> LABEL <folder> SOURCES ... LINK ...): one GoogleTest
# program per precision, registered with CTest and labelled by folder and precision.
function(wavemire_dual_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LINK" ${ARGN})
  foreach(p IN LISTS WAVEMIRE_PRECISIONS)
    set(target ${name}_${p})
    add_executable(${target} ${ARG_SOURCES})
    wavemire_precision_definitions(${target} ${p})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    foreach(lib IN LISTS ARG_LINK)
      string(REPLACE "_@" "_${p}" lib "${lib}")
      target_link_libraries(${target} PRIVATE ${lib})
    endforeach()
    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE WAVEMIRE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
    add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
    if(p STREQUAL "d")
      set_tests_properties(${target} PROPERTIES LABELS "${ARG_LABEL};double")
    else()
      set_tests_properties(${target} PROPERTIES LABELS "${ARG_LABEL};single")
    endif()
  endforeach()
endfunction()
