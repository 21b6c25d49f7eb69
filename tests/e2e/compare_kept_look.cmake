# SPDX-License-Identifier: MIT
# Compares the pictures of PAIRS ("A B REGION PERCENT" entries separated by '|', paths below KEPT) with
# COMPARE (compare_pictures) and fails on the first pair that differs.
string(REPLACE "|" ";" pairs "${PAIRS}")
foreach(pair IN LISTS pairs)
  separate_arguments(words UNIX_COMMAND "${pair}")
  list(GET words 0 a)
  list(GET words 1 b)
  list(GET words 2 region)
  list(GET words 3 percent)
  execute_process(COMMAND ${COMPARE} --region ${region} --at-most ${percent} ${KEPT}/${a} ${KEPT}/${b}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "${out}${err}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${a} and ${b} do not show the same look")
  endif()
endforeach()
