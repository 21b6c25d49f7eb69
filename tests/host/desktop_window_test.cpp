// SPDX-License-Identifier: MIT
#include "host/desktop_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/frame.h"
#include "engine/render/letterbox.h"
#include "engine/scene/menu.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio/recording/recording_audio.h"

namespace host {
namespace {

// Window places (mouse units, y down) to points (y up) for a 720 x 1280 screen, at the centre of
// the pixel a mouse reports.
TEST(WindowToPoints, LetterboxesInWhateverShapeAndScaleTheWindowHas) {
  struct Case {
    const char* what;
    engine::Size window, drawable;
    engine::Vec2 at, points;
  } cases[] = {
      {"same shape, half size", {360, 640}, {360, 640}, {0.5f, 0.5f}, {1, 1279}},
      {"wider: bars at the sides", {1000, 640}, {1000, 640}, {320.5f, 0.5f}, {1, 1279}},
      {"wider, the far edge", {1000, 640}, {1000, 640}, {679.5f, 639.5f}, {719, 1}},
      {"taller: bars above and below", {360, 1000}, {360, 1000}, {180, 500}, {360, 640}},
      {"taller, the top edge", {360, 1000}, {360, 1000}, {0.5f, 180.5f}, {1, 1279}},
      {"on the left bar", {1000, 640}, {1000, 640}, {160, 320}, {-320, 640}},
      {"a scaled desktop: twice the pixels", {360, 640}, {720, 1280}, {0.5f, 0.5f}, {1, 1279}},
      {"scaled and wider", {500, 640}, {1000, 1280}, {70.25f, 0.25f}, {0.5f, 1279.5f}},
      {"larger than the game", {1440, 2560}, {1440, 2560}, {720, 1280}, {360, 640}},
      {"fullscreen on a landscape display", {1920, 1080}, {1920, 1080}, {959.75f, 540}, {360, 640}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Vec2 points = windowToPoints({720, 1280}, c.window, c.drawable, c.at);
    EXPECT_NEAR(points.x, c.points.x, 0.01);
    EXPECT_NEAR(points.y, c.points.y, 0.01);
  }
}

// The bars keep whole pixels and the screen's pixel centres go to points and back exactly.
TEST(Letterbox, ScreenSitsOnWholePixelsAndMapsBothWays) {
  engine::Letterbox box = engine::Letterbox::fit({720, 1280}, {1921, 1080});
  EXPECT_FLOAT_EQ(box.scale, 1080.0f / 1280);
  EXPECT_EQ(box.left, 656);  // (1921 - 607.5) / 2, down to a whole pixel
  EXPECT_EQ(box.top, 0);
  for (engine::Vec2 point : {engine::Vec2{0, 0}, engine::Vec2{720, 1280}, engine::Vec2{13, 999}}) {
    engine::Vec2 back = box.toPoints(box.toPixels(point));
    EXPECT_NEAR(back.x, point.x, 1e-3);
    EXPECT_NEAR(back.y, point.y, 1e-3);
  }
  EXPECT_TRUE(box.shows({0, 1280}));
  EXPECT_FALSE(box.shows({-0.5f, 10}));
  EXPECT_FALSE(box.shows({10, 1280.5f}));
  // Nothing to show on: no scale that divides by zero.
  EXPECT_EQ(engine::Letterbox::fit({720, 1280}, {0, 0}).scale, 1);
}

TEST(FirstWindowSize, FillsMostOfTheDisplayHeightOnAnyDisplay) {
  struct Case {
    engine::Size usable, window;
  } cases[] = {
      {{1920, 1050}, {532, 945}},    // a laptop: smaller than the game's points
      {{3840, 2110}, {1068, 1899}},  // 4K: larger than the game's points
      {{1280, 2520}, {1216, 2162}},  // a portrait display: the width limits it
      {{0, 0}, {720, 1280}},         // the display does not say: the game's points
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.usable.width << " x " << c.usable.height);
    EXPECT_EQ(firstWindowSize({720, 1280}, c.usable), c.window);
  }
}

// A headless window of 360 x 640 pixels showing 720 x 1280 points, as a window scaled to half
// would, with a listener recording what the engine receives.
class DesktopEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Options options;
    options.headless = true;
    options.width = 360;
    options.height = 640;
    renderer = openRenderer(options);
    ASSERT_TRUE(renderer);
    engine::Runtime& runtime = engine::Runtime::instance();
    runtime.reset();
    runtime.setWinSize({720, 1280});
    runtime.runWithScene(engine::Scene::create());
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
      seen.push_back({'b', t->getLocation()});
      return true;
    };
    touches->onTouchMoved = [this](engine::Touch* t, engine::Event*) {
      seen.push_back({'m', t->getLocation()});
    };
    touches->onTouchEnded = [this](engine::Touch* t, engine::Event*) {
      seen.push_back({'e', t->getLocation()});
    };
    runtime.getEventDispatcher().addEventListenerWithFixedPriority(touches, -1);
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
      if (key == engine::KeyCode::BACK) ++backs;
    };
    runtime.getEventDispatcher().addEventListenerWithFixedPriority(keys, -1);
    // The SDL queue belongs to the process, so events left from opening the window or from an
    // earlier test would otherwise be polled along with the test's own.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    engine::Runtime::instance().reset();
    renderer.reset();
  }

  void mouse(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
      event.motion.x = x;
      event.motion.y = y;
    } else {
      event.button.button = SDL_BUTTON_LEFT;
      event.button.x = x;
      event.button.y = y;
    }
    SDL_PushEvent(&event);
  }
  void key(Uint32 type, SDL_Scancode code) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = code;
    SDL_PushEvent(&event);
  }
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    SDL_PushEvent(&event);
  }
  void window(SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    SDL_PushEvent(&event);
  }

  struct Seen {
    char phase;
    engine::Vec2 at;
  };
  std::unique_ptr<engine::SdlRenderer> renderer;
  std::vector<Seen> seen;
  int backs = 0;
};

TEST_F(DesktopEventsTest, TheLeftButtonIsOneFingerInPointsWithYUp) {
  // A pixel maps to its centre, two points per pixel, with y turned over. Pixel (0, 0) gives x =
  // 0.5 * 2 = 1 and y = 1280 - 1 = 1279; pixel (180, 320) gives 361 and 1280 - 641 = 639.
  DesktopEvents events(renderer->getWindow(), {720, 1280});
  mouse(SDL_MOUSEMOTION, 10, 10);  // no button down: nothing
  mouse(SDL_MOUSEBUTTONDOWN, 0, 0);
  mouse(SDL_MOUSEMOTION, 180, 320);
  mouse(SDL_MOUSEBUTTONUP, 359, 639);
  EXPECT_TRUE(events.poll());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].phase, 'b');
  EXPECT_NEAR(seen[0].at.x, 1, 0.01);
  EXPECT_NEAR(seen[0].at.y, 1279, 0.01);
  EXPECT_EQ(seen[1].phase, 'm');
  EXPECT_NEAR(seen[1].at.x, 361, 0.01);
  EXPECT_NEAR(seen[1].at.y, 639, 0.01);
  EXPECT_EQ(seen[2].phase, 'e');
  EXPECT_NEAR(seen[2].at.x, 719, 0.01);
  EXPECT_NEAR(seen[2].at.y, 1, 0.01);
}

// One finger at a time: a second finger, and the mouse SDL makes of a touch, press nothing.
TEST_F(DesktopEventsTest, ATouchScreenFingerIsTheFingerAndNothingIsDoubled) {
  DesktopEvents events(renderer->getWindow(), {720, 1280});
  finger(SDL_FINGERDOWN, 5, 0.25f, 0.75f);
  finger(SDL_FINGERDOWN, 6, 0.5f, 0.5f);  // a second finger
  SDL_Event emulated{};
  emulated.type = SDL_MOUSEBUTTONDOWN;
  emulated.button.which = SDL_TOUCH_MOUSEID;
  emulated.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&emulated);
  mouse(SDL_MOUSEBUTTONDOWN, 10, 10);  // the mouse while a finger is down
  finger(SDL_FINGERMOTION, 6, 0.6f, 0.6f);
  finger(SDL_FINGERMOTION, 5, 0.5f, 0.5f);
  finger(SDL_FINGERUP, 6, 0.6f, 0.6f);
  finger(SDL_FINGERUP, 5, 1.5f, 0.5f);    // let go off the window: at its edge
  finger(SDL_FINGERDOWN, 7, 0.5f, 0.0f);  // the next finger once the first is up
  events.poll();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].phase, 'b');
  EXPECT_NEAR(seen[0].at.x, 180, 0.01);
  EXPECT_NEAR(seen[0].at.y, 320, 0.01);
  EXPECT_EQ(seen[1].phase, 'm');
  EXPECT_NEAR(seen[1].at.x, 360, 0.01);
  EXPECT_EQ(seen[2].phase, 'e');
  EXPECT_NEAR(seen[2].at.x, 720, 0.01);
  EXPECT_NEAR(seen[2].at.y, 640, 0.01);
  EXPECT_EQ(seen[3].phase, 'b');
  EXPECT_NEAR(seen[3].at.y, 1280, 0.01);
}

// A window resized to another shape than the game's shows the screen whole between bars, and a
// click lands on the button drawn under it.
TEST_F(DesktopEventsTest, AResizedWindowLetterboxesAndClicksLandOnTheButtonsDrawn) {
  SDL_Window* sdlWindow = renderer->getWindow();
  SDL_SetWindowSize(sdlWindow, 600, 640);
  ASSERT_EQ(renderer->getOutputSize(), engine::Size(600, 640));
  // A white button of 100 x 80 points whose bottom-left corner is at (200, 400).
  engine::Scene* scene = engine::Runtime::instance().getRunningScene();
  engine::Image white(1, 1);
  white.setPixel(0, 0, {255, 255, 255, 255});
  engine::Sprite* face = engine::Sprite::createWithImage(white);
  face->setAnchorPoint({0, 0});
  face->setPosition(200, 400);
  face->setScale(100, 80);
  scene->addChild(face);
  // A picture half off the screen's left edge shows only on the screen, not on the bar.
  engine::Sprite* past = engine::Sprite::createWithImage(white);
  past->setAnchorPoint({0, 0});
  past->setPosition(-100, 600);
  past->setScale(200, 80);
  scene->addChild(past);
  int pressed = 0;
  engine::MenuItem* button = engine::MenuItem::create([&](engine::MenuItem*) { ++pressed; });
  button->setAnchorPoint({0, 0});
  button->setPosition(200, 400);
  button->setContentSize({100, 80});
  engine::Menu* menu = engine::Menu::createWithItems({button});
  menu->setPosition(0, 0);
  scene->addChild(menu);

  // Half a pixel a point, 120 pixels of bar at each side; the button's pixels are x 220..269
  // and rows 400..439 (from the top: (1280 - 480) / 2 to (1280 - 400) / 2), the half-off
  // picture's x 120..169 (70..119 would be on the bar) and rows 300..339.
  const engine::Color4B black{0, 0, 0, 255}, paper{255, 255, 255, 255};
  struct Probe {
    int x, y;
    engine::Color4B expected;
  } probes[] = {
      {219, 420, black}, {220, 420, paper}, {269, 420, paper}, {270, 420, black},
      {240, 399, black}, {240, 400, paper}, {240, 439, paper}, {240, 440, black},
      {119, 320, black}, {120, 320, paper}, {169, 320, paper}, {170, 320, black},
  };
  int width = 0;
  std::vector<engine::Color4B> shown;
  renderer->captureFrame([&](const engine::Image& frame) {
    width = frame.getWidth();
    for (const Probe& probe : probes) shown.push_back(frame.getPixel(probe.x, probe.y));
  });
  engine::attachRenderer(renderer.get());
  engine::Runtime::instance().step(1.0f / 60);
  ASSERT_EQ(width, 600);
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i], probes[i].expected) << "x " << probes[i].x << " row " << probes[i].y;
  }

  DesktopEvents events(sdlWindow, {720, 1280});
  auto click = [&](int x, int y) {
    mouse(SDL_MOUSEBUTTONDOWN, x, y);
    mouse(SDL_MOUSEBUTTONUP, x, y);
    events.poll();
  };
  click(220, 439);  // the button's bottom-left pixel
  EXPECT_EQ(pressed, 1);
  click(269, 400);  // its top-right pixel
  EXPECT_EQ(pressed, 2);
  for (auto [x, y] :
       {std::pair{219, 420}, std::pair{270, 420}, std::pair{240, 399}, std::pair{240, 440}}) {
    click(x, y);  // just beside it
  }
  EXPECT_EQ(pressed, 2);
  seen.clear();
  click(60, 320);  // on a bar: no finger at all
  EXPECT_TRUE(seen.empty());
}

TEST_F(DesktopEventsTest, F11AndAltEnterSwitchBorderlessFullscreen) {
  SDL_Window* sdlWindow = renderer->getWindow();
  DesktopEvents events(sdlWindow, {720, 1280});
  auto fullscreen = [&] {
    return (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
  };
  key(SDL_KEYDOWN, SDL_SCANCODE_F11);
  events.poll();
  EXPECT_TRUE(fullscreen());
  key(SDL_KEYUP, SDL_SCANCODE_F11);
  SDL_Event enter{};
  enter.type = SDL_KEYDOWN;
  enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
  enter.key.keysym.mod = KMOD_LALT;
  SDL_PushEvent(&enter);
  events.poll();
  EXPECT_FALSE(fullscreen());
  key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);  // Enter alone is nothing
  events.poll();
  EXPECT_FALSE(fullscreen());
  EXPECT_EQ(backs, 0);
}

TEST_F(DesktopEventsTest, EscapeAndBackspaceAreTheBackKey) {
  DesktopEvents events(renderer->getWindow(), {720, 1280});
  // The listener counts releases, so three presses and releases give 2: one for Escape, one for
  // Backspace and none for A.
  for (SDL_Scancode code : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_A}) {
    key(SDL_KEYDOWN, code);
    key(SDL_KEYUP, code);
  }
  events.poll();
  EXPECT_EQ(backs, 2);
}

TEST_F(DesktopEventsTest, MinimiseAndRestoreAreBackgroundAndForeground) {
  DesktopEvents events(renderer->getWindow(), {720, 1280});
  std::vector<std::string> calls;
  events.onBackground = [&] { calls.push_back("background"); };
  events.onForeground = [&] { calls.push_back("foreground"); };
  window(SDL_WINDOWEVENT_RESTORED);  // not minimised yet: nothing
  mouse(SDL_MOUSEBUTTONDOWN, 50, 50);
  window(SDL_WINDOWEVENT_MINIMIZED);
  window(SDL_WINDOWEVENT_MINIMIZED);
  window(SDL_WINDOWEVENT_RESTORED);
  events.poll();
  // One pair is expected from four window events: the early restore and the repeated minimise
  // change no state and so report nothing.
  EXPECT_EQ(calls, (std::vector<std::string>{"background", "foreground"}));
  ASSERT_EQ(seen.size(), 1u);  // the finger was cancelled, not ended
}

// Away (minimised or hidden) all sound stops and comes back on return, the game's own pauses
// untouched; behind another window it is quieter.
TEST_F(DesktopEventsTest, SoundPausesWhileAwayAndIsQuieterWithoutTheFocus) {
  auto owned = std::make_unique<engine::RecordingAudio>();
  engine::RecordingAudio& audio = *owned;
  engine::Audio::setInstance(std::move(owned));
  DesktopEvents events(renderer->getWindow(), {720, 1280});
  audio.playMusic("bg.mp3");
  audio.pauseMusic();  // the game's own pause
  window(SDL_WINDOWEVENT_HIDDEN);
  window(SDL_WINDOWEVENT_MINIMIZED);
  events.poll();
  EXPECT_TRUE(audio.isOutputPaused());
  window(SDL_WINDOWEVENT_SHOWN);
  events.poll();
  EXPECT_FALSE(audio.isOutputPaused());
  EXPECT_TRUE(audio.isMusicPaused());
  EXPECT_EQ(audio.count("pauseOutput"), 1);
  EXPECT_EQ(audio.count("resumeOutput"), 1);
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  events.poll();
  EXPECT_LT(audio.outputGain(), 1.0f);
  EXPECT_GT(audio.outputGain(), 0.0f);
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  events.poll();
  EXPECT_EQ(audio.outputGain(), 1.0f);
  engine::Audio::setInstance(nullptr);
}

TEST_F(DesktopEventsTest, ClosingTheWindowEndsThePolling) {
  DesktopEvents events(renderer->getWindow(), {720, 1280});
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(events.poll());
}

}  // namespace
}  // namespace host
