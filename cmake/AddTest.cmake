# cfdi33_add_test(name SOURCES file... [LIBRARIES target...] [DEFINITIONS def...]
#                 [DISCOVERY option...] [NO_DISCOVERY])
# One test program: its sources, linked with its libraries and the tests'
# common main, built with the project's warnings, and its tests registered
# with ctest (DISCOVERY passes options on to gtest_discover_tests;
# NO_DISCOVERY leaves that to the caller, for programs registered twice).
function(cfdi33_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_DISCOVERY" "" "SOURCES;LIBRARIES;DEFINITIONS;DISCOVERY")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "cfdi33_add_test(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} cfdi33_test_main)
  if(arg_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  endif()
  cfdi33_warnings(${name})
  if(NOT arg_NO_DISCOVERY)
    gtest_discover_tests(${name} ${arg_DISCOVERY})
  endif()
endfunction()
