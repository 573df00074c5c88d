# Lists the GoogleTest suites of one test executable into a file that CTest reads: one line per
# suite.  Run after every link of the executable (see qz_gtest_suites in tests/CMakeLists.txt).
#   cmake -D TEST_EXECUTABLE=<exe> -D SUITES_FILE=<file> -D LIST_TIMEOUT=<s> -P gtest_suites.cmake
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                TIMEOUT ${LIST_TIMEOUT}
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${SUITES_FILE}")
  message(FATAL_ERROR "${TEST_EXECUTABLE} could not list its tests (${result}):\n${errors}")
endif()
# A suite line starts in the first column and ends in '.', perhaps followed by a comment naming a
# type parameter; the test lines below it are indented.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ #]*)\\.( .*)?$")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)
list(JOIN suites "\n" text)
file(WRITE "${SUITES_FILE}.new" "${text}\n")
file(RENAME "${SUITES_FILE}.new" "${SUITES_FILE}")
