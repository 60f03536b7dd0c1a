# One place for the compiler flags every target of the project shares.
option(KESTRA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_library(kestra_options INTERFACE)
target_compile_features(kestra_options INTERFACE cxx_std_20)
target_compile_options(kestra_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Werror)
# GCC 12 reports impossible overlaps in inlined std::string concatenation when optimising
# (GCC bug 105329); the warning says nothing about our code there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kestra_options INTERFACE -Wno-restrict)
endif()
if(KESTRA_SANITIZE)
  target_compile_options(kestra_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(kestra_options INTERFACE -fsanitize=address,undefined)
endif()
# The fuzz targets (fuzz/) need clang's libFuzzer; every library is then built with its coverage
# hooks and the sanitizers, so that the fuzzer sees and checks the code the readers call.
option(KESTRA_FUZZ "Build the libFuzzer targets in fuzz/ (clang only)" OFF)
if(KESTRA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KESTRA_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  target_compile_options(kestra_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(kestra_options INTERFACE -fsanitize=address,undefined)
endif()

# kestra_library(name SOURCES ... DEPENDS ...): a layer or subsystem library, the folder it is
# declared in. Its headers are reached as "folder/header.h" through an include root of its own
# (a link to the folder in the build's kestra_include/folder), which only the targets that link
# it see: an include of a library a target does not link, such as one pointing up the layers,
# does not compile.
function(kestra_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${PROJECT_BINARY_DIR}/kestra_include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC kestra_options ${ARG_DEPENDS})
endfunction()

# kestra_test(name SOURCES ... DEPENDS ...): a GoogleTest executable registered with CTest.
function(kestra_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE kestra_options ${ARG_DEPENDS} GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KESTRA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()
