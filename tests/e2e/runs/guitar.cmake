# The guitar step played through at the default size, then the same script on a tall phone (its
# screenshots in a folder of their own).
encore_e2e_after_consent(guitar)
set(ENCORE_E2E_GUITAR_TALL ${CMAKE_CURRENT_BINARY_DIR}/e2e-guitar-1080x2340)
file(MAKE_DIRECTORY ${ENCORE_E2E_GUITAR_TALL})
add_test(NAME e2e.guitar_1080x2340
  COMMAND ${ENCORE_E2E_RUN} --script ${ENCORE_E2E_SCRIPTS}/guitar.txt --size 1080x2340
  WORKING_DIRECTORY ${ENCORE_E2E_GUITAR_TALL})
set_tests_properties(e2e.guitar_1080x2340 PROPERTIES FIXTURES_REQUIRED e2e_consent
  FAIL_REGULAR_EXPRESSION "cannot read|cannot decode|not found"
  ENVIRONMENT "${ENCORE_E2E_ENVIRONMENT}" RESOURCE_LOCK e2e_host)
