# SPDX-License-Identifier: MIT
# The dress-up step: every category, a dress then a top, back to the map; at 720 x 1280 and on a
# tall phone (its screenshots in a folder of their own). Each run awards the dress-up trophy on
# its own copy of the consented data folder.
encore_e2e_after_consent(dressup)
encore_e2e_after_consent(dressup_tall SCRIPT dressup DIR ${CMAKE_CURRENT_BINARY_DIR}/dressup_tall
  --size 1080x2340)
# The face made up in step 2 worn by the dress-up singer, and the blink on home and on the figure
# (its taps aim at points of a 720 x 1280 window).
encore_e2e_after_consent(dressup_face)
