// SPDX-License-Identifier: MIT
#include "game/app/reader_manager.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/scene.h"
#include "game/support/game_harness.h"

namespace {

// A 680 x 1024 layout with one child and a timeline of `frames` frames.
std::string writeLayout(const std::string& folder, int frames) {
  // The timeline moves dot from x 0 to x 100 over the given frames, so with 90 frames it stands at
  // 50 after 45. The stream is a temporary that closes at the end of its statement, so the file is
  // complete before its path is returned.
  const std::string path = folder + "/placed.csb";
  std::ofstream(path) << R"({"version": 1, "size": [680, 1024],
    "root": {"type": "node", "name": "root", "children": [
      {"type": "node", "name": "dot", "size": [10, 10], "position": [340, 512]}]},
    "timeline": {"duration": )"
                      << frames << R"(, "loop": false, "tracks": [
      {"node": "dot", "property": "position",
       "keys": [{"frame": 0, "value": [0, 0]}, {"frame": )"
                      << frames << R"(, "value": [100, 0]}]}]}})";
  return path;
}

// Member order matters here: `file` is written into the folder of `game`, so the harness has to be
// declared, and thus constructed, first.
class ReaderManagerTest : public ::testing::Test {
 protected:
  GameHarness game{{.window = {720, 1280}}};
  std::string file = writeLayout(game.settingsFolder(), 90);
};

TEST_F(ReaderManagerTest, ScalesAndPinsTheRootToEachOfTheNinePlaces) {
  // 720 x 1280: small scale 720/680, so the scaled root is 720 x 1084.2 (H - h' = 195.76).
  const float spare = 1280 - 1024 * 720.0f / 680;
  struct Case {
    ALIGNTYPE align;
    engine::Vec2 position;
  };
  // The scaled root is as wide as the window (680 * 720 / 680 = 720), so x is 0 in every row and
  // only the vertical place differs. The last row passes a value outside the enum and expects the
  // same as ALIGN_NONE.
  const Case cases[] = {
      {ALIGN_NONE, {0, 0}},
      {ALIGN_CENTER, {0, spare / 2}},
      {ALIGN_LEFT_BOTTOM, {0, 0}},
      {ALIGN_LEFT_TOP, {0, spare}},
      {ALIGN_LEFT_CENTER, {0, spare / 2}},
      {ALIGN_CENTER_TOP, {0, spare}},
      {ALIGN_RIGHT_BOTTOM, {0, 0}},
      {ALIGN_RIGHT_TOP, {0, spare}},
      {ALIGN_RIGHT_CENTER, {0, spare / 2}},
      {ALIGN_CENTER_BOTTOM, {0, 0}},
      {static_cast<ALIGNTYPE>(42), {0, 0}},
  };
  for (const auto& c : cases) {
    engine::Node* root = MivoReaderManager::getNodeFromStudio680_1024(file, c.align, SCALE_SMALL);
    EXPECT_FLOAT_EQ(root->getScaleX(), 720.0f / 680) << c.align;
    EXPECT_NEAR(root->getPositionX(), c.position.x, 1e-3) << c.align;
    EXPECT_NEAR(root->getPositionY(), c.position.y, 1e-3) << c.align;
  }

  // With the big scale (1.25) the root is wider than the window: right-pinned goes negative.
  engine::Node* big =
      MivoReaderManager::getNodeFromStudio680_1024(file, ALIGN_RIGHT_TOP, SCALE_BIG);
  // The larger ratio wins: 1280 / 1024 = 1.25 against 720 / 680 = 1.06. The root is then 850 x
  // 1280, which gives x = -130 when pinned right and leaves no spare height.
  EXPECT_FLOAT_EQ(big->getScale(), 1.25f);
  EXPECT_NEAR(big->getPositionX(), 720 - 850, 1e-3);
  EXPECT_NEAR(big->getPositionY(), 0, 1e-3);
}

// The layout file says 680 x 1024, but the 600 x 800 passed in decides both the scale and the
// centring.
TEST_F(ReaderManagerTest, ScaleRulesUseTheGivenDesignSize) {
  struct Case {
    SCALETYPE scale;
    float sx, sy;
  };
  const Case cases[] = {
      {SCALE_NONE, 1, 1},         {SCALE_BIG, 1.6f, 1.6f},  // 1280 / 800
      {SCALE_SMALL, 1.2f, 1.2f},                            // 720 / 600
      {SCALE_FULL, 1.2f, 1.6f},   {SCALE_FULL_X, 1.2f, 1.2f},
      {SCALE_FULL_Y, 1.6f, 1.6f}, {static_cast<SCALETYPE>(0), 1, 1},
  };
  for (const auto& c : cases) {
    engine::Node* root =
        MivoReaderManager::getNodeFromStudio(file, ALIGN_CENTER, c.scale, 600, 800);
    EXPECT_FLOAT_EQ(root->getScaleX(), c.sx) << c.scale;
    EXPECT_FLOAT_EQ(root->getScaleY(), c.sy) << c.scale;
    // Half the space left over on each side: unscaled this is (720 - 600) / 2 = 60, while the big
    // scale makes the root 960 wide and gives -120.
    EXPECT_NEAR(root->getPositionX(), (720 - c.sx * 600) / 2, 1e-3) << c.scale;
    EXPECT_NEAR(root->getPositionY(), (1280 - c.sy * 800) / 2, 1e-3) << c.scale;
  }
}

TEST_F(ReaderManagerTest, FullScaleCentredFillsTheWindowExactly) {
  engine::Node* root = MivoReaderManager::getNodeFromStudio680_1024(file, ALIGN_CENTER, SCALE_FULL);
  EXPECT_NEAR(root->getPositionX(), 0, 1e-3);
  EXPECT_NEAR(root->getPositionY(), 0, 1e-3);
  const engine::Rect box = root->getBoundingBox();
  EXPECT_NEAR(box.maxX(), 720, 1e-3);
  EXPECT_NEAR(box.maxY(), 1280, 1e-3);
}

TEST_F(ReaderManagerTest, AOneShotAnimationRemovesItselfWhenItsTimelineEnds) {
  engine::Scene* scene = game.runEmptyScene();
  // The two functions differ at the end of a timeline that does not loop: the node from this one
  // leaves its parent, the one from the 680_1024 variant stays.
  engine::Node* once =
      MivoReaderManager::getActionNodeFromStudio(file, ALIGN_CENTER, SCALE_SMALL, false);
  engine::Node* kept =
      MivoReaderManager::getActionNodeFromStudio680_1024(file, ALIGN_CENTER, SCALE_SMALL, false);
  engine::Node* looping =
      MivoReaderManager::getActionNodeFromStudio(file, ALIGN_CENTER, SCALE_SMALL, true);
  scene->addChild(once);
  scene->addChild(kept);
  scene->addChild(looping);
  engine::Node* dot = kept->getChildByName("dot");

  // 0.75 s is 45 of the 90 frames, half way between the keys at x 0 and x 100.
  game.advance(0.75f);
  EXPECT_NEAR(dot->getPositionX(), 50, 1) << "the timeline plays from frame 0";
  // 1.49 s in all, just short of the end, so the one-shot node must still be there.
  game.advance(0.74f);
  EXPECT_EQ(once->getParent(), scene);
  game.advance(0.02f);  // 1.51 s: past the 90 frames
  // From here on `once` may no longer exist, so its removal is seen through the child count and
  // the pointer is not used again.
  EXPECT_EQ(scene->getChildrenCount(), 2u);
  EXPECT_EQ(kept->getParent(), scene);
  EXPECT_EQ(looping->getParent(), scene);
  EXPECT_NEAR(dot->getPositionX(), 100, 1e-3) << "played once, it holds its last frame";
  game.advance(3);
  EXPECT_EQ(scene->getChildrenCount(), 2u);
}

}  // namespace
