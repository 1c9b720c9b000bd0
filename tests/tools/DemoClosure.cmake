# cmake -DNINJA=<ninja> -DTREE=<build tree> -P DemoClosure.cmake
# `make demo` builds the program's target alone: what that target needs must hold no test,
# benchmark, fuzz or package step, or a newcomer's first build compiles all of them.
execute_process(COMMAND ${NINJA} -C ${TREE} -t commands ValueTween
                RESULT_VARIABLE Result OUTPUT_VARIABLE Commands ERROR_VARIABLE Errors)
if(NOT Result EQUAL 0)
  message(FATAL_ERROR "ninja could not list the demo's build steps:\n${Errors}")
endif()
string(REGEX MATCHALL "[^\n]*/(tests|bench|fuzz|packages)/[^\n]*" Foreign "${Commands}")
if(Foreign)
  list(GET Foreign 0 First)
  list(LENGTH Foreign Count)
  message(FATAL_ERROR "the demo's target pulls in ${Count} steps it does not need, the first:\n${First}")
endif()
