# Shared helpers for the project's targets. Every module globs its own folder so that adding a
# source file never means touching a shared list.

function(skirmish_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# skirmish_library(<target> DIR <folder> [DEPS <targets...>] [SYSTEM_DEPS <targets...>])
# One static library from every .cpp directly inside <folder>.
function(skirmish_library target)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;SYSTEM_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
  skirmish_warnings(${target})
endfunction()

# skirmish_test(<name> DIR <folder> DEPS <targets...>)
# One GoogleTest executable from every .cpp in <folder>, registered with CTest test by test.
function(skirmish_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  skirmish_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SKIRMISH_ASSETS=${SKIRMISH_SOURCE_ASSETS}")
endfunction()
