#include "game/app/consent_view.h"

#include "engine/input/touch.h"
#include "engine/services/settings.h"
#include "game/app/screen_manager.h"
#include "game/platform/sdk_manager.h"
#include "game/view/stand_in_panel.h"

YinSiView* YinSiView::create() {
  return createView<YinSiView>();
}

void YinSiView::onRun() {
  addGrayLayer();
  engine::Node* panel =
      buildStandInPanel("Privacy terms", {{"agree", "Agree"}, {"disagree", "Disagree"}});
  addChild(panel);
  setUINode(panel);
}

bool YinSiView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  const engine::Vec2 point = touch->getLocation();
  if (getIsClickNode(getUINode()->getChildByName("agree"), point)) {
    engine::Settings::instance().setBool("yinsi_agree", true);
    MivoScreenManager::getInstance()->changeScene(SCENE_LOGO, false);
  } else if (getIsClickNode(getUINode()->getChildByName("disagree"), point)) {
    MivoSDKManager::onExit();
  }
  return true;
}
