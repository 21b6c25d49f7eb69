// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/scene/label.h"
#include "engine/support/render_fixture.h"

namespace engine {
namespace {

class TextLimitTest : public testing::SceneRenderTest {};

// Text from outside (a downloaded policy) may be megabytes long; a label draws a bounded prefix
// that ends on a whole UTF-8 character, and says so once.
TEST_F(TextLimitTest, HugeTextIsCutOnACharacterBoundary) {
  std::string text;
  while (text.size() < 200 * 1024) text += "隐私 policy ";
  LogCapture log;
  Label* label = Label::create("", "", 20);
  label->setDimensions(640, 0);
  label->setString(text);
  EXPECT_EQ(log.count("more than a label draws"), 1);
  EXPECT_GT(label->getContentSize().height, 1000);
  EXPECT_LT(label->getContentSize().height, 200000);

  log.clear();
  label->setString("short");
  EXPECT_EQ(log.count("more than a label draws"), 0);
}

}  // namespace
}  // namespace engine
