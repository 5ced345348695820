# Build helpers shared by every folder of the tree.
#
# A source folder holds one unit per header/source pair and becomes one static
# library; its CMakeLists.txt is a single zephon_library() call. Test folders
# mirror the source folders and become one test executable each.

include_guard(GLOBAL)

# Adds every listed folder (relative to the current one) that has a CMakeLists.txt,
# and looks further down in folders that only group others (mac/driver/...).
function(zephon_add_folders)
  foreach(dir IN LISTS ARGN)
    set(path ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
    if(EXISTS ${path}/CMakeLists.txt)
      add_subdirectory(${dir})
    elseif(IS_DIRECTORY ${path})
      file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${path}/*)
      list(SORT children)
      foreach(child IN LISTS children)
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child})
          zephon_add_folders(${child})
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()

# zephon_library(<target> [DEPENDS <targets or libraries>...] [PKG <pkg-config modules>...])
# Every .cpp and .c file of the folder and of its topic folders (sub-folders
# without a CMakeLists.txt of their own) is compiled; headers are included as
# "library/system/files/file.h" from the top of the tree.
function(zephon_library name)
  cmake_parse_arguments(Z "" "" "DEPENDS;PKG" ${ARGN})
  zephon_glob_topics(srcs ${CMAKE_CURRENT_SOURCE_DIR} "*.cpp;*.c")
  # A folder of headers only (templates) is an interface library.
  set(scope PUBLIC)
  if(srcs)
    add_library(${name} STATIC ${srcs})
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} ${scope} ${Z_DEPENDS} Threads::Threads)
  if(Z_PKG)
    pkg_check_modules(${name}_pkg REQUIRED IMPORTED_TARGET ${Z_PKG})
    target_link_libraries(${name} ${scope} PkgConfig::${name}_pkg)
  endif()
endfunction()

# zephon_glob_topics(<out> <folder> <patterns>)
# The files of folder matching the patterns, and those of its topic folders at
# any depth, leaving out every sub-folder that has a CMakeLists.txt of its own.
function(zephon_glob_topics out folder patterns)
  set(globs "")
  foreach(pattern IN LISTS patterns)
    list(APPEND globs ${folder}/${pattern})
  endforeach()
  file(GLOB found CONFIGURE_DEPENDS ${globs})
  file(GLOB children LIST_DIRECTORIES true ${folder}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND NOT EXISTS ${child}/CMakeLists.txt)
      zephon_glob_topics(more ${child} "${patterns}")
      list(APPEND found ${more})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# zephon_test(<prefix> [DEPENDS ...] [PKG ...] [LABELS ...])
# Each *_test.cpp of the folder becomes its own GoogleTest executable
# <prefix>_<file stem>, so one unit's tests build and run on their own; each
# TEST becomes a CTest test. Tests in topic folders are named
# <prefix>_<topic>_<file stem>. Other .cpp files are shared fixtures: those at
# the top go into every test, those of a topic folder into its tests.
function(zephon_test prefix)
  cmake_parse_arguments(Z "" "" "DEPENDS;PKG;LABELS" ${ARGN})
  zephon_glob_topics(tests ${CMAKE_CURRENT_SOURCE_DIR} "*_test.cpp")
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(fixtures ${all})
  list(FILTER fixtures EXCLUDE REGEX "_test\\.cpp$")
  if(Z_PKG)
    pkg_check_modules(${prefix}_pkg REQUIRED IMPORTED_TARGET ${Z_PKG})
  endif()
  # The GoogleTest headers are compiled once per folder, by a target of their
  # own that has the flags every test of the folder shares, and reused by each
  # test (a test may add definitions of its own; the header does not use them).
  set(pch_owner ${prefix}_test_pch)
  # An executable, so its code model matches the tests'.
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/test_pch.cpp
       CONTENT "// Builds the shared precompiled header.\nint main() { return 0; }\n")
  add_executable(${pch_owner} ${CMAKE_CURRENT_BINARY_DIR}/test_pch.cpp)
  target_link_libraries(${pch_owner} PRIVATE ${Z_DEPENDS} GTest::gtest GTest::gmock Threads::Threads)
  target_include_directories(${pch_owner} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${pch_owner} PRIVATE
    ZEPHON_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    ZEPHON_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_precompile_headers(${pch_owner} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  foreach(src IN LISTS tests)
    get_filename_component(stem ${src} NAME_WE)
    get_filename_component(folder ${src} DIRECTORY)
    file(RELATIVE_PATH topic ${CMAKE_CURRENT_SOURCE_DIR} ${folder})
    set(topic_fixtures "")
    if(topic)
      string(REPLACE "/" "_" topic_name ${topic})
      set(name ${prefix}_${topic_name}_${stem})
      file(GLOB topic_fixtures ${folder}/*.cpp)
      list(FILTER topic_fixtures EXCLUDE REGEX "_test\\.cpp$")
    else()
      set(name ${prefix}_${stem})
    endif()
    add_executable(${name} ${src} ${fixtures} ${topic_fixtures})
    target_precompile_headers(${name} REUSE_FROM ${pch_owner})
    target_link_libraries(${name} PRIVATE ${Z_DEPENDS} GTest::gtest_main GTest::gmock Threads::Threads)
    if(Z_PKG)
      target_link_libraries(${name} PRIVATE PkgConfig::${prefix}_pkg)
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE
      ZEPHON_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
      ZEPHON_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${name}
      TEST_PREFIX "${name}."
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300 LABELS "${Z_LABELS}")
  endforeach()
endfunction()

# zephon_fuzz_target(<name> SOURCE <file> DEPENDS ... [CORPUS <dir>])
# Under ZEPHON_FUZZ with clang: a libFuzzer binary <name>. Always: <name>_replay,
# which runs the target over every file of its corpus as an ordinary test.
function(zephon_fuzz_target name)
  cmake_parse_arguments(Z "" "SOURCE;CORPUS" "DEPENDS" ${ARGN})
  if(NOT Z_CORPUS)
    set(Z_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  endif()
  add_executable(${name}_replay ${Z_SOURCE} ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
  target_link_libraries(${name}_replay PRIVATE ${Z_DEPENDS})
  add_test(NAME fuzz_replay.${name} COMMAND ${name}_replay ${Z_CORPUS})
  set_tests_properties(fuzz_replay.${name} PROPERTIES TIMEOUT 600 LABELS fuzz)
  if(ZEPHON_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${name} ${Z_SOURCE})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${Z_DEPENDS})
  endif()
endfunction()
