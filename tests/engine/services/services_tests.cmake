# SPDX-License-Identifier: MIT
# The services tests talk to the fixture promotion server on loopback (and read its JSON) and
# start a real JVM that runs a small helper class compiled here.
target_link_libraries(engine_tests PRIVATE encore_promo_server encore::rapidjson)

include(UseJava)
set(CMAKE_JAVA_COMPILE_FLAGS --release 11)
add_jar(bridge_probe SOURCES ${CMAKE_CURRENT_LIST_DIR}/java/BridgeProbe.java
  OUTPUT_DIR ${CMAKE_BINARY_DIR}/java)
get_target_property(bridge_probe_jar bridge_probe JAR_FILE)
add_dependencies(engine_tests bridge_probe)
target_compile_definitions(engine_tests PRIVATE ENCORE_BRIDGE_PROBE_JAR="${bridge_probe_jar}"
  ENCORE_LIBJVM="${JAVA_JVM_LIBRARY}")

# The JVM handles SIGSEGV itself (null checks, safepoints), which AddressSanitizer's own SEGV
# handler would take for a crash. Under the sanitizers the real-JVM tests therefore skip in
# the ordinary run and run here with ASan's SEGV handler off; every other check stays on.
# LeakSanitizer is off for this run only, because the VM cannot be unloaded and keeps its
# memory until the process ends.
if(ENCORE_SANITIZE)
  add_test(NAME RealJvmBridge.UnderSanitizers COMMAND engine_tests --gtest_filter=RealJvmBridge.*)
  set_tests_properties(RealJvmBridge.UnderSanitizers PROPERTIES ENVIRONMENT
    "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    # Passing by skipping, or by matching no test at all, would hide that nothing ran.
    FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]|Running 0 tests")
endif()
