// SPDX-License-Identifier: MIT
#include "game/app/step_end_view.h"

#include <string>

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/scene/sprite.h"
#include "game/app/screen_manager.h"
#include "game/view/sound_manager.h"

StepEndView* StepEndView::create() {
  return createView<StepEndView>();
}

void StepEndView::onRun() {
  const engine::Size win = engine::Runtime::instance().getWinSize();
  const float scale = 2 * MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024);
  for (int i = 0; i < 8; ++i) {
    // i from 0 to 7 gives k = 1, 2, 3, 4, 1, 2, 3, 4, so both waves use the same four pictures and
    // columns.
    const int k = i % 4 + 1;
    engine::Sprite* balloon = engine::Sprite::create("common/qiu" + std::to_string(k) + ".png");
    if (!balloon) continue;
    addChild(balloon);
    balloon->setScale(scale);
    // Columns at 1/5 to 4/5 of the width keep the balloon centres off the side edges.
    const float x = win.width / 5 * static_cast<float>(k);
    // Just below the bottom edge; the rise ends with the centre on the top edge.
    balloon->setPosition(x, -balloon->getContentSize().height * scale / 2);
    // 1.0 to 2.9 s.
    const float rise = static_cast<float>(engine::Random::shared().below(20) + 10) / 10;
    engine::FiniteTimeAction* move = engine::MoveTo::create(rise, {x, win.height});
    // The second wave waits 0.8 s before it rises in the columns of the first.
    balloon->runAction(i < 4 ? engine::Sequence::create({move, engine::RemoveSelf::create()})
                             : engine::Sequence::create({engine::DelayTime::create(0.8f), move,
                                                         engine::RemoveSelf::create()}));
  }
  MivoSoundManager::getInstance()->onPlayEffect("hecai.mp3");
}
