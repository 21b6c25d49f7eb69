// SPDX-License-Identifier: MIT
#include "game/view/effect_layer.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/file_utils.h"
#include "game/support/game_harness.h"
#include "game/view/base_view.h"
#include "game/view/sound_manager.h"
#include "game/view/ui_view.h"

namespace {

// A view that counts the touches it is offered and claims them.
template <class Base>
class CountingView : public Base {
 public:
  // Works for screen views and popup bases alike, so one class can stand on both sides of the
  // effect layer.
  static CountingView* create() { return createView<CountingView>(); }
  bool onTouchBegan(engine::Touch*, engine::Event*) override {
    ++began;
    return true;
  }
  int began = 0;
};

// Tests the shared effect layer inside a scene of its own. Bare picture and sound names resolve
// through the search paths added in SetUp(), and the layer has to be in the running scene before
// its effects can be timed.
class EffectLayerTest : public GameTest {
 protected:
  void SetUp() override {
    // The effects name their files without a folder, so these paths must be known before the first
    // one is loaded.
    for (const char* path : {"common", "sound", "particle"}) {
      engine::FileUtils::instance().addSearchPath(path);
    }
    scene = game.runEmptyScene();
    scene->addChild(layer);
  }

  // Sprites do not tell their file name, so the texture is compared with that of a sprite newly
  // made from the file. This relies on both sharing one texture object for the same file.
  int childrenNamed(const std::string& texture) const {
    int n = 0;
    for (engine::Node* child : layer->getChildren()) {
      auto* sprite = dynamic_cast<engine::Sprite*>(child);
      // Children that are not sprites count as 0. The check for a texture keeps two missing ones
      // from passing as equal.
      n += sprite && sprite->getTexture() &&
           sprite->getTexture() == engine::Sprite::create(texture)->getTexture();
    }
    return n;
  }

  // A node at world point `at`, inside a moved and scaled parent.
  engine::Node* nodeAt(engine::Vec2 at) {
    engine::Node* parent = engine::Node::create();
    parent->setPosition(50, 50);
    parent->setScale(2);
    scene->addChild(parent);
    engine::Node* node = engine::Node::create();
    // Undoes the parent's transform: world (120, 480) becomes local (35, 215), since 50 + 35 * 2 =
    // 120 and 50 + 215 * 2 = 480. An effect placed by the local position would land visibly wrong.
    node->setPosition((at.x - 50) / 2, (at.y - 50) / 2);
    parent->addChild(node);
    return node;
  }

  engine::Scene* scene = nullptr;
  // Fetched after the GameTest base has been built and before SetUp() puts it into the scene.
  MivoEffectLayer* layer = MivoEffectLayer::getInstance();
};

TEST_F(EffectLayerTest, SwallowsNewTouchesExactlyWhileAnItemIsDragged) {
  auto* screen = CountingView<MivoBaseView>::create();
  // Order -1 puts the screen below the effect layer, so a touch reaches it only when the layer
  // lets it pass. The first tap shows that the layer does so while nothing is dragged.
  scene->addChild(screen, -1);
  game.tap({300, 300});
  EXPECT_EQ(screen->began, 1);

  engine::Node* dragged = engine::Node::create();
  // The child's name is what marks a drag; no other call tells the layer about it.
  dragged->setName("drop_view");
  layer->addChild(dragged);
  game.tap({300, 300});
  EXPECT_EQ(screen->began, 1);

  // A popup still comes first.
  auto* popup = CountingView<MivoUIView>::create();
  // The dragged item is still there, so this shows that a popup is asked before the swallowing
  // layer.
  scene->addChild(popup);
  game.tap({300, 300});
  EXPECT_EQ(popup->began, 1);
  popup->removeFromParent();

  // Removing the item is enough to end the swallowing, with nothing to switch back.
  dragged->removeFromParent();
  game.tap({300, 300});
  EXPECT_EQ(screen->began, 2);
}

TEST_F(EffectLayerTest, StarsAppearFiftyASecondAndEachLivesAboutASecond) {
  layer->setIsScreenStar(true);
  game.advance(1.05f);
  // Fifty new stars a second, each living about a second, settle at around fifty at a time.
  EXPECT_EQ(childrenNamed("xingxing.png"), 50);
  const engine::Size win = engine::Runtime::instance().getWinSize();
  // The design height over 1024 gives 1.25, so no star may be larger than 1.25 * 0.9 = 1.125. The
  // small extra below allows for float rounding.
  const float bigScale = 1280.0f / 1024;
  int invisible = 0;
  for (engine::Node* star : layer->getChildren()) {
    // Positions run from 0 up to, but not including, the window size.
    EXPECT_GE(star->getPositionX(), 0);
    EXPECT_LT(star->getPositionX(), win.width);
    EXPECT_GE(star->getPositionY(), 0);
    EXPECT_LT(star->getPositionY(), win.height);
    EXPECT_LE(star->getScale(), bigScale * 0.9f + 1e-4f);
    invisible += star->getScale() == 0;
  }
  EXPECT_GT(invisible, 0) << "with fifty stars some aim at scale 0";

  // Switching off stops new stars but does not remove those on screen; they run out by themselves
  // within 1.2 s.
  layer->setIsScreenStar(false);
  game.advance(1.2f);
  EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(EffectLayerTest, ParticleSitsAtTheWorldPointScaledWithItsSoundWhileSoundIsOn) {
  struct Case {
    PARTICLE_SOUND_STYPE sound;
    bool soundOn;
    const char* expected;
  };
  // A null `expected` means silence, which has three causes here: sound switched off, no sound
  // asked for, and the value 1, for which nothing is played.
  const Case cases[] = {
      {PARTICLE_SOUND_LINGLING, true, "lingling.mp3"},
      {PARTICLE_SOUND_FANGWUTI, true, "fangwuti.mp3"},
      {PARTICLE_SOUND_LINGLING, false, nullptr},
      {PARTICLE_SOUND_NONE, true, nullptr},
      {static_cast<PARTICLE_SOUND_STYPE>(1), true, nullptr},
  };
  MivoSoundManager* sound = MivoSoundManager::getInstance();
  for (const Case& c : cases) {
    // Clears the calls of the previous case, so a count of 1 can come from this burst alone.
    game.audio().clearCalls();
    // Has to come before addParticle(), because the switch is consulted when the burst is added.
    c.soundOn ? sound->onPlaySound() : sound->onStopSound();
    layer->addParticle("xiaoxing.plist", nodeAt({120, 480}), c.sound);
    // Earlier bursts are still in the layer, so the new one is taken from the end of the list.
    auto* particle = dynamic_cast<engine::ParticleSystem*>(layer->getChildren().back());
    ASSERT_NE(particle, nullptr);
    EXPECT_FLOAT_EQ(particle->getPositionX(), 120);
    EXPECT_FLOAT_EQ(particle->getPositionY(), 480);
    EXPECT_FLOAT_EQ(particle->getScale(), 720.0f / 680);
    EXPECT_EQ(game.audio().count("playEffect"), c.expected ? 1 : 0);
    // Silent cases have no name to compare with, so the last call is looked at only when a sound
    // is due.
    if (c.expected) {
      EXPECT_EQ(game.audio().calls().back().file, c.expected);
    }
  }
  // A finished burst stays until the layer is cleared.
  const size_t bursts = layer->getChildrenCount();
  // Ten seconds pass without the number of children changing, so users of the layer have to clear
  // the bursts themselves.
  game.advance(10);
  EXPECT_EQ(layer->getChildrenCount(), bursts);
}

TEST_F(EffectLayerTest, TapHandIsReplacedMirroredOnRequestAndTaps) {
  layer->addClickHead(nodeAt({200, 300}), 6);
  // Added while the first hand is still there: one hand must remain, at the new place.
  layer->addClickHead(nodeAt({400, 500}), kHeadMirrored);
  EXPECT_EQ(childrenNamed("head3.png"), 1);
  engine::Sprite* hand = layer->getClickHead();
  ASSERT_NE(hand, nullptr);
  EXPECT_FLOAT_EQ(hand->getPositionX(), 400);
  EXPECT_FLOAT_EQ(hand->getPositionY(), 500);
  // Mirroring turns the sign of the x scale alone; the size stays 720 / 680, about 1.06, on both
  // axes.
  EXPECT_FLOAT_EQ(hand->getScaleX(), -720.0f / 680);
  EXPECT_FLOAT_EQ(hand->getScaleY(), 720.0f / 680);
  EXPECT_EQ(hand->getAnchorPoint(), (engine::Vec2{0.25f, 0.7f}));

  auto* head3 = engine::Sprite::create("head3.png")->getTexture();
  auto* head4 = engine::Sprite::create("head4.png")->getTexture();
  // The samples fall at 0.15, 0.45 and 0.75 s and expect the first picture, the second, then the
  // first again, so the tapping repeats.
  game.advance(0.15f);
  EXPECT_EQ(hand->getTexture(), head3);
  game.advance(0.3f);
  EXPECT_EQ(hand->getTexture(), head4);
  game.advance(0.3f);
  EXPECT_EQ(hand->getTexture(), head3);

  layer->removeClickHead();
  EXPECT_EQ(layer->getClickHead(), nullptr);
  EXPECT_EQ(layer->getChildrenCount(), 0u);
  // A second removal with no hand left must do nothing.
  layer->removeClickHead();
}

TEST_F(EffectLayerTest, SlideHandFormsRunFromTheirStartToTheirEndOverAndOver) {
  engine::Node* a = nodeAt({100, 200});
  engine::Node* b = nodeAt({500, 700});
  // The forms of addMoveHead() take different arguments, so each case wraps its call in a function
  // and states the path expected from it.
  struct Case {
    std::function<void()> add;
    engine::Vec2 from, to;
  };
  const Case cases[] = {
      {[&] {
         layer->addMoveHead(engine::Vec2{10, 20}, engine::Vec2{30, 40});
       },
       {10, 20},
       {30, 40}},
      {[&] {
         layer->addMoveHead(a, engine::Vec2{30, 40});
       },
       {100, 200},
       {30, 40}},
      {[&] { layer->addMoveHead(a, b); }, {100, 200}, {500, 700}},
      // A third of the 720-point width to the right.
      {[&] { layer->addMoveHead(a); }, {100, 200}, {340, 200}},
  };
  // No case removes its hand, so finding a single one each time shows that a new slide replaces
  // the old.
  for (const Case& c : cases) {
    c.add();
    EXPECT_EQ(childrenNamed("head2.png"), 1);
    engine::Sprite* hand = layer->getMoveHead();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getPosition(), c.from);
    EXPECT_EQ(hand->getRotation(), 180);
    EXPECT_EQ(hand->getAnchorPoint(), (engine::Vec2{0.35f, 0}));
    // The slide takes one second. Just 0.01 s later the hand is back within half a point of its
    // start, so it jumps back and does not slide back.
    game.advance(1.0f);
    EXPECT_NEAR(hand->getPositionX(), c.to.x, 0.01f);
    EXPECT_NEAR(hand->getPositionY(), c.to.y, 0.01f);
    game.advance(0.01f);
    EXPECT_NEAR(hand->getPositionX(), c.from.x, 0.5f);
    EXPECT_NEAR(hand->getPositionY(), c.from.y, 0.5f);
  }
  layer->removeMoveHead();
  EXPECT_EQ(layer->getMoveHead(), nullptr);
  EXPECT_EQ(childrenNamed("head2.png"), 0);
}

TEST_F(EffectLayerTest, HandsLostWithTheLayersChildrenAreForgottenSafely) {
  layer->addClickHead(nodeAt({1, 1}), 0);
  layer->addMoveHead(engine::Vec2{1, 1}, engine::Vec2{2, 2});
  // Takes the hands away without telling the layer through its own methods, which must not leave
  // it with pointers to removed nodes.
  layer->removeAllChildren();
  game.advance(0.1f);
  // Starts capturing just before the removals, so an empty list means that these calls logged
  // nothing.
  engine::LogCapture capture;
  layer->removeClickHead();
  layer->removeMoveHead();
  EXPECT_EQ(layer->getClickHead(), nullptr);
  EXPECT_EQ(layer->getMoveHead(), nullptr);
  EXPECT_TRUE(capture.lines().empty());  // hands already gone are no second removal
}

TEST_F(EffectLayerTest, PopGrowsAndShrinksBackThenCallsBack) {
  engine::Node* node = engine::Node::create();
  // Different scales on the two axes show that the pop multiplies what is there: 2 * 1.2 = 2.4 and
  // 3 * 1.2 = 3.6.
  node->setScale(2, 3);
  scene->addChild(node);
  int called = 0;
  MivoEffectManager::getInstance()->playBigToSmall(node, [&] { ++called; });
  game.advance(0.2f);
  EXPECT_NEAR(node->getScaleX(), 2.4f, 1e-3f);
  EXPECT_NEAR(node->getScaleY(), 3.6f, 1e-3f);
  // The whole pop takes 0.4 s: at 0.39 s the callback has not run, at 0.41 s it has, and the scale
  // is exactly the old one again.
  game.advance(0.19f);
  EXPECT_EQ(called, 0);
  game.advance(0.02f);
  EXPECT_EQ(called, 1);
  EXPECT_FLOAT_EQ(node->getScaleX(), 2);
  EXPECT_FLOAT_EQ(node->getScaleY(), 3);
  game.advance(1);
  EXPECT_EQ(called, 1);

  // The callback may be left out.
  MivoEffectManager::getInstance()->playBigToSmall(node);
  game.advance(0.5f);
  EXPECT_FLOAT_EQ(node->getScaleX(), 2);
}

}  // namespace
