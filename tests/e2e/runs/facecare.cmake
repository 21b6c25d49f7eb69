# The face-care step, on a phone and on a tall phone. It awards trophy 1, so each run keeps a
# settings folder of its own, emptied before it, and gives its consent itself.
foreach(run IN ITEMS facecare facecare_tall)
  set(run_data ${ENCORE_E2E_DATA}-${run})
  add_test(NAME e2e.${run}_fresh_data COMMAND ${CMAKE_COMMAND} -E rm -rf ${run_data})
  set_tests_properties(e2e.${run}_fresh_data PROPERTIES FIXTURES_SETUP e2e_${run}_fresh)
endforeach()
encore_e2e_after_consent(facecare --data-dir ${ENCORE_E2E_DATA}-facecare)
encore_e2e_after_consent(facecare_tall --size 1080x2340 --data-dir ${ENCORE_E2E_DATA}-facecare_tall)
foreach(run IN ITEMS facecare facecare_tall)
  set_tests_properties(e2e.${run} PROPERTIES FIXTURES_REQUIRED "e2e_consent;e2e_${run}_fresh")
endforeach()
