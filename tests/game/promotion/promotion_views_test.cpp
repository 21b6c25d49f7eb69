// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/render/image.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/services/java/registry/registry_java_bridge.h"
#include "engine/services/settings.h"
#include "game/app/main_layer.h"
#include "game/app/screen_manager.h"
#include "game/app/ui_layer.h"
#include "game/promotion/add_more_view.h"
#include "game/promotion/app_manager.h"
#include "game/promotion/exit_view.h"
#include "game/promotion/more_games_btn_view.h"
#include "game/promotion/you_may_like_view.h"
#include "game/state/game_data.h"
#include "game/support/game_harness.h"
#include "game/support/promotion_lists.h"

namespace {

AppManager* promotion() {
  return AppManager::getInstance();
}

// A missing node or one of another type gives a marker text instead of a crash: dynamic_cast turns
// a null pointer into null, and the comparison in the test then fails with something readable.
std::string labelOf(engine::Node* node) {
  auto* label = dynamic_cast<engine::Label*>(node);
  return label ? label->getString() : "<no label>";
}

// Base of the view tests below: an empty scene, and a fixed seed so that the random picks of
// applications repeat from run to run.
class PromotionViewTest : public GameTest {
 protected:
  void SetUp() override {
    scene = game.runEmptyScene();
    engine::Random::shared().seed(7);
  }
  engine::Scene* scene = nullptr;
};

// The exit dialog ------------------------------------------------------------------------------

class ExitDialogTest : public PromotionViewTest {
 protected:
  // The 0.6 s let the dialog finish coming in before a test taps it. Lists may be loaded before or
  // after this call, since the dialog keeps polling for them.
  TuiChuView* open() {
    auto* dialog = TuiChuView::create();
    scene->addChild(dialog);
    game.advance(0.6f);
    return dialog;
  }
  // Returns all the dialog's slots, hidden ones included; namesOf() narrows them to those shown.
  std::vector<engine::Node*> slots() const {
    return game.find("tuichu_view/di/gengduo")->getChildren();
  }
};

TEST(ExitDialogFillTest, FillsAsManySlotsAsTheListHasWithDifferentApplicationsOnceIconsArrive) {
  struct Case {
    std::vector<std::string> list;
    size_t shown;
  };
  // The dialog has three slots, so five applications still show 3, while shorter lists leave the
  // remaining slots hidden.
  for (const Case& c :
       {Case{{}, 0}, Case{{"a"}, 1}, Case{{"a", "b"}, 2}, Case{{"a", "b", "c", "d", "e"}, 3}}) {
    GameHarness fresh;
    engine::Scene* scene = fresh.runEmptyScene();
    loadList("http_tuichu_app", c.list);
    deliverIcons("tuichu_", c.list);
    auto* dialog = TuiChuView::create();
    scene->addChild(dialog);
    fresh.advance(0.6f);
    const auto names = namesOf(fresh.find("tuichu_view/di/gengduo")->getChildren());
    EXPECT_EQ(names.size(), c.shown) << c.list.size() << " applications";
    // A set drops repeats, so equal sizes mean that no application was picked twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (engine::Node* slot : fresh.find("tuichu_view/di/gengduo")->getChildren()) {
      // Only a filled slot carries an application's name, so hidden slots are left out of the
      // comparison.
      if (slot->isVisible()) {
        EXPECT_EQ(labelOf(slot->getChildByName("name")), slot->getName());
      }
    }
    // There is one spinner per slot, and it goes when its slot is filled: two applications leave 3
    // - 2 = 1 turning. An empty list leaves all three.
    EXPECT_EQ(fresh.find("tuichu_view/di/loading_node")->getChildrenCount(), 3 - c.shown);
  }
}

TEST_F(ExitDialogTest, PollsForTheListAndWaitsOnEachMissingIconInOrder) {
  TuiChuView* dialog = open();
  EXPECT_TRUE(namesOf(slots()).empty()) << "no list yet: every slot hidden";
  EXPECT_EQ(game.find("tuichu_view/di/loading_node")->getChildrenCount(), 3u);

  loadList("http_tuichu_app", {"a", "b", "c"});
  game.advance(0.2f);
  EXPECT_TRUE(namesOf(slots()).empty()) << "the first icon is still missing";
  // The count already includes the slot that is waiting for its icon, so it reads 1 while nothing
  // is shown.
  EXPECT_EQ(dialog->filledCount, 1);
  // The application is picked at random, so the test asks the dialog which one it is waiting for.
  // Delivering just that icon proves that one slot is released and the next one waits in turn.
  const std::string first =
      promotion()->getTuiChuList()[static_cast<size_t>(dialog->currentIndex)].appName;
  deliverIcon("tuichu_", first);
  game.advance(0.2f);
  EXPECT_EQ(namesOf(slots()), std::vector<std::string>{first});
  // The first icon arrives a second time here, which must neither refill its slot nor take another
  // one.
  deliverIcons("tuichu_", {"a", "b", "c"});
  game.advance(0.3f);
  EXPECT_EQ(namesOf(slots()).size(), 3u);
  EXPECT_EQ(game.find("tuichu_view/di/loading_node")->getChildrenCount(), 0u);
}

TEST_F(ExitDialogTest, ASlotOrItsPlayButtonOpensItsApplicationAndTheButtonsDoTheirWork) {
  loadList("http_tuichu_app", {"a"});
  deliverIcons("tuichu_", {"a"});
  open();
  // A filled slot takes its application's name, which is why "a" works as a step of the path. The
  // play button lies inside the slot, and two links after two taps show that a tap on it opens the
  // application once, not once for each node.
  game.tapNode("tuichu_view/di/gengduo/a/wan");
  game.tapNode("tuichu_view/di/gengduo/a");
  EXPECT_EQ(openedLinks(game),
            (std::vector<std::string>{"market://details?id=com.a", "market://details?id=com.a"}));

  game.tapNode("tuichu_view/di/tuichu");
  EXPECT_EQ(game.shell().count("onExit"), 1);

  game.tapNode("tuichu_view/di/more_apps");
  // The clock has not moved since the tap, so the panel is added within the touch itself.
  ASSERT_NE(scene->getChildByName("app_view"), nullptr);
  game.tapNode("tuichu_view/di/tuichu");  // the panel above takes the touch
  EXPECT_EQ(game.shell().count("onExit"), 1);
  game.tapNode("app_view/*/close");
  // Covers the panel's 0.3 s wait and its slide, after which the dialog below gets touches again.
  game.advance(0.85f);
  EXPECT_EQ(scene->getChildByName("app_view"), nullptr);

  game.tapNode("tuichu_view/di/close");
  game.tapNode("tuichu_view/di/tuichu");  // closing: touches are off
  // The slide takes between 0.4 and 0.6 s, and the dialog is removed only at its end.
  game.advance(0.4f);
  EXPECT_NE(scene->getChildByName("tuichu_view"), nullptr) << "still sliding away";
  game.advance(0.2f);
  EXPECT_EQ(scene->getChildByName("tuichu_view"), nullptr);
  // Still the single exit from the first tap: neither the tap under the panel nor the one while
  // closing got through.
  EXPECT_EQ(game.shell().count("onExit"), 1);
}

TEST(ExitDialogBannerTest, ClosingShowsTheBannerOnlyWhenNoOtherPromotionViewIsOpen) {
  struct Case {
    const char* other;  // a view left open: "cai_view" in the UI layer, "app_view" on the scene
    int shows;
  };
  // The unnamed node is the control case: a node that is merely present does not hold the banner
  // back, while one with the name of a promotion view does.
  for (const Case& c : {Case{"", 1}, Case{"cai_view", 0}, Case{"app_view", 0}}) {
    GameHarness game;
    engine::Settings::instance().setBool("yinsi_agree", true);
    game.launch();
    MivoScreenManager::getInstance()->changeScene(SCENE_MASK, false);
    engine::Scene* scene = engine::Runtime::instance().getRunningScene();
    // A bare node with the right name stands for the open view, because the dialog looks for other
    // views by name. Renaming a view therefore affects the banner as well.
    auto* other = engine::Node::create();
    other->setName(c.other);
    (std::string(c.other) == "app_view" ? static_cast<engine::Node*>(scene)
                                        : MivoUiLayer::getInstance())
        ->addChild(other);
    game.pressBack();
    game.advance(0.6f);
    EXPECT_GE(game.shell().count("hideBanner"), 1);
    // The launch may already have shown the banner, so only the difference across the closing
    // counts.
    const int before = game.shell().count("showBanner");
    game.tapNode("tuichu_view/di/close");
    game.advance(0.6f);
    ASSERT_EQ(scene->getChildByName("tuichu_view"), nullptr);
    EXPECT_EQ(game.shell().count("showBanner") - before, c.shows) << "with " << c.other;
  }
}

// The you-may-like popup -----------------------------------------------------------------------

class YouMayLikeTest : public PromotionViewTest {
 protected:
  // Fits a popup placed in the UI layer; one added straight to the scene needs its own path.
  std::vector<engine::Node*> slots() const {
    return game.find("MivoUiLayer/cai_view/root/bg/kuang_root")->getChildren();
  }
};

TEST_F(YouMayLikeTest, FreezesTheShowNamesSlotsBeforeTheirIconsAndResumesOnClose) {
  game.launch();
  auto* show = engine::Node::create();
  // The ticking node is a child of the show, so the test also proves that the freeze reaches down
  // the tree and not just to the node that was added.
  auto* part = engine::Node::create();
  show->addChild(part);
  MivoMainLayer::getInstance()->addUINode(show);
  int ticks = 0;
  part->schedule([&ticks](float) { ++ticks; }, 0.1f, "tick");

  const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  loadList("http_huobao_app", {longName, "b"});
  auto* popup = CaiNiXiHuanView::create();
  MivoUiLayer::getInstance()->addChild(popup);
  game.advance(0.6f);
  EXPECT_TRUE(part->isPaused());
  // The show runs until the popup stops it, so the number of ticks is read here and not assumed to
  // be zero.
  const int frozenAt = ticks;

  // No icon yet: the first slot already shows and opens its application.
  ASSERT_EQ(namesOf(slots()).size(), 1u);
  engine::Node* first = slots().front();
  // Either application may land in the first slot, so the expectations below are built from the
  // name found there.
  const std::string name = first->getName();
  // The label is cut to 18 characters, so the 26 letters end at R. The node keeps the full name,
  // which is why the path below still uses it.
  EXPECT_EQ(labelOf(first->getChildByName("name")), name == longName ? "ABCDEFGHIJKLMNOPQR" : name);
  game.tapNode("MivoUiLayer/cai_view/root/bg/kuang_root/" + name);
  EXPECT_EQ(openedLinks(game), std::vector<std::string>{"market://details?id=com." + name});

  deliverIcons("huobao_", {longName, "b"});
  game.advance(0.1f);
  // The second slot had to wait for the first one's icon, and fills as soon as that arrives.
  EXPECT_EQ(namesOf(slots()).size(), 2u) << "two applications, the other slots stay hidden";
  EXPECT_FALSE(game.find("MivoUiLayer/cai_view/root/app_loading")->isVisible());

  game.tapNode("MivoUiLayer/cai_view/root/bg/btn_close");
  game.advance(0.52f);
  EXPECT_EQ(MivoUiLayer::getInstance()->getChildByName("cai_view"), nullptr);
  EXPECT_FALSE(part->isPaused());
  // Less than one 0.1 s interval has passed since the show was resumed, so no new tick is due yet.
  EXPECT_EQ(ticks, frozenAt);
  game.advance(0.1f);
  // A single tick after 0.1 s shows that the time spent frozen is not made up afterwards in a
  // burst.
  EXPECT_EQ(ticks, frozenAt + 1) << "the show goes on where it froze";
}

TEST_F(YouMayLikeTest, MoreOpensThePanelAndAListThatNeverLoadsLeavesThePopupUsable) {
  auto* popup = CaiNiXiHuanView::create();
  scene->addChild(popup);
  // No list is ever loaded here; after 2 s of waiting, the popup must still react to its buttons.
  game.advance(2);
  EXPECT_TRUE(namesOf(game.find("cai_view/root/bg/kuang_root")->getChildren()).empty());
  game.tapNode("cai_view/root/bg/btn_more");
  EXPECT_NE(scene->getChildByName("app_view"), nullptr);
}

// The bubble cluster ---------------------------------------------------------------------------

class BubbleTest : public PromotionViewTest {
 protected:
  // play_anim() is needed as well as adding the view: until it runs the cluster is hidden and
  // ignores touches, and most tests here tap it.
  AddMoreView* open() {
    auto* bubbles = AddMoreView::create();
    scene->addChild(bubbles);
    bubbles->play_anim();
    game.advance(0.6f);
    return bubbles;
  }
  std::vector<engine::Node*> bubbles() const { return game.find("*/add_more/root")->getChildren(); }
};

TEST(BubblePickTest, ShowsOneNewAndTwoDifferentPopularApplicationsThenWobbles) {
  // The picks are random, so several seeds are tried: one lucky draw could hide a popular
  // application chosen twice.
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    GameHarness fresh;
    engine::Scene* scene = fresh.runEmptyScene();
    engine::Random::shared().seed(seed);
    loadList("http_xin_app", {"n1", "n2"});
    loadList("http_huobao_app", {"p1", "p2", "p3"});
    deliverIcons("xin_", {"n1", "n2"});
    deliverIcons("huobao_", {"p1", "p2", "p3"});
    auto* view = AddMoreView::create();
    scene->addChild(view);
    // play_anim() is not called, so the cluster as a whole is still hidden. Filling goes on
    // regardless, and namesOf() goes by the bubbles' own visibility.
    fresh.advance(0.1f);
    const auto shown = namesOf(view->getUINode()->getChildByName("root")->getChildren());
    // Must stop the test on failure, since the lines below index three entries.
    ASSERT_EQ(shown.size(), 3u);
    // The first letter tells the list: n for the new one, p for the popular one. The first bubble
    // is always from the new list and the other two from the popular one.
    EXPECT_EQ(shown[0].front(), 'n');
    EXPECT_EQ(shown[1].front(), 'p');
    EXPECT_EQ(shown[2].front(), 'p');
    EXPECT_NE(shown[1], shown[2]) << "seed " << seed;
    // The wobble starts once all three bubbles are placed.
    EXPECT_GT(
        view->getUINode()->getChildByName("root")->getChildren()[0]->getNumberOfRunningActions(),
        0u);
  }
}

TEST_F(BubbleTest, StopsEarlyWithFewPopularApplicationsAndCopesWithNoNewOnes) {
  // The one new application is installed: the new list is loaded but empty.
  MivoData::getInstance()->setAppList({"com.n1"});
  loadList("http_xin_app", {"n1"});
  loadList("http_huobao_app", {"p1"});
  ASSERT_TRUE(promotion()->getXinLoaded() && promotion()->getXinList().empty());
  deliverIcons("huobao_", {"p1"});
  AddMoreView* view = open();
  EXPECT_EQ(namesOf(bubbles()), std::vector<std::string>{"p1"});
  for (engine::Node* bubble : bubbles()) {
    // The bubble that is shown stays still too, because the set of three was never completed.
    EXPECT_EQ(bubble->getNumberOfRunningActions(), 0u) << "no wobble";
  }
  // Counts the slots worked through, not the bubbles shown: it reaches 3 with one bubble visible,
  // so the view has stopped looking for more.
  EXPECT_EQ(view->filledCount, 3);
}

TEST_F(BubbleTest, ABubbleWaitingForItsIconOpensNothingAndAPlacedOneOpensItsApplication) {
  loadList("http_xin_app", {"n1"});
  loadList("http_huobao_app", {"p1", "p2"});
  open();
  engine::Node* first = bubbles().front();
  EXPECT_TRUE(first->isVisible()) << "shown with its spinner";
  // The bubble is addressed by whatever name it has at this point, since it takes the
  // application's name when it is placed.
  game.tapNode("*/add_more/root/" + first->getName());
  EXPECT_TRUE(openedLinks(game).empty());

  deliverIcon("xin_", "n1");
  game.advance(0.2f);
  EXPECT_EQ(first->getName(), "n1");
  EXPECT_EQ(first->findChildByName("app_loading"), nullptr);
  // Bubbles and labels hang under separate roots and are paired by tag, so a bubble and its label
  // must keep the same tag.
  EXPECT_EQ(labelOf(game.find("*/add_more/name_root")->getChildByTag(first->getTag())), "n1");
  // The install button is in a third root. It opens the same application as the first bubble,
  // without the bubble itself being touched.
  game.tapNode("*/add_more/anzhuang_root/anzhuang1");
  EXPECT_EQ(openedLinks(game), std::vector<std::string>{"market://details?id=com.n1"});
}

TEST_F(BubbleTest, TouchesStayOffUntilTheAnimationPlays) {
  loadList("http_xin_app", {"n1"});
  loadList("http_huobao_app", {"p1", "p2"});
  // Only the first bubble gets its icon, which is enough to give it the name n1 that the tap below
  // looks for.
  deliverIcons("xin_", {"n1"});
  auto* view = AddMoreView::create();
  scene->addChild(view);
  game.advance(0.1f);
  EXPECT_FALSE(view->isVisible());
  // The bubble is placed and would open its application, so only the view's hidden state before
  // play_anim() can be what stops the tap.
  game.tapNode("*/add_more/root/n1");
  EXPECT_TRUE(openedLinks(game).empty());
}

// The last argument is the circle's diameter: 150 gives a radius of 75 round (100, 100). A point
// 74 away hits and one exactly 75 away misses, so the edge itself is outside.
TEST_F(BubbleTest, CircleHitTest) {
  AddMoreView* view = open();
  auto* parent = engine::Node::create();
  auto* node = engine::Node::create();
  parent->addChild(node);
  view->addChild(parent);
  node->setPosition(100, 100);
  struct Case {
    const char* what;
    engine::Vec2 point;
    bool visible, parentVisible;
    uint8_t opacity;
    bool hit;
  };
  for (const Case& c : {
           Case{"centre", {100, 100}, true, true, 255, true},
           Case{"inside the radius", {100, 174}, true, true, 255, true},
           Case{"on the radius", {100, 175}, true, true, 255, false},
           Case{"hidden", {100, 100}, false, true, 255, false},
           Case{"under a hidden parent", {100, 100}, true, false, 255, false},
           Case{"transparent", {100, 100}, true, true, 0, false},
       }) {
    // All three properties are set for every case, so nothing carries over from the case before.
    node->setVisible(c.visible);
    parent->setVisible(c.parentVisible);
    node->setOpacity(c.opacity);
    // Being drawn is part of the test: a hidden node, a hidden parent or an opacity of 0 each make
    // the centre miss, although the node's place has not changed.
    EXPECT_EQ(view->getIsClickNodeCircle(node, c.point, 150), c.hit) << c.what;
  }
  EXPECT_FALSE(view->getIsClickNodeCircle(nullptr, {0, 0}, 150));
}

// The more-games buttons -----------------------------------------------------------------------

TEST_F(PromotionViewTest, EveryButtonAdvancesTheSharedIconCounterAndATapOpensThePanel) {
  auto* small = MoreGamesBtnView::create();
  ASSERT_NE(small, nullptr);
  scene->addChild(small);
  // The icon changes every 0.75 s; the extra 0.01 s makes sure that rounding does not leave the
  // third change just ahead of the clock.
  game.advance(0.75f * 3 + 0.01f);
  // The counter is static and belongs to all the buttons together. Once the second button is on
  // the scene, both move it on, so it runs faster than either would alone.
  EXPECT_EQ(MoreGamesView::getIconCounter(), 4);
  auto* home = MoreGamesView::create();
  scene->addChild(home);
  game.advance(0.75f * 2);
  EXPECT_EQ(MoreGamesView::getIconCounter(), 1) << "7 wraps round to 1: 4 + 4 steps";
  // The larger button carries the bubble cluster as a child, so creating it brings the cluster
  // along.
  EXPECT_NE(home->getUINode()->getChildByName("moregames")->getChildByName("addMoreView"), nullptr);

  game.tapNode("*/root/moregames");
  EXPECT_NE(scene->getChildByName("app_view"), nullptr);
}

TEST(AppIconTest, AnEmptyOrOddIconNeverDividesByZero) {
  GameHarness game;
  game.runEmptyScene();
  auto* frame = engine::Node::create();
  frame->setContentSize({140, 100});
  // Covers an image with no pixels, the smallest real one, and one whose sides differ in
  // proportion from the frame's.
  for (auto [w, h] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{70, 25}}) {
    auto icon = engine::makeRef<engine::Image>(w, h);
    engine::Node* sprite = addAppIcon(frame, icon, 0);
    if (w == 0) continue;  // no texture can be made of nothing; null or unscaled is fine
    ASSERT_NE(sprite, nullptr);
    // Each axis is stretched by itself to fill the 140 by 100 frame: a 70 by 25 icon gets 140 / 70
    // = 2 across and 100 / 25 = 4 up, so its proportions are not kept.
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 140.0f / static_cast<float>(w));
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 100.0f / static_cast<float>(h));
    // The icon's pixels are shown in place, not copied for each panel.
    EXPECT_EQ(static_cast<engine::Sprite*>(sprite)->getTexture()->getImage().getData(),
              icon->getData());
  }
}

}  // namespace
