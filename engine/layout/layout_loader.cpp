// SPDX-License-Identifier: MIT
#include "engine/layout/layout_loader.h"

#include <unordered_map>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/log.h"
#include "engine/layout/content_path.h"
#include "engine/scene/label.h"
#include "engine/scene/node.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "engine/services/file_utils.h"

namespace engine::layout {
namespace {

// Documents parsed ahead of their load, by file name (see parseAhead).
std::unordered_map<std::string, Document>& parsedAhead() {
  // One map serves the whole program, created on first use. documentOf hands out pointers into it,
  // so it must not be cleared while a document from it is being built.
  static std::unordered_map<std::string, Document> documents;
  return documents;
}

// The parsed file, or nothing after one log line naming it.
std::optional<Document> readDocument(const std::string& file) {
  FileUtils::ReadResult read = FileUtils::instance().readFile(file, kMaxLayoutFileBytes);
  if (read.status == FileUtils::ReadStatus::TooLarge) {
    log("layout: cannot load \"%s\": %llu bytes is more than a layout file may have", file.c_str(),
        static_cast<unsigned long long>(read.size));
    return std::nullopt;
  }
  if (read.status != FileUtils::ReadStatus::Ok) {
    log("layout: cannot load \"%s\": file not found", file.c_str());
    return std::nullopt;
  }
  // The view borrows the bytes of read, which outlives the parse.
  ParseResult parsed = parseDocument(
      std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()));
  if (!parsed.document) {
    log("layout: cannot load \"%s\": %s", file.c_str(), parsed.error.c_str());
    return std::nullopt;
  }
  // Returning a member of a local would copy the whole tree, so the move is spelled out.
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

// Sets up only what differs by type; buildTree applies the shared properties afterwards. When a
// picture or particle file cannot be found a node is still created, so its children keep their
// place in the tree.
Node* createNode(const NodeDescription& desc) {
  switch (desc.type) {
    case NodeType::Sprite: {
      // A sprite that names no file skips the lookup and so logs nothing.
      std::string path = desc.file.empty() ? std::string() : contentPath(desc.file);
      Sprite* sprite = path.empty() ? Sprite::create() : Sprite::create(path);
      // Set after creation, so that the size in the file wins over the picture's.
      if (sprite && desc.size) sprite->setContentSize(*desc.size);
      return sprite;
    }
    case NodeType::Text: {
      Label* label = Label::create(desc.text, "", desc.fontSize);
      if (!label) return nullptr;
      label->setAlignment(textAlignment(desc.align));
      // A size fixes the text box; otherwise the width wraps and the height follows the text.
      Size box = desc.size.value_or(Size(desc.width, 0));
      // A width of 300 without a size gives a box of 300 by 0. A size of [200, 80] gives 200 by
      // 80, and the width is then ignored.
      label->setDimensions(box.width, box.height);
      label->setOutline(desc.outlineColor, desc.outlineWidth);
      return label;
    }
    case NodeType::Particle:
      if (desc.file.empty()) break;
      if (std::string path = contentPath(desc.file); !path.empty()) {
        return ParticleSystem::create(path);
      }
      break;
    case NodeType::Node:
      break;
  }
  Node* node = Node::create();
  if (node && desc.size) node->setContentSize(*desc.size);
  return node;
}

// Recursion is as deep as the description, which the parser limits to kMaxNodeDepth. A child that
// cannot be created is left out together with its subtree.
Node* buildTree(const NodeDescription& desc) {
  Node* node = createNode(desc);
  if (!node) return nullptr;
  node->setName(desc.name);
  node->setTag(desc.tag);
  node->setAnchorPoint(desc.anchor.value_or(defaultAnchor(desc.type)));
  node->setPosition(desc.position);
  // A flip negates the scale on its axis: scale 2 with flipX becomes -2, and an already negative
  // scale turns positive.
  node->setScale(desc.flipX ? -desc.scale.x : desc.scale.x,
                 desc.flipY ? -desc.scale.y : desc.scale.y);
  node->setRotation(desc.rotation);
  node->setVisible(desc.visible);
  node->setOpacity(desc.opacity);
  node->setColor(desc.color);
  node->setLocalZOrder(desc.z);
  for (const NodeDescription& childDescription : desc.children) {
    if (Node* child = buildTree(childDescription)) node->addChild(child, childDescription.z);
  }
  return node;
}

// The document of `file`, parsed ahead or read into `storage` now; null after one log line.
const Document* documentOf(const std::string& file, std::optional<Document>& storage) {
  // The returned pointer leads into the map or into storage, so the caller must keep storage alive
  // and leave the map alone while using it.
  if (auto found = parsedAhead().find(file); found != parsedAhead().end()) return &found->second;
  storage = readDocument(file);
  return storage ? &*storage : nullptr;
}

}  // namespace

Node* build(const Document& document) {
  Node* root = buildTree(document.root);
  if (!root) return nullptr;
  // The document decides the root's anchor and size. These calls must follow buildTree, which has
  // just applied the root description's own values.
  root->setAnchorPoint(Vec2(0, 0));
  root->setContentSize(document.size);
  return root;
}

Node* load(const std::string& file) {
  std::optional<Document> storage;
  const Document* document = documentOf(file, storage);
  Node* root = document ? build(*document) : nullptr;
  if (!root) {
    root = Node::create();
    root->setAnchorPoint(Vec2(0, 0));
  }
  markBuiltFrom(root, file);
  return root;
}

void markBuiltFrom(Node* root, const std::string& file) {
  // One string is made for the whole tree and handed to each node as a shared pointer.
  const auto name = std::make_shared<const std::string>(file);
  // An explicit stack replaces recursion. The root must not be null; the order of visits does not
  // matter, as each node gets the same name.
  std::vector<Node*> pending{root};
  while (!pending.empty()) {
    Node* node = pending.back();
    pending.pop_back();
    node->setSourceFile(name);
    for (Node* child : node->getChildren()) pending.push_back(child);
  }
}

namespace {

// The linear search drops repeats while keeping the order of first appearance, which a set would
// lose.
void addPicture(std::vector<std::string>& pictures, const std::string& file) {
  if (!file.empty() && std::find(pictures.begin(), pictures.end(), file) == pictures.end())
    pictures.push_back(file);
}

// Visits a node before its children. Particle files are passed over, since only a sprite's file is
// a picture here.
void collectPictures(const NodeDescription& desc, std::vector<std::string>& pictures) {
  if (desc.type == NodeType::Sprite) addPicture(pictures, desc.file);
  for (const NodeDescription& child : desc.children) collectPictures(child, pictures);
}

}  // namespace

std::vector<std::string> picturesOf(const std::string& file) {
  // Reads the file itself because readDocument would log a failure. It neither uses nor fills the
  // documents parsed ahead.
  FileUtils::ReadResult read = FileUtils::instance().readFile(file, kMaxLayoutFileBytes);
  if (read.status != FileUtils::ReadStatus::Ok) return {};
  ParseResult parsed = parseDocument(
      std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()));
  if (!parsed.document) return {};
  std::vector<std::string> pictures;
  collectPictures(parsed.document->root, pictures);
  if (const auto& timeline = parsed.document->timeline) {
    for (const Track& track : timeline->tracks) {
      // Only file tracks hold strings. Their pictures come after those of the sprites.
      if (track.property != TrackProperty::File) continue;
      for (const Keyframe& key : track.keys)
        if (const auto* picture = std::get_if<std::string>(&key.value))
          addPicture(pictures, *picture);
    }
  }
  return pictures;
}

Timeline* loadTimeline(const std::string& file) {
  std::optional<Document> storage;
  const Document* document = documentOf(file, storage);
  // Both branches yield a temporary description that lives until create returns; without a
  // document or timeline it has 0 frames and no tracks.
  return Timeline::create(document && document->timeline ? *document->timeline
                                                         : TimelineDescription{});
}

void forgetParsedAhead() {
  parsedAhead().clear();
}

void parseAhead(const std::vector<std::string>& files) {
  // The previous set goes first, so only the files of the latest call are kept.
  forgetParsedAhead();
  for (const std::string& file : files) {
    FileUtils::ReadResult read = FileUtils::instance().readFile(file, kMaxLayoutFileBytes);
    if (read.status != FileUtils::ReadStatus::Ok) continue;
    ParseResult parsed = parseDocument(
        std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()));
    // Documents are stored under the name exactly as given, so a load finds one only with the same
    // spelling. A name listed twice is parsed twice and the later result stays.
    if (parsed.document) parsedAhead().insert_or_assign(file, std::move(*parsed.document));
  }
}

}  // namespace engine::layout
