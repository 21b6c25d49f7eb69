// SPDX-License-Identifier: MIT
#include "game/view/base_view.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "game/support/game_harness.h"
#include "game/view/sui_view.h"
#include "game/view/ui_view.h"

namespace {

// A view whose content is a plain node with `childCount` children of scale 1 (the content
// itself scaled by 0.8), and which claims touches when asked to.
template <class Base>
class ContentView : public Base {
 public:
  // The content is added as a child and also registered through setUINode(), because the tree has
  // to hold it while the popup tests read its scale through getUINode(). With childCount 0 the
  // content is an empty node, which is enough for tests that look at touches or at the content's
  // own scale.
  static ContentView* create(int childCount) {
    auto* view = createView<ContentView>();
    engine::Node* content = engine::Node::create();
    // A scale other than 1 lets the popup tests tell "back to its own scale" from "grown to 1".
    content->setScale(0.8f);
    for (int i = 0; i < childCount; ++i) content->addChild(engine::Node::create());
    view->addChild(content);
    view->setUINode(content);
    return view;
  }

  // The count goes up before the answer is given, so a touch the view refuses is counted too:
  // `began` is the number of touches offered, not claimed.
  bool onTouchBegan(engine::Touch*, engine::Event*) override {
    ++began;
    return claims;
  }
  // No cancel handler is overridden here, so a cancelled touch can raise this count only if the
  // base class passes it on as an ended one.
  void onTouchEnded(engine::Touch*, engine::Event*) override { ++ended; }

  // Read at each touch, so a test can flip it between two taps on the same view.
  bool claims = true;
  int began = 0;
  int ended = 0;
};
using TestView = ContentView<MivoBaseView>;

// Runs each test in an empty scene of its own. Hit tests are asked of the bare view `hit` about
// nodes made by box(); the other tests add their views to the scene and move time on with
// game.advance().
class BaseViewTest : public GameTest {
 protected:
  // The scene is already running when a test body starts, so a view added to it enters at once and
  // its delays count from that moment.
  void SetUp() override { scene = game.runEmptyScene(); }

  // A 100 x 100 node centred at (cx, cy) in a plain parent added to the scene.
  engine::Node* box(float cx, float cy) {
    // The extra parent sits at the origin with scale 1, so parent space equals world space until a
    // test moves it. It also gives the tests a parent to hide or scale without touching the scene.
    engine::Node* parent = engine::Node::create();
    scene->addChild(parent);
    engine::Node* node = engine::Node::create();
    node->setContentSize({100, 100});
    // With the anchor in the middle, the position is the centre: box(300, 300) spans 250..350 on
    // both axes, and scaling or rotating leaves that centre in place.
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(cx, cy);
    parent->addChild(node);
    return node;
  }

  engine::Scene* scene = nullptr;
  // This view is never added to a parent, so the RefPtr is what keeps it for the length of a test.
  engine::RefPtr<MivoBaseView> hit{MivoBaseView::create()};
};

// Each obstacle is set alone and undone before the next one. A node left hidden would make the
// later misses pass for the wrong reason.
TEST_F(BaseViewTest, HiddenTransparentOrHiddenParentNodesAreNeverHit) {
  engine::Node* node = box(300, 300);
  EXPECT_TRUE(hit->getIsClickNode(node, {300, 300}));
  // The borders belong to the box: its corner (350, 250) is a hit, while x = 351 is one point
  // outside.
  EXPECT_TRUE(hit->getIsClickNode(node, {350, 250}));  // on the edge
  EXPECT_FALSE(hit->getIsClickNode(node, {351, 300}));
  // A missing node has to answer "not hit", so callers may pass a node they never found.
  EXPECT_FALSE(hit->getIsClickNode(nullptr, {300, 300}));

  node->setVisible(false);
  EXPECT_FALSE(hit->getIsClickNode(node, {300, 300}));
  EXPECT_FALSE(hit->getIsClickNodeRect(node, {300, 300}, 10));
  node->setVisible(true);

  node->setOpacity(0);
  EXPECT_FALSE(hit->getIsClickNode(node, {300, 300}));
  // Opacity 0 is what blocks a hit, not being too faint to see: at 1 the node is touchable again.
  node->setOpacity(1);  // "absent but touchable" in the step screens
  EXPECT_TRUE(hit->getIsClickNode(node, {300, 300}));

  // The node itself is visible again by now, so these misses can come only from looking at its
  // parent.
  node->getParent()->setVisible(false);
  EXPECT_FALSE(hit->getIsClickNode(node, {300, 300}));
  EXPECT_FALSE(hit->getIsClickNodeRect(node, {300, 300}, 10));
}

TEST_F(BaseViewTest, HitTestsUseTheTransformedBoxInTheParentSpace) {
  engine::Node* node = box(300, 300);
  // Half the side grows from 50 to 100, so the box spans 200..400. The point (395, 395) would miss
  // the unscaled box, which ends at 350.
  node->setScale(2);  // 200 x 200 around the centre
  EXPECT_TRUE(hit->getIsClickNode(node, {395, 395}));
  node->setScale(1);
  // Half the diagonal is 50 * 1.414 = 70.7, so the corner on the x axis moves out to 370.7: 369 is
  // inside and 372 is not, although the upright box ends at 350.
  node->setRotation(45);  // the box's corners reach 70.7 from the centre
  EXPECT_TRUE(hit->getIsClickNode(node, {369, 300}));
  EXPECT_FALSE(hit->getIsClickNode(node, {372, 300}));

  // A moved and scaled parent: the world point is brought into the parent's space first.
  node->setRotation(0);
  // The rotation is back at 0, so from here on the parent's transform is the one thing that
  // differs from a plain box.
  node->getParent()->setPosition(100, 0);
  node->getParent()->setScale(0.5f);
  // The node's centre lands at world (100 + 300 * 0.5, 300 * 0.5) = (250, 150).
  EXPECT_TRUE(hit->getIsClickNode(node, {250, 150}));
  // World (274, 174) becomes ((274 - 100) / 0.5, 174 / 0.5) = (348, 348) in the parent's space,
  // just inside the edge at 350. In the next check x = 277 becomes 354, just outside.
  EXPECT_TRUE(hit->getIsClickNode(node, {274, 174}));
  EXPECT_FALSE(hit->getIsClickNode(node, {277, 150}));
}

TEST_F(BaseViewTest, RectHitTestTouchesTheBoxWithASquareAroundThePoint) {
  engine::Node* node = box(300, 300);                           // spans 250..350
  // The last argument is the full side of the square, so 20 reaches 10 to each side: 360 - 10 =
  // 350 meets the edge, and merely touching counts as a hit.
  EXPECT_TRUE(hit->getIsClickNodeRect(node, {360, 300}, 20));   // square reaches 350
  EXPECT_FALSE(hit->getIsClickNodeRect(node, {361, 300}, 20));  // reaches only 351
  // A side of 100 reaches 50 from (200, 200), so the square's corner (250, 250) meets the box's
  // corner.
  EXPECT_TRUE(hit->getIsClickNodeRect(node, {200, 200}, 100));  // corner to corner
}

TEST_F(BaseViewTest, OnPlayEffectPlaysAtMostOneEffectEveryHalfSecond) {
  TestView* view = TestView::create(0);
  scene->addChild(view);
  // Asks the recorder again on each call, so every played() below is the total so far and not a
  // difference.
  auto played = [&] { return game.audio().count("playEffect", "click_btn.mp3"); };

  view->onPlayEffect("click_btn.mp3");
  // At 0.45 s the view still refuses the effect. The refused call is dropped: it neither plays
  // later nor restarts the wait, or the calls at 0.5 s would not give exactly one effect.
  game.advance(0.45f);
  view->onPlayEffect("click_btn.mp3");
  EXPECT_EQ(played(), 0) << "nothing in the first 0.5 s in the scene";

  game.advance(0.05f);
  // Five calls at the same moment stand for quick repeated taps; the first closes the gate for the
  // other four.
  for (int i = 0; i < 5; ++i) view->onPlayEffect("click_btn.mp3");
  EXPECT_EQ(played(), 1);

  // The same two steps around the second wait, which runs from the last effect played. The refusal
  // at 0.45 s does not push it back, so 0.05 s later the next effect plays.
  game.advance(0.45f);
  view->onPlayEffect("click_btn.mp3");
  EXPECT_EQ(played(), 1);
  game.advance(0.05f);
  view->onPlayEffect("click_btn.mp3");
  EXPECT_EQ(played(), 2);
}

TEST_F(BaseViewTest, GrayLayerCoversTheWholeWindow) {
  // A small picture of known size shows the stretching: 10 x 10 has to grow 72 times across and
  // 128 times up to fill 720 x 1280, so one common factor would not fit.
  game.addPicture("common/hui.png", 10, 10);
  TestView* view = TestView::create(0);
  // The gray layer is added before the view enters the scene, so its size must not depend on the
  // view already running.
  view->addGrayLayer();
  scene->addChild(view);
  // The view already holds its content from create(), so the gray layer is taken as the last
  // child.
  const engine::Node* gray = view->getChildren().back();
  const engine::Rect box = gray->getBoundingBox();
  EXPECT_NEAR(box.minX(), 0, 0.01);
  EXPECT_NEAR(box.minY(), 0, 0.01);
  EXPECT_NEAR(box.maxX(), 720, 0.01);
  EXPECT_NEAR(box.maxY(), 1280, 0.01);
}

TEST_F(BaseViewTest, ScalePopupGrowsItsContentBackToItsOwnScale) {
  MivoBaseView* layer = MivoBaseView::create();
  scene->addChild(layer);
  TestView* popup = TestView::create(0);
  // Opening a popup also attaches it to the layer, so the test does not call addChild() itself.
  layer->addSUINode(popup, ADD_UI_SCALE);
  EXPECT_EQ(popup->getParent(), layer);
  // Checked before any time passes: the content has to be at 0 as soon as addSUINode() returns, or
  // it would show at full size before it starts to grow.
  EXPECT_FLOAT_EQ(popup->getUINode()->getScale(), 0);
  game.advance(0.25f);
  // Halfway through the 0.5 s the scale is already beyond its target of 0.8, which a plain growth
  // from 0 to 0.8 could not reach.
  EXPECT_GT(popup->getUINode()->getScale(), 0.8f) << "back-out easing overshoots on the way";
  game.advance(0.25f);
  EXPECT_FLOAT_EQ(popup->getUINode()->getScaleX(), 0.8f);
  EXPECT_FLOAT_EQ(popup->getUINode()->getScaleY(), 0.8f);
}

TEST_F(BaseViewTest, StaggerPopupGrowsTheChildrenOneAfterAnother) {
  MivoBaseView* layer = MivoBaseView::create();
  scene->addChild(layer);
  TestView* popup = TestView::create(3);
  layer->addSUINode(popup, ADD_UI_STAGGER);
  // The children start at scale 1 from create(), so any 0 seen below was set by addSUINode().
  const auto& kids = popup->getUINode()->getChildren();
  // Child 0 grows over 0-0.5 s, child 1 over 0.5-0.8 s, child 2 over 0.65-0.95 s. Per moment
  // and child: Z still at scale 0, M on its way, G grown to its scale of 1.
  const std::pair<float, const char*> moments[] = {
      {0.1f, "MZZ"},  {0.49f, "MZZ"}, {0.52f, "GMZ"}, {0.64f, "GMZ"},
      {0.67f, "GMM"}, {0.82f, "GGM"}, {0.97f, "GGG"},
  };
  float now = 0;
  for (const auto& [at, states] : moments) {
    // The moments are absolute times, so the clock moves by the difference: from 0.1 to 0.49 is a
    // step of 0.39 s.
    game.advance(at - now);
    now = at;
    for (size_t i = 0; i < 3; ++i) {
      const float scale = kids[i]->getScale();
      // The comparisons are exact on purpose. A waiting child must be at 0 and a finished one at
      // 1, while any other value, including an overshoot above 1, reads as M.
      const char state = scale == 0 ? 'Z' : scale == 1 ? 'G' : 'M';
      EXPECT_EQ(state, states[i]) << "child " << i << " at " << at << " s: scale " << scale;
    }
  }
  // Unlike ADD_UI_SCALE, this type leaves the content's own scale alone during the whole run.
  EXPECT_FLOAT_EQ(popup->getUINode()->getScale(), 0.8f) << "the content itself is not animated";
}

TEST_F(BaseViewTest, RemovingAScalePopupTwiceClosesItOnceAndCallsBackOnce) {
  MivoBaseView* layer = MivoBaseView::create();
  scene->addChild(layer);
  TestView* popup = TestView::create(0);
  // Opened without an animation, so the times measured below belong to the removal alone.
  layer->addSUINode(popup, ADD_UI_NONE);
  int callbacks = 0;
  layer->removeSUINode(popup, ADD_UI_SCALE, [&] { ++callbacks; });
  // The second request comes while the popup is closing and must be ignored together with its
  // callback. Adding 10 instead of 1 shows which one ran: a total of 10 or 11 would give the
  // second away.
  layer->removeSUINode(popup, ADD_UI_SCALE, [&] { callbacks += 10; });
  // The closing mark is set at once, while the popup stays attached until its animation ends.
  EXPECT_TRUE(popup->getIsClose());
  // The popup goes at 0.5 s: it is still attached at 0.49 s and gone at 0.51 s. After that the
  // test asks the layer, not the popup, which may no longer exist.
  game.advance(0.49f);
  EXPECT_EQ(popup->getParent(), layer);
  game.advance(0.02f);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(layer->getChildrenCount(), 0u);
  game.advance(1);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(BaseViewTest, StaggerRemovalShrinksFromTheLastChildAndRemovesThePopupAfterwards) {
  // One popup to close: the timing of each child in child order, and the moment the popup itself
  // leaves the layer.
  struct Case {
    int children;
    // When each child starts shrinking and how long it takes.
    std::vector<std::pair<float, float>> shrink;
    float removedAt;
  };
  // With three children the last one starts at 0, the middle one at 0.15 and the first at 0.45,
  // whose 0.5 s end together with the removal at 0.95. A single child is done at 0.3 s, yet the
  // popup stays until 0.65 s.
  const Case cases[] = {
      {3, {{0.45f, 0.5f}, {0.15f, 0.3f}, {0, 0.3f}}, 0.95f},
      {1, {{0, 0.3f}}, 0.65f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.children << " children");
    // A new layer for each case lets the child count at the end speak for this popup alone.
    MivoBaseView* layer = MivoBaseView::create();
    scene->addChild(layer);
    TestView* popup = TestView::create(c.children);
    layer->addSUINode(popup, ADD_UI_NONE);
    // Holds the content separately, so its children can still be read if the popup should leave
    // earlier than expected.
    engine::RefPtr<engine::Node> content(popup->getUINode());
    int callbacks = 0;
    layer->removeSUINode(popup, ADD_UI_STAGGER, [&] { ++callbacks; });

    // Sample every 10 ms: each child is untouched until its start, and 0 from its end on.
    const float endAll = c.removedAt;
    // Stops half a tick before the removal: for 0.95 s the last sample is tick 94 at 0.94 s. Times
    // are worked out from the whole tick number, so rounding errors do not add up in `now`.
    for (int tick = 1; tick * 0.01f < endAll - 0.005f; ++tick) {
      game.advance(0.01f);
      const float now = static_cast<float>(tick) * 0.01f;
      for (size_t i = 0; i < c.shrink.size(); ++i) {
        const auto [start, duration] = c.shrink[i];
        const float s = content->getChildren()[i]->getScale();
        // The margin of half a tick leaves out a sample that falls right on a start or an end. For
        // a start at 0.15, the sample at 0.14 must be untouched and the one at 0.16 must have
        // moved.
        if (now < start - 0.005f) {
          EXPECT_EQ(s, 1.0f) << "child " << i << " at " << now;
        }
        // Asking just for "not 1" pins down when a child moves and leaves the shape of the curve
        // open.
        if (now > start + 0.005f && now < start + duration - 0.005f) {
          EXPECT_NE(s, 1.0f) << "child " << i << " at " << now;
        }
        // The first of three children ends at 0.95 s, after the last sample, so its final 0 is not
        // judged here.
        if (now > start + duration + 0.005f) {
          EXPECT_EQ(s, 0.0f) << "child " << i << " at " << now;
        }
      }
      EXPECT_EQ(popup->getParent(), layer) << "still there at " << now;
    }
    // Steps from the last sample over the removal: 0.94 to 0.96 s, or 0.64 to 0.66 s for the
    // single child.
    game.advance(0.02f);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(callbacks, 1);
  }
}

TEST_F(BaseViewTest, RemovalFadesTheGrayLayersOfTheViewAndOfThePopup) {
  MivoBaseView* layer = MivoBaseView::create();
  scene->addChild(layer);
  engine::Node* ownGray = engine::Node::create();
  // The removal finds its gray layers by this name, so plain nodes carrying it are enough for the
  // test.
  layer->addChild(ownGray, 0, "grayLayer");
  TestView* popup = TestView::create(0);
  engine::Node* popupGray = engine::Node::create();
  popup->addChild(popupGray, 0, "grayLayer");
  layer->addSUINode(popup, ADD_UI_NONE);

  // No callback is passed, so this also covers the form without one.
  layer->removeSUINode(popup, ADD_UI_NONE);
  game.advance(0.5f);
  EXPECT_EQ(ownGray->getOpacity(), 0);
  EXPECT_EQ(popupGray->getOpacity(), 0);
  EXPECT_EQ(popup->getParent(), layer) << "no animation and no removal without a type";
  EXPECT_TRUE(popup->getIsClose());
}

// A screen view that claims every touch and counts them.
class CountingButton : public MivoBaseView {
 public:
  // Always claims, so a touch that is offered here goes no further down.
  bool onTouchBegan(engine::Touch*, engine::Event*) override {
    ++began;
    return true;
  }
  int began = 0;
};

TEST_F(BaseViewTest, PopupBasesTakeEveryTouchBeforeSceneGraphViews) {
  auto* button = createView<CountingButton>();
  scene->addChild(button);
  auto* uiPopup = ContentView<MivoUIView>::create(0);
  auto* suiPopup = ContentView<SUIView>::create(0);
  scene->addChild(uiPopup);
  // The popup claims the touch, so it also gets the end of it, and the button underneath hears
  // nothing.
  game.tap({360, 640});
  EXPECT_EQ(uiPopup->began, 1);
  EXPECT_EQ(uiPopup->ended, 1);
  EXPECT_EQ(button->began, 0);

  uiPopup->claims = false;
  game.tap({360, 640});
  EXPECT_EQ(button->began, 1) << "an unclaimed touch goes on to the screen";

  // Taken out of the scene so that the second popup base is tested against the button alone.
  uiPopup->removeFromParent();
  scene->addChild(suiPopup);
  // A point near the window's corner, far from any content: the popup takes touches wherever they
  // land.
  game.tap({10, 10});
  EXPECT_EQ(suiPopup->began, 1);
  EXPECT_EQ(button->began, 1);

  // clearEvent(true) cuts the popup off from touches while it stays in the scene, so the tap
  // reaches the button. clearEvent(false) gives them back without adding the popup again.
  suiPopup->clearEvent(true);
  game.tap({10, 10});
  EXPECT_EQ(suiPopup->began, 1);
  EXPECT_EQ(button->began, 2);
  suiPopup->clearEvent(false);
  game.tap({10, 10});
  EXPECT_EQ(suiPopup->began, 2);
}

TEST_F(BaseViewTest, ViewsGetTouchesTopmostFirstAndCancelEndsTheTouch) {
  TestView* below = TestView::create(0);
  TestView* above = TestView::create(0);
  scene->addChild(below);
  // Both views have the same z order, so the one added last lies on top and is asked first.
  scene->addChild(above);
  game.tap({100, 100});
  EXPECT_EQ(above->began, 1);
  EXPECT_EQ(below->began, 0);

  auto& input = engine::Runtime::instance().getEventDispatcher();
  // Sent straight to the dispatcher, because tap() is used where a touch is lifted normally. Both
  // calls carry the id 1, which makes the cancel belong to this touch.
  input.dispatchTouchBegan(1, {5, 5});
  input.dispatchTouchCancelled(1, {5, 5});
  EXPECT_EQ(above->ended, 2) << "a cancelled touch ends like a lifted finger";

  above->removeFromParent();
  scene->addChild(above);  // entering again must not register a second listener
  game.tap({100, 100});
  // One from the first tap, one from the cancelled touch and one after entering again.
  EXPECT_EQ(above->began, 3);
  EXPECT_EQ(below->began, 0);
}

TEST_F(BaseViewTest, CreateBuildsTheContentThroughOnRunBeforeEnteringTheScene) {
  // A view that builds its content in onRun() and notes whether it was already in a running scene
  // at that moment.
  struct Built : MivoBaseView {
    void onRun() override {
      ranBeforeEnter = !isRunning();
      // The content has to be set first, because the next line reads it back through getUINode().
      setUINode(engine::Node::create());
      addChild(getUINode());
    }
    bool ranBeforeEnter = false;
  };
  // The view is never added to the scene, so whatever the checks below find was done by
  // createView() alone.
  Built* view = createView<Built>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->ranBeforeEnter);
  EXPECT_EQ(view->getChildrenCount(), 1u);
  // The nodes that onRun() did not set stay null, so code using these getters has to be ready for
  // that.
  EXPECT_EQ(view->getClickNode(), nullptr);
  EXPECT_EQ(view->getUIBgNode(), nullptr);
  EXPECT_FALSE(view->getIsClose());
}

}  // namespace
