// SPDX-License-Identifier: MIT
#include "game/app/app_delegate.h"

#include "engine/core/runtime.h"
#include "engine/services/background_writer.h"
#include "engine/services/settings.h"
#include "game/app/consent_view.h"
#include "game/app/look_saving.h"
#include "game/app/main_layer.h"
#include "game/app/mivo_main.h"
#include "game/app/screen_manager.h"
#include "game/app/screen_preload.h"
#include "game/policy/policy_manager.h"
#include "game/state/process_singletons.h"

namespace {

std::unique_ptr<AppDelegate>& processDelegate() {
  static std::unique_ptr<AppDelegate> delegate;
  return delegate;
}

bool consentGiven() {
  return engine::Settings::instance().getBool("yinsi_agree", false);
}

}  // namespace

AppDelegate* AppDelegate::createForProcess() {
  processDelegate() = std::make_unique<AppDelegate>();
  return processDelegate().get();
}

AppDelegate* AppDelegate::getInstance() {
  return processDelegate().get();
}

void AppDelegate::destroyForProcess() {
  processDelegate().reset();
}

RenderingContextAttributes AppDelegate::initGLContextAttrs() {
  return {};
}

void AppDelegate::prepareLaunch() {
  preloadLaunch(consentGiven());
}

bool AppDelegate::applicationDidFinishLaunching() {
  engine::Runtime& runtime = engine::Runtime::instance();
  // A renderer already installed is kept and the factory is not called.
  if (!runtime.getRenderer() && viewFactory_) runtime.setRenderer(viewFactory_("My Game"));
  runtime.setAnimationInterval(1.0f / 60);

  MivoMain* entry = processSingleton<MivoMain>();
  if (entry) entry->onRun();

  YinSiZhengCeManager::getInstance()->addYinSiHttp();

  if (consentGiven()) {
    MivoScreenManager::getInstance()->changeScene(SCENE_LOGO, false);
  } else {
    // The consent screen takes the main layer without a screen switch: the scene stays none.
    MivoMainLayer::getInstance()->addUINode(YinSiView::create());
  }
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  engine::Runtime::instance().stopAnimation();
  // The game may not come back: what she made so far is kept now.
  if (MivoScreenManager* screens = MivoScreenManager::getInstance()) {
    keepLookOfScreen(screens->getCurrentScene());
  }
  // The store's and the look's writes reach the disk before the system may end the process.
  engine::BackgroundWriter::shared().drain();
}

void AppDelegate::applicationWillEnterForeground() {
  engine::Runtime::instance().startAnimation();
  // Once consent is stored the current screen is left alone, even if that is still the permission
  // panel.
  if (consentGiven()) return;
  MivoMainLayer* main = MivoMainLayer::getInstance();
  if (!main) return;
  // The view shown so far goes before a new one is added, so the terms panel pops in afresh.
  if (engine::Node* previous = main->getUINode()) previous->removeFromParent();
  main->addUINode(YinSiView::create());
}
