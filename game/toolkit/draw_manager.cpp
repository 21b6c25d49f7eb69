// SPDX-License-Identifier: MIT
#include "game/toolkit/draw_manager.h"

#include "engine/core/runtime.h"
#include "engine/scene/scene.h"
#include "game/app/layer_singleton.h"
#include "game/toolkit/draw_stroke.h"

namespace {

// Twenty passes a second: touches only queue stamps, pixels are touched in these batches.
constexpr float kPassInterval = 0.05f;
const char* const kPassKey = "MivoDrawManager.pass";

}  // namespace

MivoDrawManager* MivoDrawManager::getInstance() {
  // Kept for the whole run: the engine is never destroyed.
  MivoDrawManager* engine = layerInstance<MivoDrawManager>();
  if (engine && !engine->getParent()) {
    if (engine::Scene* root = engine::Runtime::instance().getRunningScene()) root->addChild(engine);
  }
  return engine;
}

MivoDrawManager* MivoDrawManager::create() {
  return engine::createAutoreleased<MivoDrawManager>();
}

void MivoDrawManager::onAddDrawImage(engine::Sprite* sprite, const std::string& initFile,
                                     const std::string& drawFile, DRAWTYPE drawType, int radius,
                                     bool isAuto) {
  targetSprite = sprite;
  setIsAuto(isAuto);
  setRadius(radius);
  setDrawType(drawType);
  setInitImage(getInitImageIcon(initFile));
  setDrawImage(getDrawImageIcon(drawFile));
}

void MivoDrawManager::onDrawBegan(engine::Vec2 point) {
  if (!targetSprite) return;
  isEnded = false;
  lastPoint = targetSprite->convertToNodeSpace(point);
  decodePointVector(lastPoint);
}

void MivoDrawManager::onDrawMoved(engine::Vec2 point) {
  if (!targetSprite) return;
  const engine::Vec2 local = targetSprite->convertToNodeSpace(point);
  // The disc at the new point goes first, then the bars from the previous point toward it.
  decodePointVector(local);
  if (getIsAuto()) appendStrokeBars(lastPoint, local, getRadius(), getDrawType(), pendingRects);
  lastPoint = local;
}

void MivoDrawManager::onDrawEnd() {
  isEnded = true;
}

void MivoDrawManager::decodePointVector(engine::Vec2 point) {
  pendingRects.push_back(makeDiscStamp(point, getRadius()));
}

void MivoDrawManager::onDrawPass(float) {
  if (!pendingRects.empty()) {
    drawRects.insert(drawRects.end(), pendingRects.begin(), pendingRects.end());
    pendingRects.clear();
    switch (getDrawType()) {
      case DRAW_COPY:
        drawCopyData();
        break;
      case DRAW_COVER:
        drawCoverData();
        break;
      case DRAW_CLEAR:
        drawClearData();
        break;
      default:
        isDirty = false;
        break;
    }
    drawRects.clear();
    addSpriteTexture();
  } else if (isEnded) {
    // Stamps queued before the finger was lifted were painted by the previous pass.
    isEnded = false;
    drawIcons.clear();
    rangeIcons.clear();
    setDrawImage(nullptr);
    setRangeImage(nullptr);
    targetSprite = nullptr;
  }
}

void MivoDrawManager::onEnter() {
  MivoDrawCopyManager::onEnter();
  schedule([this](float dt) { onDrawPass(dt); }, kPassInterval, kPassKey);
}

void MivoDrawManager::onExit() {
  unschedule(kPassKey);
  MivoDrawCopyManager::onExit();
}
