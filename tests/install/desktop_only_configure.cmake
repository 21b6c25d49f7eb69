# SPDX-License-Identifier: MIT
# Configures the sources with every optional part off and checks what the configure looked for.
#   cmake -DSOURCE=... -DWORK=... -P desktop_only_configure.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -DCMAKE_BUILD_TYPE=Release
    -DENCORE_BUILD_TESTS=OFF -DENCORE_BUILD_BENCH=OFF -DENCORE_BUILD_JNI=OFF
    -DENCORE_BUILD_FIXTURE_SERVER=OFF
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the desktop-only configure failed:\n${output}")
endif()
file(STRINGS ${WORK}/CMakeCache.txt cache)
foreach(line ${cache})
  if(line MATCHES "^(JNI_|JAVA_|Java_|GTest_|GTEST_|benchmark_|HTTPLIB_|httplib_)")
    message(FATAL_ERROR "the desktop-only configure looked for ${line}")
  endif()
endforeach()
foreach(wanted SDL2 FREETYPE HARFBUZZ FRIBIDI FONTCONFIG MPG123 PNG JPEG)
  if(NOT "${cache}" MATCHES "${wanted}_FOUND:INTERNAL=1")
    message(FATAL_ERROR "the desktop-only configure did not find ${wanted}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
