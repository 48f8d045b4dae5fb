# One test program per module: tests/<name>.cpp, linked with GoogleTest and the libraries given.
# Its cases are found by running it (through CMAKE_CROSSCOMPILING_EMULATOR where one is set);
# FM_TEST_LINK_OPTIONS adds a target's own link options (the browser's tests run under node).
include(GoogleTest)

function(fm_test name)
  add_executable(${name} ${PROJECT_SOURCE_DIR}/tests/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_link_options(${name} PRIVATE ${FM_TEST_LINK_OPTIONS})
  target_compile_definitions(${name} PRIVATE
    FM_SOURCE_DIR="${PROJECT_SOURCE_DIR}" FM_BUILD_DIR="${PROJECT_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_BINARY_DIR} DISCOVERY_TIMEOUT 120)
endfunction()
