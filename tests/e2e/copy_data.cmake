# SPDX-License-Identifier: MIT
# Replaces TO with a copy of the data folder FROM (a scripted run's own stored values).
file(REMOVE_RECURSE ${TO})
file(COPY ${FROM}/ DESTINATION ${TO})
