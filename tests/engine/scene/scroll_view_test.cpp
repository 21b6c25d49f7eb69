// SPDX-License-Identifier: MIT
#include "engine/scene/scroll_view.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/touch.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/support/engine_fixture.h"
#include "engine/support/render_fixture.h"

namespace engine {
namespace {

// A 100 x 100 view at (200, 300) of the window over content 100 x 300 (vertical).
class ScrollViewTest : public testing::EngineTest, public ScrollViewDelegate {
 protected:
  // The base goes first because the scene is used here. With y pointing up, content 200 points
  // taller than the view gives offsets from -200, which shows its top, to 0, which shows its
  // bottom.
  void SetUp() override {
    EngineTest::SetUp();
    view = ScrollView::create(Size(100, 100));
    view->setPosition(200, 300);
    view->setContentSize(Size(100, 300));
    view->setDelegate(this);
    scene->addChild(view);
  }
  void scrollViewDidScroll(ScrollView*) override { ++scrolled; }

  // A finger forwarded to the view's handlers directly.
  bool press(Vec2 at) {
    // Each press makes a new touch that moveTo and release then reuse, so a press must come before
    // either. The result tells whether the view took the touch.
    touch = makeRef<Touch>(1, at);
    return view->onTouchBegan(touch.get());
  }
  // The touch gets its new position before the view is told, because the handler receives only the
  // touch.
  void moveTo(Vec2 at) {
    touch->moveTo(at);
    view->onTouchMoved(touch.get());
  }
  void release() { view->onTouchEnded(touch.get()); }
  float offsetY() const { return view->getContentOffset().y; }

  ScrollView* view = nullptr;
  RefPtr<Touch> touch;
  int scrolled = 0;
};

TEST_F(ScrollViewTest, OffsetLimitsFollowTheContentAndTheView) {
  // View minus content: 100 - 300 = -200.
  EXPECT_EQ(view->minContainerOffset(), Vec2(0, -200));
  EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
  // Shorter content sits at the top; narrower content at the left.
  view->setContentSize(Size(40, 60));
  // 100 - 60 = 40 lifts the short content to the top edge. Both limits are equal, so there is
  // nothing to scroll.
  EXPECT_EQ(view->minContainerOffset(), Vec2(0, 40));
  EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 40));
  view->setContentSize(Size(250, 100));
  EXPECT_EQ(view->minContainerOffset(), Vec2(-150, 0));
  EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, SetOffsetsStayWithinTheLimits) {
  // The last case asks for x 30, but the content is exactly as wide as the view, so x stays 0.
  struct Case {
    Vec2 asked;
    Vec2 shown;
  } cases[] = {
      {{0, -120}, {0, -120}}, {{0, -500}, {0, -200}}, {{0, 80}, {0, 0}}, {{30, -50}, {0, -50}}};
  // Bouncing lets a drag pass the edges, but an offset set by code is clamped either way.
  for (bool bounce : {true, false}) {
    view->setBounceable(bounce);
    for (const Case& c : cases) {
      view->setContentOffset(c.asked);
      EXPECT_EQ(view->getContentOffset(), c.shown) << c.asked.x << "," << c.asked.y;
      EXPECT_EQ(view->getContainer()->getPosition(), c.shown);
    }
  }
  EXPECT_GT(scrolled, 0);
}

TEST_F(ScrollViewTest, AnimatedOffsetMovesLinearlyOverItsDuration) {
  view->setContentOffsetInDuration(Vec2(0, -200), 0.5f);
  EXPECT_TRUE(view->isScrolling());
  // The call only starts the movement; the offset changes with the first step. After 0.25 of 0.5 s
  // it is halfway, at -100, and after 0.375 s at -150.
  EXPECT_EQ(offsetY(), 0);
  steps({0.25f});
  EXPECT_FLOAT_EQ(offsetY(), -100);
  steps({0.125f});
  EXPECT_FLOAT_EQ(offsetY(), -150);
  steps({0.125f});
  EXPECT_EQ(offsetY(), -200);
  EXPECT_FALSE(view->isScrolling());

  // Animated targets are clamped too; the short form takes kAnimatedScrollDuration.
  view->setContentOffset(Vec2(0, 900), true);
  steps({ScrollView::kAnimatedScrollDuration});
  EXPECT_EQ(offsetY(), 0);
  EXPECT_FALSE(view->isScrolling());
}

TEST_F(ScrollViewTest, TouchesAreTakenInsideTheVisibleViewOnly) {
  // The view covers x 200..300 and y 300..400, so this point and the next each miss it by one
  // point.
  EXPECT_FALSE(press(Vec2(199, 350)));
  EXPECT_FALSE(press(Vec2(250, 401)));
  EXPECT_TRUE(press(Vec2(250, 350)));
  release();
  view->setVisible(false);
  EXPECT_FALSE(press(Vec2(250, 350)));
  view->setVisible(true);
  // The view itself is visible again here, but a hidden ancestor must also make it refuse touches.
  scene->setVisible(false);
  EXPECT_FALSE(press(Vec2(250, 350)));
}

TEST_F(ScrollViewTest, DragFollowsTheFingerAlongTheAxisAfterTheThreshold) {
  view->setContentOffset(Vec2(0, -200));
  ASSERT_TRUE(press(Vec2(250, 310)));
  // 3 across and 4 up is a move of 5 points, which is still below the drag threshold.
  moveTo(Vec2(253, 314));
  EXPECT_EQ(offsetY(), -200) << "still a press";
  EXPECT_FALSE(view->isTouchMoved());
  // 50 points up from the press at 310, so -200 becomes -150. The few points spent under the
  // threshold are not lost.
  moveTo(Vec2(290, 360));
  EXPECT_TRUE(view->isTouchMoved());
  EXPECT_FLOAT_EQ(offsetY(), -150) << "the whole way since the finger came down";
  EXPECT_EQ(view->getContentOffset().x, 0) << "a vertical view ignores sideways moves";
  moveTo(Vec2(290, 380));
  EXPECT_FLOAT_EQ(offsetY(), -130);
  // The same position forwarded twice is applied once.
  view->onTouchMoved(touch.get());
  EXPECT_FLOAT_EQ(offsetY(), -130);
  steps({0.5f});  // the finger rests before lifting: no glide
  release();
  EXPECT_FALSE(view->isDragging());
  EXPECT_FALSE(view->isScrolling());
}

TEST_F(ScrollViewTest, WithoutBouncingADragStopsAtTheEdges) {
  view->setBounceable(false);
  ASSERT_TRUE(press(Vec2(250, 310)));
  moveTo(Vec2(250, 390));  // pulls the content up past its bottom edge
  EXPECT_EQ(offsetY(), 0);
  // The finger comes down 70 points from 390 and the content follows at once to -70. The 80 points
  // pulled against the edge earlier are not owed back.
  moveTo(Vec2(250, 320));
  EXPECT_FLOAT_EQ(offsetY(), -70);
  release();
  // Half a second of frames, so that any glide after the release is held to the limits too.
  steps(30, 1.0f / 60);
  EXPECT_GE(offsetY(), -200);
  EXPECT_LE(offsetY(), 0);
}

TEST_F(ScrollViewTest, WithBouncingAPulledEdgeSpringsBack) {
  ASSERT_TRUE(press(Vec2(250, 310)));
  moveTo(Vec2(250, 370));
  EXPECT_FLOAT_EQ(offsetY(), 30) << "past the edge the content moves at half the finger's speed";
  moveTo(Vec2(250, 340));
  EXPECT_FLOAT_EQ(offsetY(), 15);
  // 40 points down from an offset of 15: the first 30 bring it back to the edge at half speed, the
  // other 10 count in full and give -10.
  moveTo(Vec2(250, 300));
  EXPECT_FLOAT_EQ(offsetY(), -10) << "back inside it follows the finger again";
  // Leaves the content past the edge again, so the release has something to spring back from.
  moveTo(Vec2(250, 350));
  release();
  EXPECT_TRUE(view->isScrolling());
  steps({ScrollView::kBounceDuration});
  EXPECT_EQ(offsetY(), 0);
  EXPECT_FALSE(view->isScrolling());
}

TEST_F(ScrollViewTest, AFlickGlidesAndSlowsDownWithinTheLimits) {
  view->setBounceable(false);
  view->setContentOffset(Vec2(0, -200));
  ASSERT_TRUE(press(Vec2(250, 310)));
  // Time has to pass between the moves for the finger to have a speed when it lifts.
  steps({1.0f / 60});
  moveTo(Vec2(250, 320));
  steps({1.0f / 60});
  moveTo(Vec2(250, 330));  // 10 points a frame: 600 points a second
  release();
  float atRelease = offsetY();
  EXPECT_TRUE(view->isScrolling());
  steps({1.0f / 60});
  float first = offsetY() - atRelease;
  // 600 points a second is 10 points in a 1/60 s frame; the tolerance leaves room for the glide
  // already slowing down.
  EXPECT_NEAR(first, 10, 0.5f);
  // Ten seconds of frames, enough for the glide to come to rest.
  steps(600, 1.0f / 60);
  EXPECT_FALSE(view->isScrolling());
  EXPECT_GT(offsetY(), atRelease + first);
  EXPECT_LE(offsetY(), 0);
  // A new touch stops a glide at once.
  view->setContentOffset(Vec2(0, -200));
  ASSERT_TRUE(press(Vec2(250, 310)));
  steps({1.0f / 60});
  moveTo(Vec2(250, 340));
  release();
  ASSERT_TRUE(view->isScrolling());
  ASSERT_TRUE(press(Vec2(250, 340)));
  EXPECT_FALSE(view->isScrolling());
}

TEST_F(ScrollViewTest, AFlickPastAnEdgeWithBouncingSpringsBackToIt) {
  // The drag of 20 points ends at -10, and the speed at release is 20 points a frame, so the glide
  // runs over the edge at 0 almost at once.
  view->setContentOffset(Vec2(0, -30));
  ASSERT_TRUE(press(Vec2(250, 310)));
  steps({1.0f / 60});
  moveTo(Vec2(250, 330));  // 1200 points a second towards the bottom edge
  release();
  LogCapture log;
  steps(60, 1.0f / 60);
  EXPECT_EQ(offsetY(), 0);
  EXPECT_FALSE(view->isScrolling());
  // The change from gliding to springing back must not log anything.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ScrollViewTest, HorizontalViewsScrollSideways) {
  view->setDirection(ScrollView::Direction::Horizontal);
  view->setContentSize(Size(400, 100));
  ASSERT_TRUE(press(Vec2(290, 350)));
  // 50 points left and 40 up: only the sideways part moves the content.
  moveTo(Vec2(240, 390));
  EXPECT_EQ(view->getContentOffset(), Vec2(-50, 0));
}

// Goes through the event dispatcher instead of the fixture's helpers, so the view's own listener
// is what gets tested.
TEST_F(ScrollViewTest, OwnListenerTakesTouchesAndCanBeSwitchedOff) {
  EventDispatcher& input = Runtime::instance().getEventDispatcher();
  view->setContentOffset(Vec2(0, -200));
  input.dispatchTouchBegan(7, Vec2(250, 310));
  input.dispatchTouchMoved(7, Vec2(250, 360));
  input.dispatchTouchEnded(7, Vec2(250, 360));
  EXPECT_FLOAT_EQ(offsetY(), -150);

  view->setTouchEnabled(false);
  input.dispatchTouchBegan(8, Vec2(250, 310));
  input.dispatchTouchMoved(8, Vec2(250, 390));
  input.dispatchTouchEnded(8, Vec2(250, 390));
  // Had the second drag been taken, its 80 points would have moved the offset to -70.
  EXPECT_FLOAT_EQ(offsetY(), -150);
}

TEST_F(ScrollViewTest, ScaledViewsConvertTheFingerIntoViewPoints) {
  view->setScale(2);  // the view now covers (200, 300)-(400, 500) of the window
  view->setContentOffset(Vec2(0, -200));
  // x 390 lies outside the unscaled view, so taking this touch shows that the hit test follows the
  // scale.
  ASSERT_TRUE(press(Vec2(390, 310)));
  moveTo(Vec2(390, 410));
  // The finger moved 100 window points, which at scale 2 are 50 view points: -200 + 50 = -150.
  EXPECT_FLOAT_EQ(offsetY(), -150);
}

class ScrollViewDrawTest : public testing::SceneRenderTest {};

TEST_F(ScrollViewDrawTest, ContentIsClippedToTheView) {
  constexpr Color4B kRed{255, 0, 0, 255};
  constexpr Color4B kBlack{0, 0, 0, 255};
  ScrollView* view = ScrollView::create(Size(60, 40));
  view->setPosition(20, 30);
  view->setContentSize(Size(150, 120));
  Sprite* content = Sprite::createWithImage(testing::solidImage(150, 120, kRed));
  content->setAnchorPoint(Vec2(0, 0));
  view->getContainer()->addChild(content);
  // Puts the content at x 10..160 and y 10..130 of the window, so it sticks out on all four sides
  // of the view, which covers x 20..80 and y 30..70.
  view->setContentOffset(Vec2(-10, -20));
  scene->addChild(view);
  Image frame = step();
  // The red points lie just inside two opposite corners. Each black point is 5 points beyond one
  // edge and would be red if the content were not clipped there.
  struct Case {
    Vec2 at;
    Color4B color;
  } cases[] = {{{25, 35}, kRed},   {{75, 65}, kRed},   {{15, 50}, kBlack},
               {{85, 50}, kBlack}, {{50, 25}, kBlack}, {{50, 75}, kBlack}};
  for (const Case& c : cases) {
    EXPECT_TRUE(testing::colorNear(pixelAt(frame, c.at.x, c.at.y), c.color, 0))
        << c.at.x << "," << c.at.y;
  }
}

}  // namespace
}  // namespace engine
