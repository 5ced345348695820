# Run after a test program links (cmake -P): asks the program for its tests
# and writes the CTest file that makes each of its test suites one test,
# <prefix>.<suite>, which runs the suite's tests in one process. Starting a
# sanitized program costs far more than most of its tests (the leak check at
# exit alone scans the whole heap), so one process per suite, not per test.
#   -D PROGRAM=<file> -D PREFIX=<prefix> -D OUTPUT=<ctest file> -D WORKING_DIRECTORY=<folder>
#   -D TIMEOUT=<seconds per listing> [-D ALONE=<suite>,<suite>...]
# The suites named in ALONE keep one process per test, <prefix>.<suite>.<test>:
# their tests leave state behind that the next one in the process trips on.
cmake_policy(VERSION 3.25)
execute_process(COMMAND ${PROGRAM} --gtest_list_tests
  WORKING_DIRECTORY ${WORKING_DIRECTORY}
  TIMEOUT ${TIMEOUT}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# The listing names a suite in the first column ("Suite.", "Instance/Suite.",
# "Suite/0.  # TypeParam = ...") and its tests indented below it. A suite
# whose tests are all disabled runs nothing and is left out.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
string(REPLACE "," ";" alone "${ALONE}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #]+)\\.")
    set(suite ${CMAKE_MATCH_1})
  elseif(line MATCHES "^  ([^ #]+)")
    set(test ${CMAKE_MATCH_1})
    if(suite AND NOT suite MATCHES "(^|/)DISABLED_" AND NOT test MATCHES "^DISABLED_")
      if(suite IN_LIST alone)
        list(APPEND suites ${suite}.${test})
      elseif(NOT suite IN_LIST suites)
        list(APPEND suites ${suite})
        set(count_${suite} 1)
      else()
        math(EXPR count_${suite} "${count_${suite}} + 1")
      endif()
    endif()
  endif()
endforeach()

set(content "set(${PREFIX}_SUITES \"\")\n")
foreach(suite IN LISTS suites)
  set(name "${PREFIX}.${suite}")
  set(filter "${suite}.*")
  if(suite MATCHES "\\.")
    set(filter "${suite}")
  endif()
  # Until CTest has timed a test, it starts the suites with more tests first,
  # so that a long one does not start last and hold the others' end.
  set(cost 1)
  if(DEFINED count_${suite})
    set(cost ${count_${suite}})
  endif()
  string(APPEND content
    "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] COST ${cost})\n"
    "list(APPEND ${PREFIX}_SUITES [==[${name}]==])\n")
endforeach()
file(WRITE ${OUTPUT} "${content}")
