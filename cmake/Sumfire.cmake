# Shared build helpers. Every folder below src/, tests/, bench/ and fuzz/ that
# holds a CMakeLists.txt is added automatically, in sorted order.

add_library(sumfire_warnings INTERFACE)
target_compile_options(sumfire_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror)
# GCC 12 reports impossible overlaps inside std::string at -O2 and above (a known false
# positive of its -Wrestrict analysis); keep it visible but not fatal.
target_compile_options(sumfire_warnings INTERFACE
  $<$<CXX_COMPILER_ID:GNU>:-Wno-error=restrict>)

add_library(sumfire_sanitizers INTERFACE)
if(SUMFIRE_SANITIZE)
  target_compile_options(sumfire_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(sumfire_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
# In a fuzz build every static library carries libFuzzer's coverage instrumentation and the
# sanitizers, so that fuzzers link the libraries as they are and still see (and check) the code
# they call. Executables only link the sanitizer runtimes: with coverage and UBSan together,
# clang 14 fails on the game's main.cpp ("Cannot represent a difference across sections").
if(SUMFIRE_BUILD_FUZZ)
  set(_sumfire_fuzz_instrumented
      "$<AND:$<CXX_COMPILER_ID:Clang>,$<STREQUAL:$<TARGET_PROPERTY:TYPE>,STATIC_LIBRARY>>")
  target_compile_options(sumfire_sanitizers INTERFACE
    "$<${_sumfire_fuzz_instrumented}:-fsanitize=fuzzer-no-link,address,undefined;-fno-omit-frame-pointer;-fno-sanitize-recover=undefined>")
  target_link_options(sumfire_sanitizers INTERFACE
    $<$<CXX_COMPILER_ID:Clang>:-fsanitize=address,undefined>)
endif()

set(SUMFIRE_CONTENT_DIR "${PROJECT_SOURCE_DIR}/content" CACHE PATH "Default content folder")

# Adds every direct child folder of the current source folder that has a CMakeLists.txt.
macro(sumfire_add_subdirectories)
  file(GLOB _sumfire_children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
       "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT _sumfire_children)
  foreach(_child IN LISTS _sumfire_children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${_child}"
       AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt")
      add_subdirectory("${_child}")
    endif()
  endforeach()
endmacro()

# sumfire_add_library(NAME [DEPS target...])
# A static library from every .cpp below the current folder (recursively, but not
# below child folders that have a CMakeLists.txt of their own).
function(sumfire_add_library NAME)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB_RECURSE _own_lists "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(_list IN LISTS _own_lists)
    get_filename_component(_dir "${_list}" DIRECTORY)
    list(FILTER _sources EXCLUDE REGEX "^${_dir}/")
  endforeach()
  if(_sources)
    add_library(${NAME} STATIC ${_sources})
    target_include_directories(${NAME} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${NAME} PUBLIC ${ARG_DEPS} sumfire_sanitizers PRIVATE sumfire_warnings)
  else()
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${NAME} INTERFACE ${ARG_DEPS} sumfire_sanitizers)
  endif()
endfunction()

# sumfire_add_test(NAME SOURCES file... LIBS target...)
# One GoogleTest executable, its tests registered with ctest.
function(sumfire_add_test NAME)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB_RECURSE ARG_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  add_executable(${NAME} ${ARG_SOURCES})
  target_link_libraries(${NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main
                                        sumfire_warnings sumfire_sanitizers)
  target_compile_definitions(${NAME} PRIVATE
    SUMFIRE_TEST_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content"
    SUMFIRE_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  gtest_discover_tests(${NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()

# sumfire_add_benchmark(NAME SOURCES file... LIBS target...)
function(sumfire_add_benchmark NAME)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${NAME} ${ARG_SOURCES})
  target_link_libraries(${NAME} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main
                                        sumfire_warnings)
  target_compile_definitions(${NAME} PRIVATE SUMFIRE_TEST_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
endfunction()

# sumfire_add_fuzzer(NAME SOURCES file... LIBS target...) -- libFuzzer, clang only.
# Undefined behaviour stops the run, so that libFuzzer keeps the input that caused it.
function(sumfire_add_fuzzer NAME)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${NAME} ${ARG_SOURCES})
  target_compile_options(${NAME} PRIVATE -fsanitize=fuzzer,address,undefined
                                         -fno-sanitize-recover=undefined)
  target_link_options(${NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${NAME} PRIVATE ${ARG_LIBS} sumfire_warnings)
endfunction()
