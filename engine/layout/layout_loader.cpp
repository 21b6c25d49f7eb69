#include "engine/layout/layout_loader.h"

#include <optional>

#include "engine/base/log.h"
#include "engine/layout/content_path.h"
#include "engine/scene/label.h"
#include "engine/scene/node.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "engine/services/file_utils.h"

namespace engine::layout {
namespace {

std::optional<std::string> readFile(const std::string& file) {
  FileUtils& files = FileUtils::instance();
  if (!files.isFileExist(file)) return std::nullopt;
  return files.getStringFromFile(file);
}

// The parsed file, or nothing after one log line naming it.
std::optional<Document> readDocument(const std::string& file) {
  std::optional<std::string> text = readFile(file);
  if (!text) {
    log("layout: cannot load \"%s\": file not found", file.c_str());
    return std::nullopt;
  }
  ParseResult parsed = parseDocument(*text);
  if (!parsed.document) {
    log("layout: cannot load \"%s\": %s", file.c_str(), parsed.error.c_str());
    return std::nullopt;
  }
  return std::move(parsed.document);
}

Vec2 defaultAnchor(NodeType type) {
  return type == NodeType::Sprite || type == NodeType::Text ? Vec2(0.5f, 0.5f) : Vec2(0, 0);
}

TextAlignment textAlignment(TextAlign align) {
  switch (align) {
    case TextAlign::Center:
      return TextAlignment::Center;
    case TextAlign::Right:
      return TextAlignment::Right;
    case TextAlign::Left:
      break;
  }
  return TextAlignment::Left;
}

Node* createNode(const NodeSpec& spec) {
  switch (spec.type) {
    case NodeType::Sprite: {
      std::string path = spec.file.empty() ? std::string() : contentPath(spec.file);
      Sprite* sprite = path.empty() ? Sprite::create() : Sprite::create(path);
      if (sprite && spec.size) sprite->setContentSize(*spec.size);
      return sprite;
    }
    case NodeType::Text: {
      Label* label = Label::create(spec.text, "", spec.fontSize);
      if (!label) return nullptr;
      label->setAlignment(textAlignment(spec.align));
      // A size fixes the text box; otherwise the width wraps and the height follows the text.
      Size box = spec.size.value_or(Size(spec.width, 0));
      label->setDimensions(box.width, box.height);
      return label;
    }
    case NodeType::Particle:
      if (spec.file.empty()) break;
      if (std::string path = contentPath(spec.file); !path.empty()) {
        return ParticleSystem::create(path);
      }
      break;
    case NodeType::Node:
      break;
  }
  Node* node = Node::create();
  if (node && spec.size) node->setContentSize(*spec.size);
  return node;
}

Node* buildTree(const NodeSpec& spec) {
  Node* node = createNode(spec);
  if (!node) return nullptr;
  node->setName(spec.name);
  node->setTag(spec.tag);
  node->setAnchorPoint(spec.anchor.value_or(defaultAnchor(spec.type)));
  node->setPosition(spec.position);
  node->setScale(spec.flipX ? -spec.scale.x : spec.scale.x,
                 spec.flipY ? -spec.scale.y : spec.scale.y);
  node->setRotation(spec.rotation);
  node->setVisible(spec.visible);
  node->setOpacity(spec.opacity);
  node->setColor(spec.color);
  node->setLocalZOrder(spec.z);
  for (const NodeSpec& childSpec : spec.children) {
    if (Node* child = buildTree(childSpec)) node->addChild(child, childSpec.z);
  }
  return node;
}

}  // namespace

Node* build(const Document& document) {
  Node* root = buildTree(document.root);
  if (!root) return nullptr;
  root->setAnchorPoint(Vec2(0, 0));
  root->setContentSize(document.size);
  return root;
}

Node* load(const std::string& file) {
  std::optional<Document> document = readDocument(file);
  Node* root = document ? build(*document) : nullptr;
  if (root) return root;
  Node* empty = Node::create();
  empty->setAnchorPoint(Vec2(0, 0));
  return empty;
}

Timeline* loadTimeline(const std::string& file) {
  std::optional<Document> document = readDocument(file);
  return Timeline::create(document && document->timeline ? *document->timeline : TimelineSpec{});
}

}  // namespace engine::layout
