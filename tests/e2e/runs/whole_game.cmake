# SPDX-License-Identifier: MIT
# The whole makeover played as a first-time player plays it, from the consent screen to the show,
# at every shape: a phone, a tall phone, a 4:3 tablet and a phone with a notch; then a second
# launch on the same data folder, which starts at the logo with the trophies kept. No line of a
# missing file or of an error may appear, nor one of a screen's build decoding a picture itself
# (a stall of the frame that reveals the screen: the switch decodes what it needs while covered). The steps' own runs draw their screens between the
# pictures; these long runs draw only the frames they take pictures of.
foreach(shape IN ITEMS "whole_game|720x1280|0" "whole_game_tall|1080x2340|0"
                       "whole_game_tablet|1536x2048|0" "whole_game_notch|720x1280|80")
  string(REPLACE "|" ";" shape "${shape}")
  list(GET shape 0 run)
  list(GET shape 1 size)
  list(GET shape 2 safe_top)
  set(shape_args --size ${size} --safe-top ${safe_top} --draw-pictures-only)
  set(run_dir ${CMAKE_CURRENT_BINARY_DIR}/${run})
  file(MAKE_DIRECTORY ${run_dir}/whole_game)
  encore_e2e_first_launch(${run} SCRIPT whole_game DIR ${run_dir} ${shape_args})
  add_test(NAME e2e.${run}_again
    COMMAND ${ENCORE_E2E_HOST} --data-dir ${ENCORE_E2E_DATA}-${run} ${shape_args}
            --script ${ENCORE_E2E_SCRIPTS}/whole_game_again.txt
    WORKING_DIRECTORY ${run_dir})
  set_tests_properties(e2e.${run}_again PROPERTIES FIXTURES_REQUIRED e2e_${run}_played)
  set_tests_properties(e2e.${run} e2e.${run}_again PROPERTIES
    FAIL_REGULAR_EXPRESSION
      "cannot read|cannot decode|not found|has no parent|[Ee]rror|decoded [0-9]+ pictures itself"
    ENVIRONMENT "${ENCORE_E2E_ENVIRONMENT}")
endforeach()
