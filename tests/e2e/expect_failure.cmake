# SPDX-License-Identifier: MIT
# Runs the host on SCRIPT and passes only when it exits non-zero and its output has EXPECTED.
execute_process(
  COMMAND ${ENCORE} --headless --fixed-step --data-dir ${DATA} --script ${SCRIPT}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "expected a failing run, got status 0:\n${out}${err}")
endif()
string(FIND "${out}${err}" "${EXPECTED}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the output does not name ${EXPECTED}:\n${out}${err}")
endif()
