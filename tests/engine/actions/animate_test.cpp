// SPDX-License-Identifier: MIT
#include "engine/actions/animate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/actions/action_clock.h"
#include "engine/actions/composite_actions.h"
#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/sprite.h"

using namespace engine;

namespace {

// Sprites with pictures that tell apart by their width: "start" is 1 wide, frame k is k + 2.
class Animations : public NodeActions {
 protected:
  void SetUp() override {
    NodeActions::SetUp();
    for (int k = 0; k < 3; ++k) frames_.push_back(picture("frame" + std::to_string(k), k + 2));
    sprite_ = Sprite::create(picture("start", 1));
    scene->addChild(sprite_);
  }

  void TearDown() override {
    NodeActions::TearDown();
    for (const std::string& path : written_) std::remove(path.c_str());
  }

  std::string picture(const std::string& name, int width) {
    // Unique to the test and the process: ctest runs tests side by side.
    std::string path = ::testing::TempDir() + "animate_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                       std::to_string(getpid()) + "_" + name + ".png";
    Image(width, 1).saveToPNG(path);
    written_.push_back(path);
    return path;
  }

  int shownWidth() const {
    return sprite_->getTexture() ? sprite_->getTexture()->getPixelsWide() : 0;
  }

  std::vector<std::string> frames_;
  std::vector<std::string> written_;
  Sprite* sprite_ = nullptr;
};

TEST_F(Animations, ShowsEachFrameForItsDelayAndEndsOnTime) {
  auto* animation = Animation::create(frames_, 0.1f);
  EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
  sprite_->runAction(Animate::create(animation));
  std::vector<int> seen;
  double elapsed = 0;
  int steps = 0;
  while (sprite_->getNumberOfRunningActions() > 0 && steps < 100) {
    runtime().step(0.02f);
    elapsed += 0.02f;
    seen.push_back(shownWidth());
    ++steps;
  }
  // Steps of 0.02 s: five a frame; frame 1 from the step that reaches 0.1 s.
  EXPECT_EQ(seen, (std::vector<int>{2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4}));
  EXPECT_NEAR(elapsed, 0.3, 1e-6);
  EXPECT_EQ(shownWidth(), 4);  // without restoring, the last frame stays
}

TEST_F(Animations, RestoresTheOriginalPictureWhenItEndsOrIsStopped) {
  RefPtr<Animation> animation(Animation::create(frames_, 0.1f));  // used by two runs
  animation->setRestoreOriginalFrame(true);
  sprite_->runAction(Animate::create(animation.get()));
  advance(0.15, {0.05f});
  EXPECT_EQ(shownWidth(), 3);
  advance(0.15, {0.05f});
  EXPECT_EQ(shownWidth(), 1);

  sprite_->runAction(Animate::create(animation.get()));
  advance(0.25, {0.05f});
  EXPECT_EQ(shownWidth(), 4);
  sprite_->stopAllActions();
  EXPECT_EQ(shownWidth(), 1);
}

TEST_F(Animations, RepeatedForeverItAlternatesWithTheFirstFrameBetweenLoops) {
  // The tapping hand: two pictures, 0.3 s each, the original back between loops.
  auto* animation = Animation::create({frames_[0], frames_[1]}, 0.3f);
  animation->setRestoreOriginalFrame(true);
  sprite_->runAction(RepeatForever::create(Animate::create(animation)));
  std::vector<int> seen;
  for (int i = 0; i < 8; ++i) {
    advance(0.15, {0.05f});
    seen.push_back(shownWidth());
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 3, 2, 2, 3, 3, 2}));
}

TEST_F(Animations, AMissingFrameKeepsThePictureAndIsReportedOnce) {
  LogCapture log;
  auto* animation = Animation::create({frames_[0], "no/such/frame.png"}, 0.1f);
  sprite_->runAction(RepeatForever::create(Animate::create(animation)));
  for (int i = 0; i < 20; ++i) runtime().step(0.05f);
  EXPECT_EQ(shownWidth(), 2);  // the missing second frame left the first one showing
  EXPECT_EQ(log.count("no/such/frame.png"), 1);
}

TEST_F(Animations, OnAPlainNodeItOnlyTakesItsTime) {
  node_->runAction(Animate::create(Animation::create(frames_, 0.1f)));
  advance(0.3, {0.05f});
  EXPECT_TRUE(idle());
  EXPECT_EQ(Animate::create(nullptr), nullptr);
}

}  // namespace
