// SPDX-License-Identifier: MIT
#include "game/app/consent_view.h"

#include "engine/actions/composite_actions.h"
#include "engine/actions/ease_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/core/runtime.h"
#include "engine/input/touch.h"
#include "engine/scene/scene.h"
#include "engine/services/settings.h"
#include "game/app/button_layer.h"
#include "game/app/reader_manager.h"
#include "game/app/screen_manager.h"
#include "game/platform/sdk_manager.h"
#include "game/view/sound_manager.h"

namespace {

// Loads a panel layout, pops its terms panel in and routes each touch to a button found by name.
// Agreeing stores the consent flag and swaps the terms panel for the permission panel, whose
// confirm button leads to the logo, with or without a permission request first. The isTouchEnabled
// flag is shared by the pop-in actions and the touch handler: it is off while a panel grows and is
// turned on by the last step of the sequence. The state of the permission toggle isn't stored
// anywhere but in which of its two buttons is visible.
constexpr const char* kOpenSound = "yinsizhengce_res/tanchukuang.mp3";
constexpr const char* kTapSound = "yinsizhengce_res/tanjinkuang.mp3";

void playSound(const char* file) {
  MivoSoundManager::getInstance()->onPlayEffect(file);
}

// Lets callers pass the result of part() directly, since a node absent from the layout comes back
// as null.
void setVisibleIfAny(engine::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

void hideButtonLayer() {
  if (MivoButtonLayer* buttons = MivoButtonLayer::getInstance()) buttons->setVisible(false);
}

}  // namespace

YinSiView* YinSiView::create() {
  return createView<YinSiView>();
}

engine::Node* YinSiView::part(const char* parent, const char* name) const {
  engine::Node* panel = getUINode() ? getUINode()->getChildByName(parent) : nullptr;
  // A null name asks for the panel itself. A missing root or panel also ends here, with null.
  if (!panel || !name) return panel;
  return panel->getChildByName(name);
}

void YinSiView::onRun() {
  playSound(kOpenSound);
  engine::Node* root = MivoReaderManager::getNodeFromStudio680_1024(
      "yinsizhengce_res/yinsi_view_shu.csb", ALIGN_CENTER, SCALE_SMALL);
  // Has to precede the first part() call, which searches below the UI node and finds nothing until
  // it is set.
  setUINode(root);
  addChild(root);

  if (engine::Node* terms = part("di", nullptr)) {
    const engine::Size win = engine::Runtime::instance().getWinSize();
    // The root is aligned and scaled, so the window's centre is converted into its coordinates to
    // centre the panel on the screen.
    terms->setPosition(root->convertToNodeSpace(engine::Vec2(win.width / 2, win.height / 2)));
    terms->setScale(0);
    // Touches are accepted only after the 0.5 s growth, when the buttons have reached their full
    // size and place.
    terms->runAction(
        engine::Sequence::create({engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1)),
                                  engine::CallFunc::create([this] { setIsTouchEnabled(true); })}));
  }
  hideButtonLayer();

  setVisibleIfAny(part("quanxian_root", nullptr), false);
  setVisibleIfAny(part("quanxian_root", "btn_agree"), false);
  // The toggle starts with btn_disagree showing, which onConfirm takes as a wish to make the
  // permission request.
  setVisibleIfAny(part("quanxian_root", "btn_disagree"), true);
}

bool YinSiView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // The touch is still claimed while a panel pops in, so it is swallowed here without acting on a
  // button.
  if (!getIsTouchEnabled()) return true;
  const engine::Vec2 point = touch->getLocation();
  if (getIsClickNode(part("di", "agree"), point)) {
    onAgree();
  } else if (getIsClickNode(part("di", "disagree"), point)) {
    playSound(kTapSound);
    MivoSDKManager::onExit();
  } else if (getIsClickNode(part("di", "yinsi_lianjie"), point)) {
    playSound(kTapSound);
    MivoSDKManager::onYinSiZhengCe();
  } else if (getIsClickNode(part("quanxian_root", "btn_agree"), point)) {
    playSound(kTapSound);
    // The two buttons swap visibility as one toggle. The else-if chain lets a touch act on one
    // branch only, so the button just shown can't flip it back in the same tap.
    setVisibleIfAny(part("quanxian_root", "btn_agree"), false);
    setVisibleIfAny(part("quanxian_root", "btn_disagree"), true);
  } else if (getIsClickNode(part("quanxian_root", "btn_disagree"), point)) {
    playSound(kTapSound);
    setVisibleIfAny(part("quanxian_root", "btn_agree"), true);
    setVisibleIfAny(part("quanxian_root", "btn_disagree"), false);
  } else if (getIsClickNode(part("quanxian_root", "btn_ok"), point)) {
    playSound(kTapSound);
    onConfirm();
  }
  return true;
}

void YinSiView::onAgree() {
  // Stored at once: a player who leaves on the permission panel goes straight to the logo next
  // time.
  engine::Settings::instance().setBool("yinsi_agree", true);
  playSound(kTapSound);
  if (engine::Node* terms = part("di", nullptr)) terms->setVisible(false);
  engine::Node* permissions = part("quanxian_root", nullptr);
  if (!permissions) return;
  permissions->setVisible(true);
  permissions->setScale(0);
  // Blocks the confirm and toggle buttons for the 0.35 s in which the panel grows from nothing.
  setIsTouchEnabled(false);
  permissions->runAction(
      engine::Sequence::create({engine::ScaleTo::create(0.35f, 1),
                                engine::CallFunc::create([this] { setIsTouchEnabled(true); })}));
}

void YinSiView::onConfirm() {
  setVisibleIfAny(part("quanxian_root", nullptr), false);
  engine::Node* off = part("quanxian_root", "btn_disagree");
  // A hidden btn_disagree, or one absent from the layout, means no permission request: the logo
  // follows at once.
  if (!off || !off->isVisible()) {
    MivoScreenManager::getInstance()->changeScene(SCENE_LOGO, false);
    return;
  }
  // The switch to the logo removes this view, which would cut a sequence run on its panel
  // short; the root scene lives on, so the last step (hiding the button layer) still happens.
  engine::Scene* scene = engine::Runtime::instance().getRunningScene();
  if (!scene) return;
  // Counted from the tap, the permission request comes at 0.2 s, the logo at 0.5 s and the hiding
  // of the button layer at 0.7 s. The callbacks capture nothing, so they don't depend on this
  // view, which is gone by the last step.
  scene->runAction(engine::Sequence::create(
      {engine::DelayTime::create(0.2f),
       engine::CallFunc::create([] { MivoSDKManager::showAuthority(); }),
       engine::DelayTime::create(0.3f), engine::CallFunc::create([] {
         MivoScreenManager::getInstance()->changeScene(SCENE_LOGO, false);
       }),
       engine::DelayTime::create(0.2f), engine::CallFunc::create([] { hideButtonLayer(); })}));
}
