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
    zephon_unity(${name} ${ZEPHON_UNITY_BATCH} ${srcs})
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

# zephon_unity(<target> <batch> <sources>...)
# Compiles the target's C++ sources in units of up to <batch> files: each unit is a generated file that includes them by their path from
# the top of the tree, so that it reads the same in every checkout and the
# compiler cache hits across folders. Two files share a unit only when
# neither declares a name of its own (a helper in an anonymous namespace, a
# static function, a constant, a type, a using-declaration, a macro) that the
# other declares or finds in the headers it includes. The names are read from
# the lines that start in the first column, which is where this tree declares
# them; a name that the file's own headers declare is not its own. A file
# that must stay alone sets the source property ZEPHON_UNITY_SKIP.
# Larger units share more of the headers' parsing and of the instantiated
# templates: 16 files a unit cut the libraries' compile time by a fifth
# against 8. The test programs' files clash more often by name, and more of
# them would share a unit only untested, so they stay at 8.
set(ZEPHON_UNITY_BATCH 16 CACHE STRING "C++ files of one library compiled as one unit (1: each on its own)")
set(ZEPHON_UNITY_TEST_BATCH 8 CACHE STRING "C++ files of one test program compiled as one unit (1: each on its own)")
function(zephon_unity target batch)
  if(batch LESS_EQUAL 1)
    return()
  endif()
  set(batchable "")
  foreach(src IN LISTS ARGN)
    get_source_file_property(skip ${src} ZEPHON_UNITY_SKIP)
    if(src MATCHES "\\.cpp$" AND NOT skip)
      list(APPEND batchable ${src})
    endif()
  endforeach()
  list(LENGTH batchable count)
  if(count LESS 2)
    return()
  endif()
  list(SORT batchable)
  # Each file goes into the first unit that has room and no clash.
  set(units 0)
  foreach(src IN LISTS batchable)
    zephon_unity_names(names ${src})
    zephon_unity_included_names(seen ${src})
    list(APPEND seen ${names_used})
    list(REMOVE_ITEM names ${seen})
    set(placed -1)
    set(unit 0)
    while(unit LESS units AND placed EQUAL -1)
      list(LENGTH unit_${unit}_files size)
      if(size LESS batch)
        set(placed ${unit})
        foreach(name IN LISTS names)
          if(name IN_LIST unit_${unit}_names OR name IN_LIST unit_${unit}_seen)
            set(placed -1)
            break()
          endif()
        endforeach()
        foreach(name IN LISTS seen)
          if(placed EQUAL -1)
            break()
          elseif(name IN_LIST unit_${unit}_names)
            set(placed -1)
          endif()
        endforeach()
      endif()
      math(EXPR unit "${unit} + 1")
    endwhile()
    if(placed EQUAL -1)
      set(placed ${units})
      math(EXPR units "${units} + 1")
    endif()
    list(APPEND unit_${placed}_files ${src})
    list(APPEND unit_${placed}_names ${names})
    list(APPEND unit_${placed}_seen ${seen})
  endforeach()
  set(generated "")
  math(EXPR last "${units} - 1")
  foreach(unit RANGE ${last})
    set(content "// Built as one unit: ${target}, unit ${unit}.\n")
    foreach(src IN LISTS unit_${unit}_files)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${src})
      string(APPEND content "#include \"${relative}\"\n")
    endforeach()
    set(file ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${unit}.cpp)
    # Rewritten only when it changes, so that configuring again rebuilds nothing.
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
    list(APPEND generated ${file})
  endforeach()
  set_source_files_properties(${batchable} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${generated})
endfunction()

# zephon_unity_names(<out> <file>): the names the file declares in its first
# column; <out>_used: the names its using-declarations bring in, which clash
# with another file's own name but not with the same using-declaration.
function(zephon_unity_names out file)
  set(id "[A-Za-z_][A-Za-z0-9_]*")
  set(type "[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&]")
  file(STRINGS ${file} lines REGEX "^[A-Za-z_#]")
  set(names "")
  set(used "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^(TEST|TYPED_TEST|INSTANTIATE|namespace|template|public:|protected:|private:|static_assert)")
      continue()
    elseif(line MATCHES "^using namespace[ \t]+([A-Za-z0-9_:]+)")
      # A using-directive reaches every file after it in the unit: it stays
      # one file's own, so that two files opening one namespace (which may
      # declare what a third file declares too) never meet.
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(line MATCHES "^#define[ \t]+(${id})")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(line MATCHES "^(struct|class|union|enum)( class| struct)?[ \t]+(${id})")
      list(APPEND names ${CMAKE_MATCH_3})
    elseif(line MATCHES "^using[ \t]+(${id})[ \t]*=")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(line MATCHES "^using[ \t]+[A-Za-z0-9_:]*::(${id})[ \t]*;")
      # A using-declaration names its entity here, and would hide another.
      list(APPEND used ${CMAKE_MATCH_1})
    elseif(line MATCHES "^typedef .*[^A-Za-z0-9_](${id})[ \t]*;")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(line MATCHES "^${type}(${id})\\(" AND NOT CMAKE_MATCH_1 STREQUAL "operator")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(line MATCHES "^${type}(${id})[ \t]*(=|\\[|{|;)")
      list(APPEND names ${CMAKE_MATCH_1})
      # More names of one declaration: "int a = 1, b = 2".
      string(REGEX MATCHALL ",[ \t]*${id}[ \t]*[=[{]" more "${line}")
      foreach(name IN LISTS more)
        string(REGEX REPLACE "^,[ \t]*(${id}).*" "\\1" name "${name}")
        list(APPEND names ${name})
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(REMOVE_DUPLICATES used)
  set(${out} ${names} PARENT_SCOPE)
  set(${out}_used ${used} PARENT_SCOPE)
endfunction()

# zephon_unity_included_names(<out> <file>): the names that the tree's headers
# the file includes declare in their first column.
function(zephon_unity_included_names out file)
  file(STRINGS ${file} includes REGEX "^#include \"")
  set(names "")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "^#include \"([^\"]+\\.h)\"")
      continue()
    endif()
    set(header ${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1})
    if(NOT EXISTS ${header})
      get_filename_component(folder ${file} DIRECTORY)
      set(header ${folder}/${CMAKE_MATCH_1})
    endif()
    if(NOT EXISTS ${header})
      continue()
    endif()
    get_property(known GLOBAL PROPERTY ZEPHON_UNITY_NAMES_${header} SET)
    if(NOT known)
      zephon_unity_names(declared ${header})
      list(APPEND declared ${declared_used})
      set_property(GLOBAL PROPERTY ZEPHON_UNITY_NAMES_${header} "${declared}")
    endif()
    get_property(declared GLOBAL PROPERTY ZEPHON_UNITY_NAMES_${header})
    list(APPEND names ${declared})
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} ${names} PARENT_SCOPE)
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

# zephon_test(<prefix> [DEPENDS ...] [PKG ...] [LABELS ...] [PLAIN <test files>...] [ALONE <suites>...])
# The folder's *_test.cpp files, with those of its topic folders, make one
# GoogleTest program <prefix>_tests; its other .cpp files (at the top and in
# topic folders with tests) are fixtures linked into it. CTest runs each test
# suite as a test of its own, in a process of its own, named <prefix>.<suite>.
# The tests find the source tree and the build folder through the environment
# (tests/test_folders.h), so nothing of either path is compiled in.
#
# PLAIN names the test files whose meaning needs a process without sanitizers
# (memory budgets, resident sizes). ZEPHON_PLAIN_TESTS builds them, and only
# them, as <prefix>_tests labelled "plain" in a build without the tests.
#
# ZEPHON_TEST_TOPICS holds <prefix>=<topic folder> entries: such a program is
# built from the tests of that topic folder only. The ThreadSanitizer build
# (scripts/tsan-tests) runs only the threads' tests of library/system and
# need not compile the rest of that program.
set(ZEPHON_TEST_TOPICS "" CACHE STRING "<prefix>=<topic folder> entries: the program's tests come from that folder only")
function(zephon_test prefix)
  cmake_parse_arguments(Z "" "" "DEPENDS;PKG;LABELS;PLAIN;ALONE" ${ARGN})
  zephon_glob_topics(tests ${CMAKE_CURRENT_SOURCE_DIR} "*_test.cpp")
  list(SORT tests)
  foreach(entry IN LISTS ZEPHON_TEST_TOPICS)
    if(entry MATCHES "^([^=]+)=(.+)$" AND CMAKE_MATCH_1 STREQUAL prefix)
      set(topic ${CMAKE_CURRENT_SOURCE_DIR}/${CMAKE_MATCH_2}/)
      set(kept "")
      foreach(src IN LISTS tests)
        string(FIND "${src}" "${topic}" at)
        if(at EQUAL 0)
          list(APPEND kept ${src})
        endif()
      endforeach()
      if(NOT kept)
        message(FATAL_ERROR "ZEPHON_TEST_TOPICS: no tests in ${topic}")
      endif()
      set(tests ${kept})
    endif()
  endforeach()
  set(labels ${Z_LABELS})
  if(NOT ZEPHON_TESTS)
    set(tests "")
    foreach(file IN LISTS Z_PLAIN)
      list(APPEND tests ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
    set(labels plain)
    if(NOT tests)
      return()
    endif()
  endif()
  # Fixtures: the other files at the top, and those of the topic folders
  # that hold tests.
  file(GLOB fixtures CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(topics "")
  foreach(src IN LISTS tests)
    get_filename_component(folder ${src} DIRECTORY)
    if(NOT folder STREQUAL CMAKE_CURRENT_SOURCE_DIR)
      list(APPEND topics ${folder})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES topics)
  foreach(folder IN LISTS topics)
    file(GLOB topic_fixtures CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(APPEND fixtures ${topic_fixtures})
  endforeach()
  list(FILTER fixtures EXCLUDE REGEX "_test\\.cpp$")
  set(name ${prefix}_tests)
  add_executable(${name} ${tests} ${fixtures})
  zephon_unity(${name} ${ZEPHON_UNITY_TEST_BATCH} ${tests} ${fixtures})
  target_link_libraries(${name} PRIVATE ${Z_DEPENDS} GTest::gtest_main GTest::gmock Threads::Threads)
  if(Z_PKG)
    pkg_check_modules(${prefix}_pkg REQUIRED IMPORTED_TARGET ${Z_PKG})
    target_link_libraries(${name} PRIVATE PkgConfig::${prefix}_pkg)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  zephon_test_pch(${name})
  # Each window test takes one of the displays that scripts/gui-tests offers
  # CTest as resources (ignored when ctest is given no resource file).
  set(resources "")
  if("gui" IN_LIST labels)
    set(resources RESOURCE_GROUPS display:1)
  endif()
  zephon_discover_tests(${name} ${prefix} ALONE ${Z_ALONE} PROPERTIES TIMEOUT 1200 LABELS "${labels}" ${resources})
  if(NOT ZEPHON_TESTS)
    add_dependencies(zephon_plain_tests ${name})
  endif()
endfunction()

# Parsing GoogleTest's header costs a test unit about a sixth of its
# compile time, so the test programs of a build share one precompiled
# header of it, made by the target
# zephon_test_pch (zephon_test_pch_owner, in tests/). GCC uses it only where
# the flags that reach the headers agree: -pthread on every test program
# makes them agree (it defines _REENTRANT, as the GLib and PulseAudio flags
# of some of them do). The headers are named in angle brackets, so no path
# of the checkout ends up in the compiled text. The plain build's few test
# files build faster without it.
option(ZEPHON_TEST_PCH "Compile the test programs with a precompiled header of GoogleTest" ON)
# GoogleTest's header brings most of the standard library the tests use;
# more headers made the precompiled header larger to load and no faster.
set(ZEPHON_TEST_PCH_HEADERS <gtest/gtest.h>)
function(zephon_test_pch_owner)
  if(NOT ZEPHON_TEST_PCH OR NOT ZEPHON_TESTS)
    return()
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/zephon_test_pch.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Owns the precompiled header of the test programs.\n")
  add_library(zephon_test_pch OBJECT ${source})
  target_link_libraries(zephon_test_pch PRIVATE GTest::gtest)
  target_compile_options(zephon_test_pch PRIVATE -pthread)
  target_precompile_headers(zephon_test_pch PRIVATE ${ZEPHON_TEST_PCH_HEADERS})
endfunction()

# zephon_test_pch(<program>): the program compiles with the shared precompiled header.
function(zephon_test_pch program)
  if(TARGET zephon_test_pch)
    target_compile_options(${program} PRIVATE -pthread)
    target_precompile_headers(${program} REUSE_FROM zephon_test_pch)
  endif()
endfunction()

# zephon_discover_tests(<program> <prefix> [PROPERTIES ...])
# Every test suite of the program becomes the CTest test <prefix>.<suite>,
# which runs the suite's tests in one process (cmake/ZephonSuites.cmake lists
# them after each link), with the source tree and the build folder in its
# environment. One test of a suite alone: run the program, in its build
# folder, with --gtest_filter=<suite>.<test>.
function(zephon_discover_tests program prefix)
  cmake_parse_arguments(Z "" "" "PROPERTIES;ALONE" ${ARGN})
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${program}_suites.cmake)
  string(REPLACE ";" "," alone "${Z_ALONE}")
  add_custom_command(TARGET ${program} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${program}> -D PREFIX=${prefix}
      -D OUTPUT=${suites} -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -D TIMEOUT=60 -D ALONE=${alone}
      -P ${PROJECT_SOURCE_DIR}/cmake/ZephonSuites.cmake
    BYPRODUCTS ${suites}
    VERBATIM)
  # The properties as they were given, empty values too.
  set(properties "")
  foreach(item IN LISTS Z_PROPERTIES)
    string(APPEND properties " [==[${item}]==]")
  endforeach()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${program}_environment.cmake)
  file(CONFIGURE OUTPUT ${file} @ONLY CONTENT [==[
if(EXISTS "@suites@")
  include("@suites@")
  if(@prefix@_SUITES)
    set_tests_properties(${@prefix@_SUITES} PROPERTIES@properties@)
    set_tests_properties(${@prefix@_SUITES} PROPERTIES ENVIRONMENT_MODIFICATION
      "ZEPHON_SOURCE_DIR=set:@PROJECT_SOURCE_DIR@;ZEPHON_BINARY_DIR=set:@PROJECT_BINARY_DIR@")
  endif()
else()
  add_test(@program@_NOT_BUILT @program@_NOT_BUILT)
endif()
]==])
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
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
