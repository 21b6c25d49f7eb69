// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/ref.h"
#include "game/state/process_singletons.h"

namespace engine {
class RenderTexture;
}

// What the platform is asked to do with a written screenshot.
constexpr int32_t kPrintScreenToGallery = 1;

// Owns the screenshot: draws the screen layers into one off-screen picture kept for the whole
// run, writes it once per capture to the file the platform names and then asks the platform to
// store it in the gallery.
class MivoPrintScreenManager {
 public:
  static MivoPrintScreenManager* getInstance();

  // Draws the background, main and effect layers (not the buttons, not the popups) into the
  // capture, over what it held, and returns it. The capture is made on the first call.
  engine::RenderTexture* printScreen();
  // Asks for the capture to go to the gallery.
  void savePrintScreen();
  // Writes the capture to the platform's path once per capture (during the next frame drawn),
  // and 0.3 s later tells the platform what to do with it, unless the write failed.
  void beginSavePrintScreen();
  // Tells the platform what to do with the written file (the pending action).
  void savePrintScreening();

  engine::RenderTexture* getCapture() const { return capture.get(); }
  bool getSaved() const { return saved; }

 private:
  MivoPrintScreenManager() = default;
  friend MivoPrintScreenManager* processSingleton<MivoPrintScreenManager>();

  // Writes the capture to `path` when the renderer draws its next frame, so the write follows
  // everything drawn into the capture before it.
  void writeCapture(const std::string& path);
  void writeCaptureNow(const std::string& path);

  engine::RefPtr<engine::RenderTexture> capture;
  bool saved = false;        // the capture is in the platform's file
  bool writing = false;      // a write waits for the next frame
  bool writeFailed = false;  // the last write (or its path) failed
  int32_t pendingAction = 0;
};
