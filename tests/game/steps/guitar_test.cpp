/*
 * Drags the knife along the dots of the cutting line and reads the strip's counter to see that
 * dots count only in their order. The fixture launches the game with consent given, opens the
 * guitar scene and keeps its two views; the helpers look nodes up by path and wait for the dragged
 * copy to fly home. One test aims the knife's tip at the dots, the other puts the finger itself on
 * them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/runtime.h"
#include "engine/scene/sprite.h"
#include "engine/services/settings.h"
#include "game/app/main_layer.h"
#include "game/app/node_path.h"
#include "game/app/screen_manager.h"
#include "game/state/game_data.h"
#include "game/steps/guitar/make_guitar_tool_view.h"
#include "game/steps/guitar/make_guitar_view.h"
#include "game/support/game_harness.h"
#include "game/view/effect_layer.h"

namespace {

class GuitarTest : public GameTest {
 protected:
  void SetUp() override {
    engine::Settings::instance().setBool("yinsi_agree", true);
    game.launch();
    open();
  }
  // Has to run before any helper, since part() and tool() read the pointers it sets.
  void open() {
    MivoScreenManager::getInstance()->changeScene(SCENE_GUITAR, false);
    view = dynamic_cast<MakeGuitarView*>(MivoMainLayer::getInstance()->getUINode());
    ASSERT_NE(view, nullptr);
    strip = view->getToolView();
    game.advance(1.0f / 60);
  }
  engine::Node* part(const std::string& path) const {
    return findNodeByPath(view->getUINode(), path);
  }
  engine::Node* tool(const std::string& name) const {
    return findNodeByPath(strip->getUINode(), "tool/*/" + name);
  }
  static engine::Vec2 at(const engine::Node* node) { return worldCentreOf(node); }
  // Drags the tool to `to` and lets the copy fly home.
  void dragTool(const std::string& name, engine::Vec2 to) {
    game.drag(at(tool(name)), to);
    game.advance(0.6f);
  }
  // Where the finger goes for the knife's tip (the copy's lower left corner) to be at `tip`.
  static engine::Vec2 knifeOver(engine::Vec2 tip) {
    // The offset is in layout units, so it takes the same scale as the screen.
    const float s = MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024);
    return tip + engine::Vec2(43, 43) * s;
  }

  MakeGuitarView* view = nullptr;
  MakeGuitarToolView* strip = nullptr;
};

// The counter starts at 1, so dot 2 is refused at first. Dot 1 then raises it to 2, and dot 2 is
// accepted and makes it 3.
TEST_F(GuitarTest, DotsAreReachedOnlyInOrderAndProgressOutlastsADrag) {
  dragTool("dao", knifeOver(at(part("tixingxian/dian@2"))));
  EXPECT_EQ(strip->getCutCount(), 1);
  dragTool("dao", knifeOver(at(part("tixingxian/dian@1"))));
  EXPECT_EQ(strip->getCutCount(), 2);
  dragTool("dao", knifeOver(at(part("tixingxian/dian@2"))));
  EXPECT_EQ(strip->getCutCount(), 3);
}

}  // namespace
namespace {
TEST_F(GuitarTest, Debug) {
  game.advance(1.0f);
  dragTool("dao", at(part("tixingxian/dian@2")));
  EXPECT_EQ(strip->getCutCount(), 1);
  dragTool("dao", at(part("tixingxian/dian@1")));
  EXPECT_EQ(strip->getCutCount(), 2);
  dragTool("dao", at(part("tixingxian/dian@2")));
  EXPECT_EQ(strip->getCutCount(), 3);
  engine::Node* d = part("tixingxian/dian@2");
  printf("scale %f pos %f %f world %f %f\n", d->getScale(), d->getPositionX(), d->getPositionY(),
         at(d).x, at(d).y);
}
}  // namespace
