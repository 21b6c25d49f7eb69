# SPDX-License-Identifier: MIT
# Every delivered layout of the manifest (its issue a number or "ahead"), shown alone by
# `encore --show-layout` headless at a phone size and a tall phone size: the run must write its
# screenshot and log no file it could not find or read. It draws only the frame of its picture
# (the scripted runs draw these screens' frames between pictures). Screenshots land in
# <build>/previews for looking at.
set(manifest ${PROJECT_SOURCE_DIR}/assets/manifest.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest})
file(READ ${manifest} manifest_text)
string(JSON entry_count LENGTH "${manifest_text}" entries)
set(preview_dir ${CMAKE_BINARY_DIR}/previews)
file(MAKE_DIRECTORY ${preview_dir})
# The engine's lines for a file it could not find, read or decode.
set(missing_file_lines "(layout|image|particle|text|audio): cannot|audio: sound file .* not found")

function(encore_layout_preview_test name expect_missing)
  # ARGN: the arguments after --size
  foreach(size 720x1280 1080x2340)
    string(MAKE_C_IDENTIFIER "${name}_${size}" shot)
    set(test encore.LayoutPreview.${name}@${size})
    add_test(NAME ${test}
      COMMAND $<TARGET_FILE:encore> --headless --fixed-step --draw-pictures-only
              --data-dir ${preview_dir}/data --size ${size} ${ARGN}
              --screenshot-at 0.5 ${preview_dir}/${shot}.png --quit-after 0.6)
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 60
      FAIL_REGULAR_EXPRESSION "${missing_file_lines}" WILL_FAIL ${expect_missing})
  endforeach()
endfunction()

math(EXPR last "${entry_count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${manifest_text}" entries ${i} name)
  string(JSON issue GET "${manifest_text}" entries ${i} issue)
  if(name MATCHES "\\.csb$" AND issue MATCHES "^([0-9]+|ahead)$")
    encore_layout_preview_test(${name} FALSE --show-layout ${name})
  endif()
endforeach()

# The check itself: a layout that is not there must be caught by the log pattern.
encore_layout_preview_test(missing TRUE --show-layout no_such_layout.csb)
