// SPDX-License-Identifier: MIT
#include "engine/layout/layout_document.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::layout {
namespace {

using Json = rapidjson::Value;

// Thrown inside the parser only; parseDocument turns it into the error text.
struct Fault {
  std::string message;
};

// The readers below report faults through here, so a message starts with the place of the bad
// value, as in root.children[2].position[0]. It never returns, which lets a function end with a
// call to it instead of a return value.
[[noreturn]] void fail(const std::string& path, const std::string& what) {
  throw Fault{path + ": " + what};
}

// The value must already be known to be an object. The pointer leads into the parsed JSON and is
// good only while that lives. A member written as null still counts as present, so it reaches its
// reader and is refused there.
const Json* member(const Json& object, const char* key) {
  auto it = object.FindMember(key);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

float number(const Json& v, const std::string& path) {
  if (!v.IsNumber()) fail(path, "expected a number");
  double d = v.GetDouble();
  // The range is tested while the value is still a double, because casting one beyond float's
  // range is undefined. 1e39 is refused here.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
    fail(path, "number out of range");
  }
  return static_cast<float>(d);
}

int integer(const Json& v, const std::string& path, int low = std::numeric_limits<int>::min(),
            int high = std::numeric_limits<int>::max()) {
  // IsInt is false for 3.0 and for values that do not fit 32 bits, so these fail before the range
  // test.
  if (!v.IsInt()) fail(path, "expected an integer");
  int i = v.GetInt();
  if (i < low || i > high) {
    fail(path, "expected an integer from " + std::to_string(low) + " to " + std::to_string(high));
  }
  return i;
}

bool boolean(const Json& v, const std::string& path) {
  if (!v.IsBool()) fail(path, "expected true or false");
  return v.GetBool();
}

std::string text(const Json& v, const std::string& path) {
  if (!v.IsString()) fail(path, "expected a string");
  // Passing the length keeps a string whole when it contains an escaped NUL character.
  return std::string(v.GetString(), v.GetStringLength());
}

Vec2 pair(const Json& v, const std::string& path) {
  if (!v.IsArray() || v.Size() != 2) fail(path, "expected two numbers");
  return {number(v[0], path + "[0]"), number(v[1], path + "[1]")};
}

// A scale is one number for both axes or [sx, sy].
Vec2 scalePair(const Json& v, const std::string& path) {
  if (v.IsNumber()) {
    float s = number(v, path);
    return {s, s};
  }
  return pair(v, path);
}

uint8_t opacity(const Json& v, const std::string& path) {
  float o = number(v, path);
  // The test comes before rounding: 255.4 is refused although it would round to 255, while 127.5
  // is accepted and becomes 128.
  if (o < 0 || o > 255) fail(path, "expected an opacity from 0 to 255");
  return static_cast<uint8_t>(std::lround(o));
}

Color3B color(const Json& v, const std::string& path) {
  if (!v.IsArray() || v.Size() != 3) fail(path, "expected [r, g, b]");
  auto channel = [&](unsigned i) {
    return static_cast<uint8_t>(integer(v[i], path + "[" + std::to_string(i) + "]", 0, 255));
  };
  // Braces evaluate left to right, so when several channels are bad the first one is reported.
  // Each is already limited to 0 to 255, so its cast loses nothing.
  return {channel(0), channel(1), channel(2)};
}

NodeType nodeType(const Json& v, const std::string& path) {
  std::string t = text(v, path);
  if (t == "node") return NodeType::Node;
  if (t == "sprite") return NodeType::Sprite;
  if (t == "text") return NodeType::Text;
  if (t == "particle") return NodeType::Particle;
  fail(path, "unknown node type \"" + t + "\"");
}

TextAlign textAlign(const Json& v, const std::string& path) {
  std::string a = text(v, path);
  if (a == "left") return TextAlign::Left;
  if (a == "center") return TextAlign::Center;
  if (a == "right") return TextAlign::Right;
  fail(path, "unknown alignment \"" + a + "\"");
}

// Reads one node and, through its children, the whole subtree. An absent member leaves the default
// from NodeDescription, and a member with a name not listed here is ignored. The first fault
// abandons the whole document.
NodeDescription nodeDescription(const Json& v, const std::string& path, int depth) {
  if (!v.IsObject()) fail(path, "expected an object");
  // The root arrives with depth 1, so 64 levels pass and a node on level 65 is refused before its
  // members are read. This bounds the recursion here, since the iterative JSON parser lets deeper
  // input through.
  if (depth > kMaxNodeDepth) {
    fail(path, "nodes nested deeper than " + std::to_string(kMaxNodeDepth) + " levels");
  }
  NodeDescription desc;
  // Calls read only when the key is present, and extends the path so that a fault inside names the
  // member.
  auto field = [&](const char* key, auto read) {
    if (const Json* f = member(v, key)) read(*f, path + "." + key);
  };
  field("type", [&](const Json& f, const std::string& p) { desc.type = nodeType(f, p); });
  field("name", [&](const Json& f, const std::string& p) { desc.name = text(f, p); });
  field("tag", [&](const Json& f, const std::string& p) { desc.tag = integer(f, p); });
  field("file", [&](const Json& f, const std::string& p) { desc.file = text(f, p); });
  field("position", [&](const Json& f, const std::string& p) { desc.position = pair(f, p); });
  field("anchor", [&](const Json& f, const std::string& p) { desc.anchor = pair(f, p); });
  field("size", [&](const Json& f, const std::string& p) {
    Vec2 s = pair(f, p);
    if (s.x < 0 || s.y < 0) fail(p, "a size cannot be negative");
    desc.size = Size(s.x, s.y);
  });
  field("scale", [&](const Json& f, const std::string& p) { desc.scale = scalePair(f, p); });
  field("rotation", [&](const Json& f, const std::string& p) { desc.rotation = number(f, p); });
  field("visible", [&](const Json& f, const std::string& p) { desc.visible = boolean(f, p); });
  field("opacity", [&](const Json& f, const std::string& p) { desc.opacity = opacity(f, p); });
  field("color", [&](const Json& f, const std::string& p) { desc.color = color(f, p); });
  field("z", [&](const Json& f, const std::string& p) { desc.z = integer(f, p); });
  field("flipX", [&](const Json& f, const std::string& p) { desc.flipX = boolean(f, p); });
  field("flipY", [&](const Json& f, const std::string& p) { desc.flipY = boolean(f, p); });
  field("text", [&](const Json& f, const std::string& p) { desc.text = text(f, p); });
  field("fontSize", [&](const Json& f, const std::string& p) {
    desc.fontSize = number(f, p);
    // The value is stored before it is checked, but a refused one goes no further, because fail
    // throws and desc is dropped.
    if (desc.fontSize <= 0 || desc.fontSize > kMaxFontSize) {
      fail(p, "expected a font size above 0, at most " + std::to_string(int(kMaxFontSize)));
    }
  });
  field("width", [&](const Json& f, const std::string& p) {
    desc.width = number(f, p);
    if (desc.width < 0 || desc.width > kMaxTextWidth) {
      fail(p, "expected a wrap width from 0 to " + std::to_string(int(kMaxTextWidth)));
    }
  });
  field("align", [&](const Json& f, const std::string& p) { desc.align = textAlign(f, p); });
  field("outlineColor",
        [&](const Json& f, const std::string& p) { desc.outlineColor = color(f, p); });
  field("outlineWidth", [&](const Json& f, const std::string& p) {
    desc.outlineWidth = number(f, p);
    if (desc.outlineWidth < 0 || desc.outlineWidth > kMaxOutlineWidth) {
      fail(p, "expected an outline width from 0 to " + std::to_string(int(kMaxOutlineWidth)));
    }
  });
  // The check needs both type and size, so it waits until both are read. A text's size becomes its
  // label's box and shares the limit of the wrap width: 4096 passes, 4097 does not. Other node
  // types have no such limit.
  if (desc.type == NodeType::Text && desc.size &&
      (desc.size->width > kMaxTextWidth || desc.size->height > kMaxTextWidth)) {
    fail(path + ".size",
         "a text box is at most " + std::to_string(int(kMaxTextWidth)) + " points on a side");
  }
  field("children", [&](const Json& f, const std::string& p) {
    if (!f.IsArray()) fail(p, "expected an array of nodes");
    // Reserving once avoids moving finished subtrees as the vector grows.
    desc.children.reserve(f.Size());
    for (rapidjson::SizeType i = 0; i < f.Size(); ++i) {
      desc.children.push_back(nodeDescription(f[i], p + "[" + std::to_string(i) + "]", depth + 1));
    }
  });
  return desc;
}

TrackProperty trackProperty(const Json& v, const std::string& path) {
  std::string p = text(v, path);
  if (p == "position") return TrackProperty::Position;
  if (p == "scale") return TrackProperty::Scale;
  if (p == "rotation") return TrackProperty::Rotation;
  if (p == "opacity") return TrackProperty::Opacity;
  if (p == "visible") return TrackProperty::Visible;
  if (p == "file") return TrackProperty::File;
  fail(path, "unknown property \"" + p + "\"");
}

// The property alone decides which alternative of KeyValue is stored, so the keys of one track
// hold the same type. sampleTrack needs that to blend two neighbours.
KeyValue keyValue(TrackProperty property, const Json& v, const std::string& path) {
  switch (property) {
    case TrackProperty::Position:
      return pair(v, path);
    case TrackProperty::Scale:
      return scalePair(v, path);
    case TrackProperty::Rotation:
      return number(v, path);
    case TrackProperty::Opacity:
      // Opacity keys are checked and rounded like a node's opacity, then stored as float so that
      // sampling can give fractions between them: 99.6 is stored as 100.
      return static_cast<float>(opacity(v, path));
    case TrackProperty::Visible:
      return boolean(v, path);
    case TrackProperty::File:
      return text(v, path);
  }
  // Each property returns above; this keeps control from running off the end of the function.
  fail(path, "unknown property");
}

Keyframe keyframe(TrackProperty property, const Json& v, const std::string& path) {
  if (!v.IsObject()) fail(path, "expected an object");
  Keyframe key;
  const Json* frame = member(v, "frame");
  if (!frame) fail(path, "a key needs a \"frame\"");
  // A key cannot lie before frame 0, but its frame is not compared with the timeline's duration.
  key.frame = integer(*frame, path + ".frame", 0);
  const Json* value = member(v, "value");
  if (!value) fail(path, "a key needs a \"value\"");
  key.value = keyValue(property, *value, path + ".value");
  // Without an ease the key stays linear, the same as writing "linear". On visible and file tracks
  // either word is accepted and changes nothing, as those step anyway.
  if (const Json* ease = member(v, "ease")) {
    std::string e = text(*ease, path + ".ease");
    if (e == "step") {
      key.step = true;
    } else if (e != "linear") {
      fail(path + ".ease", "unknown ease \"" + e + "\"");
    }
  }
  return key;
}

Track track(const Json& v, const std::string& path) {
  if (!v.IsObject()) fail(path, "expected an object");
  Track t;
  const Json* node = member(v, "node");
  if (!node) fail(path, "a track needs a \"node\"");
  t.node = text(*node, path + ".node");
  const Json* property = member(v, "property");
  if (!property) fail(path, "a track needs a \"property\"");
  // The property must be read before the keys, because it selects how their values are parsed.
  t.property = trackProperty(*property, path + ".property");
  if (const Json* keys = member(v, "keys")) {
    if (!keys->IsArray()) fail(path + ".keys", "expected an array of keys");
    for (rapidjson::SizeType i = 0; i < keys->Size(); ++i) {
      t.keys.push_back(keyframe(t.property, (*keys)[i], path + ".keys[" + std::to_string(i) + "]"));
    }
  }
  // A file may list its keys in any order, but sampleTrack searches by frame. The stable sort
  // keeps keys on one frame in file order: with A then B at frame 30, the blend runs towards A and
  // from frame 30 on B is in force.
  std::stable_sort(t.keys.begin(), t.keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
  return t;
}

TimelineDescription timeline(const Json& v, const std::string& path) {
  if (!v.IsObject()) fail(path, "expected an object");
  TimelineDescription desc;
  // A timeline without a duration has 0 frames, whatever its keys say; a negative one is refused.
  if (const Json* d = member(v, "duration")) desc.duration = integer(*d, path + ".duration", 0);
  if (const Json* l = member(v, "loop")) desc.loop = boolean(*l, path + ".loop");
  if (const Json* tracks = member(v, "tracks")) {
    if (!tracks->IsArray()) fail(path + ".tracks", "expected an array of tracks");
    for (rapidjson::SizeType i = 0; i < tracks->Size(); ++i) {
      Track t = track((*tracks)[i], path + ".tracks[" + std::to_string(i) + "]");
      // A track without keys is dropped only after its node and property have been checked, so the
      // faults in it are still reported. The tracks that remain have at least one key.
      if (!t.keys.empty()) desc.tracks.push_back(std::move(t));
    }
  }
  return desc;
}

Document document(const Json& v) {
  if (!v.IsObject()) fail("document", "expected an object");
  Document doc;
  // A file without a version is read as version 1; any other number is refused before the rest is
  // looked at.
  if (const Json* version = member(v, "version")) {
    if (integer(*version, "version") != 1) fail("version", "only version 1 is known");
  }
  if (const Json* size = member(v, "size")) {
    Vec2 s = pair(*size, "size");
    if (s.x < 0 || s.y < 0) fail("size", "a size cannot be negative");
    doc.size = Size(s.x, s.y);
  }
  // The root is the one member a document must have. Without a size the document keeps Size's
  // default, and without a timeline the optional stays empty.
  const Json* root = member(v, "root");
  if (!root) fail("document", "no \"root\" node");
  doc.root = nodeDescription(*root, "root", 1);
  if (const Json* t = member(v, "timeline")) doc.timeline = timeline(*t, "timeline");
  return doc;
}

}  // namespace

ParseResult parseDocument(std::string_view json) {
  // An empty view may have a null data pointer, so it is answered before the parser sees it.
  if (json.empty()) return {std::nullopt, "the file is empty"};
  rapidjson::Document parsed;
  // The iterative parser keeps deeply nested input off the call stack; the encoding is checked
  // so that names and texts are valid UTF-8.
  constexpr unsigned kFlags =
      rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
  // The size is passed because a string_view need not end in a NUL.
  parsed.Parse<kFlags>(json.data(), json.size());
  if (parsed.HasParseError()) {
    return {std::nullopt, "not valid JSON at byte " + std::to_string(parsed.GetErrorOffset()) +
                              ": " + rapidjson::GetParseError_En(parsed.GetParseError())};
  }
  // The readers copy names and texts into the Document, so nothing in the result points into
  // parsed, which is destroyed on return.
  try {
    return {document(parsed), {}};
  } catch (const Fault& fault) {
    return {std::nullopt, fault.message};
  }
}

}  // namespace engine::layout
