// SPDX-License-Identifier: MIT
#pragma once

#include "engine/scene/node.h"

namespace engine {

// A full-window container: content size = window size, anchored at the bottom-left corner.
class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
};

}  // namespace engine
