// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class FrameRecorder;

// The OpenGL context a program asks for: bits per colour channel, depth and stencil buffer
// bits, and multisample samples (0 = none).
struct GlContextBits {
  int red = 8, green = 8, blue = 8, alpha = 8;
  int depth = 24, stencil = 8;
  int multisamples = 0;
};

struct SdlRendererOptions {
  // No window on the display: SDL's "offscreen" video driver with Mesa's software OpenGL
  // (llvmpipe through EGL). Otherwise a window drawn by the GPU.
  bool headless = false;
  int pixelWidth = 720;
  int pixelHeight = 1280;
  std::string title = "Encore";
  bool vsync = false;
  // A window the user can resize and maximise (the drawing keeps its shape, with bars).
  bool resizable = false;
  // Borderless over the whole display from the start.
  bool fullscreen = false;
  // The smallest size a resizable window can be made, in window units; 0 = no limit.
  int minimumWidth = 0, minimumHeight = 0;
  // Requested before the window is created; unset leaves SDL's defaults.
  std::optional<GlContextBits> context;
};

// The renderer on SDL2's OpenGL renderer. Never falls back to SDL's software renderer: when
// OpenGL is not available, create() logs why and returns null.
class SdlRenderer final : public Renderer {
 public:
  static std::unique_ptr<SdlRenderer> create(const SdlRendererOptions& options);
  ~SdlRenderer() override;

  void beginFrame(Size viewSize, Color4B clear) override;
  void endFrame() override;
  void finish() override;
  void upload(Texture2D& texture) override { textureFor(texture); }
  void drawTriangles(Texture2D* texture, std::span<const Vertex> vertices,
                     std::span<const int> indices, BlendMode blend) override;
  bool beginTarget(Texture2D& target, bool clear) override;
  void endTarget() override;
  Image readPixels() override;
  void captureFrame(std::function<void(const Image&)> done) override;
  void saveFrame(std::string path, std::function<void(bool written)> done) override;
  bool hasPendingCapture() const override { return !captures_.empty() || !frameFiles_.empty(); }
  Size getOutputSize() const override;
  Rect getTargetRect() const override;
  void pushClip(const Rect& worldRect) override;
  void popClip() override;

  SDL_Window* getWindow() const { return window_; }
  // Writes every SDL call that draws from now on into `path` (see FrameRecorder), for the bare
  // SDL replay benchmark. False when the file cannot be written.
  bool recordFrames(const std::string& path);
  // The OpenGL renderer and version strings, e.g. "llvmpipe (LLVM 15.0.6, 256 bits) | 4.5 ...".
  const std::string& getDescription() const { return description_; }

  class Resource;

 private:
  struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;  // y down from the target's top row
  };
  struct Target {
    SDL_Texture* texture = nullptr;  // null: the screen
    float worldHeight = 0;
    float scaleX = 1, scaleY = 1;
    float left = 0, top = 0;  // pixels from the target's top-left corner to the world's
    int pixelWidth = 0, pixelHeight = 0;
    // The screen beside the bars of a letterboxed window; nothing is drawn outside it.
    std::optional<PixelRect> frame;
    std::vector<PixelRect> clips;  // innermost last; an empty one shows nothing
  };

  SdlRenderer() = default;
  SDL_Texture* textureFor(Texture2D& texture);
  void forget(Resource* resource);
  Target screenTarget() const;
  const Target& current() const { return targets_.empty() ? screen_ : targets_.back(); }
  Target& current() { return targets_.empty() ? screen_ : targets_.back(); }
  // Hands the current target's innermost clip to SDL.
  void applyClip();
  // Reads `count` rows of the current target from row `top` (top row first) into `into`.
  bool readRows(int top, int count, uint8_t* into);
  // Streams the screen frame into the PNG file of each saveFrame waiting for it.
  void writeFrameFiles();

  using GlCall = void (*)();

  SDL_Window* window_ = nullptr;
  // Headless frames are flushed once each: llvmpipe otherwise keeps queueing the commands of
  // whole frames (and their memory) without bound when nothing waits for a vsync.
  bool flushEachFrame_ = false;
  GlCall glFinish_ = nullptr;
  GlCall glFlush_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string description_;
  Size viewSize_;
  Target screen_;
  std::vector<Target> targets_;
  std::vector<Resource*> resources_;
  std::vector<std::function<void(const Image&)>> captures_;
  struct FrameFile {
    std::string path;
    std::function<void(bool)> done;
  };
  std::vector<FrameFile> frameFiles_;
  std::unique_ptr<FrameRecorder> recorder_;
};

}  // namespace engine
