# The more-games panel on a phone, and the same run on a tall phone (its screenshots in a folder
# of their own).
encore_e2e_after_consent(moregames)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/e2e-tall)
add_test(NAME e2e.moregames_tall
  COMMAND ${ENCORE_E2E_RUN} --script ${ENCORE_E2E_SCRIPTS}/moregames.txt --size 1080x2340
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/e2e-tall)
get_test_property(e2e.moregames FAIL_REGULAR_EXPRESSION fail_pattern)
set_tests_properties(e2e.moregames_tall PROPERTIES FIXTURES_REQUIRED e2e_consent
  FAIL_REGULAR_EXPRESSION "${fail_pattern}" ENVIRONMENT "${ENCORE_E2E_ENVIRONMENT}"
  RESOURCE_LOCK e2e_host)
