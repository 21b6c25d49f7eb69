# SPDX-License-Identifier: MIT
# The face-care step, on a phone and on a tall phone. Each run starts from an empty settings
# folder of its own and gives its consent itself, so that no other run's trophy is seen.
encore_e2e_first_launch(facecare)
encore_e2e_first_launch(facecare_tall SCRIPT facecare DIR ${CMAKE_CURRENT_BINARY_DIR}/facecare_tall
  --size 1080x2340)
