# The face-care step, on a phone and on a tall phone. Each run starts from an empty settings
# folder of its own and gives its consent itself, so that no other run's trophy is seen.
foreach(run IN ITEMS facecare facecare_tall)
  set(run_data ${ENCORE_E2E_DATA}-${run})
  add_test(NAME e2e.${run}_fresh_data COMMAND ${CMAKE_COMMAND} -E rm -rf ${run_data})
  set_tests_properties(e2e.${run}_fresh_data PROPERTIES FIXTURES_SETUP e2e_${run}_fresh)
  set(size_args "")
  if(run STREQUAL facecare_tall)
    set(size_args --size 1080x2340)
  endif()
  add_test(NAME e2e.${run}
    COMMAND ${ENCORE_E2E_HOST} --data-dir ${run_data} ${size_args}
      --script ${ENCORE_E2E_SCRIPTS}/${run}.txt
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(e2e.${run} PROPERTIES FIXTURES_REQUIRED e2e_${run}_fresh
    FAIL_REGULAR_EXPRESSION "cannot read|cannot decode|not found|has no parent"
    ENVIRONMENT "${ENCORE_E2E_ENVIRONMENT}")
endforeach()
