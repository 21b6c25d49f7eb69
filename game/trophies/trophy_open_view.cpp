// SPDX-License-Identifier: MIT
#include "game/trophies/trophy_open_view.h"

#include <string>

#include "engine/actions/composite_actions.h"
#include "engine/actions/ease_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/scene/particle_system.h"
#include "game/app/reader_manager.h"
#include "game/app/screen_manager.h"
#include "game/state/game_data.h"
#include "game/view/sound_manager.h"

namespace {

constexpr int kTrophyCount = 4;
// The popup shows the trophy this long before the game moves on to the trophy room.
constexpr float kShowTime = 4.0f;

}  // namespace

TrophyOpenView* TrophyOpenView::create() {
  return createView<TrophyOpenView>();
}

engine::Node* TrophyOpenView::part(const std::string& name) const {
  return getUINode() ? getUINode()->getChildByName(name) : nullptr;
}

// Runs from init while the popup is being created, before it has a parent. A missing layout is
// tolerated: part() then returns null, nothing is revealed, and the timed move to the trophy room
// still follows.
void TrophyOpenView::onRun() {
  addGrayLayer();
  engine::Node* content =
      MivoReaderManager::getNodeFromStudio680_1024("trophy_open.csb", ALIGN_CENTER, SCALE_SMALL);
  if (content) {
    setUINode(content);
    addChild(content);
  }

  if (engine::Node* rays = part("guang")) {
    rays->setVisible(false);
    // One turn takes 2 s. 360 and 0 degrees look the same, so the reset is not seen, and each
    // round starts again from the same angle.
    rays->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::RotateTo::create(1.0f, 180),
        engine::RotateTo::create(1.0f, 360),
        engine::CallFunc::create([rays] { rays->setRotation(0); }),
    })));
  }
  // Every trophy is hidden first, whatever the layout shows, so that only the one onJiangBei picks
  // appears.
  for (int number = 1; number <= kTrophyCount; ++number) {
    if (engine::Node* trophy = part("jiangbei_" + std::to_string(number))) {
      trophy->setVisible(false);
    }
  }

  // The return in the callback leaves only the callback: RemoveSelf still runs, so the popup goes
  // away even when the scene change is skipped.
  runAction(engine::Sequence::create({
      engine::DelayTime::create(kShowTime),
      engine::CallFunc::create([] {
        // A switch already under way keeps its screen; the room still sparkles when visited.
        MivoScreenManager* screens = MivoScreenManager::getInstance();
        if (screens->isChangingScene()) return;
        screens->changeScene(SCENE_TROPHY, true);
      }),
      engine::RemoveSelf::create(),
  }));

  MivoSoundManager::getInstance()->onPlayEffect("hecai.mp3");
  // Must come after the loop that hides the trophies, which would otherwise hide the revealed one
  // again.
  onJiangBei();
}

bool TrophyOpenView::onTouchBegan(engine::Touch*, engine::Event*) {
  return true;
}

void TrophyOpenView::onJiangBei() {
  const int level = MivoData::getInstance()->getOpenTrophy();
  engine::Node* trophy = part("jiangbei_" + std::to_string(level));
  if (!trophy) {
    engine::log("TrophyOpenView: no trophy to reveal for level %d", level);
    return;
  }
  trophy->setVisible(true);
  trophy->setScale(0);
  engine::Node* rays = part("guang");
  // The trophy grows from 0 to twice its size in 0.5 s. Only then do the rays show and the endless
  // pulse between 2.2 and 1.8 start, one round a second.
  trophy->runAction(engine::Sequence::create({
      engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 2.0f)),
      engine::CallFunc::create([trophy, rays] {
        if (rays) rays->setVisible(true);
        trophy->runAction(engine::RepeatForever::create(engine::Sequence::create({
            engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 2.2f)),
            engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1.8f)),
        })));
      }),
  }));

  MivoSoundManager::getInstance()->onPlayEffect("sanhua.mp3");
  if (engine::ParticleSystem* confetti = engine::ParticleSystem::create("sanhua.plist")) {
    // The layout root needs no check here, since the trophy was found in it. As the trophy's
    // sibling, the confetti can take over its position unconverted.
    getUINode()->addChild(confetti);
    confetti->setPosition(trophy->getPosition());
  }
}
