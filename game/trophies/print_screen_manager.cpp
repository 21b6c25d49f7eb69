// SPDX-License-Identifier: MIT
#include "game/trophies/print_screen_manager.h"

#include <cmath>

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "game/app/bg_layer.h"
#include "game/app/main_layer.h"
#include "game/platform/sdk_manager.h"
#include "game/view/effect_layer.h"

namespace {

constexpr float kSaveDelay = 0.3f;  // leaves the frame that writes the file time to pass

}  // namespace

MivoPrintScreenManager* MivoPrintScreenManager::getInstance() {
  return processSingleton<MivoPrintScreenManager>();
}

engine::RenderTexture* MivoPrintScreenManager::printScreen() {
  saved = false;
  writing = false;
  writeFailed = false;
  if (!capture) {
    const engine::Size win = engine::Runtime::instance().getWinSize();
    capture = engine::RefPtr<engine::RenderTexture>(engine::RenderTexture::create(
        static_cast<int>(std::trunc(win.width)), static_cast<int>(std::trunc(win.height))));
    if (!capture) return nullptr;
  }
  // Not cleared: a new photo is drawn over the one before.
  capture->begin();
  capture->drawNode(MivoBgLayer::getInstance());
  capture->drawNode(MivoMainLayer::getInstance());
  capture->drawNode(MivoEffectLayer::getInstance());
  capture->end();
  return capture.get();
}

void MivoPrintScreenManager::savePrintScreen() {
  pendingAction = kPrintScreenToGallery;
  beginSavePrintScreen();
}

void MivoPrintScreenManager::beginSavePrintScreen() {
  // Once per capture; a write that failed is tried again on the next tap.
  if (!saved && !writing && capture) {
    if (std::optional<std::string> path = MivoSDKManager::getSDPictures()) writeCapture(*path);
  }
  if (engine::Scene* scene = engine::Runtime::instance().getRunningScene()) {
    scene->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kSaveDelay), engine::CallFunc::create([] {
           MivoPrintScreenManager::getInstance()->savePrintScreening();
         })}));
  }
}

void MivoPrintScreenManager::savePrintScreening() {
  if (pendingAction != kPrintScreenToGallery) return;
  // A picture that could not be written is not reported to the gallery as saved.
  if (writeFailed) {
    engine::log("print screen: no picture was written; the gallery is not told");
    return;
  }
  MivoSDKManager::savePrintScreen();
}

void MivoPrintScreenManager::writeCapture(const std::string& path) {
  if (path.empty()) {
    engine::log("print screen: the platform named no picture file");
    writeFailed = true;
    return;
  }
  engine::Renderer* renderer = engine::Runtime::instance().getRenderer();
  if (!renderer) {
    writeCaptureNow(path);  // nothing draws frames: the (transparent) picture is written at once
    return;
  }
  // Only the path travels with the frame: a renderer dropped before drawing it frees nothing
  // of ours.
  writing = true;
  renderer->captureFrame([path](const engine::Image&) {
    MivoPrintScreenManager::getInstance()->writeCaptureNow(path);
  });
}

void MivoPrintScreenManager::writeCaptureNow(const std::string& path) {
  writing = false;
  saved = capture && capture->saveToFile(path);  // logs when the file cannot be written
  writeFailed = !saved;
}
