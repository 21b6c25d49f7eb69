// SPDX-License-Identifier: MIT
#include "game/app/node_path.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "engine/scene/node.h"

namespace {

// The first child named like `segment`: "name", "name:tag" (that name and tag) or ":tag" (any
// name with that tag), so nodes that share a name can be told apart by their tags.
engine::Node* childOf(const engine::Node* node, std::string_view segment) {
  const size_t colon = segment.find(':');
  // Quiet: paths are searched, through "*" too, and a miss is the caller's answer.
  if (colon == std::string_view::npos) return node->findChildByName(std::string(segment));
  const std::string_view name = segment.substr(0, colon);
  const std::string_view digits = segment.substr(colon + 1);
  int tag = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), tag);
  if (error != std::errc() || end != digits.data() + digits.size()) return nullptr;
  for (engine::Node* child : node->getChildren()) {
    if (child->getTag() == tag && (name.empty() || child->getName() == name)) return child;
  }
  return nullptr;
}

engine::Node* follow(engine::Node* node, std::string_view path) {
  while (node && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Leading, doubled and trailing slashes produce empty segments, so "/a//b/" leads to the same
    // node as "a/b".
    if (segment.empty() || segment == ".") continue;
    if (segment == "*") {
      // With nothing after the "*", the first child itself is the result.
      for (engine::Node* child : node->getChildren()) {
        if (engine::Node* found = follow(child, path)) return found;
      }
      return nullptr;
    }
    node = childOf(node, segment);
  }
  return node;
}

}  // namespace

engine::Node* findNodeByPath(engine::Node* root, const std::string& path) {
  return follow(root, path);
}

engine::Vec2 worldCentreOf(const engine::Node* node) {
  // The content size is in the node's own coordinates, so the centre is taken before the
  // conversion applies scale and rotation.
  const engine::Size size = node->getContentSize();
  return node->convertToWorldSpace({size.width / 2, size.height / 2});
}
