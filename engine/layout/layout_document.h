// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"

// The plain description of a layout file (docs/layout-format.md): what the file says, before
// any node exists. Parsing needs nothing but the text, so it can be tested and fuzzed alone.
namespace engine::layout {

enum class NodeType { Node, Sprite, Text, Particle };
enum class TextAlign { Left, Center, Right };

struct NodeDescription {
  NodeType type = NodeType::Node;
  std::string name;
  int tag = -1;
  std::string file;
  Vec2 position;
  std::optional<Vec2> anchor;  // absent: the type's default
  std::optional<Size> size;    // absent: the picture's size for sprites, zero for the others
  Vec2 scale{1, 1};
  float rotation = 0;
  bool visible = true;
  uint8_t opacity = 255;
  Color3B color;
  int z = 0;
  bool flipX = false;
  bool flipY = false;
  std::string text;
  float fontSize = 24;
  float width = 0;  // wrap width of a text; 0 = no wrapping
  TextAlign align = TextAlign::Left;
  // A text's outline: its colour and width in points (0 = none).
  Color3B outlineColor;
  float outlineWidth = 0;
  std::vector<NodeDescription> children;
};

enum class TrackProperty { Position, Scale, Rotation, Opacity, Visible, File };

// Vec2 for position and scale, float for rotation and opacity, bool for visible, string for file.
using KeyValue = std::variant<Vec2, float, bool, std::string>;

struct Keyframe {
  int frame = 0;
  KeyValue value;
  bool step = false;  // hold this value until the next key instead of interpolating
};

struct Track {
  std::string node;
  TrackProperty property = TrackProperty::Position;
  std::vector<Keyframe> keys;  // sorted by frame
};

struct TimelineDescription {
  int duration = 0;  // frames at 60 a second
  bool loop = false;
  std::vector<Track> tracks;
};

struct Document {
  Size size;
  NodeDescription root;
  std::optional<TimelineDescription> timeline;
};

// Deeper trees are refused, so walking a description can never exhaust the stack.
inline constexpr int kMaxNodeDepth = 64;
// Larger texts are refused: their pictures would take gigabytes.
inline constexpr float kMaxFontSize = 512;
inline constexpr float kMaxTextWidth = 4096;
// The widest outline a text may ask for.
inline constexpr float kMaxOutlineWidth = 16;

struct ParseResult {
  std::optional<Document> document;
  std::string error;  // what is wrong and where, when there is no document
};

// Parses the JSON text of a layout file. Never throws; any fault gives an error text.
ParseResult parseDocument(std::string_view json);

}  // namespace engine::layout
