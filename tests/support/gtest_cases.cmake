# Run by `cmake -P` after a test program is built: lists the program's GoogleTest cases and
# writes OUT, the ctest file that registers each case as one test (SUITE.CASE), run in a
# process of its own; a case that skips is a skipped test.
#
#   cmake -D EXE=program -D OUT=file -D LOCALE=locale -D COST=seconds [-D TMPDIR=folder]
#         -P gtest_cases.cmake
execute_process(COMMAND "${EXE}" --gtest_list_tests
                OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE status
                TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${status}): ${errors}")
endif()

set(properties "ENVIRONMENT [==[LC_ALL=${LOCALE}]==] COST ${COST}")
if(TMPDIR)
  string(APPEND properties " ENVIRONMENT_MODIFICATION [==[TMPDIR=set:${TMPDIR}]==]")
endif()
string(APPEND properties " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")

# A suite's line starts in the first column ("Suite." or "Prefix/Suite.", a type parameter
# after it); its cases' lines are indented below it ("  Case", a parameter after it).
string(REPLACE "\n" ";" lines "${listed}")
set(content "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)")
    set(test "${suite}.${CMAKE_MATCH_1}")
    string(APPEND content
      "add_test([==[${test}]==] [==[${EXE}]==] [==[--gtest_filter=${test}]==])\n"
      "set_tests_properties([==[${test}]==] PROPERTIES ${properties})\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${content}")
