# The makeup step painted feature by feature and left with the next button.
encore_e2e_after_consent(makeup)

# The same run on a tall phone; its screenshots go to a folder of their own.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/makeup_tall)
add_test(NAME e2e.makeup_tall
  COMMAND ${ENCORE_E2E_RUN} --script ${ENCORE_E2E_SCRIPTS}/makeup.txt --size 1080x2340
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/makeup_tall)
set_tests_properties(e2e.makeup_tall PROPERTIES FIXTURES_REQUIRED e2e_consent
  FAIL_REGULAR_EXPRESSION "cannot read|cannot decode|not found"
  ENVIRONMENT "${ENCORE_E2E_ENVIRONMENT}" RESOURCE_LOCK e2e_host)
