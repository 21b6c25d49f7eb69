// SPDX-License-Identifier: MIT
#include "engine/layout/timeline.h"

#include <gtest/gtest.h>

#include "engine/layout/layout_document.h"
#include "engine/layout/layout_loader.h"
#include "engine/scene/node.h"
#include "engine/support/engine_fixture.h"

namespace engine::layout {
namespace {

// 90 frames (1.5 s): "a" moves from x 0 to 90 (one point a frame); "b" hides at frame 45.
constexpr const char* kLayout = R"({ "size": [100, 100],
  "root": { "children": [ { "name": "group", "children": [ { "name": "a" } ] }, { "name": "b" } ] },
  "timeline": { "duration": 90, "loop": true, "tracks": [
    { "node": "a", "property": "position",
      "keys": [ { "frame": 0, "value": [0, 0] }, { "frame": 90, "value": [90, 0] } ] },
    { "node": "b", "property": "visible",
      "keys": [ { "frame": 0, "value": true }, { "frame": 45, "value": false } ] },
    { "node": "nobody", "property": "rotation", "keys": [ { "frame": 0, "value": 5 } ] } ] } })";

// Builds the tree and the timeline from the one text above, so their names match. The track for
// "nobody" matches no node on purpose: every test that plays also checks that such a track is
// passed over.
class TimelineTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ParseResult parsed = parseDocument(kLayout);
    // Fatal, because the lines after it read the parsed document.
    ASSERT_TRUE(parsed.document) << parsed.error;
    root = build(*parsed.document);
    scene->addChild(root);
    // These are plain pointers into the tree. They stay usable only while the tree holds the
    // nodes, so a test that removes a node must not read it afterwards.
    a = root->getChildByName("group")->getChildByName("a");
    b = root->getChildByName("b");
    timeline = Timeline::create(*parsed.document->timeline);
  }
  // Attaches the timeline to the root before choosing the frame, since showing a frame needs the
  // nodes below that root.
  void play(int frame, bool loop) {
    root->runAction(timeline.get());
    timeline->gotoFrameAndPlay(frame, loop);
  }
  float ax() const { return a->getPositionX(); }

  Node* root = nullptr;
  Node* a = nullptr;
  Node* b = nullptr;
  RefPtr<Timeline> timeline;  // kept: a finished timeline leaves the node
};

TEST_F(TimelineTest, DurationIsInFramesAndTheFileOnlySuggestsLooping) {
  EXPECT_EQ(timeline->getDuration(), 90);
  EXPECT_TRUE(timeline->isLoopSuggested());
  EXPECT_FALSE(timeline->isPlaying());
}

TEST_F(TimelineTest, PlayedOnceItEndsOnTheLastFrameExactlyOnTime) {
  a->setPosition(-5, -5);
  root->runAction(timeline.get());
  steps({0.5f});
  EXPECT_EQ(ax(), -5) << "nothing moves before a frame is chosen";
  timeline->gotoFrameAndPlay(0, false);
  EXPECT_EQ(ax(), 0) << "the first frame shows at once";
  steps({0.75f});
  EXPECT_FLOAT_EQ(ax(), 45);
  EXPECT_FALSE(b->isVisible());
  // 44 more frames from 45 lead to 89, one short of the end, so the timeline must still be running
  // here.
  steps(44, 1.0f / 60);
  EXPECT_NEAR(ax(), 89, 1e-3);
  EXPECT_EQ(root->getNumberOfRunningActions(), 1u);
  steps({1.0f / 60});
  EXPECT_EQ(ax(), 90);
  EXPECT_TRUE(timeline->isDone());
  EXPECT_EQ(root->getNumberOfRunningActions(), 0u);
  steps({1.0f});
  EXPECT_EQ(ax(), 90) << "the end state holds";
  EXPECT_FALSE(b->isVisible());
}

TEST_F(TimelineTest, LoopingStartsOverAtTheEnd) {
  play(0, true);
  steps(90, 1.0f / 60);
  EXPECT_NEAR(ax(), 0, 1e-3) << "frame 90 is frame 0 of the next lap";
  EXPECT_TRUE(b->isVisible());
  steps({0.75f});
  EXPECT_NEAR(ax(), 45, 1e-3);
  EXPECT_FALSE(b->isVisible());
  // 4.5 s is exactly three laps of 1.5 s, so one long step has to land on frame 45 again.
  steps({1.5f * 3});
  EXPECT_NEAR(ax(), 45, 1e-3);
  EXPECT_EQ(root->getNumberOfRunningActions(), 1u);
  EXPECT_TRUE(timeline->isPlaying());
}

TEST_F(TimelineTest, PlayingFromAFrameLoopsBackToThatFrame) {
  play(60, true);
  EXPECT_EQ(ax(), 60);
  EXPECT_FALSE(b->isVisible());
  steps({0.5f});  // 30 frames: the end, back to 60
  EXPECT_NEAR(ax(), 60, 1e-3);
  // 0.125 s is 7.5 frames, which lands between two whole frames: 60 + 7.5 = 67.5.
  steps({0.125f});
  EXPECT_NEAR(ax(), 67.5f, 1e-3);
  // A pause may go to a frame before the loop's start at 60. "b" shows again because its hiding
  // key is at 45.
  timeline->gotoFrameAndPause(30);
  steps({1.0f});
  EXPECT_EQ(ax(), 30);
  EXPECT_TRUE(b->isVisible());
}

TEST_F(TimelineTest, ALongStepThatEndsAOnceTimelineHandsBackTheRest) {
  play(0, false);
  // The timeline lasts 90 / 60 = 1.5 s, so 0.5 s of the 2 s step is left over.
  EXPECT_FLOAT_EQ(timeline->step(2.0f), 0.5f);
  EXPECT_TRUE(timeline->isDone());
  EXPECT_EQ(ax(), 90);
}

TEST_F(TimelineTest, RemovingADrivenNodeMidPlayIsSafe) {
  play(0, true);
  // Takes "a" out of the tree together with its parent, so from here on the test checks only the
  // timeline and never reads "a".
  root->getChildByName("group")->removeFromParent();
  steps(10, 0.1f);
  EXPECT_TRUE(timeline->isPlaying());
  // Ten steps of 0.1 s are 60 frames, so the clock has kept running without the node.
  EXPECT_NEAR(timeline->getCurrentFrame(), 60, 1e-3);
}

}  // namespace
}  // namespace engine::layout
