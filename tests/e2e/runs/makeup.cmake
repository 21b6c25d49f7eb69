# SPDX-License-Identifier: MIT
# The makeup step painted feature by feature and left with the next button; the same run on a
# tall phone, its screenshots in a folder of their own.
encore_e2e_after_consent(makeup)
encore_e2e_after_consent(makeup_tall SCRIPT makeup DIR ${CMAKE_CURRENT_BINARY_DIR}/makeup_tall
  --size 1080x2340)
