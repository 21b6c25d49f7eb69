// SPDX-License-Identifier: MIT
#include "game/platform/pingfen_manager.h"

#include "engine/services/settings.h"
#include "game/app/ui_layer.h"
#include "game/platform/rating_prompt_view.h"

PingFenManager* PingFenManager::getInstance() {
  return processSingleton<PingFenManager>();
}

bool PingFenManager::check_add_pingfen() {
  // The third visit of every three resets the count, whether or not the prompt can open.
  if (visits++ < 2) return false;
  visits = 0;
  if (engine::Settings::instance().getBool("has_pingfen")) return false;
  MivoUiLayer* layer = MivoUiLayer::getInstance();
  PingFenView* prompt = PingFenView::create();
  if (!layer || !prompt) return false;
  layer->addChild(prompt);
  return true;
}

bool PingFenManager::isOfferDue() const {
  return visits >= 2 && !engine::Settings::instance().getBool("has_pingfen");
}

void PingFenManager::postpone_pingfen() {
  if (visits < 2) ++visits;
}
