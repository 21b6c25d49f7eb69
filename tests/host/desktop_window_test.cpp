// SPDX-License-Identifier: MIT
#include "host/desktop_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/scene.h"

namespace host {
namespace {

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

TEST_F(DesktopEventsTest, EscapeAndBackspaceAreTheBackKey) {
  DesktopEvents events(renderer->getWindow(), {720, 1280});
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
  EXPECT_EQ(calls, (std::vector<std::string>{"background", "foreground"}));
  ASSERT_EQ(seen.size(), 1u);  // the finger was cancelled, not ended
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
