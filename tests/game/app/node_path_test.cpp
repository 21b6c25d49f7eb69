// SPDX-License-Identifier: MIT
#include "game/app/node_path.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/ref.h"
#include "engine/scene/node.h"

namespace {

// Builds a small tree and checks which node findNodeByPath returns for each of a table of paths.
// This helper makes a named and tagged node, hangs it under its parent and hands it back, so the
// test can compare results by pointer.
engine::Node* child(engine::Node* parent, const std::string& name, int tag) {
  engine::Node* node = engine::Node::create();
  node->setName(name);
  node->setTag(tag);
  parent->addChild(node);
  return node;
}

// root: line (dian 1, dian 2, xian 2, box (dian 3)), line (dian 9).
TEST(NodePathTest, NamesWildcardsAndTagsLeadToTheirNodes) {
  engine::RefPtr<engine::Node> root(engine::Node::create());
  engine::Node* line = child(root.get(), "line", 0);
  engine::Node* dot1 = child(line, "dian", 1);
  engine::Node* dot2 = child(line, "dian", 2);
  engine::Node* segment2 = child(line, "xian", 2);
  engine::Node* box = child(line, "box", 0);
  engine::Node* dot3 = child(box, "dian", 3);
  engine::Node* other = child(root.get(), "line", 0);
  engine::Node* dot9 = child(other, "dian", 9);

  // A plain name takes the first match, so "line/dian" gives dot1. An empty name leaves only the
  // tag to decide: "line/:2" gives dot2, added before segment2. "line/dian:3" finds nothing
  // because that node sits one level lower, under box.
  const struct {
    const char* path;
    engine::Node* expected;
  } cases[] = {
      {"", root.get()},         {".", root.get()},         {"line/dian", dot1},
      {"line/dian:2", dot2},    {"line/xian:2", segment2}, {"line/:2", dot2},
      {"line/dian:3", nullptr}, {"line/*/dian:3", dot3},   {"*/dian:9", dot9},
      {"line/dian:", nullptr},  {"line/dian:2x", nullptr}, {"line/dian:-1", nullptr},
      {"line/box/dian", dot3},  {"missing/dian", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(findNodeByPath(root.get(), c.path), c.expected) << c.path;
  }
  root.reset();
  engine::AutoreleasePool::shared().drain();  // no frame loop runs here
}

}  // namespace
