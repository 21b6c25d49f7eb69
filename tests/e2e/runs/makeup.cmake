# The makeup step painted feature by feature and left with the next button, on a phone of the
# default size and on a tall one (each script holds the points of its window size).
encore_e2e_after_consent(makeup)
encore_e2e_after_consent(makeup_tall --size 1080x2340)
