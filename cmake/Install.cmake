# SPDX-License-Identifier: MIT
# Where an install puts the game's files, and the same places relative to the installed program,
# which finds them from where it runs: a moved or unpacked install keeps working.
set(ENCORE_INSTALL_CONTENT_DIR ${CMAKE_INSTALL_DATADIR}/encore/content)
set(ENCORE_INSTALL_FIXTURE_DIR ${CMAKE_INSTALL_DATADIR}/encore/promo-fixtures)
set(ENCORE_INSTALL_LIBEXEC_DIR ${CMAKE_INSTALL_LIBEXECDIR}/encore)
foreach(kind CONTENT FIXTURE LIBEXEC)
  cmake_path(ABSOLUTE_PATH ENCORE_INSTALL_${kind}_DIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
    OUTPUT_VARIABLE full)
  file(RELATIVE_PATH ENCORE_RELATIVE_${kind}_DIR ${CMAKE_INSTALL_FULL_BINDIR} ${full})
endforeach()
