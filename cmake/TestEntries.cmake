# Every test is an entry of its own for CTest, so that a slow or hung test is
# named, timed and stopped on its own instead of taking a whole binary with it.
#   sonavue_gtest_entries(TARGET)        one entry per GoogleTest test, in the tests' shared home
#   sonavue_qtest_entries(TARGET [SUFFIX S] [FUNCTIONS f...] [ENVIRONMENT v...])
#                                        one entry per QtTest function, each in a home of its own
# The tests are listed by the built binary when CTest starts.

# An entry takes well under a minute under the sanitizers on an idle two-core
# machine; four times that, on a loaded one, is a hang (a ring that never
# fills, a dialog nobody answers, a worker never joined), not slowness.
set(SONAVUE_TEST_TIMEOUT 240)

function(sonavue_test_entries kind target)
  cmake_parse_arguments(ARG "" "SUFFIX" "FUNCTIONS;ENVIRONMENT" ${ARGN})
  set(ENTRY_KIND ${kind})
  set(ENTRY_TARGET ${target})
  set(ENTRY_NAME ${target}${ARG_SUFFIX})
  set(ENTRY_HOME ${CMAKE_BINARY_DIR}/test-home/${ENTRY_NAME})
  string(JOIN ";" ENTRY_TESTS ${ARG_FUNCTIONS})
  string(JOIN ";" ENTRY_ENVIRONMENT ${ARG_ENVIRONMENT})
  set(configured ${CMAKE_CURRENT_BINARY_DIR}/${ENTRY_NAME}_entries.cmake.in)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/TestEntries.cmake.in ${configured} @ONLY)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${ENTRY_NAME}_entries.cmake)
  file(GENERATE OUTPUT ${script} INPUT ${configured})
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

function(sonavue_gtest_entries target)
  sonavue_test_entries(gtest ${target} ENVIRONMENT ${TEST_ENV})
endfunction()

function(sonavue_qtest_entries target)
  cmake_parse_arguments(ARG "" "SUFFIX" "FUNCTIONS;ENVIRONMENT" ${ARGN})
  sonavue_test_entries(qtest ${target} SUFFIX "${ARG_SUFFIX}" FUNCTIONS ${ARG_FUNCTIONS}
                       ENVIRONMENT QT_QPA_PLATFORM=offscreen SONAVUE_CORPUS=${SONAVUE_TEST_CORPUS} ${ARG_ENVIRONMENT})
endfunction()
