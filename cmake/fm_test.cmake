# One test program per module: tests/<layer>/<name>.cpp, beside its layer's other tests, linked
# with GoogleTest and the libraries given.
# Its cases are found by running it (through CMAKE_CROSSCOMPILING_EMULATOR where one is set);
# FM_TEST_LINK_OPTIONS adds a target's own link options (the browser's tests run under node).
# The Windows build runs each program whole under Wine, after the emulator's set-up fixture,
# instead of listing its tests at build time.
include(GoogleTest)

function(fm_test name)
  file(GLOB source ${PROJECT_SOURCE_DIR}/tests/*/${name}.cpp)
  list(LENGTH source found)
  if(NOT found EQUAL 1)
    message(FATAL_ERROR "fm_test(${name}): want one tests/<layer>/${name}.cpp, found '${source}'")
  endif()
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_link_options(${name} PRIVATE ${FM_TEST_LINK_OPTIONS})
  target_compile_definitions(${name} PRIVATE
    FM_SOURCE_DIR="${PROJECT_SOURCE_DIR}" FM_BUILD_DIR="${PROJECT_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  if(WIN32)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED emulator)
  else()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_BINARY_DIR} DISCOVERY_TIMEOUT 120)
  endif()
endfunction()

# The helpers a layer's tests share where they differ by target: tests/<layer>/<target>/*.cpp
# for each target of this build, as fm_module takes a library's target folders.
function(fm_test_helpers name layer)
  set(sources)
  foreach(target IN LISTS FM_TARGETS)
    file(GLOB target_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${layer}/${target}/*.cpp)
    list(APPEND sources ${target_sources})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()
