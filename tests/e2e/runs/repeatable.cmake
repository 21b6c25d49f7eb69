# SPDX-License-Identifier: MIT
# Two fixed-step runs of one tour (with the fixture server's answers) write identical pictures.
add_test(NAME e2e.repeatable_tour
  COMMAND ${CMAKE_COMMAND} -DENCORE=$<TARGET_FILE:encore>
    -DSCRIPT=${ENCORE_E2E_SCRIPTS}/repeatable_tour.txt -DWORK=${CMAKE_CURRENT_BINARY_DIR}/repeatable
    "-DSHOTS=home.png;exit_dialog.png;map.png" "-DDRAW=${ENCORE_E2E_DRAW_ALL}"
    -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/compare_runs.cmake)
set_tests_properties(e2e.repeatable_tour PROPERTIES
  ENVIRONMENT "${ENCORE_E2E_ENVIRONMENT}")
