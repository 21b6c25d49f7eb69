# SPDX-License-Identifier: MIT
# The guitar step played through at the default size, then the same script on a tall phone (its
# screenshots in a folder of their own).
encore_e2e_after_consent(guitar)
encore_e2e_after_consent(guitar_1080x2340 SCRIPT guitar
  DIR ${CMAKE_CURRENT_BINARY_DIR}/e2e-guitar-1080x2340 --size 1080x2340)
