# The dress-up step: one item of every category, a dress then a top, and back to the map.
encore_e2e_after_consent(dressup)

# The same run on a tall phone; its screenshots go to a folder of their own.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/dressup_tall)
add_test(NAME e2e.dressup_tall
  COMMAND ${ENCORE_E2E_RUN} --script ${ENCORE_E2E_SCRIPTS}/dressup.txt --size 1080x2340
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/dressup_tall)
set_tests_properties(e2e.dressup_tall PROPERTIES FIXTURES_REQUIRED e2e_consent
  FAIL_REGULAR_EXPRESSION "cannot read|cannot decode|not found"
  ENVIRONMENT "${ENCORE_E2E_ENVIRONMENT}" RESOURCE_LOCK e2e_host)

# The face made up in step 2 worn by the dress-up singer, and the blink on home and on the figure
# (its taps aim at points of a 720 x 1280 window).
encore_e2e_after_consent(dressup_face)
