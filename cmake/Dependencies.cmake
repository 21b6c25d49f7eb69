# SPDX-License-Identifier: MIT
# Every system package the project uses, found in one place and exposed as named targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
find_package(CURL REQUIRED)
find_package(RapidJSON REQUIRED)
if(ENCORE_BUILD_JNI)
  find_package(JNI REQUIRED)
endif()

add_library(encore::sdl INTERFACE IMPORTED)
target_link_libraries(encore::sdl INTERFACE PkgConfig::SDL2)

# Label text: fonts found by fontconfig, ordered by FriBidi, shaped by HarfBuzz and rasterised
# by FreeType.
add_library(encore::text INTERFACE IMPORTED)
target_link_libraries(encore::text INTERFACE PkgConfig::FREETYPE PkgConfig::HARFBUZZ
  PkgConfig::FRIBIDI PkgConfig::FONTCONFIG)

# MP3 decoding for our own mixer on SDL's audio device.
add_library(encore::mpg123 INTERFACE IMPORTED)
target_link_libraries(encore::mpg123 INTERFACE PkgConfig::MPG123)

add_library(encore::rapidjson INTERFACE IMPORTED)
if(TARGET rapidjson)
  target_link_libraries(encore::rapidjson INTERFACE rapidjson)
else()
  target_include_directories(encore::rapidjson INTERFACE ${RapidJSON_INCLUDE_DIRS} ${RAPIDJSON_INCLUDE_DIRS})
endif()

# Debian ships cpp-httplib as a compiled library described by pkg-config (its flags must match).
# Only the fixture promotion server serves HTTP.
if(ENCORE_BUILD_FIXTURE_SERVER)
  find_package(httplib CONFIG QUIET)
  add_library(encore::httplib INTERFACE IMPORTED)
  if(TARGET httplib::httplib)
    target_link_libraries(encore::httplib INTERFACE httplib::httplib)
  else()
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
    target_link_libraries(encore::httplib INTERFACE PkgConfig::HTTPLIB)
  endif()
endif()

if(ENCORE_BUILD_JNI)
  add_library(encore::jni INTERFACE IMPORTED)
  target_include_directories(encore::jni INTERFACE ${JNI_INCLUDE_DIRS})
  # libjvm is loaded at run time (dlopen) by the code that needs a VM of its own.
  target_link_libraries(encore::jni INTERFACE ${CMAKE_DL_LIBS})
endif()

if(ENCORE_BUILD_TESTS)
  find_package(GTest REQUIRED)
  # javac builds the Java helper class the Java-bridge tests run in a real JVM.
  find_package(Java 11 COMPONENTS Development REQUIRED)
endif()
if(ENCORE_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
