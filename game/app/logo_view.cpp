// SPDX-License-Identifier: MIT
#include "game/app/logo_view.h"

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/core/runtime.h"
#include "engine/scene/sprite.h"
#include "game/app/screen_manager.h"
#include "game/platform/sdk_manager.h"

namespace {

// A picture that can't be created is skipped, so the rest of the screen and the splash request
// still go ahead.
void addCentredPicture(engine::Node* parent, const char* file, float scale) {
  engine::Sprite* picture = engine::Sprite::create(file);
  if (!picture) return;
  const engine::Size win = engine::Runtime::instance().getWinSize();
  picture->setScale(scale);
  picture->setPosition(win.width / 2, win.height / 2);
  parent->addChild(picture);
}

}  // namespace

LogoView* LogoView::create() {
  return createView<LogoView>();
}

void LogoView::onRun() {
  MivoScreenManager* screen = MivoScreenManager::getInstance();
  // Added first so that the logo, which comes next with the same z-order, draws over it.
  addCentredPicture(this, "logo/logo_bj.png", screen->getScreenBigScale(680, 1024));
  // The logo picture is 643 x 571 and fits inside the window.
  addCentredPicture(this, "logo/logo.png", screen->getScreenSmallScale(643, 571));
  // The wait runs as an action of this view, while the call at its end is a static function that
  // needs no pointer back to the view.
  runAction(engine::Sequence::create(
      {engine::DelayTime::create(0.5f), engine::CallFunc::create(&MivoSDKManager::showSplash)}));
}
