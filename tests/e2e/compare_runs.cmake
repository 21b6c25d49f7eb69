# SPDX-License-Identifier: MIT
# Runs the host twice on SCRIPT, each time from a fresh data folder, and passes only when both
# runs wrote the same screenshots (SHOTS, a list of file names) byte for byte. DRAW: the host's
# drawing flags (none: every frame is drawn).
foreach(run a b)
  set(folder ${WORK}/${run})
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  execute_process(
    COMMAND ${ENCORE} --headless --fixed-step ${DRAW} --data-dir ${folder}/data --script ${SCRIPT}
    WORKING_DIRECTORY ${folder} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "run ${run} failed with status ${status}:\n${out}${err}")
  endif()
endforeach()
foreach(shot IN LISTS SHOTS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/a/${shot} ${WORK}/b/${shot}
    RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "the two runs wrote different ${shot} (${WORK}/a, ${WORK}/b)")
  endif()
endforeach()
message(STATUS "both runs wrote the same ${SHOTS}")
