// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/geometry.h"

namespace engine {
class Image;
class Node;
class RecordingAudio;
class RegistryJavaBridge;
class Renderer;
class Scene;
}  // namespace engine

// The platform shell as the tests see it: every static method of the platform helper class
// answered and remembered through the registry Java bridge.
class RecordingShell {
 public:
  explicit RecordingShell(engine::RegistryJavaBridge& bridge);

  // How many times the game called `method` of the platform helper class.
  int count(const std::string& method) const;
  // What "getBannerHeight" answers ("0" unless changed).
  void setBannerHeight(const std::string& answer) { bannerHeight_ = answer; }
  engine::RegistryJavaBridge& bridge() { return bridge_; }

 private:
  engine::RegistryJavaBridge& bridge_;
  std::string bannerHeight_ = "0";
};

// A fresh process for one game test: the runtime, the game's singletons and every engine
// service start afresh, with a window of the given size, a temporary settings folder, the
// recording audio backend, the registry Java bridge with a recording shell and the simulated
// clock at 0. Destroying it tears everything down again.
class GameHarness {
 public:
  struct Options {
    engine::Size window{720, 1280};
    // The safe area; empty means the whole window.
    engine::Rect safeArea;
    // Draw every frame with the headless renderer (needed for screenshots only).
    bool headlessRenderer = false;
  };

  GameHarness() : GameHarness(Options{}) {}
  explicit GameHarness(const Options& options);
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // The one reset entry point: tears down the runtime, the game's layers and managers, the
  // application delegate and the engine services.
  static void resetProcessState();

  // Runs an empty scene in place of the game's root scene (tests of single views).
  engine::Scene* runEmptyScene();
  // Runs the platform's launch of the game (the application delegate's finished-launching).
  void launch();
  // Ends this "process" and launches again with the same settings folder.
  void relaunch();
  void sendToBackground();
  void bringToForeground();

  // Advances simulated time by `seconds` in frames of 1/60 s (a shorter last frame for the
  // rest).
  void advance(float seconds);

  // The node at a path of names from the running scene; null when missing.
  engine::Node* find(const std::string& path) const;
  // Touches down and up at a window point / at the world centre of the node at `path`.
  void tap(engine::Vec2 point);
  void tapNode(const std::string& path);
  // Touches down at `from`, moves to `to` in `steps` moves over `seconds`, and lifts.
  void drag(engine::Vec2 from, engine::Vec2 to, float seconds = 0.3f, int steps = 10);
  void dragNode(const std::string& path, engine::Vec2 to, float seconds = 0.3f, int steps = 10);
  void pressBack();

  // Writes a plain picture of w x h points under `name` into a content folder of this test,
  // found through the search paths after the real content.
  void addPicture(const std::string& name, int w, int h);

  // Draws one more frame (1/60 s) and returns its pixels; needs the headless renderer.
  engine::Image captureFrame();

  // The game's HTTP client hands its completions to the harness, never to the runtime, so no
  // answer of a real transfer reaches a test that did not ask for one (nor a later test).
  // Waits until `count` completions have arrived (true), at most 10 s of real time (false),
  // then runs those that arrived, oldest first, on this thread.
  bool deliverHttpCompletions(size_t count);

  const std::string& settingsFolder() const { return settingsFolder_; }
  engine::RecordingAudio& audio() const;
  RecordingShell& shell() { return *shell_; }

 private:
  void installServices();

  Options options_;
  std::string settingsFolder_;
  std::unique_ptr<RecordingShell> shell_;
  std::unique_ptr<engine::Renderer> renderer_;
  struct HttpCompletions;
  std::shared_ptr<HttpCompletions> http_;
};

// Base fixture of game tests: each test gets its own fresh GameHarness as `game`.
class GameTest : public ::testing::Test {
 protected:
  GameHarness game;
};
