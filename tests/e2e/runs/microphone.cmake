# SPDX-License-Identifier: MIT
# The microphone step: the whole build and a pick in each list; the same run on a tall phone, its
# screenshots in a folder of their own.
encore_e2e_after_consent(microphone)
encore_e2e_after_consent(microphone_tall SCRIPT microphone
  DIR ${CMAKE_CURRENT_BINARY_DIR}/microphone_tall --size 1080x2340)
