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
#include "game/app/ui_layer.h"
#include "game/platform/rating_prompt_view.h"
#include "game/state/game_data.h"
#include "game/view/sound_manager.h"

namespace {

constexpr int kTrophyCount = 4;
// The popup shows the trophy this long before the game moves on to the trophy room.
constexpr float kShowTime = 4.0f;

bool ratingPromptWaiting() {
  MivoUiLayer* popups = MivoUiLayer::getInstance();
  if (!popups) return false;
  for (engine::Node* child : popups->getChildren()) {
    if (dynamic_cast<PingFenView*>(child)) return true;
  }
  return false;
}

}  // namespace

TrophyOpenView* TrophyOpenView::create() {
  return createView<TrophyOpenView>();
}

engine::Node* TrophyOpenView::part(const std::string& name) const {
  return getUINode() ? getUINode()->getChildByName(name) : nullptr;
}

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
    rays->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::RotateTo::create(1.0f, 180),
        engine::RotateTo::create(1.0f, 360),
        engine::CallFunc::create([rays] { rays->setRotation(0); }),
    })));
  }
  for (int number = 1; number <= kTrophyCount; ++number) {
    if (engine::Node* trophy = part("jiangbei_" + std::to_string(number))) {
      trophy->setVisible(false);
    }
  }

  runAction(engine::Sequence::create({
      engine::DelayTime::create(kShowTime),
      engine::CallFunc::create([] {
        // The player's own choice wins: a switch already under way (a step tapped on the map)
        // or a rating prompt still waiting for an answer keeps the screen; the award stays
        // pending and is presented again on the next visit to the map.
        MivoScreenManager* screens = MivoScreenManager::getInstance();
        if (screens->isChangingScene() || ratingPromptWaiting()) return;
        screens->changeScene(SCENE_TROPHY, true);
      }),
      engine::RemoveSelf::create(),
  }));

  MivoSoundManager::getInstance()->onPlayEffect("hecai.mp3");
  onJiangBei();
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
    getUINode()->addChild(confetti);
    confetti->setPosition(trophy->getPosition());
  }
}
