# lumo_library(<name> SOURCES ... DEPS ...)
# One static library per subsystem, target name lumo_<name>, include root src/.
function(lumo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(lumo_${name} STATIC ${ARG_SOURCES})
  target_include_directories(lumo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(lumo_${name} PUBLIC ${ARG_DEPS})
endfunction()

# lumo_test(<name> SOURCES ... DEPS ...)
# A GoogleTest program run through ctest, one ctest entry per test case.
function(lumo_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE lumo_testsupport ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()
