# SPDX-License-Identifier: MIT
# The whole makeover played as a first-time player plays it, from the consent screen to the show,
# on a phone and on a tall phone; then a second launch on the same data folder, which starts at
# the logo with the trophies kept. No line of a missing file or of an error may appear.
foreach(run IN ITEMS whole_game whole_game_tall)
  set(size_args "")
  if(run STREQUAL whole_game_tall)
    set(size_args --size 1080x2340)
  endif()
  set(run_dir ${CMAKE_CURRENT_BINARY_DIR}/${run})
  file(MAKE_DIRECTORY ${run_dir}/whole_game)
  encore_e2e_first_launch(${run} DIR ${run_dir} ${size_args})
  add_test(NAME e2e.${run}_again
    COMMAND ${ENCORE_E2E_HOST} --data-dir ${ENCORE_E2E_DATA}-${run} ${size_args}
            --script ${ENCORE_E2E_SCRIPTS}/whole_game_again.txt
    WORKING_DIRECTORY ${run_dir})
  set_tests_properties(e2e.${run}_again PROPERTIES FIXTURES_REQUIRED e2e_${run}_played)
  set_tests_properties(e2e.${run} e2e.${run}_again PROPERTIES
    FAIL_REGULAR_EXPRESSION "cannot read|cannot decode|not found|has no parent|[Ee]rror"
    ENVIRONMENT "${ENCORE_E2E_ENVIRONMENT}")
endforeach()
