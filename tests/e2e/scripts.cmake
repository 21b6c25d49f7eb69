# SPDX-License-Identifier: MIT
# Whole-game runs of the desktop host driven by input scripts (docs/input-script.md).
set(ENCORE_E2E_DATA ${CMAKE_CURRENT_BINARY_DIR}/e2e-data)
set(ENCORE_E2E_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts)
# Scripted runs check nodes between their pictures, so the debug build's draw only the frames
# they take pictures of. The sanitizer build's draw every fourth frame between them too, where
# a fault in drawing shows surely; the pixels are llvmpipe's work, the same in both builds, and
# most of a drawing run's time.
# The repeatable tour draws every frame in the sanitizer build only, by the same reasoning.
if(ENCORE_SANITIZE)
  set(ENCORE_E2E_DRAW --draw-every 4)
  set(ENCORE_E2E_DRAW_ALL "")
else()
  set(ENCORE_E2E_DRAW --draw-pictures-only)
  set(ENCORE_E2E_DRAW_ALL --draw-pictures-only)
endif()
set(ENCORE_E2E_HOST $<TARGET_FILE:encore> --headless --fixed-step ${ENCORE_E2E_DRAW})
# A run at another window size than the phone's draws the same nodes through the same code at
# another scale, only more pixels: it draws only its pictures in both builds.
function(encore_e2e_draw_args out)
  set(args ${ARGN})
  if(args MATCHES "--size;" AND NOT args MATCHES "--size;720x1280")
    list(APPEND args --draw-pictures-only)
  endif()
  set(${out} ${args} PARENT_SCOPE)
endfunction()
set(ENCORE_E2E_RUN ${ENCORE_E2E_HOST} --data-dir ${ENCORE_E2E_DATA})

# A fresh data folder where the first launch gives consent; every run after consent starts from a
# copy of it.
add_test(NAME e2e.fresh_data
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ENCORE_E2E_DATA} ${ENCORE_E2E_DATA}-pictures)
set_tests_properties(e2e.fresh_data PROPERTIES FIXTURES_SETUP e2e_fresh)
add_test(NAME e2e.first_launch
  COMMAND ${ENCORE_E2E_RUN} --script ${ENCORE_E2E_SCRIPTS}/first_launch.txt
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(e2e.first_launch PROPERTIES FIXTURES_REQUIRED e2e_fresh
  FIXTURES_SETUP e2e_consent)

# Photos go to a folder of the build, never to the user's pictures.
# Whole-game runs check for leaks too, with the options of the unit tests: LeakSanitizer's
# tracer crashed reading the dynamic thread-local storage of Mesa's llvmpipe threads, which it
# no longer tracks with AddressSanitizer's __tls_get_addr hook off (the asan test preset also
# keeps llvmpipe on the main thread); the scan still covers every thread's stack and static TLS.
set(ENCORE_E2E_ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp;XDG_PICTURES_DIR=${ENCORE_E2E_DATA}-pictures")

# A run after consent whose screens must find every picture, layout, sound and particle file.
# Each run plays on a copy of the consented data folder of its own, so runs never share stored
# values and run side by side. encore_e2e_after_consent(NAME [SCRIPT script] [DIR folder] args...):
# the script (default NAME), the working folder its screenshots go to (default the build's tests
# folder) and extra host arguments (for example --size 1080x2340).
function(encore_e2e_after_consent name)
  cmake_parse_arguments(PARSE_ARGV 1 RUN "" "SCRIPT;DIR" "")
  if(NOT RUN_SCRIPT)
    set(RUN_SCRIPT ${name})
  endif()
  if(NOT RUN_DIR)
    set(RUN_DIR ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  file(MAKE_DIRECTORY ${RUN_DIR})
  set(data ${ENCORE_E2E_DATA}-${name})
  add_test(NAME e2e.${name}_data
    COMMAND ${CMAKE_COMMAND} -DFROM=${ENCORE_E2E_DATA} -DTO=${data}
      -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/copy_data.cmake)
  set_tests_properties(e2e.${name}_data PROPERTIES FIXTURES_REQUIRED e2e_consent
    FIXTURES_SETUP e2e_${name}_data)
  encore_e2e_draw_args(args ${RUN_UNPARSED_ARGUMENTS})
  add_test(NAME e2e.${name}
    COMMAND ${ENCORE_E2E_HOST} --data-dir ${data}
      --script ${ENCORE_E2E_SCRIPTS}/${RUN_SCRIPT}.txt ${args}
    WORKING_DIRECTORY ${RUN_DIR})
  set_tests_properties(e2e.${name} PROPERTIES FIXTURES_REQUIRED e2e_${name}_data
    FAIL_REGULAR_EXPRESSION "cannot read|cannot decode|not found|has no parent"
    ENVIRONMENT "${ENCORE_E2E_ENVIRONMENT}")
endfunction()

# A run that starts as a first launch, from an emptied data folder of its own
# (${ENCORE_E2E_DATA}-NAME): encore_e2e_first_launch(NAME [SCRIPT script] [DIR folder] args...).
# Later runs on the same folder require the fixture e2e_NAME_played.
function(encore_e2e_first_launch name)
  cmake_parse_arguments(PARSE_ARGV 1 RUN "" "SCRIPT;DIR" "")
  if(NOT RUN_SCRIPT)
    set(RUN_SCRIPT ${name})
  endif()
  if(NOT RUN_DIR)
    set(RUN_DIR ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  file(MAKE_DIRECTORY ${RUN_DIR})
  set(data ${ENCORE_E2E_DATA}-${name})
  add_test(NAME e2e.${name}_fresh_data COMMAND ${CMAKE_COMMAND} -E rm -rf ${data})
  set_tests_properties(e2e.${name}_fresh_data PROPERTIES FIXTURES_SETUP e2e_${name}_fresh)
  encore_e2e_draw_args(args ${RUN_UNPARSED_ARGUMENTS})
  add_test(NAME e2e.${name}
    COMMAND ${ENCORE_E2E_HOST} --data-dir ${data} --script ${ENCORE_E2E_SCRIPTS}/${RUN_SCRIPT}.txt
      ${args}
    WORKING_DIRECTORY ${RUN_DIR})
  set_tests_properties(e2e.${name} PROPERTIES FIXTURES_REQUIRED e2e_${name}_fresh
    FIXTURES_SETUP e2e_${name}_played
    FAIL_REGULAR_EXPRESSION "cannot read|cannot decode|not found|has no parent"
    ENVIRONMENT "${ENCORE_E2E_ENVIRONMENT}")
endfunction()

encore_e2e_after_consent(exit_dialog)
encore_e2e_after_consent(logo_home_map)
encore_e2e_after_consent(button_layer)
encore_e2e_after_consent(rating)
encore_e2e_after_consent(photo)
# Each screen's runs are declared in a file of their own (e2e/runs/<screen>.cmake).
file(GLOB ENCORE_E2E_RUN_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/runs/*.cmake)
foreach(run_file IN LISTS ENCORE_E2E_RUN_FILES)
  include(${run_file})
endforeach()

# The scripts aim their taps and drags at nodes, never at window points.
add_test(NAME e2e.scripts_aim_at_nodes
  COMMAND ${CMAKE_COMMAND} -DSCRIPTS=${ENCORE_E2E_SCRIPTS}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/node_targets.cmake)

# A failing expectation makes the run fail and names the script line.
add_test(NAME e2e.failing_expectation
  COMMAND ${CMAKE_COMMAND} -DENCORE=$<TARGET_FILE:encore>
    -DSCRIPT=${ENCORE_E2E_SCRIPTS}/failing_expectation.txt -DDATA=${ENCORE_E2E_DATA}-failing
    -DEXPECTED=failing_expectation.txt:4:
    -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/expect_failure.cmake)

# The game quitting before the script's end fails the run, unless the script expects it.
add_test(NAME e2e.quit_unexpected
  COMMAND ${CMAKE_COMMAND} -DENCORE=$<TARGET_FILE:encore>
    -DSCRIPT=${ENCORE_E2E_SCRIPTS}/quit_unexpected.txt -DDATA=${ENCORE_E2E_DATA}-quit
    -DEXPECTED=quit_unexpected.txt:5:
    -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/expect_failure.cmake)
encore_e2e_after_consent(exit_quit)

set_tests_properties(e2e.first_launch e2e.failing_expectation e2e.quit_unexpected
  PROPERTIES ENVIRONMENT "${ENCORE_E2E_ENVIRONMENT}")
