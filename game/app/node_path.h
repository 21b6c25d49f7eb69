// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "engine/base/geometry.h"

namespace engine {
class Node;
}

// The node a path of names leads to from `root`, for tests and input scripts. Each segment
// names a direct child (the first with that name): "MivoMainLayer/di/agree". A segment "*"
// stands for any child, tried in child order until the rest of the path matches; "." stays
// where it is; "name:N" is the first child of that name with tag N, ":N" the first with tag N. An
// empty path (or ".") is `root` itself; null when nothing matches.
engine::Node* findNodeByPath(engine::Node* root, const std::string& path);

// The world point at the centre of node's content box (where a tap on the node lands).
engine::Vec2 worldCentreOf(const engine::Node* node);
