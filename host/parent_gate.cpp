// SPDX-License-Identifier: MIT
#include "host/parent_gate.h"

#include <algorithm>

#include "engine/base/random.h"
#include "engine/base/ref.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/touch.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace {

// Before every listener of the game, the exit dialog's and the panels' included.
constexpr int kPriority = -100;
// Above the game and the shell's banner.
constexpr int kZ = (1 << 20) + 10;

// The card is drawn for the game's 680 x 1024 design, scaled to fit the window like a popup.
constexpr float kDesignWidth = 680;
// The card's scale is the smaller of the two window-to-design ratios. For a 720 x 1280 window
// these are about 1.06 and 1.25, so the width decides.
constexpr float kDesignHeight = 1024;
// Where things sit on the 600 x 780 card, from its bottom-left corner.
constexpr float kCardWidth = 600;
// Distance between key centres. Five keys around the card's middle at x = 300 stand at 76, 188,
// 300, 412 and 524.
constexpr float kKeyPitch = 112;
constexpr float kKeyRowTop = 300;
constexpr float kKeyRowBottom = 180;
constexpr float kAnswerY = 440;
constexpr float kAnswerLeftX = 240;
constexpr float kAnswerRightX = 360;

const engine::Color4B kInk{91, 42, 78, 255};

// Indexed directly by the two numbers of the sum, so both must stay within 0 to 9.
const char* const kNumberWords[] = {"zero", "one", "two",   "three", "four",
                                    "five", "six", "seven", "eight", "nine"};

// `at` is the label's centre in the parent's own coordinates, so text on the card scales with the
// card. Returns null when the label cannot be made, and callers that use the result check for
// that.
engine::Label* addText(engine::Node* parent, const std::string& text, float size, engine::Vec2 at) {
  engine::Label* label = engine::Label::create(text, "", size);
  if (!label) return nullptr;
  label->setTextColor(kInk);
  label->setAnchorPoint({0.5f, 0.5f});
  label->setPosition(at);
  parent->addChild(label);
  return label;
}

}  // namespace

// `done` is stored only after the gate has been built, and is not called when null is returned.
// The same seed gives the same question, since the seed is all that feeds the random numbers in
// build().
ParentGate* ParentGate::show(uint64_t seed, std::function<void(Outcome)> done) {
  engine::Scene* scene = engine::Runtime::instance().getRunningScene();
  if (!scene) return nullptr;
  auto* gate = engine::createAutoreleased<ParentGate>(
      [seed](ParentGate& g) { return g.init() && g.build(seed); });
  if (!gate) return nullptr;
  gate->done_ = std::move(done);
  scene->addChild(gate, kZ, "parent_gate");
  return gate;
}

bool ParentGate::build(uint64_t seed) {
  // Two numbers of 2 to 9 whose sum has two digits: a guess rarely gets both right.
  engine::Random random(seed);
  const int first = random.rangeInt(2, 9);
  // The lower bound keeps the sum at 10 or more. If the first number is 2, the second is 8 or 9;
  // if it is 9, the second may be anything from 2 to 9. The largest sum is 18, so the answer
  // always fills both slots.
  const int second = random.rangeInt(std::max(2, 10 - first), 9);
  answer_ = first + second;
  question_ = std::string("What is ") + kNumberWords[first] + " plus " + kNumberWords[second] + "?";

  const engine::Size win = engine::Runtime::instance().getWinSize();
  setContentSize(win);
  if (engine::Sprite* dim = engine::Sprite::create("common/hui.png")) {
    const engine::Size image = dim->getContentSize();
    dim->setPosition(win.width / 2, win.height / 2);
    // An image without a size would mean a division by zero, so it keeps its scale.
    if (image.width > 0 && image.height > 0) {
      dim->setScale(win.width / image.width, win.height / image.height);
    }
    addChild(dim);
  }
  engine::Sprite* card = engine::Sprite::create("gate/panel.png");
  // The card is the one picture the gate cannot do without. The dimmed background, the keys and
  // the cross are each skipped when their picture does not load.
  if (!card) return false;
  panel_ = card;
  card->setName("card");
  card->setScale(std::min(win.width / kDesignWidth, win.height / kDesignHeight));
  card->setPosition(win.width / 2, win.height / 2);
  addChild(card);

  addText(card, "To go on, type the answer:", 28, {kCardWidth / 2, 620});
  if (engine::Label* sum = addText(card, question_, 36, {kCardWidth / 2, 560})) {
    sum->setName("question");
  }
  slots_[0] = addText(card, "", 56, {kAnswerLeftX, kAnswerY});
  slots_[1] = addText(card, "", 56, {kAnswerRightX, kAnswerY});
  addText(card, "Children: ask a grown-up.", 26, {kCardWidth / 2, 70});

  // 1 to 5 above, 6 to 9 and 0 below.
  for (int i = 0; i < 10; ++i) {
    // i = 0 gives 1, i = 8 gives 9, and i = 9 wraps round to 0.
    const int digit = (i + 1) % 10;
    engine::Sprite* key = engine::Sprite::create("gate/key.png");
    if (!key) continue;
    // keyAt() recognises keys by the "key_" prefix, and the touch handler passes the tag to
    // press(). Both must be kept for a key to work.
    key->setName("key_" + std::to_string(digit));
    key->setTag(digit);
    key->setPosition(kCardWidth / 2 + (i % 5 - 2) * kKeyPitch, i < 5 ? kKeyRowTop : kKeyRowBottom);
    card->addChild(key);
    const engine::Size face = key->getContentSize();
    if (engine::Label* label =
            addText(key, std::to_string(digit), 52, {face.width / 2, face.height / 2 + 4})) {
      label->setTextColor({255, 255, 255, 255});
      label->setOutline({91, 42, 78}, 6);
    }
  }
  if (engine::Sprite* cross = engine::Sprite::create("yinsizhengcekuang/close.png")) {
    cross->setName("close");
    cross->setPosition(kCardWidth - 24, 780 - 24);
    card->addChild(cross);
    close_ = cross;
  }

  engine::EventDispatcher& dispatcher = engine::Runtime::instance().getEventDispatcher();
  touches_ = engine::EventListenerTouchOneByOne::create();
  // Swallowing, together with onTouchBegan returning true for any position, keeps touches beside
  // the keys from reaching the game.
  touches_->setSwallowTouches(true);
  touches_->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
    pressed_ = keyAt(touch->getLocation());
    return true;
  };
  touches_->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
    // `pressed_` is cleared before anything else, as press() or cancel() may end the gate. A tap
    // counts only when the finger lifts over the key it went down on; sliding off drops it.
    engine::Node* key = pressed_;
    pressed_ = nullptr;
    if (!key || keyAt(touch->getLocation()) != key) return;
    if (key == close_) {
      cancel();
    } else {
      press(key->getTag());
    }
  };
  touches_->onTouchCancelled = [this](engine::Touch*, engine::Event*) { pressed_ = nullptr; };
  dispatcher.addEventListenerWithFixedPriority(touches_, kPriority);

  keys_ = engine::EventListenerKeyboard::create();
  // Presses are only stopped here. The back key acts on release, so the gate also takes the
  // release that belongs to that press.
  keys_->onKeyPressed = [](engine::KeyCode, engine::Event* event) { event->stopPropagation(); };
  keys_->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
    event->stopPropagation();
    if (key == engine::KeyCode::BACK) cancel();
  };
  dispatcher.addEventListenerWithFixedPriority(keys_, kPriority);
  return true;
}

engine::Node* ParentGate::keyAt(engine::Vec2 world) const {
  if (!panel_) return nullptr;
  // The children's bounding boxes are in the card's coordinates, so the touch is converted to them
  // first. This also accounts for the card's scale.
  const engine::Vec2 local = panel_->convertToNodeSpace(world);
  for (engine::Node* child : panel_->getChildren()) {
    if (child->getName().rfind("key_", 0) != 0 && child != close_) continue;
    if (child->getBoundingBox().containsPoint(local)) return child;
  }
  return nullptr;
}

void ParentGate::press(int digit) {
  // Besides bad digits, this ignores input once the gate has ended or both slots are full, so
  // `typed_` never grows past two characters and the slot index stays 0 or 1.
  if (finished_ || digit < 0 || digit > 9 || typed_.size() >= 2) return;
  typed_ += static_cast<char>('0' + digit);
  if (engine::Label* slot = slots_[typed_.size() - 1])
    slot->setString(typed_.substr(typed_.size() - 1));
  if (typed_.size() < 2) return;
  // Two digits are always a valid input for stoi. For seven plus five, "12" passes and "21" fails;
  // a leading zero gives less than 10 and so cannot match.
  finish(std::stoi(typed_) == answer_ ? Outcome::Passed : Outcome::Failed);
}

void ParentGate::finish(Outcome outcome) {
  if (finished_) return;
  // Set before `done_` runs, so a cancel() or press() from inside the callback does nothing and
  // the outcome is reported once.
  finished_ = true;
  // The gate stays alive until the end of this call: its removal may release it.
  engine::RefPtr<ParentGate> self(this);
  stopListening();
  if (done_) done_(outcome);
  removeFromParent();
}

// May be called repeatedly: the pointers are cleared after removal. finish() calls it before the
// callback, and onExit() calls it again when the gate leaves the scene by whatever route.
void ParentGate::stopListening() {
  engine::EventDispatcher& dispatcher = engine::Runtime::instance().getEventDispatcher();
  if (touches_) dispatcher.removeEventListener(touches_);
  if (keys_) dispatcher.removeEventListener(keys_);
  touches_ = nullptr;
  keys_ = nullptr;
}

void ParentGate::onExit() {
  stopListening();
  engine::Node::onExit();
}
