// SPDX-License-Identifier: MIT
#include "game/steps/show/show_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "engine/actions/composite_actions.h"
#include "engine/actions/ease_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/input/touch.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "game/app/reader_manager.h"
#include "game/app/ui_layer.h"
#include "game/promotion/you_may_like_view.h"
#include "game/state/game_data.h"
#include "game/steps/show/show_choreography.h"
#include "game/view/effect_layer.h"
#include "game/view/sound_manager.h"

namespace {

constexpr float kSparkleEvery = 3.0f;
// The you-may-like panel waits until the song, the bow and "Bravo!" are over.
constexpr float kRecommendationAfterSong = 3.0f;
// A touch that ends this close to where it began, on both axes, is a tap.
constexpr int kTapSlack = 10;
// The camera takes a press that ends within this of where it began (the game's usual tap).
constexpr float kButtonSlack = 50;

const char* const kMicrophoneSlots[] = {"huatongba", "huatongtou", "huatongwei"};
const char* const kGuitarSlots[] = {"qinbeidaihou", "qinbeidai", "qinti",
                                    "qinbing",      "qintou",    "jitaPar"};

// The moving parts of the singer and the points they turn about, in her own space (the figure
// canvas, 500 x 1000, y up): the head about the neck, the strumming arm with the hand and the
// microphone about the shoulder, the guitar about the shoulder its strap hangs from.
const char* const kHeadParts[] = {"toufa_hou", "face", "yanpi", "zui", "toufa", "toushi", "erhuan"};
const char* const kArmParts[] = {"shoubi", "shou", "huatongwei", "huatongba", "huatongtou"};
const engine::Vec2 kNeck(250, 650);
const engine::Vec2 kShoulder(302, 628);
const engine::Vec2 kStrapShoulder(196, 638);
// How far the parts go down at the deepest point of the bow, and how much she bends.
constexpr float kBowHeadDrop = 36;
constexpr float kBowBodyDrop = 18;
constexpr float kBowBend = 0.06f;
constexpr float kBounceSquash = 0.015f;
constexpr float kMouthScale = 0.5f;
// Where a music note leaves the guitar, in her space; one every two beats.
const engine::Vec2 kGuitarSoundHole(300, 430);

// The lights' colour changes every bar: white, pink, sky, sun.
const engine::Color3B kLightColours[] = {
    {255, 255, 255}, {255, 196, 220}, {200, 239, 255}, {255, 240, 170}};
constexpr uint8_t kBeamDim = 150;
constexpr float kLampPulse = 0.12f;

// The end: "Bravo!" over her head and the camera beside her, in the stage's design space.
const engine::Vec2 kBravoAt(340, 945);
constexpr float kBravoScale = 0.62f;
constexpr float kBravoPulse = 1.06f;
const engine::Vec2 kCameraAt(590, 600);
constexpr float kCameraScale = 0.9f;
constexpr float kPopIn = 0.5f;
constexpr int kJumpTag = 32;

constexpr float kDegrees = std::numbers::pi_v<float> / 180;

// `point` turned clockwise by `degrees` about `pivot`, as a node's rotation turns its content.
engine::Vec2 turnedAbout(engine::Vec2 point, engine::Vec2 pivot, float degrees) {
  const float r = -degrees * kDegrees;
  const engine::Vec2 d = point - pivot;
  return pivot +
         engine::Vec2(d.x * std::cos(r) - d.y * std::sin(r), d.x * std::sin(r) + d.y * std::cos(r));
}

// The effect layer keeps its bursts until the next screen switch; the show runs for as long as
// the child likes, so the bursts it adds go away once they have played.
void letNewestBurstGo(MivoEffectLayer* effects) {
  const auto& children = effects->getChildren();
  if (children.empty()) return;
  if (auto* burst = dynamic_cast<engine::ParticleSystem*>(children.back())) {
    burst->setAutoRemoveOnFinish(true);
  }
}

void addPassingBurst(const char* file, engine::Vec2 at) {
  MivoEffectLayer* effects = MivoEffectLayer::getInstance();
  if (!effects) return;
  effects->addParticle(file, at, PARTICLE_SOUND_NONE);
  letNewestBurstGo(effects);
}

// Grows from nothing to `scale`, then breathes gently between `scale` and `scale` x `pulse`.
void popInAndPulse(engine::Node* node, float delay, float scale, float pulse, float period) {
  node->setScale(0);
  node->runAction(engine::Sequence::create({
      engine::DelayTime::create(delay),
      engine::EaseBackOut::create(engine::ScaleTo::create(kPopIn, scale)),
      engine::CallFunc::create([node, scale, pulse, period] {
        node->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(period, scale * pulse),
                                     engine::ScaleTo::create(period, scale))));
      }),
  }));
}

// Moves `node` down, if need be, so that at `scale` its top stays inside the window's safe
// area however the layers sit: a banner lifts them, and on a tablet the stage fills the height.
void keepBelowTheTop(engine::Node* node, float scale) {
  engine::Node* parent = node->getParent();
  if (!parent) return;
  constexpr float kMargin = 8;
  const float top = engine::Runtime::instance().getSafeAreaRect().maxY() - kMargin;
  const float half = node->getContentSize().height * scale / 2;
  const engine::Vec2 at = node->getPosition();
  const float worldTop = parent->convertToWorldSpace(at + engine::Vec2(0, half)).y;
  if (worldTop <= top) return;
  const float allowed = parent->convertToNodeSpace(engine::Vec2(0, top)).y -
                        parent->convertToNodeSpace(engine::Vec2(0, 0)).y;
  const float now = parent->convertToNodeSpace(engine::Vec2(0, worldTop)).y -
                    parent->convertToNodeSpace(engine::Vec2(0, 0)).y;
  node->setPositionY(at.y - (now - allowed));
}

}  // namespace

ShowView* ShowView::create() {
  return createView<ShowView>();
}

engine::Node* ShowView::girl() const {
  return getUINode() ? getUINode()->getChildByName("girl") : nullptr;
}

void ShowView::onRun() {
  engine::Node* stage =
      MivoReaderManager::getNodeFromStudio680_1024("show.csb", ALIGN_CENTER, SCALE_SMALL);
  if (stage) {
    setUINode(stage);
    addChild(stage);
  }
  // The lights sweep over the backdrop and the crowd bobs: both are looping timelines.
  engine::Node* backdrop = MivoReaderManager::getActionNodeFromStudio680_1024(
      "show_bg.csb", ALIGN_CENTER, SCALE_BIG, true);
  showBackground(backdrop);
  front = MivoReaderManager::getActionNodeFromStudio680_1024("show1.csb", ALIGN_CENTER_BOTTOM,
                                                             SCALE_FULL_X, true);
  if (front) addChild(front);

  // The whole look, without effects: garments, then the instruments, then the face.
  addWornGarments();
  addHuaTongWei(false);
  addHuaTongTou(false);
  addHuaTongBa(false);
  addQinTou(false);
  addQinTi(false);
  addQinBing(false);
  addQinBeiDai(false);
  addQinBeiDaiHou(false);
  onAddSaveFace();
  collectMovingParts();

  runAction(engine::RepeatForever::create(engine::Sequence::create({
      engine::CallFunc::create([this] { addBigSparkle(); }),
      engine::DelayTime::create(kSparkleEvery),
  })));
  onEye();
  showOpenInstruments();
  MivoSoundManager* sound = MivoSoundManager::getInstance();
  sound->onPlayEffect("hecai.mp3");
  sound->onHoldBgSound();
  sound->onPlayEffect(show_song::kFile);
  schedule([this](float dt) { onPerform(dt); }, 0, "perform");
  applyPose(0);
}

void ShowView::onExit() {
  // Leaving during the song lets the music go on; the switch stops the song itself.
  MivoSoundManager::getInstance()->onReleaseBgSound();
  SaveFaceView::onExit();
}

void ShowView::collectMovingParts() {
  engine::Node* singer = girl();
  if (!singer) return;
  girlScaleY = singer->getScaleY();
  const auto collect = [singer](auto& names, std::vector<RestPose>& into) {
    for (const char* name : names) {
      if (engine::Node* part = singer->getChildByName(name)) {
        into.push_back({part, part->getPosition(), part->getRotation()});
      }
    }
  };
  collect(kHeadParts, headParts);
  collect(kArmParts, armParts);
  collect(kGuitarSlots, guitarParts);
}

void ShowView::onPerform(float dt) {
  songTime += dt;
  applyPose(songTime);
  const int beat = static_cast<int>(songTime / show_song::kBeatSeconds);
  engine::Node* singer = girl();
  if (!songOver && singer && getUINode() && beat != lastNoteBeat && beat % 2 == 0) {
    lastNoteBeat = beat;
    if (engine::Sprite* note = engine::Sprite::create("show/yinfu.png")) {
      note->setPosition(
          getUINode()->convertToNodeSpace(singer->convertToWorldSpace(kGuitarSoundHole)));
      note->setScale(0.6f);
      const float drift = beat % 4 == 0 ? 30.0f : -30.0f;
      note->runAction(engine::Sequence::create({
          engine::Spawn::create({engine::MoveBy::create(1.2f, engine::Vec2(drift, 150)),
                                 engine::FadeOut::create(1.2f)}),
          engine::RemoveSelf::create(),
      }));
      getUINode()->addChild(note);
    }
  }
  if (!songOver && songTime >= show_song::kSeconds) onSongEnd();
}

void ShowView::applyPose(float seconds) {
  engine::Node* singer = girl();
  if (!singer) return;
  const ShowPose pose = showPoseAt(seconds);
  singer->setRotation(pose.sway);
  singer->setScaleY(girlScaleY * (1 - kBounceSquash * pose.bounce - kBowBend * pose.bow));
  const auto place = [](const std::vector<RestPose>& parts, engine::Vec2 pivot, float degrees,
                        float drop) {
    for (const RestPose& part : parts) {
      part.node->setPosition(turnedAbout(part.position, pivot, degrees) + engine::Vec2(0, -drop));
      part.node->setRotation(part.rotation + degrees);
    }
  };
  place(headParts, kNeck, pose.headTilt, kBowHeadDrop * pose.bow);
  place(armParts, kShoulder, pose.strum, kBowBodyDrop * pose.bow);
  place(guitarParts, kStrapShoulder, pose.rock, kBowBodyDrop * pose.bow);
  if (engine::Node* mouth = singer->getChildByName("zui")) {
    mouth->setVisible(pose.singing && pose.mouth > 0.1f);
    mouth->setScaleY(kMouthScale * pose.mouth);
  }

  engine::Node* backdrop = getUIBgNode();
  if (!backdrop) return;
  const engine::Color3B colour = pose.singing ? kLightColours[pose.bar % 4] : kLightColours[0];
  const float flash = pose.singing ? pose.bounce : 1;
  for (const char* name : {"guang1", "guang2", "guang3"}) {
    if (engine::Node* beam = backdrop->getChildByName(name)) {
      beam->setColor(colour);
      beam->setOpacity(static_cast<uint8_t>(kBeamDim + (255 - kBeamDim) * flash));
    }
  }
  // The lamps are drawn at scale 1 in the backdrop's layout.
  for (const char* name : {"deng1", "deng2", "deng3"}) {
    if (engine::Node* lamp = backdrop->getChildByName(name)) {
      lamp->setScale(1 + kLampPulse * (pose.singing ? pose.bounce : 0));
    }
  }
}

void ShowView::onSongEnd() {
  songOver = true;
  MivoSoundManager* sound = MivoSoundManager::getInstance();
  sound->onReleaseBgSound();
  sound->onPlayEffect("hecai.mp3");
  const engine::Size win = engine::Runtime::instance().getWinSize();
  addPassingBurst("caidai.plist", engine::Vec2(win.width / 2, win.height));

  if (engine::Node* stage = getUINode()) {
    if (engine::Sprite* bravo = engine::Sprite::create("show/bravo.png")) {
      bravo->setName("bravo");
      bravo->setPosition(kBravoAt);
      stage->addChild(bravo);
      keepBelowTheTop(bravo, kBravoScale * kBravoPulse);
      popInAndPulse(bravo, show_song::kBowSeconds / 2, kBravoScale, kBravoPulse, 0.8f);
    }
    camera = engine::Sprite::create("mainbtn_save.png");
    if (camera) {
      camera->setName("camera");
      camera->setPosition(kCameraAt);
      stage->addChild(camera);
      popInAndPulse(camera, show_song::kBowSeconds, kCameraScale, 1.1f, 0.6f);
    }
  }

  runAction(engine::Sequence::create({
      engine::DelayTime::create(kRecommendationAfterSong),
      engine::CallFunc::create([] {
        MivoUiLayer* popups = MivoUiLayer::getInstance();
        if (CaiNiXiHuanView* panel = popups ? CaiNiXiHuanView::create() : nullptr) {
          popups->addChild(panel);
        }
      }),
  }));
}

void ShowView::addBigSparkle() {
  const engine::Size win = engine::Runtime::instance().getWinSize();
  const uint32_t w = static_cast<uint32_t>(std::max(1, static_cast<int>(win.width)));
  const uint32_t h = static_cast<uint32_t>(std::max(1, static_cast<int>(win.height)));
  engine::Random& random = engine::Random::shared();
  const uint32_t x = random.below(w);
  const uint32_t y = random.below(h);
  addPassingBurst("daxing.plist", engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
}

void ShowView::showOpenInstruments() {
  engine::Node* singer = girl();
  if (!singer) return;
  MivoData* data = MivoData::getInstance();
  for (const char* name : kMicrophoneSlots) {
    if (engine::Node* slot = singer->getChildByName(name)) slot->setVisible(data->getMapStep5());
  }
  for (const char* name : kGuitarSlots) {
    if (engine::Node* slot = singer->getChildByName(name)) slot->setVisible(data->getMapStep4());
  }
}

bool ShowView::onCrowdTouched(engine::Vec2 point) {
  if (!front) return false;
  // The front row is drawn over the back row, so it is asked first.
  for (const char* row : {"guanzhong2", "guanzhong1"}) {
    engine::Node* people = front->getChildByName(row);
    if (!people || !getIsClickNode(people, point)) continue;
    // Each third of a row is a picture of the whole row's width, so the third is told by x.
    const float x = people->convertToNodeSpace(point).x;
    const float third = people->getContentSize().width / 3;
    const int part = std::clamp(static_cast<int>(x / std::max(third, 1.0f)), 0, 2) + 1;
    engine::Node* section = people->getChildByName(std::string(row) + "_" + std::to_string(part));
    if (!section) return false;
    if (!section->getActionByTag(kJumpTag)) {
      engine::Action* jump = engine::JumpBy::create(0.5f, engine::Vec2(0, 0), 40, 1);
      jump->setTag(kJumpTag);
      section->runAction(jump);
      MivoSoundManager::getInstance()->onPlayEffect("huanhu.mp3");
      addPassingBurst("sanhua.plist", point);
    }
    return true;
  }
  return false;
}

bool ShowView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  touchStart = touch->getLocation();
  lastTouch = touchStart;
  if (camera && getIsClickNode(camera, touchStart)) {
    setClickNode(camera);
    return true;
  }
  engine::Node* singer = girl();
  if (getIsClickNode(singer, touchStart)) {
    setClickNode(singer);
    return true;
  }
  setClickNode(nullptr);
  return onCrowdTouched(touchStart);
}

void ShowView::onTouchMoved(engine::Touch* touch, engine::Event*) {
  engine::Node* singer = getClickNode();
  if (!singer || singer->getName() != "girl" || !singer->getParent()) return;
  engine::Node* parent = singer->getParent();
  const engine::Vec2 now = touch->getLocation();
  const engine::Vec2 from = parent->convertToNodeSpace(lastTouch);
  const engine::Vec2 to = parent->convertToNodeSpace(now);
  singer->setPosition(singer->getPosition() + (to - from));
  keepSingerOnStage();
  lastTouch = now;
}

void ShowView::keepSingerOnStage() {
  engine::Node* singer = girl();
  engine::Node* parent = singer ? singer->getParent() : nullptr;
  if (!parent) return;
  // The middle of her box as if she stood upright: the dance's lean does not move it.
  const engine::Size box = singer->getContentSize();
  const engine::Vec2 anchor = singer->getAnchorPoint();
  const engine::Vec2 offset((0.5f - anchor.x) * box.width * singer->getScaleX(),
                            (0.5f - anchor.y) * box.height * singer->getScaleY());
  const engine::Vec2 middle = parent->convertToWorldSpace(singer->getPosition() + offset);
  const engine::Size win = engine::Runtime::instance().getWinSize();
  const engine::Vec2 kept(std::clamp(middle.x, 0.0f, win.width),
                          std::clamp(middle.y, 0.0f, win.height));
  if (kept.x == middle.x && kept.y == middle.y) return;
  singer->setPosition(singer->getPosition() + parent->convertToNodeSpace(kept) -
                      parent->convertToNodeSpace(middle));
}

void ShowView::onTouchEnded(engine::Touch* touch, engine::Event*) {
  engine::Node* pressed = getClickNode();
  setClickNode(nullptr);
  if (!pressed) return;
  const engine::Vec2 end = touch->getLocation();
  if (pressed == camera) {
    if (std::abs(end.x - touchStart.x) > kButtonSlack ||
        std::abs(end.y - touchStart.y) > kButtonSlack) {
      return;
    }
    MivoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
    if (MivoEffectLayer* effects = MivoEffectLayer::getInstance()) effects->addPrintScreen();
    return;
  }
  if (pressed->getName() != "girl") return;
  const int dx = std::abs(static_cast<int>(end.x - touchStart.x));
  const int dy = std::abs(static_cast<int>(end.y - touchStart.y));
  if (dx <= kTapSlack && dy <= kTapSlack) pressed->setScaleX(-pressed->getScaleX());
}
