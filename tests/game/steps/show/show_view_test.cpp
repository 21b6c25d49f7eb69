// SPDX-License-Identifier: MIT
#include "game/steps/show/show_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/render/image.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/settings.h"
#include "game/app/bg_layer.h"
#include "game/app/main_layer.h"
#include "game/app/screen_manager.h"
#include "game/app/ui_layer.h"
#include "game/platform/sdk_manager.h"
#include "game/promotion/you_may_like_view.h"
#include "game/state/game_data.h"
#include "game/steps/show/show_choreography.h"
#include "game/support/game_harness.h"
#include "game/support/screen_probes.h"
#include "game/trophies/print_screen_view.h"
#include "game/view/effect_layer.h"
#include "game/view/sound_manager.h"

namespace {

// Plays the show screen in the launched game and checks the singer, the song, the lights, the
// crowd and the camera offered at the end. The fixture opens the stage through the screen manager,
// and the tests move the clock on and read nodes, recorded sounds and the children of the effect
// layer. Many steps are worked out from getSongTime(), since the song is already running when
// showStage() returns. The later tests build a game for each window shape, read the song's recipe
// from the source tree, or draw pictures of the stage.
const char* const kMicrophoneSlots[] = {"huatongba", "huatongtou", "huatongwei"};
const char* const kGuitarSlots[] = {"qinbeidaihou", "qinbeidai", "qinti",
                                    "qinbing",      "qintou",    "jitaPar"};

// Launches the whole game, since the show spreads its nodes over the background, main, effect and
// UI layers.
class ShowViewTest : public GameTest {
 protected:
  // Both settings are stored before the launch, so the game finds them set when it starts.
  void SetUp() override {
    engine::Settings::instance().setBool("yinsi_agree", true);
    engine::Settings::instance().setBool("has_pingfen", true);
    game.launch();
  }
  // Builds a new stage on each call, so nodes taken from an earlier one must not be used
  // afterwards. It returns void because ASSERT_NE needs that. A failed assertion leaves this
  // helper but not the test that called it.
  void showStage() {
    MivoScreenManager::getInstance()->changeScene(SCENE_SHOW, false);
    // The cast gives null when the main layer holds another kind of screen, and the next line
    // reports that.
    show = dynamic_cast<ShowView*>(MivoMainLayer::getInstance()->getUINode());
    ASSERT_NE(show, nullptr);
    game.advance(1.0f / 60);
  }
  // Found afresh on each call, so it follows show when a test opens the stage again.
  engine::Node* girl() const { return show->getUINode()->getChildByName("girl"); }
  engine::Node* slot(const std::string& name) const { return girl()->getChildByName(name); }
  // A point on the singer's body: the middle of her torso.
  engine::Vec2 onTheSinger() const {
    const engine::Size box = girl()->getContentSize();
    return girl()->convertToWorldSpace({box.width * 0.5f, box.height * 0.55f});
  }
  // Recognises the panel by its type, not its name, and counts it, so two panels opened by mistake
  // are noticed.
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
  // Drops the sounds of the launch, so the one cheer counted below comes from building the stage.
  game.audio().clearCalls();
  showStage();
  EXPECT_EQ(show->getUIBgNode()->getParent(), MivoBgLayer::getInstance());
  ASSERT_EQ(show->getChildrenCount(), 2u) << "the stage, then its front above it";
  EXPECT_EQ(show->getChildren()[0], show->getUINode());
  EXPECT_EQ(game.audio().count("playEffect", "hecai.mp3"), 1);
  EXPECT_TRUE(MivoEffectLayer::getInstance()->getIsScreenStar());
}

// The you-may-like panel waits for the end of the song, then pauses the show while it is open.
TEST_F(ShowViewTest, SparklesBurstEveryThreeSecondsAndThePanelWaitsForTheSong) {
  showStage();
  EXPECT_EQ(particlesInEffectLayer(), 1) << "the first burst at once";
  // Stops 2.9 s after the end of the song, and the next step goes to 3.1 s, so the panel has to
  // open between the two. The song time already played is taken off, because the stage has run for
  // a frame.
  game.advance(show_song::kSeconds + 2.9f - show->getSongTime());
  EXPECT_EQ(youMayLikePanels(), 0);
  game.advance(0.2f);
  ASSERT_EQ(youMayLikePanels(), 1);
  // Compared for equality later: a paused song time must not move at all, not even by one frame.
  const float paused = show->getSongTime();
  game.advance(5.0f);
  EXPECT_EQ(show->getSongTime(), paused) << "paused under the panel";
  game.tapNode("MivoUiLayer/cai_view/*/bg/btn_close");
  game.advance(0.5f);
  EXPECT_EQ(youMayLikePanels(), 0);
  // Long enough for many more of the three-second bursts, none of which may bring the panel back.
  game.advance(30.0f);
  EXPECT_EQ(youMayLikePanels(), 0) << "once a visit";
  const engine::Size win = engine::Runtime::instance().getWinSize();
  for (engine::Node* child : MivoEffectLayer::getInstance()->getChildren()) {
    if (!dynamic_cast<engine::ParticleSystem*>(child)) continue;
    // Burst positions are relative to their parent and are turned into window coordinates before
    // they are compared with the window. The stars also live in this layer and are skipped by the
    // cast above.
    const engine::Vec2 at = child->getParent()->convertToWorldSpace(child->getPosition());
    EXPECT_GE(at.x, 0);
    EXPECT_LE(at.x, win.width);
    EXPECT_GE(at.y, 0);
    EXPECT_LE(at.y, win.height);
  }
}

// However long a child stays, finished bursts leave the effect layer: what is left there is
// the live bursts and the twinkling stars.
TEST_F(ShowViewTest, TheEffectLayerHoldsOnlyLiveBurstsAfterTwentySecondsAndAfterFiveMinutes) {
  showStage();
  // Goes past the opening of the panel, which has to be closed first because it would hold the
  // song time still.
  game.advance(show_song::kSeconds + 3.5f);
  game.tapNode("MivoUiLayer/cai_view/*/bg/btn_close");
  // Counts what should not be there: bursts that have stopped and have no particle left, and
  // children that are neither bursts nor sprites. The result has to be 0 at any moment, however
  // many live bursts there are.
  const auto lingering = [] {
    int finished = 0, other = 0;
    for (engine::Node* child : MivoEffectLayer::getInstance()->getChildren()) {
      auto* burst = dynamic_cast<engine::ParticleSystem*>(child);
      if (burst && !burst->isActive() && burst->getParticleCount() == 0) ++finished;
      // The stars are sprites that remove themselves after 1.1 s.
      if (!burst && !dynamic_cast<engine::Sprite*>(child)) ++other;
    }
    return finished + other;
  };
  game.advance(20.0f - show->getSongTime());
  const int at20 = lingering();
  const int bursts20 = particlesInEffectLayer();
  game.advance(300.0f - show->getSongTime());
  // Equal counts show that nothing piles up with time, and the zero that nothing is left at all.
  EXPECT_EQ(lingering(), at20);
  EXPECT_EQ(lingering(), 0);
  EXPECT_LE(particlesInEffectLayer(), 2) << "a burst lives under two seconds, one comes every 3 s";
  EXPECT_LE(bursts20, 2);
}

// A touch on the singer moves her with the finger; one that ends within 10 units of where it
// began on both axes also turns her round.
TEST_F(ShowViewTest, ATapOfAtMostTenUnitsTurnsTheSingerALongerMoveOnlyMovesHer) {
  struct Case {
    float dx, dy;
    bool turns;
  };
  // The limit holds for each axis by itself: (10, 10) is still a tap although the finger ended
  // about 14.1 units away. It lies between 10.9, which turns her, and 11, which does not.
  const Case cases[] = {{0, 0, true},   {10, 10, true},  {-10, 10, true}, {10.9f, 0, true},
                        {11, 0, false}, {0, -11, false}, {60, 40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    // A new stage for each case, so the turn or the shift of one case is not carried into the
    // next.
    showStage();
    // The way she faces is the sign of her horizontal scale, so a turn negates the value and keeps
    // its size.
    const float facing = girl()->getScaleX();
    // Measured in window coordinates, where the finger moves. Her own position is in the units of
    // her parent, which may be scaled.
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
  // The point is worked out again for the second tap, from the singer as she stands after the
  // first turn.
  game.tap(onTheSinger());
  EXPECT_EQ(girl()->getScaleX(), facing);

  const engine::Vec2 position = girl()->getPosition();
  // Two units from the left edge at half height, which is beside her.
  const engine::Vec2 beside(2, engine::Runtime::instance().getWinSize().height * 0.5f);
  // The drag moves 80 units to the right and still must not move her: what counts is where a touch
  // begins.
  game.drag(beside, beside + engine::Vec2(80, 0), 0.1f, 4);
  game.tap(beside);
  EXPECT_EQ(girl()->getPosition(), position);
  EXPECT_EQ(girl()->getScaleX(), facing);
}

TEST_F(ShowViewTest, InstrumentsShowOnlyWhenTheirStepsAreOpen) {
  struct Case {
    bool guitarOpen, microphoneOpen;
  };
  // Each instrument is closed once while the other is open, so a slot tied to the wrong step is
  // noticed.
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(testing::Message() << c.guitarOpen << " " << c.microphoneOpen);
    MivoData* data = MivoData::getInstance();
    // Set before the stage is built, which is when it decides what to show.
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
  // The first half needs a game state without a capture, so this is made sure of before the stage
  // opens.
  ASSERT_EQ(data->getSaveFace(), nullptr);
  showStage();
  engine::Node* face = slot("face");
  ASSERT_GE(face->getChildrenCount(), 1u) << "the layout's own face";
  engine::Node* layoutFace = face->getChildren()[0];
  EXPECT_EQ(dynamic_cast<engine::RenderTexture*>(layoutFace), nullptr);

  // Made without a parent, as a capture is once its makeup screen has gone.
  engine::RenderTexture* capture = engine::RenderTexture::create(44, 54);
  data->setSaveFace(capture);
  // Starts listening before the stage is built, so a complaint about removing the capture from a
  // parent it does not have would be counted.
  engine::LogCapture logs;
  showStage();
  // One child means that the layout's face was taken out and not just covered.
  ASSERT_EQ(slot("face")->getChildrenCount(), 1u);
  EXPECT_EQ(slot("face")->getChildren()[0], capture);
  EXPECT_EQ(logs.count("has no parent"), 0) << "a capture no screen holds is simply added";
  // Takes the capture out of the shared game state, so it does not stay there after the test.
  data->setSaveFace(nullptr);
}

TEST_F(ShowViewTest, TheSingerWearsTheChosenItems) {
  MivoData* data = MivoData::getInstance();
  data->setTouFa(4);
  data->setShangYi(0);
  data->setXiaYi(0);
  // Dress 3, hair 4 and shoes 7 have a back picture as well. Together with the single toushi
  // picture they fill seven slots.
  data->setLianYiQun(3);
  data->setXieZi(7);
  data->setTouShi(2);
  data->setErHuan(0);
  showStage();
  for (const char* name :
       {"toufa", "toufa_hou", "lianyiqun", "lianyiqun_hou", "xiezi", "xiezi_hou", "toushi"}) {
    EXPECT_EQ(slot(name)->getChildrenCount(), 1u) << name;
  }
  // xianglian is not set above, so this also relies on a new game starting without one.
  for (const char* name : {"shangyi", "xiayi", "erhuan", "xianglian"}) {
    EXPECT_EQ(slot(name)->getChildrenCount(), 0u) << name;
  }
}

// The song plays from the start with the music held, and its end brings the bow, confetti,
// "Bravo!", the pulsing camera and the music back.
TEST_F(ShowViewTest, TheSongPlaysWithTheMusicHeldAndItsEndBowsAndOffersTheCamera) {
  // Starts the music first, since a pause can only be seen when something is playing.
  MivoSoundManager::getInstance()->onPlayBgSound("sound/bg.mp3");
  game.audio().clearCalls();
  showStage();
  // The song is played as an effect, so the music can be held and resumed beside it.
  EXPECT_EQ(game.audio().count("playEffect", "show_song.mp3"), 1);
  EXPECT_TRUE(game.audio().isMusicPaused());
  EXPECT_EQ(show->getUINode()->getChildByName("bravo"), nullptr);

  game.advance(show_song::kSeconds - 0.1f - show->getSongTime());
  EXPECT_FALSE(show->getIsSongOver());
  // From 0.1 s before the end of the song to 0.1 s after it.
  game.advance(0.2f);
  ASSERT_TRUE(show->getIsSongOver());
  EXPECT_FALSE(game.audio().isMusicPaused());
  EXPECT_EQ(game.audio().count("playEffect", "hecai.mp3"), 2) << "the crowd cheers again";
  EXPECT_GE(particlesInEffectLayer(), 1) << "confetti";
  EXPECT_FALSE(slot("zui")->isVisible()) << "the mouth shuts";

  // Together with the 0.1 s already past the end this is exactly the middle of the bow, where she
  // is lowest.
  game.advance(show_song::kBowSeconds / 2 - 0.1f);
  // She stands at a vertical scale of 0.72, so bowing must bring it below 0.684.
  EXPECT_LT(girl()->getScaleY(), 0.72f * 0.95f) << "bowing";
  EXPECT_GT(slot("face")->getPosition().y, 0);
  // Ends one second after the bow, when "Bravo!" and the camera have been added.
  game.advance(show_song::kBowSeconds / 2 + 1.0f);
  EXPECT_FLOAT_EQ(girl()->getScaleY(), 0.72f) << "upright again";
  engine::Node* bravo = show->getUINode()->getChildByName("bravo");
  engine::Node* camera = show->getUINode()->getChildByName("camera");
  ASSERT_NE(bravo, nullptr);
  ASSERT_NE(camera, nullptr);
  // Two readings 0.3 s apart have to differ, which tells a pulsing camera from one that stands
  // still.
  const float before = camera->getScale();
  game.advance(0.3f);
  EXPECT_NE(camera->getScale(), before) << "the camera pulses";
  EXPECT_GT(bravo->getScale(), 0.5f);
}

// The dance keeps time with the beat: the arm is down a quarter of a beat in and up three
// quarters in, the mouth opens in the middle of a beat and shuts at its edges, and the lights
// flash on the beat.
TEST_F(ShowViewTest, TheSingerStrumsAndSingsAndTheLightsFlashOnTheBeat) {
  showStage();
  engine::Node* beam = show->getUIBgNode()->getChildByName("guang1");
  ASSERT_NE(beam, nullptr);
  // Moves on to a beat counted from the start of the song. The time already played is taken off,
  // so the beats have to be asked for in rising order and the steps add up no error.
  const auto at = [&](float beats) {
    game.advance(beats * show_song::kBeatSeconds - show->getSongTime());
  };
  struct Case {
    float beats;
    float strum;  // the arm's turn
    bool mouthOpen;
  };
  // The angle of the arm without the dance: its present angle less what the pose adds at this
  // moment. The cases below measure the swing from here.
  const float rest = slot("shoubi")->getRotation() - showPoseAt(show->getSongTime()).strum;
  // The angle between microphone and arm at the start. It has to stay the same while the arm
  // swings.
  const float handHeld = slot("huatongtou")->getRotation() - slot("shoubi")->getRotation();
  // The swing is a sine of 7 degrees over one beat: +7 at a quarter, -7 at three quarters and 0 at
  // the half. At 12.02 it is 7 * sin(2 * pi * 0.02), about 0.9, and the mouth is still shut that
  // close to the beat.
  for (const Case& c : {Case{4.25f, 7, true}, Case{4.75f, -7, true}, Case{9.5f, 0, true},
                        Case{12.02f, 0.9f, false}}) {
    SCOPED_TRACE(c.beats);
    at(c.beats);
    EXPECT_NEAR(slot("shoubi")->getRotation() - rest, c.strum, 0.2f);
    EXPECT_NEAR(slot("huatongtou")->getRotation() - slot("shoubi")->getRotation(), handHeld, 0.01f)
        << "the microphone goes with the hand";
    EXPECT_EQ(slot("zui")->isVisible(), c.mouthOpen);
  }
  // The first beat of a bar: 16 / 4 = 4, the bar whose colour is kept below.
  at(16.0f);
  EXPECT_GE(beam->getOpacity(), 250) << "on the beat";
  const engine::Color3B onBar4 = beam->getColor();
  at(16.9f);
  EXPECT_LT(beam->getOpacity(), 170) << "between beats";
  // Beat 20 begins bar 5, so 20.2 lies just inside it.
  at(20.2f);
  EXPECT_FALSE(beam->getColor() == onBar4) << "a new bar, a new colour";

  // Four beats after the last one the dance must add nothing: the arm at its rest angle, the
  // singer upright and the beam at full strength.
  at(show_song::kBeats + 4.0f);
  EXPECT_NEAR(slot("shoubi")->getRotation(), rest, 0.01f) << "still after the song";
  EXPECT_EQ(girl()->getRotation(), 0);
  EXPECT_EQ(beam->getOpacity(), 255);
}

// A tap on the crowd makes the third under the finger jump and cheer, and only that third.
TEST_F(ShowViewTest, ATapOnTheCrowdMakesThatThirdJumpAndCheer) {
  showStage();
  // The front is the second child of the show, above the stage, and holds the rows of the crowd.
  engine::Node* row = show->getChildren()[1]->getChildByName("guanzhong2");
  ASSERT_NE(row, nullptr);
  const std::string names[] = {"guanzhong2_1", "guanzhong2_2", "guanzhong2_3"};
  for (int third = 0; third < 3; ++third) {
    SCOPED_TRACE(third);
    game.audio().clearCalls();
    const engine::Size box = row->getContentSize();
    // Aims at the middle of a third, at 1/6, 1/2 or 5/6 of the width, well away from the borders
    // between them.
    const engine::Vec2 point =
        row->convertToWorldSpace({box.width * (third + 0.5f) / 3, box.height * 0.3f});
    game.tap(point);
    game.advance(0.25f);
    for (int other = 0; other < 3; ++other) {
      // At rest each third stands at half the height of the row, so the difference is the height
      // of the jump.
      const float lifted = row->getChildByName(names[other])->getPosition().y - box.height / 2;
      if (other == third) {
        EXPECT_GT(lifted, 20);
      } else {
        EXPECT_EQ(lifted, 0);
      }
    }
    game.tap(point);  // a tap while it jumps does not start another jump
    // Counts both taps: the second came while the third was still in the air and must add no
    // cheer.
    EXPECT_EQ(game.audio().count("playEffect", "huanhu.mp3"), 1);
    // By 0.55 s after the first tap the third is down again, so the next round starts from a still
    // crowd.
    game.advance(0.3f);
    EXPECT_FLOAT_EQ(row->getChildByName(names[third])->getPosition().y, box.height / 2);
  }
}

TEST_F(ShowViewTest, TheOfferedCameraTakesTheScreenshot) {
  showStage();
  // Lets the song and the bow pass, and 0.6 s more for the camera to appear and be ready for a
  // tap.
  game.advance(show_song::kSeconds + show_song::kBowSeconds + 0.6f - show->getSongTime());
  game.tapNode("MivoMainLayer/*/*/camera");
  game.advance(0.1f);
  int photos = 0;
  // Counts photo views in the effect layer, so a tap that takes two is noticed as well.
  for (engine::Node* child : MivoEffectLayer::getInstance()->getChildren()) {
    photos += dynamic_cast<PrintScreenView*>(child) != nullptr;
  }
  EXPECT_EQ(photos, 1);
}

// Dragged as far as a finger goes, on every window shape, the middle of the singer stays in the
// window, so at least half of her can be seen and taken again.
TEST(ShowStageEdgesTest, TheSingerCannotBeDraggedOffTheStage) {
  const engine::Size shapes[] = {{720, 1280}, {1080, 2340}, {1536, 2048}};
  for (const engine::Size window : shapes) {
    SCOPED_TRACE(testing::Message() << window.width << "x" << window.height);
    // The window size is given when the harness is built, so each shape needs a game of its own.
    GameHarness game({.window = window});
    engine::Settings::instance().setBool("yinsi_agree", true);
    engine::Settings::instance().setBool("has_pingfen", true);
    game.launch();
    MivoScreenManager::getInstance()->changeScene(SCENE_SHOW, false);
    game.advance(1.0f / 60);
    engine::Node* girl = game.find("MivoMainLayer/*/*/girl");
    ASSERT_NE(girl, nullptr);
    // Works from her content box turned into window coordinates, so it follows her position, scale
    // and lean.
    const auto middle = [girl] {
      const engine::Size box = girl->getContentSize();
      return girl->convertToWorldSpace({box.width / 2, box.height / 2});
    };
    // Each pull is longer than any of these windows is wide or high, so it ends at the limit of
    // the stage.
    const engine::Vec2 pulls[] = {{-3000, 0}, {3000, 0}, {0, 3000}, {0, -3000}, {-3000, -3000}};
    for (const engine::Vec2 pull : pulls) {
      SCOPED_TRACE(testing::Message() << pull.x << "," << pull.y);
      const engine::Vec2 from = middle();
      game.drag(from, from + pull, 0.3f, 10);
      const engine::Vec2 kept = middle();
      // Her middle, give or take her lean as she dances.
      const float slack = window.width * 0.05f;
      EXPECT_GE(kept.x, -slack);
      EXPECT_LE(kept.x, window.width + slack);
      EXPECT_GE(kept.y, -slack);
      EXPECT_LE(kept.y, window.height + slack);
      // She can be taken by the half that is left on screen (clear of the buttons at the
      // edge) and brought back to the middle.
      const engine::Vec2 grip(std::clamp(kept.x, window.width * 0.2f, window.width * 0.8f),
                              std::clamp(kept.y, window.height * 0.15f, window.height * 0.85f));
      // Moves the finger by the way from her middle to the window's centre. She moves as far as
      // the finger does, so the place where she was gripped does not matter.
      game.drag(grip, grip + engine::Vec2(window.width / 2, window.height / 2) - kept, 0.3f, 10);
      EXPECT_NEAR(middle().x, window.width / 2, window.width * 0.1f) << "she leans as she dances";
    }
  }
}

// The moves keep the song's time only while the beat of the code is the recipe's.
TEST(ShowSongTest, TheBeatIsTheBeatOfTheSongsRecipe) {
  // Read from the source tree, not from the built assets. If the file cannot be opened, the text
  // is empty, the parse gives no object and the assertion below stops the test.
  std::ifstream in(std::filesystem::path(ENCORE_SOURCE_DIR) / "assets/sounds/show.json");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  rapidjson::Document doc;
  doc.Parse(text.c_str());
  ASSERT_TRUE(doc.IsObject());
  const rapidjson::Value& song = doc["sound/show_song.mp3"];
  EXPECT_EQ(song["bpm"].GetFloat(), show_song::kBpm);
  // A chord lasts four beats, so a song of 8 chords would have 32 beats.
  EXPECT_EQ(static_cast<int>(song["chords"].Size()) * 4, show_song::kBeats);
  float beats = 0;
  // The second entry of a note is its length in beats. The sum is compared exactly, which works
  // for lengths such as 0.5 or 0.25. Lengths such as a third would bring rounding into it.
  for (const rapidjson::Value& note : song["melody"].GetArray()) beats += note[1].GetFloat();
  EXPECT_EQ(beats, static_cast<float>(show_song::kBeats));
}

// What a child sees during the song and at its end on every window shape, under a banner:
// "Bravo!" and the camera inside the safe area, clear of the button column. Writes
// <build>/previews/show_*.png.
TEST(ShowLooksTest, BravoAndTheCameraAreInsideTheSafeAreaOnEveryShape) {
  // A window with an optional strip at its top that the safe area leaves out. The name goes into
  // the file names of the pictures.
  struct Shape {
    const char* name;
    engine::Size window;
    float safeTop;
  };
  const Shape shapes[] = {{"720x1280", {720, 1280}, 0},
                          {"1080x2340", {1080, 2340}, 0},
                          {"1536x2048", {1536, 2048}, 0},
                          {"720x1280_safe_top_80", {720, 1280}, 80}};
  const std::filesystem::path dir = std::filesystem::path(ENCORE_BINARY_DIR) / "previews";
  std::filesystem::create_directories(dir);
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    GameHarness::Options options{.window = shape.window, .headlessRenderer = true};
    // Takes the strip off the height and leaves the origin at 0, because y counts up from the
    // bottom: 80 on 720 x 1280 leaves a height of 1200.
    if (shape.safeTop > 0) {
      options.safeArea = {0, 0, shape.window.width, shape.window.height - shape.safeTop};
    }
    GameHarness game(options);
    engine::Settings::instance().setBool("yinsi_agree", true);
    engine::Settings::instance().setBool("has_pingfen", true);
    game.launch();
    // Opens both instrument steps before the stage is built, so the pictures show her with guitar
    // and microphone.
    MivoData::getInstance()->setMapStep4(true);
    MivoData::getInstance()->setMapStep5(true);
    MivoScreenManager::getInstance()->changeScene(SCENE_SHOW, false);
    game.advance(1.0f / 60);
    // The banner has loaded: it lifts the stage by its height.
    game.shell().setBannerHeight("100");
    MivoSDKManager::onBannerSuccess();
    auto* show = dynamic_cast<ShowView*>(MivoMainLayer::getInstance()->getUINode());
    ASSERT_NE(show, nullptr);
    // Draws one more frame and writes it as a PNG, for example show_720x1280_song.png. Binary mode
    // keeps the bytes from being changed on platforms that translate line ends.
    const auto save = [&](const char* moment) {
      const std::vector<uint8_t> png = game.captureFrame().encodePNG();
      std::ofstream out(dir / (std::string("show_") + shape.name + "_" + moment + ".png"),
                        std::ios::binary);
      out.write(reinterpret_cast<const char*>(png.data()),
                static_cast<std::streamsize>(png.size()));
    };
    // Every frame is drawn here, so time passes in long frames up to the moment of a picture
    // (taking the picture draws one more frame of 1/60 s).
    const auto leap = [&](float to) {
      while (show->getSongTime() < to - 1.0f) engine::Runtime::instance().step(1.0f);
      const float rest = to - 1.0f / 60 - show->getSongTime();
      if (rest > 0) engine::Runtime::instance().step(rest);
    };
    // A quarter into a beat the arm is at the end of its swing and the mouth is open, so the
    // picture catches her singing.
    leap(4.25f * show_song::kBeatSeconds);
    save("song");
    leap(show_song::kSeconds + show_song::kBowSeconds + 0.8f);
    save("end");
    const engine::Rect safe = engine::Runtime::instance().getSafeAreaRect();
    for (const char* name : {"bravo", "camera"}) {
      SCOPED_TRACE(name);
      engine::Node* node = show->getUINode()->getChildByName(name);
      ASSERT_NE(node, nullptr);
      const engine::Size size = node->getContentSize();
      // The opposite corners of the content box in window coordinates, so the scale of the node
      // and the lift by the banner are included.
      const engine::Vec2 low = node->convertToWorldSpace({0, 0});
      const engine::Vec2 high = node->convertToWorldSpace({size.width, size.height});
      EXPECT_GE(low.x, safe.minX());
      EXPECT_GE(low.y, safe.minY());
      EXPECT_LE(high.x, safe.maxX());
      EXPECT_LE(high.y, safe.maxY());
      // The button column hangs from the top-left corner: about two buttons wide.
      const engine::Node* column = game.find("MivoButtonLayer/button_menu/set_on");
      ASSERT_NE(column, nullptr);
      const engine::Vec2 button = column->getParent()->convertToWorldSpace(column->getPosition());
      // Six tenths of a button from its position is a little more than half of it. A button 100
      // wide standing at x 60 is cleared beyond x 120.
      const bool besideColumn = low.x > button.x + column->getBoundingBox().size.width * 0.6f;
      const bool belowColumn = high.y < button.y - column->getBoundingBox().size.height * 0.6f;
      // Either way of keeping clear is enough: a wide "Bravo!" may reach over the column's side as
      // long as it stays below it.
      EXPECT_TRUE(besideColumn || belowColumn);
    }
  }
}

}  // namespace
