// SPDX-License-Identifier: MIT
#include "game/app/screen_manager.h"

#include <algorithm>
#include "engine/core/runtime.h"
#include "engine/scene/node.h"
#include "game/state/process_singletons.h"

namespace {

engine::Size windowSize() {
  return engine::Runtime::instance().getWinSize();
}

}  // namespace

MivoScreenManager* MivoScreenManager::getInstance() {
  return processSingleton<MivoScreenManager>();
}

// On a 1080 x 1920 window, 680 x 1024 gives ratios of about 1.588 and 1.875: this returns 1.875,
// the small scale 1.588.
float MivoScreenManager::getScreenBigScale(float w, float h) const {
  return std::max(getScreenFullScaleX(w), getScreenFullScaleY(h));
}

float MivoScreenManager::getScreenSmallScale(float w, float h) const {
  return std::min(getScreenFullScaleX(w), getScreenFullScaleY(h));
}

float MivoScreenManager::getScreenFullScaleX(float w) const {
  return windowSize().width / w;
}

float MivoScreenManager::getScreenFullScaleY(float h) const {
  return windowSize().height / h;
}

// A null node gives 1, the neutral factor.
float MivoScreenManager::getScreenNodeScaleX(const engine::Node* node) const {
  float scale = 1;
  for (; node; node = node->getParent()) scale *= node->getScaleX();
  return scale;
}

float MivoScreenManager::getScreenNodeScaleY(const engine::Node* node) const {
  float scale = 1;
  for (; node; node = node->getParent()) scale *= node->getScaleY();
  return scale;
}

// Null counts as not visible, while a node without a parent counts as visible.
bool MivoScreenManager::getScreenNodeVisible(const engine::Node* node) const {
  if (!node) return false;
  for (const engine::Node* up = node->getParent(); up; up = up->getParent()) {
    if (!up->isVisible()) return false;
  }
  return true;
}

bool MivoScreenManager::getOffsetMoveUp() const {
  // W/H <= 0.58 = 29/50, compared without a rounded quotient so 0.58 itself counts.
  const engine::Size win = windowSize();
  // 580 x 1000 gives 29000 on both sides, so it counts as narrow.
  return static_cast<double>(win.width) * 50 <= static_cast<double>(win.height) * 29;
}
