// SPDX-License-Identifier: MIT
#include "game/steps/show/show_view.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/render/image.h"
#include "engine/scene/render_texture.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/settings.h"
#include "game/app/bg_layer.h"
#include "game/app/main_layer.h"
#include "game/app/ui_layer.h"
#include "game/promotion/you_may_like_view.h"
#include "game/state/game_data.h"
#include "game/support/game_harness.h"
#include "game/support/screen_probes.h"
#include "game/view/effect_layer.h"

namespace {

const char* const kMicrophoneSlots[] = {"huatongba", "huatongtou", "huatongwei"};
const char* const kGuitarSlots[] = {"qinbeidaihou", "qinbeidai", "qinti",
                                    "qinbing",      "qintou",    "jitaPar"};

class ShowViewTest : public GameTest {
 protected:
  void SetUp() override {
    engine::Settings::instance().setBool("yinsi_agree", true);
    engine::Settings::instance().setBool("has_pingfen", true);
    game.launch();
  }
  void showStage() {
    MivoScreenManager::getInstance()->changeScene(SCENE_SHOW, false);
    show = dynamic_cast<ShowView*>(MivoMainLayer::getInstance()->getUINode());
    ASSERT_NE(show, nullptr);
    game.advance(1.0f / 60);
  }
  engine::Node* girl() const { return show->getUINode()->getChildByName("girl"); }
  engine::Node* slot(const std::string& name) const { return girl()->getChildByName(name); }
  // A point on the singer's body: the middle of her torso.
  engine::Vec2 onTheSinger() const {
    const engine::Size box = girl()->getContentSize();
    return girl()->convertToWorldSpace({box.width * 0.5f, box.height * 0.55f});
  }
  int youMayLikePanels() const {
    int panels = 0;
    for (engine::Node* child : MivoUiLayer::getInstance()->getChildren()) {
      panels += dynamic_cast<CaiNiXiHuanView*>(child) != nullptr;
    }
    return panels;
  }

  ShowView* show = nullptr;
};

TEST_F(ShowViewTest, TheStageIsBuiltWithTheCrowdInFrontAndTheCheer) {
  game.audio().clearCalls();
  showStage();
  EXPECT_EQ(show->getUIBgNode()->getParent(), MivoBgLayer::getInstance());
  ASSERT_EQ(show->getChildrenCount(), 2u) << "the stage, then its front above it";
  EXPECT_EQ(show->getChildren()[0], show->getUINode());
  EXPECT_EQ(game.audio().count("playEffect", "hecai.mp3"), 1);
  EXPECT_TRUE(MivoEffectLayer::getInstance()->getIsScreenStar());
}

// The you-may-like panel pauses the show while it is open; closing it lets the show go on.
TEST_F(ShowViewTest, SparklesBurstAtOnceThenEveryThreeSecondsOfShowAroundThePanel) {
  showStage();
  EXPECT_EQ(particlesInEffectLayer(), 1) << "the first burst at once";
  EXPECT_EQ(youMayLikePanels(), 0);
  game.advance(1.25f);
  EXPECT_EQ(youMayLikePanels(), 0);
  game.advance(0.1f);
  ASSERT_EQ(youMayLikePanels(), 1);
  game.advance(5.0f);
  EXPECT_EQ(particlesInEffectLayer(), 1) << "paused under the panel";
  game.tapNode("MivoUiLayer/cai_view/*/bg/btn_close");
  game.advance(0.5f);
  EXPECT_EQ(youMayLikePanels(), 0);
  game.advance(1.5f);  // 1.32 s of show before the panel, about 1.5 s after it
  EXPECT_EQ(particlesInEffectLayer(), 1);
  game.advance(0.25f);
  EXPECT_EQ(particlesInEffectLayer(), 2);
  game.advance(3.0f);
  EXPECT_EQ(particlesInEffectLayer(), 3);
  EXPECT_EQ(youMayLikePanels(), 0) << "once a visit";
  const engine::Size win = engine::Runtime::instance().getWinSize();
  for (engine::Node* child : MivoEffectLayer::getInstance()->getChildren()) {
    const engine::Vec2 at = child->getParent()->convertToWorldSpace(child->getPosition());
    EXPECT_GE(at.x, 0);
    EXPECT_LT(at.x, win.width);
    EXPECT_GE(at.y, 0);
    EXPECT_LT(at.y, win.height);
  }
}

// A touch on the singer moves her with the finger; one that ends within 10 units of where it
// began on both axes also turns her round.
TEST_F(ShowViewTest, ATapOfAtMostTenUnitsTurnsTheSingerALongerMoveOnlyMovesHer) {
  struct Case {
    float dx, dy;
    bool turns;
  };
  const Case cases[] = {{0, 0, true},   {10, 10, true},  {-10, 10, true}, {10.9f, 0, true},
                        {11, 0, false}, {0, -11, false}, {60, 40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    showStage();
    const float facing = girl()->getScaleX();
    const engine::Vec2 before = girl()->getParent()->convertToWorldSpace(girl()->getPosition());
    const engine::Vec2 from = onTheSinger();
    game.drag(from, from + engine::Vec2(c.dx, c.dy), 0.1f, 4);
    EXPECT_EQ(girl()->getScaleX(), c.turns ? -facing : facing);
    const engine::Vec2 after = girl()->getParent()->convertToWorldSpace(girl()->getPosition());
    EXPECT_NEAR(after.x - before.x, c.dx, 0.01f);
    EXPECT_NEAR(after.y - before.y, c.dy, 0.01f);
  }
}

TEST_F(ShowViewTest, TwoTapsTurnHerBackAndATouchBesideHerDoesNothing) {
  showStage();
  const float facing = girl()->getScaleX();
  game.tap(onTheSinger());
  game.tap(onTheSinger());
  EXPECT_EQ(girl()->getScaleX(), facing);

  const engine::Vec2 position = girl()->getPosition();
  const engine::Vec2 beside(2, engine::Runtime::instance().getWinSize().height * 0.5f);
  game.drag(beside, beside + engine::Vec2(80, 0), 0.1f, 4);
  game.tap(beside);
  EXPECT_EQ(girl()->getPosition(), position);
  EXPECT_EQ(girl()->getScaleX(), facing);
}

TEST_F(ShowViewTest, InstrumentsShowOnlyWhenTheirStepsAreOpen) {
  struct Case {
    bool guitarOpen, microphoneOpen;
  };
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(testing::Message() << c.guitarOpen << " " << c.microphoneOpen);
    MivoData* data = MivoData::getInstance();
    data->setMapStep4(c.guitarOpen);
    data->setMapStep5(c.microphoneOpen);
    showStage();
    for (const char* name : kMicrophoneSlots) {
      EXPECT_EQ(slot(name)->isVisible(), c.microphoneOpen) << name;
      EXPECT_EQ(slot(name)->getChildrenCount(), 1u) << name << " filled all the same";
    }
    for (const char* name : kGuitarSlots) {
      EXPECT_EQ(slot(name)->isVisible(), c.guitarOpen) << name;
    }
  }
}

TEST_F(ShowViewTest, TheCapturedFaceReplacesTheLayoutsFaceAndWithoutOneTheLayoutsStays) {
  MivoData* data = MivoData::getInstance();
  ASSERT_EQ(data->getSaveFace(), nullptr);
  showStage();
  engine::Node* face = slot("face");
  ASSERT_GE(face->getChildrenCount(), 1u) << "the layout's own face";
  engine::Node* layoutFace = face->getChildren()[0];
  EXPECT_EQ(dynamic_cast<engine::RenderTexture*>(layoutFace), nullptr);

  engine::RenderTexture* capture = engine::RenderTexture::create(44, 54);
  data->setSaveFace(capture);
  engine::LogCapture logs;
  showStage();
  ASSERT_EQ(slot("face")->getChildrenCount(), 1u);
  EXPECT_EQ(slot("face")->getChildren()[0], capture);
  EXPECT_EQ(logs.count("has no parent"), 0) << "a capture no screen holds is simply added";
  data->setSaveFace(nullptr);
}

TEST_F(ShowViewTest, TheSingerWearsTheChosenItems) {
  MivoData* data = MivoData::getInstance();
  data->setTouFa(4);
  data->setShangYi(0);
  data->setXiaYi(0);
  data->setLianYiQun(3);
  data->setXieZi(7);
  data->setTouShi(2);
  data->setErHuan(0);
  showStage();
  for (const char* name :
       {"toufa", "toufa_hou", "lianyiqun", "lianyiqun_hou", "xiezi", "xiezi_hou", "toushi"}) {
    EXPECT_EQ(slot(name)->getChildrenCount(), 1u) << name;
  }
  for (const char* name : {"shangyi", "xiayi", "erhuan", "xianglian"}) {
    EXPECT_EQ(slot(name)->getChildrenCount(), 0u) << name;
  }
}

}  // namespace
