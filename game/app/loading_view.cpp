// SPDX-License-Identifier: MIT
#include "game/app/loading_view.h"

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/core/runtime.h"
#include "engine/scene/sprite.h"
#include "game/app/screen_manager.h"
#include "game/view/sound_manager.h"

namespace {

// Preloaded while the switch is covered, so the new screen's first sounds start at once.
constexpr const char* kPreloadedEffects[] = {
    "click_btn.mp3", "hecai.mp3",     "lingling.mp3",         "pentou.mp3",
    "shua.mp3",      "xiangji.mp3",   "zhenglianqi.mp3",      "chuifengji.mp3",
    "fenbi.mp3",     "fengrenji.mp3", "xingxing.mp3",         "juanchi.mp3",
    "jiandao.mp3",   "tuodong.mp3",   "sanhua.mp3",           "guoguan.mp3",
    "tupaopao.mp3",  "fangwuti.mp3",  "jieshuiguo/zhadan.mp3"};

// The two factors are separate so that one helper can both stretch a picture to the window and
// scale one evenly.
engine::Sprite* addFadingPicture(engine::Node* parent, const char* file, float sx, float sy) {
  const engine::Size win = engine::Runtime::instance().getWinSize();
  engine::Sprite* picture = engine::Sprite::create(file);
  picture->setPosition(win.width / 2, win.height / 2);
  picture->setScale(sx, sy);
  // The fade starts from the opacity the picture has at that moment, so it must be 0 first; at 255
  // the picture would appear at once.
  picture->setOpacity(0);
  picture->runAction(engine::FadeTo::create(0.5f, 255));
  parent->addChild(picture);
  return picture;
}

}  // namespace

LoadingView* LoadingView::create() {
  return createView<LoadingView>();
}

void LoadingView::onRun() {
  const engine::Size win = engine::Runtime::instance().getWinSize();
  // Each axis has its own factor, so a 680 x 1024 picture fills the window without cropping, at
  // the cost of its proportions: a 1360 x 1536 window gives 2 and 1.5.
  addFadingPicture(this, "logo_bj.png", win.width / 680, win.height / 1024);
  const float small = MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024);
  addFadingPicture(this, "logo_cn.png", small, small);
  // The short wait lets the pictures begin to show before the preloading, which goes through the
  // whole list in one callback.
  runAction(engine::Sequence::create({engine::DelayTime::create(0.1f), engine::CallFunc::create([] {
                                        MivoSoundManager* sound = MivoSoundManager::getInstance();
                                        for (const char* file : kPreloadedEffects) {
                                          sound->onPreloadEffect(file);
                                        }
                                      })}));
}
