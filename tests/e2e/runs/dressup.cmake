# The dress-up step. Its runs award the dress-up trophy, so they play on a copy of the consented
# data folder of their own and leave the trophy level of the other runs as it was.
set(ENCORE_DRESSUP_DATA ${ENCORE_E2E_DATA}-dressup)
add_test(NAME e2e.dressup_fresh_data COMMAND ${CMAKE_COMMAND} -E rm -rf ${ENCORE_DRESSUP_DATA})
add_test(NAME e2e.dressup_data
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${ENCORE_E2E_DATA} ${ENCORE_DRESSUP_DATA})
set_tests_properties(e2e.dressup_fresh_data PROPERTIES FIXTURES_SETUP e2e_dressup_fresh)
set_tests_properties(e2e.dressup_data PROPERTIES
  FIXTURES_REQUIRED "e2e_consent;e2e_dressup_fresh" FIXTURES_SETUP e2e_dressup_data
  RESOURCE_LOCK e2e_host)

# A run of tests/e2e/scripts/SCRIPT.txt in the working folder DIR; extra arguments go to the host.
function(encore_e2e_dressup name script dir)
  file(MAKE_DIRECTORY ${dir})
  add_test(NAME e2e.${name}
    COMMAND $<TARGET_FILE:encore> --headless --fixed-step --data-dir ${ENCORE_DRESSUP_DATA}
            --script ${ENCORE_E2E_SCRIPTS}/${script}.txt ${ARGN}
    WORKING_DIRECTORY ${dir})
  set_tests_properties(e2e.${name} PROPERTIES FIXTURES_REQUIRED e2e_dressup_data
    FAIL_REGULAR_EXPRESSION "cannot read|cannot decode|not found"
    ENVIRONMENT "${ENCORE_E2E_ENVIRONMENT}" RESOURCE_LOCK e2e_host)
endfunction()

# Every category, a dress then a top, back to the map; at 720 x 1280 and on a tall phone (its
# screenshots in a folder of their own).
encore_e2e_dressup(dressup dressup ${CMAKE_CURRENT_BINARY_DIR})
encore_e2e_dressup(dressup_tall dressup ${CMAKE_CURRENT_BINARY_DIR}/dressup_tall --size 1080x2340)
# The face made up in step 2 worn by the dress-up singer, and the blink on home and on the figure
# (its taps aim at points of a 720 x 1280 window).
encore_e2e_dressup(dressup_face dressup_face ${CMAKE_CURRENT_BINARY_DIR})
