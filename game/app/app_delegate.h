// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Renderer;
}

// The rendering context the game asks for before the rendering surface is created.
struct RenderingContextAttributes {
  int redBits = 8;
  int greenBits = 8;
  int blueBits = 8;
  int alphaBits = 8;
  int depthBits = 24;
  int stencilBits = 8;
  int multisamples = 0;
};

// The application delegate: what the platform's entry point creates when it loads the game,
// and what it tells when the application has launched, gone to the background or come back.
class AppDelegate {
 public:
  // Creates and installs the engine's view (window) with the given title; null when it cannot.
  using ViewFactory = std::function<engine::Renderer*(const std::string& title)>;

  // The entry point: creates the process's delegate, deleting one made by an earlier call.
  static AppDelegate* createForProcess();
  // The delegate made by the entry point, or null.
  static AppDelegate* getInstance();
  // Deletes the process's delegate (when the platform unloads the game).
  static void destroyForProcess();

  static RenderingContextAttributes initGLContextAttrs();
  // Before the rendering surface is opened (the settings store open): starts decoding the first
  // screen's pictures on worker threads, so that the decoding overlaps the surface's start.
  static void prepareLaunch();

  // The platform's way to make a view when the engine has none at launch.
  void setViewFactory(ViewFactory factory) { viewFactory_ = std::move(factory); }

  // Brings the game up: view, frame interval, root scene and layers, saved state, the policy
  // download, then the consent screen or the logo. Returns true when launched.
  bool applicationDidFinishLaunching();
  // Stops the frame loop.
  void applicationDidEnterBackground();
  // Restarts the frame loop; rebuilds the consent screen while consent is still missing.
  void applicationWillEnterForeground();

 private:
  ViewFactory viewFactory_;
};
