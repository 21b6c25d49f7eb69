/*
 * Builds a demonstration scene whose images are painted pixel by pixel in code. The helpers paint
 * the images and describe the particle burst; createDemoScene then places everything in fractions
 * of the window size and starts the endless actions, the timers and the touch listener. The streak
 * is moved both by a timer and by touches, and a shared flag makes the timer stand back while a
 * finger is down.
 */
#include "host/demo_scene.h"

#include <cmath>

#include "engine/actions/actions.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/label.h"
#include "engine/scene/motion_streak.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"

namespace host {

namespace {

using engine::Color4B;
using engine::Image;
using engine::Vec2;

// A vertical blend from `top` to `bottom`.
Image gradient(int width, int height, Color4B top, Color4B bottom) {
  Image image(width, height);
  for (int y = 0; y < height; ++y) {
    // Runs from 0 in the first row to 1 in the last; the max keeps a one-row image from dividing
    // by zero.
    float t = float(y) / float(std::max(1, height - 1));
    // The bytes are promoted to int, so b - a may be negative. From 80 to 140 at t = 0.5 gives
    // 110.
    auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (b - a) * t)); };
    Color4B c{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 255};
    for (int x = 0; x < width; ++x) image.setPixel(x, y, c);
  }
  return image;
}

// A filled disc, or a ring when `inner` > 0, with a soft edge.
Image disc(int side, Color4B color, float inner = 0) {
  Image image(side, side);
  float r = side / 2.0f;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // The added 0.5 measures from the middle of the pixel, which keeps the shape symmetrical
      // about r.
      float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r);
      // Opacity fades to 0 over the last pixel before the rim, and for a ring also over the first
      // pixel outside `inner`. With side 160 and inner 64, a distance of 79.5 gives 0.5 and one of
      // 64.25 gives 0.25.
      float edge =
          std::clamp(r - d, 0.0f, 1.0f) * (inner > 0 ? std::clamp(d - inner, 0.0f, 1.0f) : 1);
      image.setPixel(x, y, {color.r, color.g, color.b, uint8_t(color.a * edge)});
    }
  }
  return image;
}

// A flag: a square with a notch on its right side, so mirroring shows.
Image pennant(int side, Color4B color) {
  Image image(side, side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // A triangle that widens towards the right edge: with side 120 it starts after x = 90, and
      // in column 100 it clears the rows less than 10 away from row 60.
      bool notch = x > side * 3 / 4 && std::abs(y - side / 2) < (x - side * 3 / 4);
      image.setPixel(x, y, notch ? Color4B{0, 0, 0, 0} : color);
    }
  }
  return image;
}

// The rate and duration match the limit: 400 a second for 0.2 s makes 80 particles.
engine::ParticleDescription confetti() {
  engine::ParticleDescription d;
  d.parse(R"({"maxParticles": 80, "duration": 0.2, "emissionRate": 400, "life": 1.4,
      "lifeVariance": 0.3, "speed": 380, "speedVariance": 120, "angle": 90, "angleVariance": 70,
      "gravity": [0, -500], "startSize": 26, "startSizeVariance": 8, "endSize": 6,
      "startColor": [1, 0.85, 0.3, 1], "startColorVariance": [0, 0.15, 0.3, 0],
      "endColor": [1, 0.4, 0.8, 0], "rotationVariance": 180, "endRotationVariance": 360,
      "blend": "add"})");
  return d;
}

void burstAt(engine::Node* parent, Vec2 position) {
  engine::ParticleSystem* burst = engine::ParticleSystem::createWithDescription(confetti());
  burst->setPosition(position);
  // Order 10 draws the burst above the streak, which is added at 5.
  parent->addChild(burst, 10);
}

}  // namespace

engine::Scene* createDemoScene() {
  engine::Scene* scene = engine::Scene::create();
  engine::Size win = engine::Runtime::instance().getWinSize();
  Vec2 centre(win.width / 2, win.height / 2);

  engine::Sprite* backdrop =
      engine::Sprite::createWithImage(gradient(64, 256, {40, 20, 80, 255}, {200, 70, 140, 255}));
  backdrop->setAnchorPoint(Vec2(0, 0));
  // The image is 64 by 256, so these factors stretch it over the whole window from its corner
  // anchor.
  backdrop->setScale(win.width / 64, win.height / 256);
  scene->addChild(backdrop, -10);

  engine::Sprite* spotlight = engine::Sprite::createWithImage(disc(256, {255, 240, 200, 90}));
  spotlight->setPosition(centre.x, win.height * 0.42f);
  // Flattens the disc into an ellipse 0.9 window widths wide and 0.35 window widths high.
  spotlight->setScale(win.width / 256 * 0.9f, win.width / 256 * 0.35f);
  scene->addChild(spotlight, -5);

  for (int i = 0; i < 2; ++i) {
    // The same pennant twice; the second is mirrored by a negative x scale.
    engine::Sprite* flag = engine::Sprite::createWithImage(pennant(120, {90, 200, 255, 255}));
    // The sign places the flag left or right of the centre and also sets its turning direction, so
    // the two spin opposite ways.
    float side = i == 0 ? -1.0f : 1.0f;
    flag->setPosition(centre.x + side * win.width * 0.28f, win.height * 0.62f);
    flag->setScaleX(i == 0 ? 1.0f : -1.0f);
    flag->runAction(engine::RepeatForever::create(engine::RotateBy::create(3, 360 * side)));
    scene->addChild(flag);
  }

  engine::Sprite* ring = engine::Sprite::createWithImage(disc(160, {255, 255, 255, 220}, 64));
  ring->setPosition(centre.x, win.height * 0.42f);
  // One pulse lasts 1.6 s. Both scales are absolute targets, so the ring returns to exactly 1.0
  // and does not drift over many rounds.
  ring->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::ScaleTo::create(0.8f, 1.2f), engine::ScaleTo::create(0.8f, 1.0f)})));
  scene->addChild(ring);

  engine::Label* title = engine::Label::create("Encore", "", 96);
  title->setPosition(centre.x, win.height * 0.82f);
  title->setTextColor({255, 235, 120, 255});
  scene->addChild(title);

  engine::Label* subtitle = engine::Label::create("准备登台！ Ready for the show!", "", 40);
  subtitle->setPosition(centre.x, win.height * 0.74f);
  scene->addChild(subtitle);

  engine::Label* note = engine::Label::create(
      "Tap anywhere for confetti, drag to pull the streak. Esc or Backspace is the back key.", "",
      28);
  note->setDimensions(win.width * 0.8f, 0);
  note->setAlignment(engine::TextAlignment::Center);
  note->setPosition(centre.x, win.height * 0.12f);
  scene->addChild(note);

  engine::MotionStreak* streak =
      engine::MotionStreak::create(0.6f, 2, 18, {120, 255, 220}, nullptr);
  scene->addChild(streak, 5);
  // Shared ownership, because the timer and the touch handlers go on using the flag after this
  // function has returned; a reference to a local would dangle.
  auto dragging = std::make_shared<bool>(false);
  // The position comes from the total time and not from the previous position, so after a drag the
  // streak rejoins the path where it would have been anyway. One turn takes 2 * pi / 2.2, about
  // 2.9 s.
  streak->schedule(
      [streak, dragging, win](float) {
        if (*dragging) return;
        double t = engine::Runtime::instance().getTotalTime();
        streak->setPosition(win.width / 2 + float(std::cos(t * 2.2)) * win.width * 0.3f,
                            win.height * 0.42f + float(std::sin(t * 2.2)) * win.width * 0.18f);
      },
      0, "circle");

  // A burst at half a second, then every two seconds.
  scene->scheduleOnce([scene, centre](float) { burstAt(scene, centre); }, 0.5f, "first burst");
  // Has a key of its own, so it stands beside the single shot above without replacing it.
  scene->schedule([scene, centre](float) { burstAt(scene, centre); }, 2, "bursts");

  auto* touches = engine::EventListenerTouchOneByOne::create();
  touches->onTouchBegan = [scene, streak, dragging](engine::Touch* touch, engine::Event*) {
    burstAt(scene, touch->getLocation());
    *dragging = true;
    // Clears the trail before the jump; in the other order a ribbon could stretch from the old
    // place to the finger.
    streak->reset();
    streak->setPosition(touch->getLocation());
    // Claims the touch; otherwise its move and end would not reach the handlers below.
    return true;
  };
  touches->onTouchMoved = [streak](engine::Touch* touch, engine::Event*) {
    streak->setPosition(touch->getLocation());
  };
  touches->onTouchEnded = [dragging](engine::Touch*, engine::Event*) { *dragging = false; };
  engine::Runtime::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touches,
                                                                                          scene);
  return scene;
}

}  // namespace host
