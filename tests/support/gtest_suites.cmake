# Run by `cmake -P` after a test program is built: lists the program's GoogleTest suites and
# writes OUT, the ctest file that registers each suite as one test, run in one process of
# its own (--gtest_filter=SUITE.*); with CASES set, each case instead (SUITE.CASE).
#
#   cmake -D EXE=program -D OUT=file -D LOCALE=locale -D COST=seconds [-D TMPDIR=folder]
#         [-D CASES=ON] -P gtest_suites.cmake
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
# A case of its own that skips is a skipped test.
if(CASES)
  string(APPEND properties " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
endif()

function(register test filter)
  string(APPEND content
    "add_test([==[${test}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES ${properties})\n")
  set(content "${content}" PARENT_SCOPE)
endfunction()

# A suite's line starts in the first column ("Suite." or "Prefix/Suite.", a type parameter
# after it); its cases' lines are indented below it ("  Case", a parameter after it).
string(REPLACE "\n" ";" lines "${listed}")
set(content "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT CASES)
      register("${suite}" "${suite}.*")
    endif()
  elseif(CASES AND line MATCHES "^  ([^ ]+)")
    register("${suite}.${CMAKE_MATCH_1}" "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()
file(WRITE "${OUT}" "${content}")
