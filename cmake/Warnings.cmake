# SPDX-License-Identifier: MIT
# Our own targets build with every warning on; call encore_warnings(target) on each.
# The project's presets and CI make warnings errors. A packager's plain build type keeps them
# warnings: optimisers report known false positives (GCC 12's -Wrestrict inside std::string at
# -O3) that must not stop a release build.
option(ENCORE_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
function(encore_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Wno-unused-parameter -Wno-missing-field-initializers)
  if(ENCORE_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
