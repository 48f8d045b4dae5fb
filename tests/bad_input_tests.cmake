# The bad-input cases that need no display run under node's test runner (tests/e2e/bad_input/).
# Here, one ctest test each, named "bad_input: " and the case (cases.js --list); the Windows build
# runs them in one go under Wine, whose prefix takes long to make (cmake/platforms/windows.cmake).
find_program(FM_NODE node REQUIRED)
set(fm_bad_input ${PROJECT_SOURCE_DIR}/tests/e2e/bad_input)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${fm_bad_input}/cases.js)
execute_process(COMMAND ${FM_NODE} ${fm_bad_input}/cases.js --list
                OUTPUT_VARIABLE fm_names ERROR_VARIABLE fm_error RESULT_VARIABLE fm_status)
if(NOT fm_status EQUAL 0 OR fm_names STREQUAL "")
  message(FATAL_ERROR "cases.js --list named no bad-input case: ${fm_error}")
endif()
string(REGEX REPLACE "\n$" "" fm_names "${fm_names}")
string(REPLACE "\n" ";" fm_names "${fm_names}")
foreach(fm_name IN LISTS fm_names)
  add_test(NAME "bad_input: ${fm_name}"
           COMMAND ${FM_NODE} --test --test-reporter=spec ${fm_bad_input}/headless.test.js)
  set_tests_properties("bad_input: ${fm_name}" PROPERTIES TIMEOUT 120 ENVIRONMENT
    "FM_BUILD=${PROJECT_BINARY_DIR};FM_BAD_INPUT_CASE=${fm_name}")
endforeach()
