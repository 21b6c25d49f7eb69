// SPDX-License-Identifier: MIT
#pragma once

#include "engine/scene/node.h"

namespace engine {

// The root of a node tree the runtime can run. Its content size is the window size and its
// anchor the bottom-left corner (the node default), so its local space is the window's.
class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
};

}  // namespace engine
