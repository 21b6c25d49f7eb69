// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "engine/base/geometry.h"
#include "engine/scene/sprite.h"
#include "game/toolkit/draw_copy_manager.h"

// The painting engine: turns finger strokes over a sprite into brush stamps and, every 0.05 s,
// paints them from the source picture into the sprite's canvas and re-textures the sprite.
//
// States: idle (no sprite) → onAddDrawImage → armed → onDrawBegan → stroking → onDrawEnd →
// ending → the first pass that finds no stamps queued → idle. onDrawBegan while ending goes
// back to stroking. Touch calls while idle are ignored.
class MivoDrawManager : public MivoDrawCopyManager {
 public:
  // The process-wide engine, created on first use and hung under the running root scene.
  static MivoDrawManager* getInstance();
  // An engine of its own (autoreleased); the game uses getInstance().
  static MivoDrawManager* create();

  // Arms a stroke: the sprite showing `initFile`, painted from `drawFile` with `drawType` and a
  // brush of `radius`; `isAuto` fills the gaps between touch points.
  void onAddDrawImage(engine::Sprite* sprite, const std::string& initFile,
                      const std::string& drawFile, DRAWTYPE drawType, int radius, bool isAuto);
  // Touch points are in world coordinates.
  void onDrawBegan(engine::Vec2 point);
  void onDrawMoved(engine::Vec2 point);
  // The finger was lifted; the source images are released once the queue is painted.
  void onDrawEnd();

  // One drawing pass; scheduled every 0.05 s while the engine is in the scene.
  void onDrawPass(float dt);

  void onEnter() override;
  void onExit() override;

 protected:
  // Queues the disc stamp at node-space `point`.
  void decodePointVector(engine::Vec2 point);

  engine::Vec2 lastPoint;  // the previous stroke point, node space
  bool isEnded = false;    // the finger was lifted; releasing the sources is still due
};
