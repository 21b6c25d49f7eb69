# SPDX-License-Identifier: MIT
# The files a desktop reads are valid, and the Debian package installs a game that plays from
# wherever it is unpacked.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
find_program(DPKG_DEB dpkg-deb)
add_test(NAME desktop.EntryIsValid
  COMMAND ${DESKTOP_FILE_VALIDATE} ${CMAKE_BINARY_DIR}/data/${ENCORE_APP_ID}.desktop)
add_test(NAME desktop.MetainfoIsValid
  COMMAND ${APPSTREAMCLI} validate --no-net --explain
    ${CMAKE_BINARY_DIR}/data/${ENCORE_APP_ID}.metainfo.xml)
# The validators print their complaints but pass on some of them ("hint:"): a clean file is asked.
set_tests_properties(desktop.EntryIsValid desktop.MetainfoIsValid PROPERTIES
  FAIL_REGULAR_EXPRESSION "error|warning|hint")

add_test(NAME install.DebPlaysWhereverItIsUnpacked
  COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/install-test
    -DCPACK=${CMAKE_CPACK_COMMAND} -DDPKG_DEB=${DPKG_DEB} -DAPP_ID=${ENCORE_APP_ID}
    -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/first_screens.txt
    -P ${CMAKE_CURRENT_LIST_DIR}/deb_plays.cmake)
set_tests_properties(install.DebPlaysWhereverItIsUnpacked PROPERTIES TIMEOUT 300
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")

# A desktop-only configure looks for none of the libraries of the tests, the benchmarks, the
# Java bridge or the fixture server.
add_test(NAME install.DesktopOnlyConfigureNeedsOnlyTheGameLibraries
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}
    -DWORK=${CMAKE_CURRENT_BINARY_DIR}/desktop-only-configure
    -P ${CMAKE_CURRENT_LIST_DIR}/desktop_only_configure.cmake)
