# SPDX-License-Identifier: MIT
# The game's shared library in a real JVM: Java stubs of the shell (its helper class, recording
# every call, and the classes declaring the native callbacks) are generated for the configured
# package and compiled here; native_tests links the library itself, so the JVM's System.load
# finds the very copy of the game the tests look into.
include(UseJava)
string(REPLACE "/" "." ENCORE_SHELL_JAVA_PACKAGE "${ENCORE_SHELL_PACKAGE}")
string(REGEX REPLACE "^.*[/.]" "" ENCORE_HELPER_CLASS_NAME "${ENCORE_PLATFORM_HELPER_CLASS}")
set(shell_java_dir ${CMAKE_CURRENT_BINARY_DIR}/native_shell_java)
configure_file(${CMAKE_CURRENT_LIST_DIR}/java/PlatformHelper.java.in
  ${shell_java_dir}/${ENCORE_HELPER_CLASS_NAME}.java @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/java/CallbackDriver.java.in
  ${shell_java_dir}/CallbackDriver.java @ONLY)
set(CMAKE_JAVA_COMPILE_FLAGS --release 11)
add_jar(native_shell_stub SOURCES ${shell_java_dir}/${ENCORE_HELPER_CLASS_NAME}.java
  ${shell_java_dir}/CallbackDriver.java OUTPUT_DIR ${CMAKE_BINARY_DIR}/java)
get_target_property(native_shell_stub_jar native_shell_stub JAR_FILE)

file(GLOB native_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../game/support/*.cpp)
add_executable(native_tests ${native_test_sources})
add_dependencies(native_tests native_shell_stub)
if(TARGET encore_content)
  add_dependencies(native_tests encore_content)
endif()
target_link_libraries(native_tests PRIVATE encore_native ${JAVA_JVM_LIBRARY} GTest::gtest
  GTest::gmock GTest::gtest_main)
target_include_directories(native_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}/..)
target_compile_definitions(native_tests PRIVATE
  $<TARGET_PROPERTY:encore_game,INTERFACE_COMPILE_DEFINITIONS>
  ENCORE_CONTENT_DIR="${ENCORE_CONTENT_DIR}" ENCORE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  ENCORE_BINARY_DIR="${CMAKE_BINARY_DIR}" ENCORE_NATIVE_LIBRARY="$<TARGET_FILE:encore_native>"
  ENCORE_SHELL_STUB_JAR="${native_shell_stub_jar}"
  ENCORE_SHELL_PACKAGE="${ENCORE_SHELL_PACKAGE}")
encore_warnings(native_tests)
gtest_discover_tests(native_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen"
  ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy")

# As for the engine's bridge test: the JVM handles SIGSEGV itself, so under the sanitizers the
# discovered tests skip and this one entry runs them with ASan's SEGV handler off.
if(ENCORE_SANITIZE)
  add_test(NAME ShellCallbacks.UnderSanitizers COMMAND native_tests --gtest_filter=ShellCallbacks.*)
  set_tests_properties(ShellCallbacks.UnderSanitizers PROPERTIES ENVIRONMENT
    "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endif()
