# SPDX-License-Identifier: MIT
# Packs the build as a .deb (cpack installs it once, into its own staging folder), unpacks it
# with dpkg-deb, moves the unpacked tree and checks what it holds: the package's dependencies,
# every file a desktop looks for, the first screens played by the installed program with no
# file missing, and one clear stop on a damaged content folder.
#   cmake -DBUILD=... -DWORK=... -DCPACK=... -DDPKG_DEB=... -DAPP_ID=... -DSCRIPT=... -P deb_plays.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
unset(ENV{ENCORE_CONTENT_DIR})

# Runs a command; `output` is what it printed, `status` its exit status.
macro(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
    ERROR_VARIABLE output WORKING_DIRECTORY ${WORK})
endmacro()
macro(run_ok)
  run(${ARGN})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${output}")
  endif()
endmacro()

run_ok(${CPACK} --config ${BUILD}/CPackConfig.cmake -G DEB -B ${WORK}/cpack)
file(GLOB deb ${WORK}/cpack/*.deb)
list(LENGTH deb count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} .deb files:\n${output}")
endif()

# The libraries come from the binaries; a desktop package needs no Java and no test library.
run_ok(${DPKG_DEB} -f ${deb} Depends)
set(depends "${output}")
foreach(wanted libsdl2-2.0-0 libfreetype6 libharfbuzz0b libfribidi0 libfontconfig1 libmpg123-0
    libpng16-16 libjpeg62-turbo libcurl4 fonts-dejavu-core)
  if(NOT depends MATCHES "(^|, )${wanted}( |,|$)")
    message(FATAL_ERROR "the package does not depend on ${wanted}: ${depends}")
  endif()
endforeach()
if(depends MATCHES "jdk|jre|jvm|gtest|benchmark")
  message(FATAL_ERROR "the package depends on a development library: ${depends}")
endif()

run_ok(${DPKG_DEB} -x ${deb} ${WORK}/unpacked)
file(RENAME ${WORK}/unpacked ${WORK}/moved)
set(root ${WORK}/moved/usr)
set(expected bin/encore libexec/encore/encore-promo-server share/encore/content/content.index
  share/encore/promo-fixtures/policy.json share/applications/${APP_ID}.desktop
  share/metainfo/${APP_ID}.metainfo.xml share/icons/hicolor/scalable/apps/${APP_ID}.svg
  share/man/man6/encore.6.gz share/doc/encore/LICENSE)
foreach(size 16 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(file ${expected})
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "the package has no ${file}")
  endif()
endforeach()

run_ok(${root}/bin/encore --version)
if(NOT output MATCHES "^encore [0-9]+\\.[0-9]+\\.[0-9]+\n$")
  message(FATAL_ERROR "encore --version printed: ${output}")
endif()

# The installed program finds its content and its fixture server from where it now is.
run(${root}/bin/encore --headless --fixed-step --draw-every 4 --data-dir ${WORK}/data
  --script ${SCRIPT})
if(NOT status EQUAL 0 OR output MATCHES "cannot read|cannot decode|fixture promotion server"
   OR NOT EXISTS ${WORK}/installed_home.png)
  message(FATAL_ERROR "the installed game did not play its first screens (${status}):\n${output}")
endif()

# A file gone from the content folder: one line that says so, and a failure status.
file(REMOVE ${root}/share/encore/content/ditu.csb)
run(${root}/bin/encore --headless --fixed-step --quit-after 1)
string(REGEX MATCHALL "\n" lines "${output}")
list(LENGTH lines count)
if(status EQUAL 0 OR NOT count EQUAL 1 OR NOT output MATCHES "incomplete.*ditu\\.csb")
  message(FATAL_ERROR "a damaged content folder gave status ${status} and:\n${output}")
endif()
file(REMOVE_RECURSE ${WORK}/cpack ${WORK}/moved)
