# cmake -DHOST=<design-host> -DPACKAGE=<lib.so> -DEXPECTED=<file> -P CompareListing.cmake
execute_process(COMMAND "${HOST}" "${PACKAGE}" OUTPUT_VARIABLE Output ERROR_VARIABLE Errors RESULT_VARIABLE Rc)
file(READ "${EXPECTED}" Expected)
if(NOT Rc EQUAL 0 OR NOT Output STREQUAL Expected)
  message(FATAL_ERROR "design-host ${PACKAGE} (exit ${Rc}) printed:\n${Output}${Errors}\nexpected:\n${Expected}")
endif()
