# SPDX-License-Identifier: MIT
# Her look is kept. The first run paints in makeup, goes to the map and back (the paint is still
# there), dresses her and opens the show; a second launch on the same data folder opens dress-up
# and the show, a third makeup. The pictures are compared where she is, within a tolerance: the
# kept face is a picture read back (its colours rounded), and the show's sparkles fall at random.
add_executable(compare_pictures ${CMAKE_CURRENT_SOURCE_DIR}/e2e/compare_pictures.cpp)
target_link_libraries(compare_pictures PRIVATE encore_engine)
encore_warnings(compare_pictures)

set(kept ${CMAKE_CURRENT_BINARY_DIR}/kept_look)
encore_e2e_after_consent(kept_look DIR ${kept}/first)
set_tests_properties(e2e.kept_look PROPERTIES FIXTURES_SETUP e2e_kept_look_played)
foreach(launch again makeup)
  file(MAKE_DIRECTORY ${kept}/${launch})
  add_test(NAME e2e.kept_look_${launch}
    COMMAND ${ENCORE_E2E_HOST} --data-dir ${ENCORE_E2E_DATA}-kept_look
      --script ${ENCORE_E2E_SCRIPTS}/kept_look_${launch}.txt
    WORKING_DIRECTORY ${kept}/${launch})
  set_tests_properties(e2e.kept_look_${launch} PROPERTIES
    FIXTURES_REQUIRED "e2e_kept_look_played;${previous}"
    FIXTURES_SETUP e2e_kept_look_${launch}_played
    FAIL_REGULAR_EXPRESSION "cannot read|cannot decode|not found|has no parent|look: the kept"
    ENVIRONMENT "${ENCORE_E2E_ENVIRONMENT}")
  set(previous e2e_kept_look_${launch}_played)
endforeach()

# FX,FY,FW,FH of a 720 x 1280 picture and the share of its pixels that may differ: the face in
# the makeup close-up (left of the colour list), the singer in dress-up, the singer on stage and
# her face there. The stage's sparkles differ from run to run (about 5% of those pixels); a
# look lost differs in 20% of the singer and 60% of her face.
set(makeup_face "0.12,0.1,0.6,0.42 2")
set(dressup_singer "0.15,0.1,0.45,0.68 2")
set(show_singer "0.18,0.1,0.5,0.55 10")
set(show_face "0.36,0.1,0.26,0.2 12")
add_test(NAME e2e.kept_look_compared
  COMMAND ${CMAKE_COMMAND} -DCOMPARE=$<TARGET_FILE:compare_pictures> -DKEPT=${kept}
    "-DPAIRS=first/kept_makeup_painted.png first/kept_makeup_again.png ${makeup_face}|first/kept_makeup_painted.png makeup/kept_makeup_again.png ${makeup_face}|first/kept_dressup.png again/kept_dressup.png ${dressup_singer}|first/kept_show.png again/kept_show.png ${show_singer}|first/kept_show.png again/kept_show.png ${show_face}"
    -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/compare_kept_look.cmake)
set_tests_properties(e2e.kept_look_compared PROPERTIES
  FIXTURES_REQUIRED "e2e_kept_look_again_played;e2e_kept_look_makeup_played")
