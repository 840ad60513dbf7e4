# The tests' builds (the debug and fuzz presets) turn warnings into errors, so none lands unnoticed.
function(deepnib_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(DEEPNIB_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# deepnib_module(name dir [PUBLIC deps...] [EXCLUDE files...] [EXTRA files...]) makes a static library of
# dir/*.cpp (not recursive). EXCLUDE drops files of dir (named relative to it) and EXTRA adds others (named
# from the source root), for a build that puts another backend behind the same header.
# A folder without sources yields an interface library, so modules can be declared before they exist.
function(deepnib_module name dir)
  cmake_parse_arguments(M "" "" "PUBLIC;EXCLUDE;EXTRA" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(file IN LISTS M_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${dir}/${file})
  endforeach()
  foreach(file IN LISTS M_EXTRA)
    list(APPEND sources ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_PUBLIC})
    deepnib_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_PUBLIC})
  endif()
endfunction()

# deepnib_test(name dir deps... [LABELS labels...]) builds tests/dir/*.cpp into one GoogleTest binary. Labels
# let a subset run alone: gl needs an OpenGL driver, realtime waits on the clock (a server, a child process,
# a time-out), netns makes namespaces of its own. Test discovery cannot carry a list, so a binary's labels
# are joined into one ("gl-realtime"); `ctest -L gl` still selects it, as -L takes a regular expression.
function(deepnib_test name dir)
  cmake_parse_arguments(T "" "" "LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_UNPARSED_ARGUMENTS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE DEEPNIB_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
                                             DEEPNIB_BINARY_DIR="${CMAKE_BINARY_DIR}"
                                             DEEPNIB_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  deepnib_warnings(${name})
  # Coverage counters are for the fuzz targets; clang 14 cannot assemble them around some coroutines.
  if(DEEPNIB_LIBFUZZER)
    target_compile_options(${name} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
  set(properties ENVIRONMENT "DEEPNIB_CONTENT=${CMAKE_SOURCE_DIR}/content")
  if(T_LABELS)
    string(REPLACE ";" "-" labels "${T_LABELS}")
    list(APPEND properties LABELS "${labels}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
