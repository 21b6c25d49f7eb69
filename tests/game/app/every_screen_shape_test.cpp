// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/scene/label.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/services/settings.h"
#include "game/app/button_layer.h"
#include "game/app/main_layer.h"
#include "game/app/node_path.h"
#include "game/app/screen_manager.h"
#include "game/app/ui_layer.h"
#include "game/support/game_harness.h"
#include "game/support/promotion_lists.h"
#include "game/support/screen_probes.h"
#include "game/view/effect_layer.h"

namespace {

// Lays out the home screen and the map in windows of several shapes and checks that a player can
// see and press each listed button. The helpers turn node boxes into world boxes, work out which
// picture is drawn last at a point, and gather shown nodes by name. Each test builds a fresh game
// per shape, stores consent, feeds the promotion lists, switches to the screen and waits for its
// animations before measuring. One test goes further and taps the home buttons to see that the
// right thing opens.
struct Shape {
  const char* name;
  engine::Size window;
  float safeTop;
};

const Shape kShapes[] = {
    {"phone 720x1280", {720, 1280}, 0},    {"tall phone 1080x2340", {1080, 2340}, 0},
    {"tablet 1536x2048", {1536, 2048}, 0}, {"phone 1080x1920", {1080, 1920}, 0},
    {"notched 720x1280", {720, 1280}, 80},
};

GameHarness::Options optionsFor(const Shape& shape) {
  GameHarness::Options options;
  options.window = shape.window;
  if (shape.safeTop > 0) {
    // The inset is taken off the top only: 1280 points with an inset of 80 give an area from 0 to
    // 1200. Without an inset the harness keeps its default area.
    options.safeArea = {0, 0, shape.window.width, shape.window.height - shape.safeTop};
  }
  return options;
}

// A node's bounding box is in its parent's coordinates, so its corners are converted through the
// parent. All four are needed because a rotated parent turns the box: a 10 x 10 box turned by 45
// degrees needs about 14.1 x 14.1. A node without a parent is already in world coordinates.
engine::Rect worldBox(const engine::Node* node) {
  const engine::Rect box = node->getBoundingBox();
  const engine::Node* parent = node->getParent();
  if (!parent) return box;
  const engine::Vec2 corners[] = {{box.minX(), box.minY()},
                                  {box.maxX(), box.minY()},
                                  {box.minX(), box.maxY()},
                                  {box.maxX(), box.maxY()}};
  // Starting values far outside the windows used here, so the first corner replaces them.
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
  for (engine::Vec2 corner : corners) {
    const engine::Vec2 world = parent->convertToWorldSpace(corner);
    left = std::min(left, world.x);
    right = std::max(right, world.x);
    bottom = std::min(bottom, world.y);
    top = std::max(top, world.y);
  }
  return {left, bottom, right - left, top - bottom};
}

// A node shows only if it and each of its ancestors is visible with an opacity above 0, so the
// walk goes up to the root.
bool shownOnScreen(const engine::Node* node) {
  for (; node; node = node->getParent()) {
    if (!node->isVisible() || node->getOpacity() == 0) return false;
  }
  return true;
}

// The last picture or text drawn whose box holds `point`: what a finger there sees. Particles
// are passing sparkles and the effect layer only holds what flies by, so neither counts.
void topmostAt(engine::Node* node, engine::Vec2 point, engine::Node*& topmost) {
  // Returning here leaves out the whole subtree, not just this node.
  if (!node->isVisible() || node == MivoEffectLayer::getInstance()) return;
  if (dynamic_cast<engine::ParticleSystem*>(node)) return;
  const auto& children = node->getChildren();
  size_t i = 0;
  // Follows the drawing order: children with a negative z-order, then the node itself, then the
  // other children. Each hit replaces the one before, so the last drawn wins. This needs the child
  // list to be sorted by z-order.
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
    topmostAt(children[i], point, topmost);
  }
  const bool drawn = dynamic_cast<engine::Sprite*>(node) || dynamic_cast<engine::Label*>(node);
  if (drawn && node->getOpacity() > 0 && worldBox(node).containsPoint(point)) topmost = node;
  for (; i < children.size(); ++i) topmostAt(children[i], point, topmost);
}

// A node counts as within itself. Null gives false, so a button where nothing at all is drawn
// fails the reachability check.
bool isWithin(const engine::Node* node, const engine::Node* ancestor) {
  for (; node; node = node->getParent()) {
    if (node == ancestor) return true;
  }
  return false;
}

std::string describe(const engine::Node* node) {
  if (!node) return "nothing";
  std::string path;
  // Builds the path from the end to the front and stops below the root, whose name is left out.
  for (; node && node->getParent(); node = node->getParent()) {
    path = "/" + node->getName() + path;
  }
  return path;
}

// Every button must lie inside the window below the inset, and its centre must show the button
// itself (or a part of it), not something drawn over it.
void expectReachable(const std::vector<engine::Node*>& buttons, const Shape& shape) {
  engine::Scene* scene = engine::Runtime::instance().getRunningScene();
  const float top = shape.window.height - shape.safeTop;
  for (engine::Node* button : buttons) {
    SCOPED_TRACE(describe(button));
    // A failed assertion leaves only this helper: the remaining buttons go unchecked, but the
    // calling test carries on.
    ASSERT_TRUE(shownOnScreen(button));
    const engine::Rect box = worldBox(button);
    // One point of slack on each side. In the notched window the upper limit is 1280 - 80 + 1 =
    // 1201.
    EXPECT_GE(box.minX(), -1);
    EXPECT_LE(box.maxX(), shape.window.width + 1);
    EXPECT_GE(box.minY(), -1);
    EXPECT_LE(box.maxY(), top + 1);
    engine::Node* seen = nullptr;
    // Only the centre is probed, so something that overlaps just the edge of a button does not
    // fail. A label or picture inside the button counts as the button.
    topmostAt(scene, worldCentreOf(button), seen);
    EXPECT_TRUE(isWithin(seen, button)) << "covered by " << describe(seen);
  }
}

// Adds to `found` without clearing it, so several calls can fill one list. The order is that of
// the tree, not of `names`, and a name used twice is found twice.
void collectNamed(engine::Node* node, const std::vector<std::string>& names,
                  std::vector<engine::Node*>& found) {
  if (std::find(names.begin(), names.end(), node->getName()) != names.end() &&
      shownOnScreen(node)) {
    found.push_back(node);
  }
  for (engine::Node* child : node->getChildren()) collectNamed(child, names, found);
}

// On the map the sun's face shows whole and clear of the buttons, and the column's more-games
// button stands on no tree.
void expectClearOfFaceAndTrees(const Shape& shape) {
  std::vector<engine::Node*> face, trees, buttons;
  collectNamed(engine::Runtime::instance().getRunningScene(), {"taiyang_lian"}, face);
  ASSERT_EQ(face.size(), 1u);
  // The eyes and the smile lie within a fifth of the picture's side of its centre.
  const engine::Rect box = worldBox(face.front());
  // For a picture 100 wide and centred at 50 the face reaches from 30 to 70.
  const engine::Rect sun{box.midX() - 0.2f * box.size.width, box.midY() - 0.2f * box.size.height,
                         0.4f * box.size.width, 0.4f * box.size.height};
  EXPECT_GE(sun.minX(), 0) << "the sun's face is cut";
  EXPECT_LE(sun.maxX(), shape.window.width) << "the sun's face is cut";
  EXPECT_LE(sun.maxY(), shape.window.height - shape.safeTop) << "the sun's face is cut";
  // Lists the buttons of both the folded and the unfolded column. Only those showing are
  // collected, so one list serves both states.
  collectNamed(MivoButtonLayer::getInstance(),
               {"set_on", "set_off", "home", "music_on", "common", "moregames"}, buttons);
  for (engine::Node* button : buttons) {
    EXPECT_FALSE(worldBox(button).intersectsRect(sun)) << describe(button) << " on the sun's face";
  }
  std::vector<std::string> names;
  for (int i = 1; i <= 10; ++i) names.push_back("shu" + std::to_string(i));
  collectNamed(MivoMainLayer::getInstance(), names, trees);
  // Without the count, a renamed tree would drop out of the list and its check would pass
  // unnoticed.
  ASSERT_EQ(trees.size(), 10u);
  std::vector<engine::Node*> more;
  collectNamed(MivoButtonLayer::getInstance(), {"moregames"}, more);
  ASSERT_EQ(more.size(), 1u);
  for (engine::Node* tree : trees) {
    EXPECT_FALSE(worldBox(more.front()).intersectsRect(worldBox(tree))) << "on " << tree->getName();
  }
}

// Consent goes in before the launch so that the game skips the consent screen. The icons are
// delivered under the same names as the first two lists; the third list gets none.
void launchAfterConsent(GameHarness& game) {
  engine::Settings::instance().setBool("yinsi_agree", true);
  game.launch();
  loadList("http_xin_app", {"Nail Studio", "Puppy Spa"});
  loadList("http_huobao_app", {"Hair Salon Stars", "Ice Cream Truck", "Wedding Planner"});
  loadList("http_tuichu_app", {"Rock Band"});
  deliverIcons("xin_", {"Nail Studio", "Puppy Spa"});
  deliverIcons("huobao_", {"Hair Salon Stars", "Ice Cream Truck", "Wedding Planner"});
}

TEST(EveryScreenShapeTest, EveryButtonOfTheHomeScreenIsOnScreenAndUncovered) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    // Built inside the loop, so each shape gets its own game, which is gone before the next one
    // starts.
    GameHarness game(optionsFor(shape));
    launchAfterConsent(game);
    MivoScreenManager::getInstance()->changeScene(SCENE_HOME, false);
    game.advance(4);  // the button slides in, the bubbles grow and fill

    std::vector<engine::Node*> buttons;
    collectNamed(MivoMainLayer::getInstance(), {"start", "kefu", "moregames", "common"}, buttons);
    for (const char* group : {"root", "anzhuang_root"}) {
      engine::Node* parent = findNodeByPath(
          MivoMainLayer::getInstance(), std::string("*/*/root/moregames/addMoreView/*/") + group);
      ASSERT_NE(parent, nullptr) << group;
      // Added without asking whether they show, so a hidden bubble fails in expectReachable
      // instead of being passed over.
      for (engine::Node* child : parent->getChildren()) buttons.push_back(child);
    }
    engine::Node* privacy = findNodeByPath(MivoMainLayer::getInstance(), "*/*/*/yinsizhengce");
    ASSERT_NE(privacy, nullptr);
    for (engine::Node* button : privacy->getChildren()) {
      if (shownOnScreen(button)) buttons.push_back(button);
    }
    // Four buttons found by name, three bubbles, three install buttons and one shown privacy
    // button make 11.
    ASSERT_EQ(buttons.size(), 11u) << "start, customer service, more games, rate us, privacy and "
                                      "three bubbles with their install buttons";
    expectReachable(buttons, shape);

    // Under a notch the customer-service button moves down, and still stays off the title.
    std::vector<engine::Node*> corner;
    collectNamed(MivoMainLayer::getInstance(), {"kefu", "title"}, corner);
    ASSERT_EQ(corner.size(), 2u);
    // The two may come in either order, which does not matter for an overlap test.
    EXPECT_FALSE(worldBox(corner[0]).intersectsRect(worldBox(corner[1])));
  }
}

// A tap on the centre of each home button does what the button shows, at every shape.
TEST(EveryScreenShapeTest, ATapOnEachHomeButtonOpensWhatItShows) {
  struct Press {
    const char* button;  // a path below the main layer
    std::function<bool(GameHarness&)> opened;
  };
  // Captured by reference and set just before each tap, so the customer-service check compares
  // with the count of the current game.
  size_t uiBefore = 0;
  const auto uiChildren = [] { return MivoUiLayer::getInstance()->getChildrenCount(); };
  const Press presses[] = {
      {"*/*/start", [](GameHarness&) { return currentScene() == SCENE_MAP; }},
      {"*/*/*/kefu", [&](GameHarness&) { return uiChildren() == uiBefore + 1; }},
      {"*/*/root/moregames", [](GameHarness& g) { return g.find("app_view") != nullptr; }},
      {"*/*/root/moregames/addMoreView/*/root/*",
       [](GameHarness& g) { return openedLinks(g).size() == 1; }},
      {"*/*/root/moregames/addMoreView/*/anzhuang_root/anzhuang3",
       [](GameHarness& g) { return openedLinks(g).size() == 1; }},
      {"*/*/*/common", [](GameHarness& g) { return g.shell().count("onCommon") == 1; }},
      {"*/*/*/yinsizhengce/*",
       [](GameHarness&) {
         return engine::Runtime::instance().getRunningScene()->getChildrenCount() > 5 + 3;
       }},
  };
  for (const Shape& shape : kShapes) {
    for (const Press& press : presses) {
      SCOPED_TRACE(std::string(shape.name) + ": " + press.button);
      // A new game for each pair of shape and button, so what one tap opens cannot cover or change
      // the next.
      GameHarness game(optionsFor(shape));
      launchAfterConsent(game);
      MivoScreenManager::getInstance()->changeScene(SCENE_HOME, false);
      game.advance(4);
      engine::Scene* scene = engine::Runtime::instance().getRunningScene();
      const size_t before = scene->getChildrenCount();
      // A path ending in "/*" means the first child of the node there that shows.
      std::string path = press.button;
      const bool anyShown = path.size() > 2 && path.substr(path.size() - 2) == "/*";
      if (anyShown) path.resize(path.size() - 2);
      engine::Node* button = findNodeByPath(MivoMainLayer::getInstance(), path);
      if (button && anyShown) {
        engine::Node* parent = button;
        button = nullptr;
        for (engine::Node* child : parent->getChildren()) {
          // Once a child is found, the later ones are passed over.
          if (!button && shownOnScreen(child)) button = child;
        }
      }
      ASSERT_NE(button, nullptr);
      ASSERT_TRUE(shownOnScreen(button));
      uiBefore = uiChildren();
      game.tap(worldCentreOf(button));
      game.advance(0.6f);
      EXPECT_TRUE(press.opened(game))
          << "scene children " << before << " -> " << scene->getChildrenCount();
    }
  }
}

TEST(EveryScreenShapeTest, EveryButtonOfTheMapIsOnScreenAndUncoveredFoldedAndUnfolded) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    GameHarness game(optionsFor(shape));
    launchAfterConsent(game);
    MivoScreenManager::getInstance()->changeScene(SCENE_MAP, false);
    game.advance(1);

    std::vector<engine::Node*> buttons;
    collectNamed(MivoMainLayer::getInstance(),
                 {"step1", "step2", "step3", "step4", "step5", "step6"}, buttons);
    collectNamed(MivoButtonLayer::getInstance(), {"set_on", "moregames"}, buttons);
    // Six steps plus the settings and more-games buttons. The count also catches a button that is
    // hidden and therefore not collected.
    ASSERT_EQ(buttons.size(), 8u);
    expectReachable(buttons, shape);
    expectClearOfFaceAndTrees(shape);

    game.tapNode("MivoButtonLayer/button_menu/set_on");
    game.advance(0.6f);
    // collectNamed only adds, so the folded set, with a settings button that no longer shows, has
    // to go first.
    buttons.clear();
    collectNamed(MivoMainLayer::getInstance(),
                 {"step1", "step2", "step3", "step4", "step5", "step6"}, buttons);
    collectNamed(MivoButtonLayer::getInstance(),
                 {"set_off", "home", "music_on", "common", "moregames"}, buttons);
    // Six steps plus five column buttons. The camera and map buttons are not listed because the
    // map screen hides them.
    ASSERT_EQ(buttons.size(), 11u);
    expectReachable(buttons, shape);
    expectClearOfFaceAndTrees(shape);
  }
}

}  // namespace
