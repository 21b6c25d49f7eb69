# SPDX-License-Identifier: MIT
# Every tap and drag of the scripts in SCRIPTS (a folder) aims at a node, so that a script holds
# at every window size; a line about window points themselves says so with "# window point".
file(GLOB scripts ${SCRIPTS}/*.txt)
set(found "")
foreach(script IN LISTS scripts)
  file(STRINGS ${script} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "# window point")
      continue()
    endif()
    string(REGEX REPLACE "#.*" "" command "${line}")
    if(command MATCHES "^[ \t]*(tap|drag)[ \t]" AND
       command MATCHES "[ \t]-?[0-9.]+,-?[0-9.]+([ \t]|$)")
      get_filename_component(name ${script} NAME)
      string(APPEND found "\n  ${name}:${number}: ${line}")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "taps and drags at window points (aim at PATH@FX,FY):${found}")
endif()
