// SPDX-License-Identifier: MIT
#include "game/steps/dressup/dress_up_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/core/runtime.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/settings.h"
#include "game/app/bg_layer.h"
#include "game/app/main_layer.h"
#include "game/app/screen_manager.h"
#include "game/state/game_data.h"
#include "game/steps/dressup/dress_up_list_icon_view.h"
#include "game/steps/dressup/dress_up_list_view.h"
#include "game/steps/dressup/dress_up_panel_view.h"
#include "game/steps/dressup/dress_up_tool_view.h"
#include "game/support/game_harness.h"
#include "game/support/screen_probes.h"
#include "game/view/effect_layer.h"

namespace {

// A screen with a made-up face, as the makeup step is when the switch captures it.
class FaceScreen : public SaveFaceView {
 public:
  static FaceScreen* create() { return createView<FaceScreen>(); }
  // Builds the smallest screen that can be captured: a UI node with a single sprite named "face".
  // The UI node is both registered through setUINode() and added as a child.
  void onRun() override {
    engine::Node* ui = engine::Node::create();
    engine::Node* face = engine::Sprite::create("3/lian.png");
    face->setName("face");
    face->setPosition(360, 700);
    ui->addChild(face);
    setUINode(ui);
    addChild(ui);
  }
};

class DressUpViewTest : public GameTest {
 protected:
  // Both flags are stored before launch(), so they are already set when the game starts.
  void SetUp() override {
    engine::Settings::instance().setBool("yinsi_agree", true);
    engine::Settings::instance().setBool("has_pingfen", true);
    game.launch();
  }

  // Switches to the dress-up scene and points `view` at the new screen. The other helpers read
  // through `view`, so a test calls this first, and calls it again to build the screen anew from
  // changed state. Nodes fetched from an earlier screen should not be used after that.
  void enter() {
    MivoScreenManager::getInstance()->changeScene(SCENE_DRESSUP, false);
    // The cast gives null when the main layer shows some other kind of screen, which the next
    // check turns into a failure.
    view = dynamic_cast<DressUpView*>(MivoMainLayer::getInstance()->getUINode());
    ASSERT_NE(view, nullptr);
    game.advance(1.0f / 60);
  }
  engine::Node* slot(const std::string& name) const {
    return view->getUINode()->getChildByName("girl")->getChildByName(name);
  }
  // The picture a slot shows ("" when empty), found by its texture in the cache.
  std::string shown(const std::string& name, const std::string& candidate) const {
    // Only the first child counts. With toufa9 worn, asking for toufa2 returns "another picture",
    // and so does a first child that is not a sprite. Tests therefore compare the result with the
    // candidate they passed in.
    engine::Node* container = slot(name);
    if (container->getChildrenCount() == 0) return "";
    auto* sprite = dynamic_cast<engine::Sprite*>(container->getChildren()[0]);
    engine::TextureCache& cache = engine::TextureCache::instance();
    if (sprite &&
        cache.getTextureForKey(engine::TextureCache::resolve(candidate)) == sprite->getTexture()) {
      return candidate;
    }
    return "another picture";
  }
  // Finds a category button by name. The buttons sit on two pages: shoes, toushi, erhuan and
  // xianglian under "tool2", the others under "tool1".
  engine::Node* bar(const std::string& name) const {
    return view->getToolView()
        ->getUINode()
        ->getChildByName("tool")
        ->getChildByName(name == "xiezi" || name == "toushi" || name == "erhuan" ||
                                 name == "xianglian"
                             ? "tool2"
                             : "tool1")
        ->getChildByName(name);
  }
  // Shows the bar's page of `button` by swiping, then taps the button.
  void tapCategory(const std::string& button) {
    const bool second = bar(button)->getParent()->getName() == "tool2";
    const int page = view->getToolView()->getCurrentPage();
    // Swipes only when the button's page and the page on show disagree, so a button already in
    // view is tapped directly.
    if (second != (page == 2)) {
      engine::Node* bg = view->getToolView()->getUINode()->getChildByName("bg");
      const engine::Vec2 at = worldPositionOf(bg);
      // A negative swipe moves the finger left, towards the second page. With the bar centred at x
      // 360 the drag runs from 510 to 210, and the other way round for the first page.
      const float swipe = second ? -300 : 300;
      game.drag({at.x - swipe / 2, at.y + 40}, {at.x + swipe / 2, at.y + 40});
      // The page has to finish sliding before the button's position is read for the tap.
      game.advance(0.3f);
    }
    game.tap(worldPositionOf(bar(button)));
    game.advance(0.6f);  // the list runs past once
  }
  DressUpListView* list() const { return view->getListView(); }
  // Index 0 is the clear icon, so item n of a category is at index n.
  MivoListIconView* icon(int index) const {
    return list()->getIcons()[static_cast<size_t>(index)].get();
  }
  void tapIcon(int index) { game.tap(worldPositionOf(icon(index))); }
  // Counts since the last clearCalls(), so tests clear the record just before the action they want
  // to judge.
  int chimes() const { return game.audio().count("playEffect", "lingling.mp3"); }
  // The copies of list icons flying to the singer.
  std::vector<engine::Sprite*> flights() const {
    std::vector<engine::Sprite*> found;
    for (engine::Node* child : MivoEffectLayer::getInstance()->getChildren()) {
      auto* sprite = dynamic_cast<engine::Sprite*>(child);
      // Leaves out the sprite named "drop_view" and sprites at rest; a copy on its way has a
      // running action.
      if (sprite && sprite->getName() != "drop_view" && sprite->getNumberOfRunningActions() > 0) {
        found.push_back(sprite);
      }
    }
    return found;
  }

  // Fetched while the fixture is built, before SetUp() launches the game. Tests write to it before
  // enter(), so that the screen is built from those values.
  MivoData* data = MivoData::getInstance();
  DressUpView* view = nullptr;
};

TEST_F(DressUpViewTest, TheScreenShowsTheLookOfTheGameStateQuietlyWithTheListHidden) {
  data->setTouFa(3);
  data->setXieZi(7);
  data->setLianYiQun(3);
  // Dress 3 is set together with an empty top and bottom, which is why those two slots are
  // expected to be empty below.
  data->setShangYi(0);
  data->setXiaYi(0);
  data->setErHuan(2);
  enter();
  EXPECT_EQ(view->getUIBgNode()->getParent(), MivoBgLayer::getInstance());
  EXPECT_FALSE(list()->isVisible());
  EXPECT_EQ(shown("toufa", "3/1/toufa3.png"), "3/1/toufa3.png");
  EXPECT_EQ(shown("toufa_hou", "3/1/toufa3_hou.png"), "3/1/toufa3_hou.png");
  EXPECT_EQ(shown("xiezi_hou", "3/1/xie7_hou.png"), "3/1/xie7_hou.png");
  EXPECT_EQ(shown("lianyiqun_hou", "3/1/lianyiqun3_hou.png"), "3/1/lianyiqun3_hou.png");
  EXPECT_EQ(shown("erhuan", "3/1/erhuan2.png"), "3/1/erhuan2.png");
  for (const char* empty : {"shangyi", "xiayi", "toushi", "xianglian"}) {
    EXPECT_EQ(slot(empty)->getChildrenCount(), 0u) << empty;
  }
  // Drawing the look on entry must not run the effects of putting an item on: no particles and no
  // chime.
  EXPECT_EQ(particlesInEffectLayer(), 0);
  EXPECT_EQ(chimes(), 0);
  // Without a capture the layout's own face stays; the eyes blink from the start.
  EXPECT_EQ(slot("face")->getChildByName("lian") != nullptr, true);
  EXPECT_FALSE(slot("yanpi")->isVisible());
  // The eyelids are hidden on entry and showing 2.05 seconds later, so this moment has to fall
  // inside a blink.
  game.advance(2.05f);
  EXPECT_TRUE(slot("yanpi")->isVisible());
}

// Uses no fixture because each window size needs a game of its own. The harness lives for one pass
// of the loop, so the flag is set and the game launched again for each size.
TEST(DressUpShapeTest, HerFeetStayAboveTheCategoryBarOnEveryWindow) {
  for (const engine::Size window : {engine::Size{720, 1280}, engine::Size{1080, 2340},
                                    engine::Size{1536, 2048}, engine::Size{1200, 1200}}) {
    SCOPED_TRACE(testing::Message() << window.width << "x" << window.height);
    GameHarness game({.window = window});
    engine::Settings::instance().setBool("yinsi_agree", true);
    game.launch();
    MivoScreenManager::getInstance()->changeScene(SCENE_DRESSUP, false);
    auto* view = dynamic_cast<DressUpView*>(MivoMainLayer::getInstance()->getUINode());
    ASSERT_NE(view, nullptr);
    engine::Node* body = view->getUINode()->getChildByName("girl")->getChildByName("shenti");
    engine::Node* bar = view->getToolView()->getUINode()->getChildByName("bg");
    // A bounding box is given in the coordinates of the node's parent, so the parent does the
    // conversion. Only then can the body and the bar, which sit in different trees, be compared.
    const auto worldY = [](engine::Node* node, float y) {
      return node->getParent()->convertToWorldSpace({node->getBoundingBox().midX(), y}).y;
    };
    const float feet = worldY(body, body->getBoundingBox().minY());
    const float barTop = worldY(bar, bar->getBoundingBox().maxY());
    // World y grows upward, so the lowest edge of the body must lie above the top edge of the bar.
    EXPECT_GT(feet, barTop);
    // Her head stays inside the window.
    EXPECT_LT(worldY(body, body->getBoundingBox().maxY()), window.height);
  }
}

// The first three fields are the state before entering; those ending in After are what entering
// must leave behind.
struct EntryCase {
  bool step3, step6;
  int trophy;
  bool step6After, step6FirstAfter;
  int trophyAfter;
  bool awardAfter;
};

// With step 3 open, entering opens step 6, and its First flag is raised only if step 6 was closed
// before. Trophy 3 is given when the stored trophy is lower. In the last row step 6 is already
// open, so First stays false, yet trophy 1 still rises to 3. In the row with step 3 closed and
// trophy 4 nothing changes.
TEST_F(DressUpViewTest, EnteringOpensTheShowOnTheMapAndAwardsTrophyThreeOnlyBelowIt) {
  const EntryCase cases[] = {
      {true, false, 0, true, true, 3, true},  {true, false, 2, true, true, 3, true},
      {true, true, 3, true, false, 3, false}, {false, false, 4, false, false, 4, false},
      {true, true, 1, true, false, 3, true},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.step3 << c.step6 << c.trophy);
    // Every field is set again for each row, because entering the screen in the row before may
    // have changed it.
    data->setMapStep3(c.step3);
    data->setMapStep6(c.step6);
    data->setMapStep6First(false);
    data->setOpenTrophy(c.trophy);
    data->setIsOpenTrophy(false);
    enter();
    EXPECT_EQ(data->getMapStep6(), c.step6After);
    EXPECT_EQ(data->getMapStep6First(), c.step6FirstAfter);
    EXPECT_EQ(data->getOpenTrophy(), c.trophyAfter);
    EXPECT_EQ(data->getIsOpenTrophy(), c.awardAfter);
    if (c.awardAfter) {
      // An award must also reach the settings store, not just the state in memory. Rows without an
      // award skip this, as the store may still hold the 3 from an earlier row.
      EXPECT_EQ(engine::Settings::instance().getInt("trophy", 0), 3);
    }
  }
}

TEST_F(DressUpViewTest, EachCategoryButtonFillsTheListClearIconFirst) {
  struct ListCase {
    const char* button;
    int kind, items;
    const char* firstItem;
  };
  // `items` leaves out the clear icon, so hair with 10 items fills the list with 11 icons, the
  // last of them at index 10.
  const ListCase cases[] = {
      {"toufa", 6, 10, "3/2/toufa_ui1.png"},        {"lianyiqun", 4, 8, "3/2/lianyiqun_ui1.png"},
      {"shangyi", 7, 10, "3/2/shangyi_ui1.png"},    {"xiayi", 8, 10, "3/2/xiayi_ui1.png"},
      {"toushi", 2, 10, "3/2/toushi_ui1.png"},      {"erhuan", 3, 8, "3/2/erDing_UI1.png"},
      {"xianglian", 5, 8, "3/2/xianglian_ui1.png"}, {"xiezi", 1, 10, "3/2/xie_ui1.png"},
  };
  enter();
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.button);
    game.audio().clearCalls();
    tapCategory(c.button);
    EXPECT_GE(game.audio().count("playEffect", "click_btn.mp3"), 1);
    EXPECT_TRUE(list()->isVisible());
    ASSERT_EQ(list()->getIcons().size(), static_cast<size_t>(c.items + 1));
    EXPECT_EQ(icon(0)->getFileName(), "clear.png");
    EXPECT_EQ(icon(0)->getIconNum(), 0);
    EXPECT_EQ(icon(1)->getFileName(), c.firstItem);
    EXPECT_EQ(icon(c.items)->getIconNum(), c.items);
    // The clear icon carries the style of its category too, not one of its own.
    for (const auto& each : list()->getIcons()) EXPECT_EQ(each->getIconStyle(), c.kind);
    EXPECT_TRUE(list()->getIsDroped());
  }
}

// Getter and setter pointers let one loop serve every category. `after` is 0 where the item may be
// left off and 1 where something has to be worn.
struct ClearCase {
  const char* button;
  int (MivoData::*get)() const;
  void (MivoData::*set)(int);
  int before, after;
};

TEST_F(DressUpViewTest, TheClearIconTakesOffAccessoriesAndPutsItemOneBackWithoutAChime) {
  const ClearCase cases[] = {
      {"toushi", &MivoData::getTouShi, &MivoData::setTouShi, 4, 0},
      {"erhuan", &MivoData::getErHuan, &MivoData::setErHuan, 5, 0},
      {"xianglian", &MivoData::getXiangLian, &MivoData::setXiangLian, 6, 0},
      {"toufa", &MivoData::getTouFa, &MivoData::setTouFa, 7, 1},
      {"xiezi", &MivoData::getXieZi, &MivoData::setXieZi, 8, 1},
      {"shangyi", &MivoData::getShangYi, &MivoData::setShangYi, 5, 1},
      {"xiayi", &MivoData::getXiaYi, &MivoData::setXiaYi, 5, 1},
  };
  for (const ClearCase& c : cases) {
    SCOPED_TRACE(c.button);
    (data->*c.set)(c.before);
    // Entering after the value is set makes the screen show the item that the clear icon then has
    // to remove or replace.
    enter();
    tapCategory(c.button);
    // Cleared after the category tap, so the chime count below covers the tap on the clear icon
    // alone.
    game.audio().clearCalls();
    tapIcon(0);
    EXPECT_EQ((data->*c.get)(), c.after);
    EXPECT_TRUE(flights().empty());
    // The slot is checked right after the tap, with no time advanced: the clear icon acts at once,
    // without a flight. A value of 0 leaves the slot empty, and 1 leaves one picture in it.
    EXPECT_EQ(slot(c.button)->getChildrenCount(), c.after ? 1u : 0u);
    EXPECT_EQ(chimes(), 0);
  }
  // The dress list's clear icon puts on dress 1, which takes off the top and the bottom.
  data->setShangYi(2);
  data->setXiaYi(3);
  data->setLianYiQun(0);
  // The scene is entered again so that the girl starts in top 2 and bottom 3 without a dress.
  // Otherwise the empty slots checked at the end would prove nothing.
  enter();
  tapCategory("lianyiqun");
  tapIcon(0);
  EXPECT_EQ(data->getLianYiQun(), 1);
  EXPECT_EQ(data->getShangYi(), 0);
  EXPECT_EQ(data->getXiaYi(), 0);
  EXPECT_EQ(shown("lianyiqun", "3/1/lianyiqun1.png"), "3/1/lianyiqun1.png");
  EXPECT_EQ(slot("shangyi")->getChildrenCount() + slot("xiayi")->getChildrenCount(), 0u);
}

TEST_F(DressUpViewTest, AnItemFliesFromItsIconAndIsWornWhenItLands) {
  data->setTouFa(9);
  enter();
  tapCategory("toufa");
  game.audio().clearCalls();
  // Read before the tap, as this is the point where the flying copy must start.
  const engine::Vec2 from = worldPositionOf(icon(2));
  tapIcon(2);
  // The state takes the new item at the tap, while the picture changes only on landing. Between
  // the two, the state says 2 and the girl still wears 9.
  EXPECT_EQ(data->getTouFa(), 2);
  ASSERT_EQ(flights().size(), 1u);
  const engine::Vec2 start = worldPositionOf(flights()[0]);
  EXPECT_NEAR(start.x, from.x, 1);
  EXPECT_NEAR(start.y, from.y, 1);
  EXPECT_EQ(shown("toufa", "3/1/toufa9.png"), "3/1/toufa9.png") << "redrawn only on landing";
  // Long enough for the flight to end, after which the picture is swapped and the chime plays
  // once.
  game.advance(0.65f);
  EXPECT_EQ(shown("toufa", "3/1/toufa2.png"), "3/1/toufa2.png");
  // Hair 2 has nothing to draw behind the head, so the back slot must be emptied rather than keep
  // an earlier picture. Hair 3, by contrast, fills it.
  EXPECT_EQ(slot("toufa_hou")->getChildrenCount(), 0u);
  EXPECT_EQ(chimes(), 1);
}

TEST_F(DressUpViewTest, TheShoesCloseThePanelButKeepTheListAndPickingStillWorks) {
  data->setXieZi(2);
  enter();
  DressUpTool1View* panel = view->getTool1View();
  // The distance follows the vertical scale of the panel. At scale 1 the bar drops by 140 and the
  // panel by half of that, 70.
  const float drop = -140 * panel->getUINode()->getScaleY();
  tapCategory("xiezi");
  // Added to the 0.6 seconds inside tapCategory(), this lets the closing movement finish before
  // positions are compared.
  game.advance(0.5f);
  EXPECT_NEAR(view->getToolView()->getPositionY(), drop, 0.01f);
  EXPECT_NEAR(panel->getPositionY(), drop * 0.5f, 0.01f);
  EXPECT_TRUE(panel->getUINode()->getChildByName("open")->isVisible());
  EXPECT_FALSE(panel->getUINode()->getChildByName("close")->isVisible());
  EXPECT_TRUE(list()->isVisible());

  // With the panel closed an item is put on as before.
  tapIcon(1);
  // Waits out the flight, because the shoe pictures in front and behind are redrawn only on
  // landing.
  game.advance(0.65f);
  EXPECT_EQ(data->getXieZi(), 1);
  EXPECT_EQ(shown("xiezi", "3/1/xie1.png"), "3/1/xie1.png");
  EXPECT_EQ(shown("xiezi_hou", "3/1/xie1_hou.png"), "3/1/xie1_hou.png");

  // "open" brings only the bar back; the list stays as it is.
  game.tap(worldPositionOf(panel->getUINode()->getChildByName("open")));
  game.advance(0.5f);
  EXPECT_NEAR(view->getToolView()->getPositionY(), 0, 0.01f);
  EXPECT_NEAR(panel->getPositionY(), 0, 0.01f);
  EXPECT_TRUE(list()->isVisible());
  EXPECT_TRUE(panel->getUINode()->getChildByName("close")->isVisible());

  // "close" hides the list too.
  game.tap(worldPositionOf(panel->getUINode()->getChildByName("close")));
  // By now the list has gone from view and the bar is back at the same lowered position the shoes
  // had sent it to.
  game.advance(0.7f);
  EXPECT_FALSE(list()->isVisible());
  EXPECT_NEAR(view->getToolView()->getPositionY(), drop, 0.01f);
}

TEST_F(DressUpViewTest, AnItemDraggedOutAndLetGoAnywhereIsPutOnFlyingFromTheList) {
  data->setLianYiQun(0);
  data->setShangYi(1);
  data->setXiaYi(1);
  enter();
  tapCategory("lianyiqun");
  // Taken before the drag, since the flight must start at the icon in the list and not where the
  // finger let go.
  const engine::Vec2 from = worldPositionOf(icon(2));
  // Out to the left and let go over the background at the top left, far from the singer.
  game.drag(from, {40, 300}, 0.3f, 10);
  EXPECT_EQ(data->getLianYiQun(), 2);
  std::vector<engine::Sprite*> flying = flights();
  bool fromTheList = false;
  // More than one moving sprite may be in the effect layer, so it is enough that one of them
  // starts within one unit of the icon on both axes.
  for (engine::Sprite* sprite : flying) {
    const engine::Vec2 at = worldPositionOf(sprite);
    fromTheList |= std::abs(at.x - from.x) < 1 && std::abs(at.y - from.y) < 1;
  }
  EXPECT_TRUE(fromTheList);
  // After the landing the dress is drawn, and the top and bottom chosen at the start have been set
  // to 0.
  game.advance(0.65f);
  EXPECT_EQ(shown("lianyiqun", "3/1/lianyiqun2.png"), "3/1/lianyiqun2.png");
  EXPECT_EQ(data->getShangYi(), 0);
  EXPECT_EQ(data->getXiaYi(), 0);
}

TEST_F(DressUpViewTest, ASecondVisitShowsTheNewestCaptureAndTheItemsChosenBefore) {
  // Holding references keeps the first capture alive after the state moves on to the second. Its
  // address then cannot be reused, so comparing pointers really tells the two apart.
  std::vector<engine::RefPtr<engine::RenderTexture>> captures;
  // Puts a makeup screen on the main layer, has it save its face and keeps the result. The next
  // enter() then replaces that screen with the dress-up one.
  auto capture = [&] {
    FaceScreen* makeup = FaceScreen::create();
    MivoMainLayer::getInstance()->addUINode(makeup);
    makeup->onSaveFace();
    captures.emplace_back(data->getSaveFace());
  };
  capture();
  enter();
  ASSERT_EQ(slot("face")->getChildrenCount(), 1u);
  // Compared by pointer: the slot must hold the captured texture itself, as its only child.
  EXPECT_EQ(slot("face")->getChildren()[0], captures[0].get());
  tapCategory("toushi");
  tapIcon(2);
  game.advance(0.65f);

  // A second capture between the visits makes an outdated face visible as a failure.
  capture();
  enter();
  ASSERT_EQ(slot("face")->getChildrenCount(), 1u);
  EXPECT_EQ(slot("face")->getChildren()[0], captures[1].get());
  const engine::Size face = slot("face")->getContentSize();
  // The capture is scaled to fill the slot, so its own size times its scale must equal the slot's
  // size on each axis.
  EXPECT_NEAR(captures[1]->getContentSize().width * captures[1]->getScaleX(), face.width, 0.01f);
  EXPECT_NEAR(captures[1]->getContentSize().height * captures[1]->getScaleY(), face.height, 0.01f);
  // The item picked on the first visit is drawn again, since the choice lives in the game state
  // and not in the screen that was replaced.
  EXPECT_EQ(shown("toushi", "3/1/toushi2.png"), "3/1/toushi2.png");
}

}  // namespace
