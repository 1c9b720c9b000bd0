# cmake -DSOURCE=<project> -DBINARY=<tree> -DARGS=<configure arguments> -DTARGET=<target>
#       [-DFRESH=ON] [-DEXPECT_CACHE=<entry;...>] [-DFORBID_TARGETS=<regex>] [-DRUN=<program in the tree>]
#       [-DEXPECT_FAILURE=ON] -P BuildConsumer.cmake
# Configures (FRESH: in an emptied tree) and builds a consumer project; checks that its cache holds
# each EXPECT_CACHE line exactly and that no target of its build matches FORBID_TARGETS; runs RUN
# for one second; with EXPECT_FAILURE the build must fail, and its output is printed for the caller
# to match.
if(FRESH)
  file(REMOVE_RECURSE ${BINARY})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} ${ARGS} -DZEPHRA_DIR=${CMAKE_CURRENT_LIST_DIR}/../..
                RESULT_VARIABLE Result)
if(NOT Result EQUAL 0)
  message(FATAL_ERROR "configuring ${SOURCE} failed")
endif()
foreach(Entry IN LISTS EXPECT_CACHE)
  file(STRINGS ${BINARY}/CMakeCache.txt Found REGEX "^${Entry}$")
  if(NOT Found)
    string(REGEX REPLACE "=.*" "" Name "${Entry}")
    file(STRINGS ${BINARY}/CMakeCache.txt Actual REGEX "^${Name}")
    message(FATAL_ERROR "the consumer's cache should hold ${Entry}, holds: ${Actual}")
  endif()
endforeach()
if(FORBID_TARGETS)
  # Ninja's own list of every target the consumer's tree can build.
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} -- -t targets all
                  RESULT_VARIABLE Result OUTPUT_VARIABLE Targets)
  if(NOT Result EQUAL 0)
    message(FATAL_ERROR "listing the consumer's targets failed")
  endif()
  string(REGEX MATCHALL "[^\n]*(${FORBID_TARGETS})[^\n]*" Forbidden "${Targets}")
  if(Forbidden)
    list(JOIN Forbidden "\n" Forbidden)
    message(FATAL_ERROR "the consumer's tree builds what it does not link:\n${Forbidden}")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target ${TARGET} -j 3
                RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Output)
if(EXPECT_FAILURE)
  message("${Output}")
  if(Result EQUAL 0)
    message(FATAL_ERROR "${TARGET} built, but must not")
  endif()
  return()
endif()
if(NOT Result EQUAL 0)
  message(FATAL_ERROR "building ${TARGET} failed:\n${Output}")
endif()
if(RUN)
  execute_process(COMMAND ${BINARY}/${RUN} 1 RESULT_VARIABLE Result TIMEOUT 60)
  if(NOT Result EQUAL 0)
    message(FATAL_ERROR "${RUN} 1 ended with ${Result}")
  endif()
endif()
