# SPDX-License-Identifier: MIT
# The whole game against a fixture promotion server in each of its fault modes: every run
# still reaches the map and stays within a memory bound. A file:// address is never read.
# A normal run peaks near 200 MiB (650 MiB under the sanitizers) with llvmpipe drawing on the
# main thread; its worker threads would add well over a gigabyte of their own, which says
# nothing about the game, so they are off here.
set(ENCORE_E2E_FAULT_MEMORY_MB 1024)
foreach(fault 500 garbage huge close hang redirect-file)
  encore_e2e_after_consent(promo_fault_${fault} SCRIPT promo_faults
    --promo-fault ${fault} --max-memory-mb ${ENCORE_E2E_FAULT_MEMORY_MB})
  set_tests_properties(e2e.promo_fault_${fault} PROPERTIES
    FAIL_REGULAR_EXPRESSION "cannot read|cannot decode|not found|root:x:0"
    ENVIRONMENT "${ENCORE_E2E_ENVIRONMENT};LP_NUM_THREADS=0")
endforeach()
