// SPDX-License-Identifier: MIT
#pragma once

namespace engine {

// Times on the simulated clock are summed in double; two times closer than this are equal.
// It absorbs the rounding of float step sizes (sixty steps of 1/60 s make one second) while
// staying far below any step a frame loop takes.
inline constexpr double kTimeEpsilon = 1e-6;

}  // namespace engine
