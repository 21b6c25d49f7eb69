# The whole game against a fixture promotion server in each of its fault modes: every run
# still reaches the map and stays within a memory bound. A file:// address is never read.
# A normal run peaks near 200 MiB (650 MiB under the sanitizers) with llvmpipe drawing on the
# main thread; its worker threads would add well over a gigabyte of their own, which says
# nothing about the game, so they are off here.
set(ENCORE_E2E_FAULT_MEMORY_MB 1024)
foreach(fault 500 garbage huge close hang redirect-file)
  add_test(NAME e2e.promo_fault_${fault}
    COMMAND ${ENCORE_E2E_RUN} --script ${ENCORE_E2E_SCRIPTS}/promo_faults.txt
      --promo-fault ${fault} --max-memory-mb ${ENCORE_E2E_FAULT_MEMORY_MB}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(e2e.promo_fault_${fault} PROPERTIES FIXTURES_REQUIRED e2e_consent
    FAIL_REGULAR_EXPRESSION "cannot read|cannot decode|not found|root:x:0"
    ENVIRONMENT "${ENCORE_E2E_ENVIRONMENT};LP_NUM_THREADS=0" RESOURCE_LOCK e2e_host)
endforeach()
