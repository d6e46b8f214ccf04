# cmake -DSOURCE=<tree> -DBINARY=<empty folder to use> -DGENERATOR=<name> -DQT6_DIR=<folder>
#       -P ConfigureWithoutQtPrivate.cmake
# Configures the tree with ZDK_NO_QT_PRIVATE=ON (only configures, no build) and fails unless
# that succeeds and says which test it leaves out.
file(REMOVE_RECURSE "${BINARY}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -G "${GENERATOR}" "-DQt6_DIR=${QT6_DIR}"
          -DZDK_NO_QT_PRIVATE=ON -DZDK_BENCHMARKS=OFF
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
file(REMOVE_RECURSE "${BINARY}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring without Qt's private GUI headers failed (${result}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "tst_e2e_settingchange left out")
  message(FATAL_ERROR "no message about the test left out:\n${out}\n${err}")
endif()
message(STATUS "configured without Qt's private GUI headers")
