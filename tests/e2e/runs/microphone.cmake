# The microphone step: the whole build and a pick in each list.
encore_e2e_after_consent(microphone)

# The same run on a tall phone; its screenshots go to a folder of their own.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/microphone_tall)
add_test(NAME e2e.microphone_tall
  COMMAND ${ENCORE_E2E_RUN} --script ${ENCORE_E2E_SCRIPTS}/microphone.txt --size 1080x2340
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/microphone_tall)
set_tests_properties(e2e.microphone_tall PROPERTIES FIXTURES_REQUIRED e2e_consent
  FAIL_REGULAR_EXPRESSION "cannot read|cannot decode|not found"
  ENVIRONMENT "${ENCORE_E2E_ENVIRONMENT}" RESOURCE_LOCK e2e_host)
