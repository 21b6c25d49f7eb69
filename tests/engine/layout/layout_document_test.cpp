// SPDX-License-Identifier: MIT
#include "engine/layout/layout_document.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::layout {
namespace {

// Checks how JSON text becomes a layout document: a tree of node descriptions plus an optional
// timeline. Tests of good input go through this helper, which reports the parser's error, and then
// compare the fields of the result. Tests of bad input call the parser directly, expecting no
// document and an error text that names the faulty place. The last test covers the depth limit,
// both for nested nodes and for raw brackets.
Document parseOk(std::string_view json) {
  ParseResult r = parseDocument(json);
  // An EXPECT, since gtest's ASSERT macros return without a value and so do not compile in a
  // function that returns one.
  EXPECT_TRUE(r.document.has_value()) << r.error;
  // After a failure the caller gets an empty document, so its own checks fail in the ordinary way
  // instead of reading an empty optional.
  return r.document ? *r.document : Document{};
}

TEST(LayoutDocument, ReadsEveryNodeField) {
  Document doc = parseOk(R"({
    "version": 1, "size": [680, 1024],
    "root": { "name": "root", "children": [
      { "type": "sprite", "name": "title", "file": "k/title.png", "tag": 3,
        "position": [340, 800], "anchor": [0.25, 1], "size": [10, 20], "scale": [2, 0.5],
        "rotation": -30, "visible": false, "opacity": 128, "color": [1, 2, 3], "z": -4,
        "flipX": true, "flipY": true },
      { "type": "text", "name": "tip", "text": "Hi", "fontSize": 28, "width": 400,
        "align": "right", "scale": 3, "outlineColor": [91, 42, 78], "outlineWidth": 3 },
      { "type": "particle", "file": "stars.plist" } ] } })");
  EXPECT_EQ(doc.size, Size(680, 1024));
  EXPECT_EQ(doc.root.name, "root");
  // Fatal, because the lines below index the children directly.
  ASSERT_EQ(doc.root.children.size(), 3u);
  const NodeDescription& title = doc.root.children[0];
  EXPECT_EQ(title.type, NodeType::Sprite);
  EXPECT_EQ(title.file, "k/title.png");
  EXPECT_EQ(title.tag, 3);
  EXPECT_EQ(title.position, Vec2(340, 800));
  EXPECT_EQ(title.anchor, Vec2(0.25f, 1));
  EXPECT_EQ(title.size, Size(10, 20));
  EXPECT_EQ(title.scale, Vec2(2, 0.5f));
  EXPECT_EQ(title.rotation, -30);
  EXPECT_FALSE(title.visible);
  EXPECT_EQ(title.opacity, 128);
  EXPECT_EQ(title.color, (Color3B{1, 2, 3}));
  EXPECT_EQ(title.z, -4);
  EXPECT_TRUE(title.flipX && title.flipY);
  const NodeDescription& tip = doc.root.children[1];
  EXPECT_EQ(tip.type, NodeType::Text);
  EXPECT_EQ(tip.text, "Hi");
  EXPECT_EQ(tip.fontSize, 28);
  EXPECT_EQ(tip.width, 400);
  EXPECT_EQ(tip.align, TextAlign::Right);
  // The file gives scale as the single number 3, which fills both axes; the title above gives a
  // pair.
  EXPECT_EQ(tip.scale, Vec2(3, 3));
  EXPECT_EQ(tip.outlineColor, (Color3B{91, 42, 78}));
  EXPECT_EQ(tip.outlineWidth, 3);
  EXPECT_EQ(doc.root.children[2].type, NodeType::Particle);
  EXPECT_FALSE(doc.timeline.has_value());
}

TEST(LayoutDocument, AbsentFieldsTakeTheirDefaults) {
  Document doc = parseOk(R"({ "root": { "children": [ {} ] } })");
  EXPECT_EQ(doc.size, Size(0, 0));
  // at() throws when the child is missing, so a lost child fails the test rather than reading past
  // the vector.
  const NodeDescription& n = doc.root.children.at(0);
  EXPECT_EQ(n.type, NodeType::Node);
  EXPECT_EQ(n.name, "");
  EXPECT_EQ(n.tag, -1);
  EXPECT_EQ(n.position, Vec2(0, 0));
  // Anchor and size stay unset instead of taking a value, so whoever builds the node can tell "not
  // given" from zero and choose a default that suits the node's type.
  EXPECT_FALSE(n.anchor.has_value());
  EXPECT_FALSE(n.size.has_value());
  EXPECT_EQ(n.scale, Vec2(1, 1));
  EXPECT_EQ(n.rotation, 0);
  EXPECT_TRUE(n.visible);
  EXPECT_EQ(n.opacity, 255);
  EXPECT_EQ(n.color, Color3B::white());
  EXPECT_EQ(n.z, 0);
  EXPECT_FALSE(n.flipX || n.flipY);
  EXPECT_TRUE(n.children.empty());
}

TEST(LayoutDocument, TimelineTracksAreReadAndKeysSortedByFrame) {
  Document doc = parseOk(R"({ "root": {}, "timeline": { "duration": 90, "loop": true, "tracks": [
    { "node": "a", "property": "rotation",
      "keys": [ { "frame": 45, "value": 90 }, { "frame": 0, "value": 0, "ease": "step" } ] },
    { "node": "a", "property": "scale", "keys": [ { "frame": 0, "value": 2 } ] },
    { "node": "a", "property": "visible", "keys": [ { "frame": 3, "value": false } ] },
    { "node": "a", "property": "file", "keys": [ { "frame": 6, "value": "b.png" } ] },
    { "node": "a", "property": "opacity", "keys": [] } ] } })");
  ASSERT_TRUE(doc.timeline.has_value());
  const TimelineDescription& t = *doc.timeline;
  EXPECT_EQ(t.duration, 90);
  EXPECT_TRUE(t.loop);
  // The file has five tracks. The last one has an empty key list and is left out, so indices 0 to
  // 3 below still match the file's order.
  ASSERT_EQ(t.tracks.size(), 4u) << "a track without keys animates nothing and is dropped";
  const Track& rotation = t.tracks[0];
  EXPECT_EQ(rotation.property, TrackProperty::Rotation);
  ASSERT_EQ(rotation.keys.size(), 2u);
  // The file lists frame 45 before frame 0. After sorting, frame 0 comes first and has kept its
  // own value and step flag.
  EXPECT_EQ(rotation.keys[0].frame, 0);
  EXPECT_TRUE(rotation.keys[0].step);
  EXPECT_EQ(std::get<float>(rotation.keys[1].value), 90);
  EXPECT_FALSE(rotation.keys[1].step);
  // A scale key with one number widens to a pair, just as a node's scale does.
  EXPECT_EQ(std::get<Vec2>(t.tracks[1].keys[0].value), Vec2(2, 2));
  EXPECT_EQ(std::get<bool>(t.tracks[2].keys[0].value), false);
  EXPECT_EQ(std::get<std::string>(t.tracks[3].keys[0].value), "b.png");
}

TEST(LayoutDocument, BrokenInputIsRefusedWithThePlaceOfTheFault) {
  struct Case {
    const char* json;
    const char* where;
  } cases[] = {
      {"", "empty"},
      {"{", "not valid JSON"},
      {"{\"root\": {}} trailing", "not valid JSON"},
      {"[1, 2]", "document"},
      {"{\"size\": [1, 2]}", "no \"root\""},
      {"{\"version\": 2, \"root\": {}}", "version"},
      {"{\"root\": {\"type\": \"button\"}}", "root.type"},
      {"{\"root\": {\"children\": [{}, {\"position\": [1]}]}}", "root.children[1].position"},
      {"{\"root\": {\"position\": [1, \"2\"]}}", "root.position[1]"},
      {"{\"root\": {\"position\": [1e300, 0]}}", "root.position[0]"},
      {"{\"root\": {\"opacity\": 256}}", "root.opacity"},
      {"{\"root\": {\"color\": [0, 0, 300]}}", "root.color[2]"},
      {"{\"root\": {\"tag\": 1.5}}", "root.tag"},
      {"{\"root\": {\"size\": [-1, 0]}}", "root.size"},
      {"{\"root\": {\"children\": {}}}", "root.children"},
      {"{\"root\": {\"type\": \"text\", \"fontSize\": 513}}", "root.fontSize"},
      {"{\"root\": {\"type\": \"text\", \"width\": 5000}}", "root.width"},
      {"{\"root\": {\"type\": \"text\", \"outlineWidth\": 17}}", "root.outlineWidth"},
      {"{\"root\": {\"type\": \"text\", \"size\": [10, 5000]}}", "root.size"},
      {"{\"root\": {\"name\": \"\xff\"}}", "not valid JSON"},
      {"{\"root\": {}, \"timeline\": {\"duration\": -1}}", "timeline.duration"},
      {"{\"root\": {}, \"timeline\": {\"tracks\": [{\"property\": \"scale\"}]}}",
       "timeline.tracks[0]"},
      {"{\"root\": {}, \"timeline\": {\"tracks\": [{\"node\": \"a\", \"property\": \"skew\"}]}}",
       "timeline.tracks[0].property"},
      {"{\"root\": {}, \"timeline\": {\"tracks\": [{\"node\": \"a\", \"property\": \"visible\", "
       "\"keys\": [{\"frame\": 0, \"value\": 1}]}]}}",
       "timeline.tracks[0].keys[0].value"},
      {"{\"root\": {}, \"timeline\": {\"tracks\": [{\"node\": \"a\", \"property\": \"rotation\", "
       "\"keys\": [{\"frame\": 0, \"value\": 1, \"ease\": \"bounce\"}]}]}}",
       "timeline.tracks[0].keys[0].ease"},
  };
  // Each limit is probed just past its edge where it has one, such as opacity 256 or font size
  // 513. Array elements are named by index from 0, so the second number of a position is
  // "root.position[1]".
  for (const Case& c : cases) {
    ParseResult r = parseDocument(c.json);
    EXPECT_FALSE(r.document.has_value()) << c.json;
    // Only a part of the message is compared, so its wording may change as long as the place stays
    // in it.
    EXPECT_NE(r.error.find(c.where), std::string::npos) << c.json << " -> " << r.error;
  }
}

TEST(LayoutDocument, NestingIsLimited) {
  // Builds a chain of nodes with the root counted as level 1, which is why both loops start at 1.
  // For 3 levels it gives a root with one child that has one child: two "children" openings, the
  // innermost {} and two closings.
  auto nested = [](int levels) {
    std::string json = "{\"root\": ";
    for (int i = 1; i < levels; ++i) json += "{\"children\": [";
    json += "{}";
    for (int i = 1; i < levels; ++i) json += "]}";
    return json + "}";
  };
  // The limit itself is still accepted; the next line goes one level beyond it.
  EXPECT_TRUE(parseDocument(nested(kMaxNodeDepth)).document.has_value());
  ParseResult deep = parseDocument(nested(kMaxNodeDepth + 1));
  EXPECT_FALSE(deep.document.has_value());
  EXPECT_NE(deep.error.find("deeper"), std::string::npos) << deep.error;

  // Raw nesting far past any stack: refused without recursion.
  std::string arrays(200000, '[');
  arrays += std::string(200000, ']');
  // The brackets are balanced, so the text is refused for its depth and not for being cut short. A
  // parser that called itself once per bracket would go 200000 calls deep here.
  EXPECT_FALSE(parseDocument("{\"root\": " + arrays + "}").document.has_value());
}

}  // namespace
}  // namespace engine::layout
