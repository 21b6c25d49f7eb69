// SPDX-License-Identifier: MIT
#include "game/trophies/print_screen_view.h"

#include "engine/core/runtime.h"
#include "engine/input/touch.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "game/app/reader_manager.h"
#include "game/app/screen_manager.h"
#include "game/platform/sdk_manager.h"
#include "game/state/game_data.h"
#include "game/trophies/print_screen_manager.h"
#include "game/view/sound_manager.h"

PrintScreenView* PrintScreenView::create() {
  return createView<PrintScreenView>();
}

engine::Node* PrintScreenView::part(const char* name) const {
  return getUINode() ? getUINode()->getChildByName(name) : nullptr;
}

void PrintScreenView::onRun() {
  bannerWasVisible = MivoData::getInstance()->getBannerVisible();
  // Also brings the screen layers back down, so the photo has no banner gap.
  MivoSDKManager::hideBanner();
  MivoSoundManager::getInstance()->onPlayEffect("xiangji.mp3");

  const engine::Size win = engine::Runtime::instance().getWinSize();
  if (engine::Sprite* backdrop = engine::Sprite::create("printscreen/printscreen_alpha_bg.png")) {
    backdrop->setScale(MivoScreenManager::getInstance()->getScreenBigScale(680, 1024));
    backdrop->setPosition(win.width / 2, win.height / 2);
    addChild(backdrop);
  }
  engine::Node* root = MivoReaderManager::getNodeFromStudio680_1024("printscreen/printscreen.csb",
                                                                    ALIGN_CENTER, SCALE_FULL);
  setUINode(root);
  addChild(root);

  // The popup is not in the scene yet, so it never shows in its own photo.
  engine::RenderTexture* capture = MivoPrintScreenManager::getInstance()->printScreen();
  engine::Node* holder = part("png");
  engine::Node* core = part("core");
  if (capture && holder) {
    // An earlier popup may still hold the capture in its frame.
    if (capture->getParent()) capture->removeFromParent();
    holder->addChild(capture);
    if (core && win.width > 0 && win.height > 0) {
      capture->setScaleX(core->getContentSize().width * core->getScaleX() / win.width);
      capture->setScaleY(core->getContentSize().height * core->getScaleY() / win.height);
    }
  }

  if (!root) return;
  // The layout may be stretched unevenly; the buttons keep their shape.
  const float ux = root->getScaleX();
  const float uy = root->getScaleY();
  engine::Node* email = part("email");
  engine::Node* photo = part("photo");
  for (engine::Node* button : {part("close"), email, photo}) {
    if (!button) continue;
    if (ux > uy) {
      button->setScaleX(uy / ux);
    } else {
      button->setScaleY(ux / uy);
    }
  }
  if (email && photo) {
    // One action button is left: it takes the place where the pair was centred.
    email->setVisible(false);
    photo->setPositionX(email->getPositionX() +
                        (photo->getPositionX() - email->getPositionX()) * 0.5f);
  }
}

bool PrintScreenView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  setClickNode(nullptr);
  engine::Node* close = part("close");
  engine::Node* photo = part("photo");
  if (getIsClickNode(close, touch->getLocation())) {
    setClickNode(close);
  } else if (getIsClickNode(photo, touch->getLocation())) {
    setClickNode(photo);
  }
  return true;  // nothing under the popup reacts while it is open
}

void PrintScreenView::onTouchEnded(engine::Touch*, engine::Event*) {
  engine::Node* clicked = getClickNode();
  if (!clicked) return;
  if (clicked == part("photo")) {
    MivoPrintScreenManager::getInstance()->savePrintScreen();
  } else if (clicked == part("close")) {
    if (bannerWasVisible) MivoSDKManager::showBanner();
    removeFromParent();  // last: this may destroy the popup
  }
}
