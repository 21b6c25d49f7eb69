// SPDX-License-Identifier: MIT
#include "engine/scene/menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/image.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/support/engine_fixture.h"

namespace engine {
namespace {

// A menu at (100, 100) with two 40 x 40 items: "left" centred at (0, 0) of the menu and
// "right" at (60, 0); a third, "cover", lies over "left" and is drawn on top of it.
class MenuTest : public testing::EngineTest {
 protected:
  // In world coordinates "left" covers x 80 to 120, "right" 140 to 180 and "cover" 90 to 130, all
  // over y 80 to 120. "cover" is added last so that it lies on top, and it starts hidden so that
  // tests not about overlap reach "left".
  void SetUp() override {
    EngineTest::SetUp();
    menu = Menu::create();
    menu->setPosition(100, 100);
    left = addItem("left", Vec2(0, 0));
    right = addItem("right", Vec2(60, 0));
    cover = addItem("cover", Vec2(10, 0));
    cover->setVisible(false);
    scene->addChild(menu);
  }
  MenuItem* addItem(const std::string& name, Vec2 at) {
    // The callback captures the fixture and records its sender, so taps holds both which items
    // fired and in what order.
    MenuItem* item = MenuItem::create([this](MenuItem* sender) { taps.push_back(sender); });
    item->setName(name);
    item->setContentSize(Size(40, 40));
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    item->setPosition(at);
    menu->addChild(item);
    return item;
  }
  // A tap is a drag of no length, so it still sends a move between the press and the lift.
  void tap(Vec2 at) { drag(at, at); }
  void drag(Vec2 from, Vec2 to) {
    EventDispatcher& input = Runtime::instance().getEventDispatcher();
    input.dispatchTouchBegan(1, from);
    input.dispatchTouchMoved(1, to);
    input.dispatchTouchEnded(1, to);
  }

  // These are plain pointers that own nothing; the scene holds the menu and the menu holds its
  // items for the length of a test.
  Menu* menu = nullptr;
  MenuItem* left = nullptr;
  MenuItem* right = nullptr;
  MenuItem* cover = nullptr;
  std::vector<MenuItem*> taps;
};

TEST_F(MenuTest, ATapRunsTheCallbackWithTheItemAsSender) {
  tap(Vec2(95, 110));
  tap(Vec2(175, 85));
  // x 130 lies in the gap from 120 to 140, so this tap must add nothing to the list.
  tap(Vec2(130, 100));  // between the two items
  EXPECT_EQ(taps, (std::vector<MenuItem*>{left, right}));
}

TEST_F(MenuTest, HiddenItemsAreNeverHit) {
  tap(Vec2(115, 100));  // on "left" and on the hidden "cover" drawn above it
  EXPECT_EQ(taps, (std::vector<MenuItem*>{left}));
  cover->setVisible(true);
  tap(Vec2(115, 100));
  EXPECT_EQ(taps.back(), cover) << "the topmost visible item wins";
  taps.clear();
  for (MenuItem* item : {left, cover}) item->setVisible(false);
  // x 95 lies within both "left" and "cover", so hiding just one of them would still let this tap
  // through.
  tap(Vec2(95, 100));
  left->setVisible(true);
  right->setEnabled(false);
  tap(Vec2(160, 100));
  EXPECT_TRUE(taps.empty()) << "hidden or disabled items take nothing";
}

TEST_F(MenuTest, NothingIsHitWhileTheMenuOrAnAncestorIsHiddenOrDisabled) {
  menu->setVisible(false);
  tap(Vec2(100, 100));
  menu->setVisible(true);
  scene->setVisible(false);
  tap(Vec2(100, 100));
  scene->setVisible(true);
  menu->setEnabled(false);
  tap(Vec2(100, 100));
  EXPECT_TRUE(taps.empty());
  menu->setEnabled(true);
  // The same point now gives one tap, which shows that the earlier silence came from the hidden or
  // disabled nodes and not from a missed position.
  tap(Vec2(100, 100));
  EXPECT_EQ(taps.size(), 1u);
}

// Selection follows the finger from item to item, and the callback belongs to the item under it at
// the lift, not to the one first pressed.
TEST_F(MenuTest, TheItemUnderTheFingerWhenItLiftsIsTapped) {
  EventDispatcher& input = Runtime::instance().getEventDispatcher();
  input.dispatchTouchBegan(1, Vec2(100, 100));
  EXPECT_TRUE(left->isSelected());
  input.dispatchTouchMoved(1, Vec2(160, 100));
  EXPECT_FALSE(left->isSelected());
  EXPECT_TRUE(right->isSelected());
  input.dispatchTouchEnded(1, Vec2(160, 100));
  EXPECT_FALSE(right->isSelected());
  drag(Vec2(100, 100), Vec2(130, 100));  // lifted between the items
  // An item hidden while the finger is on it is not tapped.
  input.dispatchTouchBegan(1, Vec2(100, 100));
  left->setVisible(false);
  input.dispatchTouchEnded(1, Vec2(100, 100));
  // The single entry comes from the first gesture; the lift in the gap and the lift over the newly
  // hidden item add none.
  EXPECT_EQ(taps, (std::vector<MenuItem*>{right}));
}

TEST_F(MenuTest, ScaledItemsAreHitWhereTheyAreDrawn) {
  right->setScale(2);  // 80 x 80 around (160, 100)
  // The doubled item covers x 120 to 200 and y 60 to 140. This point is outside its unscaled 140
  // to 180 by 80 to 120, so a test that ignored the scale would miss it.
  tap(Vec2(195, 135));
  EXPECT_EQ(taps, (std::vector<MenuItem*>{right}));
}

class MenuItemImageTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first because the tests use its scene. The folder may remain from
    // an earlier run, which create_directories accepts.
    EngineTest::SetUp();
    folder = std::filesystem::path(ENCORE_BINARY_DIR) / "menu_item_image_test";
    std::filesystem::create_directories(folder);
  }
  std::string picture(const std::string& name, int width, int height) {
    std::string path = (folder / name).string();
    Image image(width, height);
    // EXPECT is used because a fatal ASSERT needs a function that returns void, and this one
    // returns the path.
    EXPECT_TRUE(image.saveToPNG(path));
    return path;
  }
  std::filesystem::path folder;
};

TEST_F(MenuItemImageTest, ShowsTheNormalPressedAndDisabledPictures) {
  std::vector<MenuItem*> taps;
  MenuItemImage* item =
      MenuItemImage::create(picture("n.png", 30, 20), picture("p.png", 30, 20),
                            picture("d.png", 30, 20), [&](MenuItem* s) { taps.push_back(s); });
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getContentSize(), Size(30, 20));
  // Reads visibility afresh on each call, in the order normal, pressed, disabled; exactly one
  // entry should be true in each state checked below.
  auto shown = [&] {
    std::vector<bool> v;
    for (Sprite* s : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()}) {
      v.push_back(s->isVisible());
    }
    return v;
  };
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  Menu* menu = Menu::createWithItems({item});
  item->setPosition(50, 50);
  scene->addChild(menu);
  EventDispatcher& input = Runtime::instance().getEventDispatcher();
  input.dispatchTouchBegan(1, Vec2(50, 50));
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
  input.dispatchTouchEnded(1, Vec2(50, 50));
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(taps, (std::vector<MenuItem*>{item}));
  item->setEnabled(false);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
  input.dispatchTouchBegan(1, Vec2(50, 50));
  input.dispatchTouchEnded(1, Vec2(50, 50));
  // The count stays at the one tap made while the item was enabled, so pressing the disabled item
  // ran no callback.
  EXPECT_EQ(taps.size(), 1u);
}

TEST_F(MenuItemImageTest, MissingPressedAndDisabledPicturesFallBackToTheNormalOne) {
  // The empty string and the null pointer are two ways to leave a picture out, and both must lead
  // to the normal one.
  MenuItemImage* item = MenuItemImage::create(picture("only.png", 12, 14), "", nullptr);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getContentSize(), Size(12, 14));
  // Calling selected() directly, without a menu or touch, tests the choice of picture on its own.
  item->selected();
  EXPECT_TRUE(item->getNormalImage()->isVisible());
  item->unselected();
  item->setEnabled(false);
  EXPECT_TRUE(item->getNormalImage()->isVisible());
}

}  // namespace
}  // namespace engine
