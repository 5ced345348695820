# Tests that need a real sound server run against a private PulseAudio server
# (scripts/pulse-server), which CTest starts before the first of them and
# stops after the last: each such test requires the fixture
# "zephon_pulse_server" and carries the label "pulse"; they take turns, since
# they change what the server holds (its default sink). The server's folder is
# <build>/pulse-server; its address unix:<folder>/native.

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
# The folder's *_test.cpp files make the program <prefix>_tests; every suite in
# it needs the private server, whose folder is <build>/pulse-server.
function(zephon_pulse_test prefix)
  cmake_parse_arguments(Z "" "" "DEPENDS;SOURCES" ${ARGN})
  if(NOT ZEPHON_TESTS)
    return()
  endif()
  zephon_pulse_server_fixture()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  list(SORT tests)
  set(name ${prefix}_tests)
  add_executable(${name} ${tests} ${Z_SOURCES})
  zephon_unity(${name} ${ZEPHON_UNITY_TEST_BATCH} ${tests})
  target_link_libraries(${name} PRIVATE ${Z_DEPENDS} GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  zephon_discover_tests(${name} ${prefix}
    PROPERTIES TIMEOUT 1200 LABELS pulse FIXTURES_REQUIRED zephon_pulse_server
               RESOURCE_LOCK zephon_pulse_server)
endfunction()
