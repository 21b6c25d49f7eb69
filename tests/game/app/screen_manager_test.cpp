// SPDX-License-Identifier: MIT
#include "game/app/screen_manager.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/scene/node.h"
#include "game/support/game_harness.h"

namespace {

// Checks the screen manager's figures for windows of different shapes, and its questions about a
// node's scale and visibility. Each window size gets a harness of its own, and the instance is
// fetched only after that harness exists. The node tests build a chain of three nodes by hand and
// need no particular window.
TEST(ScreenScaleTest, FactorsFollowTheWindowSize) {
  struct Case {
    engine::Size window;
    float big, small, fullX, fullY;
  };
  // Big is the larger of width / 680 and height / 1024, small the smaller. On most phones height
  // gives the big factor, but at 1536 x 2048 width does: 2.26 against 2.
  const Case cases[] = {
      {{720, 1280}, 1.25f, 720.0f / 680, 720.0f / 680, 1.25f},
      {{680, 1024}, 1, 1, 1, 1},
      {{1080, 2340}, 2340.0f / 1024, 1080.0f / 680, 1080.0f / 680, 2340.0f / 1024},
      {{1536, 2048}, 1536.0f / 680, 2, 1536.0f / 680, 2},  // a wide tablet
  };
  for (const auto& c : cases) {
    GameHarness game({.window = c.window});
    const MivoScreenManager* s = MivoScreenManager::getInstance();
    SCOPED_TRACE(testing::Message() << c.window.width << " x " << c.window.height);
    EXPECT_FLOAT_EQ(s->getScreenBigScale680_1024(), c.big);
    EXPECT_FLOAT_EQ(s->getScreenSmallScale680_1024(), c.small);
    EXPECT_FLOAT_EQ(s->getScreenFullScaleX680_1024(), c.fullX);
    EXPECT_FLOAT_EQ(s->getScreenFullScaleY680_1024(), c.fullY);
    // With the window itself as the design size both ratios are 1.
    EXPECT_FLOAT_EQ(s->getScreenBigScale(c.window.width, c.window.height), 1);
  }
}

TEST(ScreenScaleTest, OffsetMoveUpOnlyOnTallNarrowWindows) {
  struct Case {
    engine::Size window;
    bool moveUp;
  };
  // The limit is width / height = 0.58 and includes that value. Two sizes with the same ratio test
  // it, so rounding must not push either one over, while 0.581 is already too wide.
  const Case cases[] = {
      {{460, 1000}, true},                        // 0.46
      {{750, 1000}, false},                       // 0.75
      {{580, 1000}, true},                        // exactly 0.58
      {{290, 500}, true},                         // exactly 0.58 again
      {{581, 1000}, false}, {{720, 1280}, true},  // 0.5625
      {{1080, 2340}, true},
  };
  for (const auto& c : cases) {
    GameHarness game({.window = c.window});
    EXPECT_EQ(MivoScreenManager::getInstance()->getOffsetMoveUp(), c.moveUp)
        << c.window.width << " x " << c.window.height;
  }
}

using ScreenNodeQueryTest = GameTest;

TEST_F(ScreenNodeQueryTest, NodeScaleIsTheProductUpToTheRootAndVisibilityIgnoresTheNodeItself) {
  engine::Node* root = engine::Node::create();
  engine::Node* middle = engine::Node::create();
  engine::Node* leaf = engine::Node::create();
  root->addChild(middle);
  middle->addChild(leaf);
  root->setScale(2, 3);
  middle->setScale(0.5f, 2);
  leaf->setScale(4, 1);
  const MivoScreenManager* s = MivoScreenManager::getInstance();
  // In x 2 * 0.5 * 4 = 4 and in y 3 * 2 * 1 = 6, the node's own scale included.
  EXPECT_FLOAT_EQ(s->getScreenNodeScaleX(leaf), 4);
  EXPECT_FLOAT_EQ(s->getScreenNodeScaleY(leaf), 6);

  leaf->setVisible(false);
  // Only the ancestors count, so a hidden leaf still answers true. The root has no ancestors and
  // answers true even when hidden.
  EXPECT_TRUE(s->getScreenNodeVisible(leaf));
  root->setVisible(false);
  EXPECT_FALSE(s->getScreenNodeVisible(leaf));
  EXPECT_TRUE(s->getScreenNodeVisible(root));
}

}  // namespace
