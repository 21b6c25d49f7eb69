# SPDX-License-Identifier: MIT
# `cpack -G DEB` and `cpack -G TGZ` from a build folder package what `cmake --install` installs.
set(CPACK_PACKAGE_NAME encore)
set(CPACK_PACKAGE_VENDOR "Encore developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Makeover game: prepare a singer for her stage show")
set(CPACK_PACKAGE_DESCRIPTION
  "A touch-screen makeover game for children: face care, makeup, a guitar and a microphone to\n"
  "build, dress-up, and a stage show in everything chosen on the way.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME "encore-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")

set(ENCORE_PACKAGE_MAINTAINER "Encore developers <encore@localhost>" CACHE STRING
  "Maintainer line of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ENCORE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
# The libraries come from the binaries (dpkg-shlibdeps); the fonts the game opens by path do not.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei")
set(CPACK_GENERATOR DEB TGZ)
include(CPack)
