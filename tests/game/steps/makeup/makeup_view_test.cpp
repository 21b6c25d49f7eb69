// SPDX-License-Identifier: MIT
#include "game/steps/makeup/makeup_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/settings.h"
#include "game/app/main_layer.h"
#include "game/app/node_path.h"
#include "game/app/screen_manager.h"
#include "game/app/ui_layer.h"
#include "game/state/game_data.h"
#include "game/steps/makeup/makeup_list_icon_view.h"
#include "game/steps/makeup/makeup_list_view.h"
#include "game/steps/makeup/makeup_tool_view.h"
#include "game/support/game_harness.h"
#include "game/support/screen_probes.h"
#include "game/toolkit/draw_manager.h"

namespace {

// One frame at 60 per second, the smallest time step used between two touch events.
constexpr float kFrame = 1.0f / 60;

// For touches sent piece by piece, so that a test can look at the lifted copy between press and
// release.
engine::EventDispatcher& input() {
  return engine::Runtime::instance().getEventDispatcher();
}

// Reads the picture afresh from its file, so the result shows the unpainted pixels even after the
// painter has changed its own canvas of the same name.
engine::Image decoded(const std::string& file) {
  engine::Image image;
  image.initWithFile(engine::TextureCache::resolve(file));
  return image;
}

// A canvas pixel in node space (y up), as the image stores it (top row first).
engine::Color4B pixelAt(const engine::Image& image, engine::Vec2 point) {
  // Node space counts rows from the bottom and the image from the top, so y is flipped: with a
  // height of 100, y = 30 reads row 69. Fractions are cut off, and the point has to lie inside the
  // picture.
  return image.getPixel(static_cast<int>(point.x),
                        image.getHeight() - 1 - static_cast<int>(point.y));
}

// How a painting tool is held: where its tip is, from the finger, on the floating copy.
enum class Grip { Pencil, Tilted, Corner };

// Opens the makeup screen for each test and keeps its three views. Most tests pick a tool from the
// panel, choose from the list or make a stroke, then compare the painter's canvas with the picture
// files.
class MakeUpTest : public GameTest {
 protected:
  void SetUp() override {
    engine::Settings::instance().setBool("yinsi_agree", true);
    game.launch();
    enter();
  }
  // Also used for a second visit within a test. It replaces the three view pointers, so nodes
  // taken from the earlier visit have to be fetched again.
  void enter() {
    MivoScreenManager::getInstance()->changeScene(SCENE_MAKEUP, false);
    view = dynamic_cast<MakeUpView*>(MivoMainLayer::getInstance()->getUINode());
    ASSERT_NE(view, nullptr);
    panel = view->getToolView();
    list = view->getListView();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(list, nullptr);
    game.advance(1.2f);  // the pages have run past to page 1
  }

  // Paths begin at the page, such as "tool3/jiemao1", and a tool's tip is its child "tou".
  engine::Node* tool(const std::string& path) const {
    return findNodeByPath(panel->getUINode(), "tool/" + path);
  }
  // Gives the face part as a sprite, so that its texture and size can be read. It is null for a
  // part that is not a sprite.
  engine::Sprite* canvas(const std::string& part) const {
    return dynamic_cast<engine::Sprite*>(view->getFacePart(part));
  }
  // What the painting engine holds as the canvas of `file` (the file itself until painted).
  engine::Image& canvasImage(const std::string& file) const {
    // This is a reference to the painter's own image, not a copy. A test that keeps it sees later
    // strokes and erasing through it, and one that needs the old pixels has to copy them first.
    return *MivoDrawManager::getInstance()->getInitImageIcon(file);
  }
  void showPage(int page) {
    // Goes straight to the page without a swipe, then gives it time to settle so that the tools
    // can be hit at their final places.
    panel->setCurrentPage(page);
    panel->onInitPage(true);
    game.advance(0.3f);
  }
  void tapTool(const std::string& path) {
    game.tap(worldCentreOf(tool(path)));
    game.advance(0.1f);
  }
  // Taps item `number` of the list shown (0 = erase), as the list's table does.
  void chooseItem(int number) {
    // The icon is clicked directly, so the list need not be scrolled to it. A failed assertion
    // leaves this helper but not the test that called it.
    const auto& icons = list->getIcons();
    ASSERT_LT(static_cast<size_t>(number), icons.size());
    icons[static_cast<size_t>(number)]->onClick();
  }

  // Presses the tool, pulls it up out of the panel, then moves it so that its tip passes the
  // canvas points (node space of `part`) in turn, a frame and a painting pass apart, and lets go.
  void stroke(engine::Node* pressed, Grip grip, const std::string& part,
              const std::vector<engine::Vec2>& points) {
    // The starting point is the tool's centre. All later finger positions are worked out from the
    // canvas points, so this one only serves to press and lift.
    const engine::Vec2 start = worldCentreOf(pressed);
    input().dispatchTouchBegan(0, start);
    game.advance(kFrame);
    // Moving 80 pixels up takes the tool out of the panel. Without this lift there is no floating
    // copy to measure or to paint with.
    input().dispatchTouchMoved(0, start + engine::Vec2(0, 80));
    game.advance(kFrame);
    engine::Sprite* copy = panel->getDropingView();
    ASSERT_NE(copy, nullptr) << "the tool was not lifted";
    // The size on screen is the picture's own size times its scale, and the tip is measured from
    // it.
    const float w = copy->getContentSize().width * copy->getScaleX();
    const float h = copy->getContentSize().height * copy->getScaleY();
    engine::Vec2 tip;
    if (grip == Grip::Pencil) tip = {-0.5f * h, 0.5f * w};
    // The tip lies up and to the left of the finger, about 31 degrees from upright and 0.94 of
    // half the height away. For a copy 200 high that is roughly 48 to the left and 81 up.
    if (grip == Grip::Tilted) tip = {-0.5f * h * 0.4823479f, 0.5f * h * 0.8084488f};
    if (grip == Grip::Corner) tip = {-0.5f * w, 0.5f * h};
    // Kept outside the loop so that the release happens where the last move ended, or at the start
    // if there are no points.
    engine::Vec2 finger = start;
    for (engine::Vec2 point : points) {
      // Turns the canvas point into a screen position and steps back by the tip's offset, so that
      // the tip and not the finger lands on it.
      finger = view->getFacePart(part)->convertToWorldSpace(point) - tip;
      input().dispatchTouchMoved(0, finger);
      game.advance(0.05f);
    }
    input().dispatchTouchEnded(0, finger);
    game.advance(0.6f);  // painted, and the copy is back
  }
  // Counts the brush sound since the game was launched, so a test can ask whether a stroke touched
  // the canvas at all.
  int brushSounds() const { return game.audio().count("playEffect", "shua.mp3"); }

  MakeUpView* view = nullptr;
  MakeUpToolView* panel = nullptr;
  MakeUpListView* list = nullptr;
  // The game data outlives the scene, so choices and trophies set here are still there when
  // enter() is called again.
  MivoData* data = MivoData::getInstance();
};

// The list starts hidden with no category, while the default eyes and the coloured tips are in
// place already.
TEST_F(MakeUpTest, TheScreenShowsTheChosenEyesAndKeepsTheListHiddenUntilAToolIsHandled) {
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(list->getCurrentList(), MAKE_UP_NONE);
  engine::Node* eyes = view->getFacePart("yanjing");
  ASSERT_EQ(eyes->getChildrenCount(), 1u);
  auto* sprite = dynamic_cast<engine::Sprite*>(eyes->getChildren()[0]);
  // The cache hands out one texture per file, so comparing pointers tells which picture is shown.
  EXPECT_EQ(sprite->getTexture(), engine::TextureCache::instance().addImage("2/1/yanjing12.png"));
  for (const char* tip : {"tool3/jiemao1/tou", "tool3/jiemao3/tou", "tool4/yanying/tou",
                          "tool2/yanxian/tou", "tool4/saihong/tou"}) {
    EXPECT_EQ(tool(tip)->getChildrenCount(), 1u) << tip;
  }
}

// One row gives the saved state before entering and what must be found afterwards.
struct EntryCase {
  int trophyBefore;
  bool step3Before;
  int trophyAfter;
  bool pending;  // a new trophy waits to be presented
  bool step3First;
};

// Entering sets two independent things: the trophy is raised to 2 if it is lower and is not
// reduced if higher, and step 3 is opened, with its first-time mark set only if it was closed.
TEST_F(MakeUpTest, EnteringOpensStepThreeOnceAndAwardsTrophyTwoOnlyWhenBelowIt) {
  const EntryCase cases[] = {
      {0, false, 2, true, true},
      {1, true, 2, true, false},
      {2, false, 2, false, true},
      {3, true, 3, false, false},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.trophyBefore);
    data->setOpenTrophy(c.trophyBefore);
    // Both flags are cleared in each row, or one set by the row before would look like a result of
    // this entry.
    data->setIsOpenTrophy(false);
    data->setMapStep3(c.step3Before);
    data->setMapStep3First(false);
    enter();
    EXPECT_EQ(data->getOpenTrophy(), c.trophyAfter);
    EXPECT_EQ(data->getIsOpenTrophy(), c.pending);
    EXPECT_TRUE(data->getMapStep3());
    EXPECT_EQ(data->getMapStep3First(), c.step3First);
    if (c.pending) {
      // An award also has to reach the stored settings. Rows without an award skip this, since the
      // value there would be left from an earlier one.
      EXPECT_EQ(engine::Settings::instance().getInt("trophy", 0), 2);
    }
  }
  // A second entry changes nothing more.
  data->setIsOpenTrophy(false);
  enter();
  // The last row left trophy 3 behind, so this entry must neither change it nor announce a new
  // one.
  EXPECT_EQ(data->getOpenTrophy(), 3);
  EXPECT_FALSE(data->getIsOpenTrophy());
}

// The tool and its box are two ways to the same list, and the table pairs them wherever a box
// exists.
TEST_F(MakeUpTest, EveryToolAndBoxOpensItsListAndABoxOpensTheSameListAsItsTool) {
  struct Opens {
    int page;
    const char* tool;
    int list;
  };
  const Opens opens[] = {
      {1, "yanjing", MAKE_UP_YANJING},   {1, "meimao1", MAKE_UP_MEIMAO1},
      {1, "meimao3", MAKE_UP_MEIMAO3},   {2, "yanxian", MAKE_UP_YANXIAN},
      {2, "yanxianhe", MAKE_UP_YANXIAN}, {3, "jiemao2", MAKE_UP_JIEMAO2},
      {3, "jiemaohe2", MAKE_UP_JIEMAO2}, {3, "jiemaohe3", MAKE_UP_JIEMAO3},
      {4, "yanying", MAKE_UP_YANYING},   {4, "yanyinghe", MAKE_UP_YANYING},
      {4, "saihong", MAKE_UP_SAIHONG},   {4, "saihonghe", MAKE_UP_SAIHONG},
  };
  // Indexed by the list constants, so the order must follow them. The numbers leave out the erase
  // item, which is why a list of 12 choices has 13 icons.
  const int counts[] = {0, 0, 12, 4, 4, 4, 12, 12, 4, 4, 4, 12};
  for (const Opens& o : opens) {
    SCOPED_TRACE(o.tool);
    // The page is switched only when it differs, because a switch closes the list. Within a page
    // the box is therefore tapped while its tool's list is still open.
    if (panel->getCurrentPage() != o.page) showPage(o.page);
    tapTool("tool" + std::to_string(o.page) + "/" + o.tool);
    EXPECT_EQ(list->getCurrentList(), o.list);
    EXPECT_TRUE(list->isVisible());
    const auto& icons = list->getIcons();
    ASSERT_EQ(static_cast<int>(icons.size()), counts[o.list] + 1);
    // The erase item has number 0 and comes first, so an icon's position equals its number.
    EXPECT_EQ(icons[0]->getIconNum(), 0);
    EXPECT_EQ(icons[0]->getFileName(), "clear.png");
    EXPECT_EQ(icons.back()->getIconNum(), counts[o.list]);
    EXPECT_EQ(icons.back()->getIconStyle(), o.list);
    EXPECT_EQ(icons.back()->getListView(), list);
  }
  // The lipsticks open no list: the one shown stays.
  showPage(5);
  // Changing to page 5 has cleared the category, so the tap on a lipstick can be seen to leave it
  // cleared.
  EXPECT_EQ(list->getCurrentList(), MAKE_UP_NONE);
  tapTool("tool5/kouhong");
  EXPECT_EQ(list->getCurrentList(), MAKE_UP_NONE);
}

TEST_F(MakeUpTest, TheSameCategoryTwiceKeepsTheListAndAPageChangeClosesListAndBoxes) {
  showPage(4);
  tapTool("tool4/yanyinghe");
  // Keeping the pointers to the table and to one icon shows later whether the list was left as it
  // was or built again with the same contents.
  const engine::TableView* table = list->getTableView();
  const MivoListIconView* first = list->getIcons()[1].get();
  // A box consists of two nodes, one open and one closed, with one of them shown at a time.
  // Opening one box must not open its neighbour.
  EXPECT_TRUE(tool("tool4/yanyinghe_kai")->isVisible());
  EXPECT_FALSE(tool("tool4/yanyinghe_guan")->isVisible());
  EXPECT_TRUE(tool("tool4/saihonghe_guan")->isVisible());
  EXPECT_FALSE(tool("tool4/saihonghe_kai")->isVisible());

  tapTool("tool4/yanying");  // the same list, from the brush
  EXPECT_EQ(list->getTableView(), table);
  EXPECT_EQ(list->getIcons()[1].get(), first);
  EXPECT_FALSE(tool("tool4/yanyinghe_kai")->isVisible()) << "another tool closes the box";

  tapTool("tool4/saihonghe");
  EXPECT_TRUE(tool("tool4/saihonghe_kai")->isVisible());
  showPage(3);
  // The category is cleared at once, but the list needs time to leave the screen, hence the
  // further wait before its visibility is checked.
  EXPECT_EQ(list->getCurrentList(), MAKE_UP_NONE);
  game.advance(0.7f);
  EXPECT_FALSE(list->isVisible());
  EXPECT_FALSE(tool("tool4/saihonghe_kai")->isVisible());
  EXPECT_TRUE(tool("tool4/saihonghe_guan")->isVisible());
}

// Lifting a tool must set up the painter completely: the canvas, the source picture, the brush
// radius and the mode. The copy also tilts from one angle to another while it is held.
TEST_F(MakeUpTest, EachPaintingToolArmsThePainterOnItsCanvasWithTheChosenSourceAndTilts) {
  // One row per tool. The angles are the copy's rotation in degrees just after the lift and once
  // it has settled; the last field tells whether the copy carries a separate tip.
  struct Armed {
    int page;
    int index;  // among the page's nodes
    const char* part;
    const char* canvas;
    const char* source;
    int radius;
    float tiltFrom, tiltTo;
    bool tip;
  };
  // Different numbers for the different tools, so that the expected file name shows whether each
  // one reads its own choice.
  data->setMeiMao2(3);
  data->setJieMao3(4);
  data->setYanYing(7);
  data->setYanXian(9);
  data->setSaiHong(11);
  // The last row takes the fourth lipstick on page 6. Page 5 holds numbers 1 to 4, so this one is
  // 4 + 4 = 8, which gives zui8.png.
  const Armed tools[] = {
      {1, 1, "meimao", "2/1/meimao0.png", "2/1/meimao01_1.png", 25, 0, -90, false},
      {1, 2, "meimao", "2/1/meimao0.png", "2/1/meimao02_3.png", 25, 0, -90, false},
      {2, 0, "yanxian", "2/1/yanxian0.png", "2/1/yanxian9.png", 25, 70, 0, true},
      {3, 2, "jiemao", "2/1/jiemao0.png", "2/1/jiemao03_4.png", 25, 0, -30, true},
      {4, 0, "yanying", "2/1/yanying.png", "2/1/yanying7.png", 25, 50, 0, true},
      {4, 1, "saihong", "2/1/saihong0.png", "2/1/saihong11.png", 40, 50, 0, true},
      {6, 3, "kouhong", "2/1/zui11.png", "2/1/zui8.png", 25, 0, -30, false},
  };
  MivoDrawManager* painter = MivoDrawManager::getInstance();
  for (const Armed& t : tools) {
    SCOPED_TRACE(t.source);
    if (panel->getCurrentPage() != t.page) showPage(t.page);
    engine::Node* pressed = tool("tool" + std::to_string(t.page))->getChildren()[t.index];
    const engine::Vec2 start = worldCentreOf(pressed);
    input().dispatchTouchBegan(0, start);
    game.advance(kFrame);
    // No time passes after this move, so the first angle is read before the tilt has begun.
    input().dispatchTouchMoved(0, start + engine::Vec2(0, 80));
    engine::Sprite* copy = panel->getDropingView();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getRotation(), t.tiltFrom);
    EXPECT_EQ(copy->getChildrenCount(), t.tip ? 1u : 0u);
    // Compares pointers: the painter must work on its own stored image for that file, not on
    // another copy of it.
    EXPECT_EQ(painter->getInitImage(), painter->getInitImageIcon(t.canvas));
    EXPECT_EQ(painter->getDrawImage(), painter->getDrawImageIcon(t.source));
    EXPECT_EQ(painter->getRadius(), t.radius);
    EXPECT_EQ(painter->getDrawType(), DRAW_COPY);
    EXPECT_TRUE(painter->getIsAuto());
    // Long enough for the tilt to end, so the final angle can be compared exactly.
    game.advance(0.35f);
    EXPECT_FLOAT_EQ(copy->getRotation(), t.tiltTo);
    input().dispatchTouchEnded(0, start + engine::Vec2(0, 80));
    game.advance(0.6f);
    // The tool has to be back in the panel before the next row, since that row presses a tool
    // there as well.
    EXPECT_EQ(panel->getDropingView(), nullptr);
    EXPECT_TRUE(pressed->isVisible());
  }
  // Lifting a lipstick already stores its number, without any list, and the last row lifted number
  // 8.
  EXPECT_EQ(data->getKouHong(), 8);
}

TEST_F(MakeUpTest, AStrokeLeavingTheLipsPaintsOnlyWhereTheTipWasOnThemWithTheBrushSound) {
  showPage(5);
  engine::Node* lipstick = tool("tool5/kouhong");
  // A lipstick's tag is its number, which picks the source picture and is stored as the choice.
  ASSERT_EQ(lipstick->getTag(), 1);
  // Off the lips only: no sound, no paint.
  const engine::Size size = canvas("kouhong")->getContentSize();
  // All these points have a negative x, left of the canvas, so the stroke passes beside the lips
  // without touching them.
  stroke(lipstick, Grip::Tilted, "kouhong", {{-200, 40}, {-150, 40}, {-100, 40}, {-60, 40}});
  EXPECT_EQ(brushSounds(), 0);

  // Lipstick 3 over the left half of the lips and out past their left edge.
  engine::Node* third = tool("tool5")->getChildren()[2];
  ASSERT_EQ(third->getTag(), 3);
  const float midY = size.height * 0.5f;
  // The tip starts at x = 40 on the lips, moves left and leaves the canvas between 10 and -30.
  stroke(third, Grip::Tilted, "kouhong",
         {{40, midY}, {25, midY}, {10, midY}, {-30, midY}, {-80, midY}});
  EXPECT_EQ(data->getKouHong(), 3);
  // How often the sound plays depends on how long the tip stays on the lips, so only at least one
  // is asked for.
  EXPECT_GE(brushSounds(), 1);
  const engine::Image& painted = canvasImage("2/1/zui11.png");
  const engine::Image three = decoded("2/1/zui3.png");
  const engine::Image own = decoded("2/1/zui11.png");
  // Painting copies the source picture pixel for pixel at the same place, so x = 30, which the
  // stroke passed over, must equal lipstick 3 there. The next check makes sure that the two
  // pictures differ at this point, without which the match would prove nothing.
  EXPECT_EQ(pixelAt(painted, {30, midY}), pixelAt(three, {30, midY}));
  EXPECT_NE(pixelAt(own, {30, midY}), pixelAt(three, {30, midY}));
  // The right half was never under the tip.
  EXPECT_EQ(pixelAt(painted, {100, midY}), pixelAt(own, {100, midY}));
  // The painting shows on the lips.
  EXPECT_NE(canvas("kouhong")->getTexture(),
            engine::TextureCache::instance().addImage("2/1/zui11.png"));
}

// Both lipsticks paint on the same canvas. The strokes lie well apart, at 30 to 45 and 95 to 110,
// so the second cannot cover the first.
TEST_F(MakeUpTest, TwoLipsticksOneAfterTheOtherEachPaintTheirOwnColour) {
  showPage(5);
  engine::Node* three = tool("tool5")->getChildren()[2];
  const float midY = canvas("kouhong")->getContentSize().height * 0.5f;
  stroke(three, Grip::Tilted, "kouhong", {{30, midY}, {45, midY}});
  // Number 5 is the first one on page 6. The change of page between the strokes must leave the
  // paint alone.
  showPage(6);
  engine::Node* five = tool("tool6")->getChildren()[0];
  ASSERT_EQ(five->getTag(), 5);
  stroke(five, Grip::Tilted, "kouhong", {{95, midY}, {110, midY}});
  EXPECT_EQ(data->getKouHong(), 5);
  const engine::Image& painted = canvasImage("2/1/zui11.png");
  EXPECT_EQ(pixelAt(painted, {35, midY}), pixelAt(decoded("2/1/zui3.png"), {35, midY}));
  EXPECT_EQ(pixelAt(painted, {105, midY}), pixelAt(decoded("2/1/zui5.png"), {105, midY}));
}

// The eyelash brushes share one canvas but keep separate choices. Erasing therefore wipes the
// whole canvas while resetting one number only.
TEST_F(MakeUpTest, TheEyelashEraseClearsAllBrushesPaintButResetsOnlyItsOwnChoice) {
  showPage(3);
  tapTool("tool3/jiemao1");
  chooseItem(3);
  tapTool("tool3/jiemao2");
  chooseItem(4);
  EXPECT_EQ(data->getJieMao2(), 4);
  EXPECT_EQ(tool("tool3/jiemao2/tou")->getChildrenCount(), 1u);
  const engine::Size size = canvas("jiemao")->getContentSize();
  // The points are fractions of the canvas size, from 20 to 30 percent of the width at half
  // height, so they do not depend on the picture's exact size.
  stroke(tool("tool3/jiemao2"), Grip::Tilted, "jiemao",
         {{size.width * 0.2f, size.height * 0.5f}, {size.width * 0.3f, size.height * 0.5f}});
  const engine::Image own = decoded("2/1/jiemao0.png");
  const engine::Image& painted = canvasImage("2/1/jiemao0.png");
  // Makes sure that the stroke changed something. Otherwise the comparison after the erase would
  // also hold if nothing had been painted.
  ASSERT_NE(std::vector<uint8_t>(painted.getData(), painted.getData() + painted.getDataLen()),
            std::vector<uint8_t>(own.getData(), own.getData() + own.getDataLen()));

  chooseItem(0);  // the erase item of brush 2's list
  EXPECT_EQ(data->getJieMao2(), 1);
  EXPECT_EQ(data->getJieMao1(), 3);
  // The reference taken before the erase is still good, because the painter restores the pixels in
  // the same image.
  EXPECT_EQ(std::vector<uint8_t>(painted.getData(), painted.getData() + painted.getDataLen()),
            std::vector<uint8_t>(own.getData(), own.getData() + own.getDataLen()));
  EXPECT_EQ(canvas("jiemao")->getTexture(),
            engine::TextureCache::instance().addImage("2/1/jiemao0.png"));
}

// Eyes are not painted but swapped, so a choice shows at once, and erasing means going back to the
// default number 12 rather than wiping a canvas.
TEST_F(MakeUpTest, EyeColoursApplyAtOnceWithABurstAndTheEraseItemBringsColourTwelve) {
  tapTool("tool1/yanjing");
  chooseItem(5);
  EXPECT_EQ(data->getYanJing(), 5);
  auto* eyes = dynamic_cast<engine::Sprite*>(view->getFacePart("yanjing")->getChildren()[0]);
  EXPECT_EQ(eyes->getTexture(), engine::TextureCache::instance().addImage("2/1/yanjing5.png"));
  EXPECT_EQ(particlesInEffectLayer(), 1);
  EXPECT_EQ(game.audio().count("playEffect", "lingling.mp3"), 1);
  chooseItem(0);
  EXPECT_EQ(data->getYanJing(), 12);
  // The eyes node must still hold a single sprite after two changes, so the old one is removed
  // each time.
  EXPECT_EQ(view->getFacePart("yanjing")->getChildrenCount(), 1u);
}

TEST_F(MakeUpTest, AChosenEyelinerShowsOnTheTipAndItsToolJumpsUntilAnotherIsHandled) {
  showPage(2);
  tapTool("tool2/yanxian");
  // The choice has to arrive in three places: the saved data, the panel's tip picture and the
  // sprite on the tool.
  chooseItem(4);
  EXPECT_EQ(data->getYanXian(), 4);
  EXPECT_EQ(panel->getYanXianTou(), "2/3/YX_Y4.png");
  auto* tip = dynamic_cast<engine::Sprite*>(tool("tool2/yanxian/tou")->getChildren()[0]);
  EXPECT_EQ(tip->getTexture(), engine::TextureCache::instance().addImage("2/3/YX_Y4.png"));
  // Two seconds later the tool still has an action running, so the hop repeats until something
  // else is touched. Tapping the box is enough to stop it.
  game.advance(2);
  EXPECT_GT(tool("tool2/yanxian")->getNumberOfRunningActions(), 0u);
  tapTool("tool2/yanxianhe");
  EXPECT_EQ(tool("tool2/yanxian")->getNumberOfRunningActions(), 0u);

  // The erase item puts the first colour back on the tip and the liner's own picture back.
  tapTool("tool2/yanxian");
  chooseItem(0);
  EXPECT_EQ(data->getYanXian(), 1);
  EXPECT_EQ(panel->getYanXianTou(), "2/3/YX_Y1.png");
}

// Follows the painted canvas through a whole round: leaving stores a picture of the face, and
// coming back continues with the same paint.
TEST_F(MakeUpTest, LeavingCapturesThePaintedFaceAndTheNextVisitShowsItAndPaintsOn) {
  showPage(5);
  const float midY = canvas("kouhong")->getContentSize().height * 0.5f;
  stroke(tool("tool5")->getChildren()[1], Grip::Tilted, "kouhong", {{60, midY}, {70, midY}});
  const engine::Image own = decoded("2/1/zui11.png");
  // The colour is kept by value, since the canvas itself is used again after the scene has
  // changed.
  const engine::Color4B painted = pixelAt(canvasImage("2/1/zui11.png"), {65, midY});
  ASSERT_NE(painted, pixelAt(own, {65, midY}));
  // The face on screen: the 440 x 540 face box at the layout's 1.2, fitted into 720 x 1280.
  const float onScreen = 1.2f * 720.0f / 680.0f;
  MivoScreenManager::getInstance()->changeScene(SCENE_MAP, false);
  // The map's award popup for trophy 2 holds every touch; the loading view's switch would have
  // taken it away with the popup layer, this direct one does not.
  MivoUiLayer::getInstance()->removeAllChildren();
  // The picture is held by the game data, so it can be read after the makeup screen has gone.
  engine::RenderTexture* face = data->getSaveFace();
  ASSERT_NE(face, nullptr);
  EXPECT_NEAR(face->getContentSize().width, 440 * onScreen, 0.01f);
  EXPECT_NEAR(face->getContentSize().height, 540 * onScreen, 0.01f);

  enter();
  EXPECT_EQ(pixelAt(canvasImage("2/1/zui11.png"), {65, midY}), painted);
  // The lips show the paint, not their own picture, and a new stroke adds to it.
  engine::Texture2D* shown = canvas("kouhong")->getTexture();
  EXPECT_NE(shown, engine::TextureCache::instance().addImage("2/1/zui11.png"));
  // The new screen's sprite must use the painter's existing canvas texture, which is what lets
  // further strokes show up on it.
  EXPECT_EQ(shown, MivoDrawManager::getInstance()->getCanvasTexture("2/1/zui11.png"));
  showPage(5);
  // Sixty units from the right edge, away from the old stroke near the left, so both can be
  // checked on their own.
  const float right = canvas("kouhong")->getContentSize().width - 60;
  stroke(tool("tool5")->getChildren()[1], Grip::Tilted, "kouhong", {{right, midY}});
  EXPECT_EQ(pixelAt(canvasImage("2/1/zui11.png"), {65, midY}), painted);
  EXPECT_NE(pixelAt(canvasImage("2/1/zui11.png"), {right, midY}), pixelAt(own, {right, midY}));
}

TEST_F(MakeUpTest, StartAgainWobblesOnTheFirstTapAndGivesABareFaceOnASecondTapSoonAfter) {
  showPage(5);
  const float midY = canvas("kouhong")->getContentSize().height * 0.5f;
  stroke(tool("tool5")->getChildren()[1], Grip::Tilted, "kouhong", {{60, midY}, {70, midY}});
  // Choices other than the defaults, so that the reset to 1 and 12 at the end can be seen.
  data->setYanYing(4);
  data->setYanJing(3);
  const engine::Image own = decoded("2/1/zui11.png");
  engine::Node* button = view->getUINode()->getChildByName("chonglai");
  ASSERT_NE(button, nullptr);
  // Looks at one pixel in the middle of the stroke from 60 to 70. It reads the canvas anew on each
  // call, so the same test serves before and after the wipe.
  const auto isBare = [&] {
    return pixelAt(canvasImage("2/1/zui11.png"), {65, midY}) == pixelAt(own, {65, midY});
  };

  // Earlier actions may have clicked as well, so the three taps below are counted from here.
  const int clicksBefore = game.audio().count("playEffect", "click_btn.mp3");
  // One tap, then none within the moment: only a wobble, which settles.
  game.tap(worldCentreOf(button));
  game.advance(0.1f);
  EXPECT_NE(button->getRotation(), 0);
  // Together with the 0.1 s before, this goes past the time allowed for a second tap, so the next
  // tap counts as a first one again.
  game.advance(MakeUpView::kConfirmSeconds);
  EXPECT_EQ(button->getRotation(), 0);
  EXPECT_FALSE(isBare());
  // The next tap starts a new wobble rather than wiping.
  game.tap(worldCentreOf(button));
  // Half a second is still within that time, so the tap after it confirms and wipes the face.
  game.advance(0.5f);
  EXPECT_FALSE(isBare());
  game.tap(worldCentreOf(button));
  game.advance(0.1f);
  EXPECT_TRUE(isBare());
  // The wipe also ends the wobble, so the button stands straight without waiting for it to run
  // out.
  EXPECT_EQ(button->getRotation(), 0);
  EXPECT_EQ(canvas("kouhong")->getTexture(),
            engine::TextureCache::instance().addImage("2/1/zui11.png"));
  EXPECT_EQ(data->getYanYing(), 1);
  EXPECT_EQ(data->getYanJing(), 12);
  EXPECT_EQ(game.audio().count("playEffect", "click_btn.mp3") - clicksBefore, 3);
}

// A plain test without the fixture, since each pass needs a game of its own with a different
// window size.
TEST(MakeUpScreenTest, OnATallScreenTheFaceIsLiftedClearOfThePanel) {
  float faceY[2] = {};
  const engine::Size windows[] = {{1536, 2048}, {1080, 2340}};  // a tablet, a tall phone
  for (int i = 0; i < 2; ++i) {
    // The harness lives for one pass, so the first game is gone before the second window is set
    // up. Consent is therefore given again before each launch.
    GameHarness game({.window = windows[i]});
    engine::Settings::instance().setBool("yinsi_agree", true);
    game.launch();
    MivoScreenManager::getInstance()->changeScene(SCENE_MAKEUP, false);
    auto* view = dynamic_cast<MakeUpView*>(MivoMainLayer::getInstance()->getUINode());
    ASSERT_NE(view, nullptr);
    // The position is read in the layout's own units, which makes the two windows comparable
    // although their scales differ.
    faceY[i] = view->getUINode()->getChildByName("face")->getPositionY();
  }
  // The tablet is 1.33 times as high as it is wide and the phone 2.17 times; the face must sit
  // exactly 100 units higher on the phone.
  EXPECT_FLOAT_EQ(faceY[1] - faceY[0], 100);
}

}  // namespace
