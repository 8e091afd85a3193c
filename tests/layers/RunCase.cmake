# Configures the scratch project for one case and checks the outcome:
#   cmake -DLAYER_CASE=name -DEXPECT=regex|"" -DSCRATCH_DIR=... -DWORK_DIR=... -DZORV_CMAKE_DIR=...
#         -DGENERATOR=... -DCXX=... -P RunCase.cmake
# An empty EXPECT means the configuration must succeed; otherwise it must fail with a message
# that matches EXPECT.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SCRATCH_DIR} -B ${WORK_DIR} -G ${GENERATOR}
          -DCMAKE_CXX_COMPILER=${CXX} -DZORV_CMAKE_DIR=${ZORV_CMAKE_DIR} -DLAYER_CASE=${LAYER_CASE}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(EXPECT STREQUAL "")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "case ${LAYER_CASE}: configuring failed but should pass:\n${out}\n${err}")
  endif()
else()
  if(result EQUAL 0)
    message(FATAL_ERROR "case ${LAYER_CASE}: configuring passed but should fail with \"${EXPECT}\"")
  endif()
  if(NOT err MATCHES "${EXPECT}")
    message(FATAL_ERROR "case ${LAYER_CASE}: configuring failed without \"${EXPECT}\":\n${err}")
  endif()
endif()
file(REMOVE_RECURSE ${WORK_DIR})
