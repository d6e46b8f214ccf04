# cmake -DSOURCE=<tree> -DBINARY=<empty folder to use> -DGENERATOR=<name> -DQT6_DIR=<folder>
#       -DOPTION=<one -D option> -DSHOULD=<succeed|fail> -DSAYS=<regex> -DWHAT=<text>
#       -P ConfigureWith.cmake
# Configures the tree with OPTION (only configures, no build; the folder is removed after) and
# fails unless configuring succeeds or fails as SHOULD says, with output that matches SAYS.
file(REMOVE_RECURSE "${BINARY}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -G "${GENERATOR}" "-DQt6_DIR=${QT6_DIR}"
          "${OPTION}" -DZDK_BENCHMARKS=OFF
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
file(REMOVE_RECURSE "${BINARY}")
if(SHOULD STREQUAL "succeed" AND NOT result EQUAL 0)
  message(FATAL_ERROR "configuring ${WHAT} failed (${result}):\n${out}\n${err}")
elseif(SHOULD STREQUAL "fail" AND result EQUAL 0)
  message(FATAL_ERROR "configuring ${WHAT} succeeded:\n${out}\n${err}")
endif()
if(NOT "${out}${err}" MATCHES "${SAYS}")
  message(FATAL_ERROR "configuring ${WHAT}: no message matching \"${SAYS}\":\n${out}\n${err}")
endif()
message(STATUS "configured ${WHAT}: ${SAYS}")
