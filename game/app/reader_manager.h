// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace engine {
class Node;
}

// Where a scaled layout root is pinned on the window (W x H the window, sx·w x sy·h the root's
// scaled size; the root's anchor is its bottom-left corner).
enum ALIGNTYPE : int {
  ALIGN_NONE = 1,            // (0, 0), no further placement
  ALIGN_CENTER = 2,          // ((W - sx·w)/2, (H - sy·h)/2)
  ALIGN_LEFT_BOTTOM = 3,     // (0, 0)
  ALIGN_LEFT_TOP = 4,        // (0, H - sy·h)
  ALIGN_LEFT_CENTER = 5,     // (0, (H - sy·h)/2)
  ALIGN_CENTER_TOP = 6,      // ((W - sx·w)/2, H - sy·h)
  ALIGN_RIGHT_BOTTOM = 7,    // (W - sx·w, 0)
  ALIGN_RIGHT_TOP = 8,       // (W - sx·w, H - sy·h)
  ALIGN_RIGHT_CENTER = 9,    // (W - sx·w, (H - sy·h)/2)
  ALIGN_CENTER_BOTTOM = 10,  // ((W - sx·w)/2, 0)
};

// How a layout root is scaled to the window before it is placed (w x h the design size).
enum SCALETYPE : int {
  SCALE_NONE = 1,    // as loaded
  SCALE_BIG = 2,     // uniform, covers the window (may crop)
  SCALE_SMALL = 3,   // uniform, fits inside the window
  SCALE_FULL = 4,    // x and y stretched to the window
  SCALE_FULL_X = 5,  // uniform, the window's width
  SCALE_FULL_Y = 6,  // uniform, the window's height
};

// Loads layout files, scaled to the window and placed. Each loader returns the root, not yet
// added to any parent.
class MivoReaderManager {
 public:
  // Loads `file`, scales it by `scale` for the design size w x h and places it by `align`.
  static engine::Node* getNodeFromStudio(const std::string& file, ALIGNTYPE align, SCALETYPE scale,
                                         float w, float h);
  static engine::Node* getNodeFromStudio680_1024(const std::string& file, ALIGNTYPE align,
                                                 SCALETYPE scale);
  // Like getNodeFromStudio on 680 x 1024, playing the file's timeline from frame 0. Played
  // once, the node removes itself from its parent when the timeline ends.
  static engine::Node* getActionNodeFromStudio(const std::string& file, ALIGNTYPE align,
                                               SCALETYPE scale, bool loop);
  // Like getNodeFromStudio680_1024, playing the file's timeline from frame 0; never removed.
  static engine::Node* getActionNodeFromStudio680_1024(const std::string& file, ALIGNTYPE align,
                                                       SCALETYPE scale, bool loop);
};
