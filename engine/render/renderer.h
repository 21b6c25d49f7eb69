// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <span>
#include <string>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/render/image.h"

namespace engine {

class Texture2D;

// How a drawn pixel (src) meets the target (dst). Pictures are straight (non-premultiplied)
// alpha, so sprites, labels, particles and streaks use Normal:
//   rgb = src.rgb * src.a + dst.rgb * (1 - src.a),   a = src.a + dst.a * (1 - src.a).
// Drawing into a cleared render target therefore leaves premultiplied pixels in it, which is
// why a render texture's display sprite is drawn with Premultiplied:
//   rgb = src.rgb + dst.rgb * (1 - src.a),           a = src.a + dst.a * (1 - src.a).
// Additive (particles with "blend": "add"): rgb = src.rgb * src.a + dst.rgb, a = dst.a.
// Opacity and tint multiply the texture in the vertex colour before blending.
enum class BlendMode { Normal, Additive, Premultiplied };

// One corner of a triangle, in world points (origin bottom-left, y up). Texture coordinates run
// from (0, 0) at the picture's top-left to (1, 1) at its bottom-right.
struct Vertex {
  Vec2 position;
  Color4B color;
  Vec2 texCoord;
};

// Draws textured triangles into the screen or a render target. A frame maps the world
// rectangle (0, 0)-(view size) onto the whole screen; a render target maps one point to one of
// its pixels, its bottom-left at world (0, 0). Drawing happens at once (no retained commands),
// so a render target can be filled in the middle of game logic.
class Renderer {
 public:
  virtual ~Renderer() = default;

  // Starts a screen frame showing the world rectangle (0, 0)-(viewSize), cleared to `clear`.
  virtual void beginFrame(Size viewSize, Color4B clear) = 0;
  // Shows the frame (after running the captures asked for with captureFrame).
  virtual void endFrame() = 0;
  // Blocks until everything drawn so far has reached its target (for measurements and for
  // bounding the frames a software rasteriser keeps queued).
  virtual void finish() {}

  // Hands `texture`'s pixels to the renderer now rather than at its first draw (a picture
  // decoded ahead of the screen that shows it then lets go of them at once).
  virtual void upload(Texture2D& texture) {}

  // Draws indexed triangles; a null texture draws plain vertex colours.
  virtual void drawTriangles(Texture2D* texture, std::span<const Vertex> vertices,
                             std::span<const int> indices, BlendMode blend) = 0;

  // Redirects drawing into `target` (a render-target texture) until endTarget; targets nest.
  // With `clear` the target starts transparent, otherwise it keeps what it had.
  virtual bool beginTarget(Texture2D& target, bool clear) = 0;
  virtual void endTarget() = 0;

  // Limits drawing to `worldRect` (within the limit already in force) until popClip. Limits
  // nest and belong to the current target: a render target begins without one.
  virtual void pushClip(const Rect& worldRect) {}
  virtual void popClip() {}

  // The pixels of the current target (the screen or a render target), top row first.
  virtual Image readPixels() = 0;
  // Calls `done` with the pixels of the next screen frame, just before that frame is shown.
  virtual void captureFrame(std::function<void(const Image&)> done) = 0;
  // Writes the next screen frame to the PNG file at `path`, just before that frame is shown,
  // and tells `done` whether the file was written. Renderers that can stream the pixels into
  // the file as they read them back do so; this one captures the frame and saves the image.
  virtual void saveFrame(std::string path, std::function<void(bool written)> done);
  // Whether a captureFrame or saveFrame waits for the next screen frame.
  virtual bool hasPendingCapture() const { return false; }

  // The output size of the screen in pixels.
  virtual Size getOutputSize() const = 0;
  // The world rectangle the current target shows: the screen's view, or a render target's own
  // size. A renderer that does not know answers one that holds every drawing.
  virtual Rect getTargetRect() const;

  // A picture drawn over `rect` (in the node space of `transform`) with a uniform colour.
  void drawTexture(Texture2D* texture, const AffineTransform& transform, const Rect& rect,
                   Color4B color, BlendMode blend);
};

}  // namespace engine
