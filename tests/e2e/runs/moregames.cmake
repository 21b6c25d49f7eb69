# SPDX-License-Identifier: MIT
# The more-games panel on a phone, and the same run on a tall phone (its screenshots in a folder
# of their own).
encore_e2e_after_consent(moregames)
encore_e2e_after_consent(moregames_tall SCRIPT moregames DIR ${CMAKE_CURRENT_BINARY_DIR}/e2e-tall
  --size 1080x2340)
