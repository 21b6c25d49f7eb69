// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"
#include "game/toolkit/draw_types.h"
#include "game/toolkit/stamp_painter.h"

// An image-cache entry of the painting engine.
struct DrawImageIcon {
  std::string fileName;  // the cache key
  engine::RefPtr<engine::Image> image;
  // The texture last built from this canvas; later passes update it in place while the sprite
  // still shows it. (The sprite's own picture texture is shared through the texture cache, so
  // it is never written.)
  engine::RefPtr<engine::Texture2D> texture;
};

// The painting engine's base layer: a node holding the canvas and source images, their caches
// and the brush properties.
class MivoDrawImageManager : public engine::Node {
 public:
  virtual engine::Image* getInitImage() const { return initImage; }
  virtual void setInitImage(engine::Image* image) { initImage = image; }
  virtual engine::Image* getDrawImage() const { return drawImage; }
  virtual void setDrawImage(engine::Image* image) { drawImage = image; }
  virtual engine::Image* getRangeImage() const { return rangeImage; }
  virtual void setRangeImage(engine::Image* image) { rangeImage = image; }
  virtual bool getIsAuto() const { return isAuto; }
  virtual void setIsAuto(bool value) { isAuto = value; }
  virtual int getRadius() const { return radius; }
  virtual void setRadius(int value) { radius = value; }
  virtual DRAWTYPE getDrawType() const { return drawType; }
  virtual void setDrawType(DRAWTYPE value) { drawType = value; }

  // The canvas image of a file, decoded and cached for the whole run on first use.
  engine::Image* getInitImageIcon(const std::string& fileName);
  // The source image of a file, decoded and cached until the stroke has ended.
  engine::Image* getDrawImageIcon(const std::string& fileName);
  // Re-reads every cached canvas of `initFile` from its file, erasing the paint on it. The
  // sprite's texture is left alone; the caller resets it.
  void onClearDrawImage(const std::string& initFile);
  // The cached canvas of `initFile`, or null when it has not been used in this run.
  engine::Image* findInitImageIcon(const std::string& initFile);
  // Puts a copy of `image` in place of the canvas of `initFile` (paint kept from before).
  void setInitImageIcon(const std::string& initFile, const engine::Image& image);
  // A texture of the canvas of `initFile` as painted so far, which later passes keep up to
  // date while a sprite shows it; null when that canvas has not been used in this run.
  engine::Texture2D* getCanvasTexture(const std::string& initFile);
  // When a pass changed a canvas pixel and a sprite is armed, shows the canvas on it.
  void addSpriteTexture();

 protected:
  // Paints `drawRects` with `rule` from the source into the canvas; sets `isDirty` when a
  // canvas byte changed (and clears it otherwise).
  void paintDrawRects(DRAWTYPE rule);
  // One visit of `rule` to node-space pixel (x, y) of the canvas; sets `isDirty` when it changed.
  void paintCanvasPixel(DRAWTYPE rule, const DrawRect& rect, int x, int y);

  std::vector<DrawRect> pendingRects;  // queued by the stroke decoders as touches arrive
  std::vector<DrawRect> drawRects;     // the stamps of the current pass
  std::vector<DrawImageIcon> initIcons;
  std::vector<DrawImageIcon> drawIcons;
  std::vector<DrawImageIcon> rangeIcons;  // released with drawIcons; no rule reads it
  bool isDirty = false;
  // Retained while armed, so a sprite removed mid-stroke is never painted after it is gone.
  engine::RefPtr<engine::Sprite> targetSprite;
  engine::Image* initImage = nullptr;  // borrowed from initIcons
  engine::Image* drawImage = nullptr;  // borrowed from drawIcons
  engine::Image* rangeImage = nullptr;
  bool isAuto = false;
  int radius = 0;
  DRAWTYPE drawType = DRAW_COPY;

 private:
  StampPainter painter_;
};
