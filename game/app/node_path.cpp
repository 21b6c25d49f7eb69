#include "game/app/node_path.h"

#include <string_view>

#include "engine/scene/node.h"

namespace {

engine::Node* follow(engine::Node* node, std::string_view path) {
  while (node && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (segment.empty() || segment == ".") continue;
    if (segment == "*") {
      for (engine::Node* child : node->getChildren()) {
        if (engine::Node* found = follow(child, path)) return found;
      }
      return nullptr;
    }
    node = node->getChildByName(std::string(segment));
  }
  return node;
}

}  // namespace

engine::Node* findNodeByPath(engine::Node* root, const std::string& path) {
  return follow(root, path);
}

engine::Vec2 worldCentreOf(const engine::Node* node) {
  const engine::Size size = node->getContentSize();
  return node->convertToWorldSpace({size.width / 2, size.height / 2});
}
