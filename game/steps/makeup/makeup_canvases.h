// SPDX-License-Identifier: MIT
#pragma once

// A painted part of the makeup face: the node inside "face" and the canvas picture the
// painting engine keeps its paint in.
struct MakeUpCanvas {
  const char* facePart;
  const char* canvas;
};

inline constexpr MakeUpCanvas kMakeUpCanvases[] = {
    {"meimao", "2/1/meimao0.png"}, {"yanxian", "2/1/yanxian0.png"}, {"yanying", "2/1/yanying.png"},
    {"jiemao", "2/1/jiemao0.png"}, {"saihong", "2/1/saihong0.png"}, {"kouhong", "2/1/zui11.png"},
};
