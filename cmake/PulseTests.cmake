# Tests that need a real sound server run against a private PulseAudio server
# (scripts/pulse-server), which CTest starts before the first of them and
# stops after the last: each such test requires the fixture
# "zephon_pulse_server" and carries the label "pulse"; they take turns, since
# they change what the server holds (its default sink). The server's folder is
# ZEPHON_PULSE_SERVER_DIR; its address unix:<folder>/native.

include_guard(GLOBAL)

# Every directory that includes this file sees the folder.
set(ZEPHON_PULSE_SERVER_DIR ${PROJECT_BINARY_DIR}/pulse-server CACHE INTERNAL "")

function(zephon_pulse_server_fixture)
  get_property(defined GLOBAL PROPERTY ZEPHON_PULSE_SERVER_FIXTURE)
  if(defined)
    return()
  endif()
  set_property(GLOBAL PROPERTY ZEPHON_PULSE_SERVER_FIXTURE TRUE)
  add_test(NAME pulse_server.start COMMAND ${PROJECT_SOURCE_DIR}/scripts/pulse-server start ${ZEPHON_PULSE_SERVER_DIR})
  set_tests_properties(pulse_server.start PROPERTIES FIXTURES_SETUP zephon_pulse_server LABELS pulse TIMEOUT 60)
  add_test(NAME pulse_server.stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/pulse-server stop ${ZEPHON_PULSE_SERVER_DIR})
  set_tests_properties(pulse_server.stop PROPERTIES FIXTURES_CLEANUP zephon_pulse_server LABELS pulse TIMEOUT 60)
endfunction()

# zephon_pulse_test(<prefix> [DEPENDS ...] [SOURCES <shared fixture sources>...])
# Each *_test.cpp of the folder becomes the executable <prefix>_<stem>; every
# TEST in it needs the private server.
function(zephon_pulse_test prefix)
  cmake_parse_arguments(Z "" "" "DEPENDS;SOURCES" ${ARGN})
  zephon_pulse_server_fixture()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(stem ${src} NAME_WE)
    set(name ${prefix}_${stem})
    add_executable(${name} ${src} ${Z_SOURCES})
    target_link_libraries(${name} PRIVATE ${Z_DEPENDS} GTest::gtest_main GTest::gmock Threads::Threads)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE
      ZEPHON_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
      ZEPHON_BINARY_DIR="${PROJECT_BINARY_DIR}"
      ZEPHON_PULSE_SERVER_DIR="${ZEPHON_PULSE_SERVER_DIR}")
    gtest_discover_tests(${name}
      TEST_PREFIX "${name}."
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300 LABELS pulse FIXTURES_REQUIRED zephon_pulse_server
                 RESOURCE_LOCK zephon_pulse_server)
  endforeach()
endfunction()
