// SPDX-License-Identifier: MIT
#include "engine/render/sdl/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/log.h"
#include "engine/render/letterbox.h"
#include "engine/render/png_writer.h"
#include "engine/render/sdl/frame_recorder.h"
#include "engine/render/texture2d.h"

namespace engine {

// The SDL texture behind one Texture2D, with the revision of the pixels it holds.
class SdlRenderer::Resource final : public TextureResource {
 public:
  // Registers nothing itself: textureFor() adds the new object to the owner's resources_ list.
  Resource(SdlRenderer* owner, SDL_Texture* texture, uint32_t revision)
      : owner_(owner), texture_(texture), revision_(revision) {}
  ~Resource() override {
    // Runs when the texture lets go of its copy while the renderer still lives. After detach()
    // both pointers are null and the destructor does nothing, so it may run long after the
    // renderer is gone.
    if (owner_) owner_->forget(this);
    if (owner_ && owner_->recorder_ && texture_) owner_->recorder_->destroyed(texture_);
    if (texture_) SDL_DestroyTexture(texture_);
  }
  const Renderer* owner() const override { return owner_; }

  // The renderer is going away and takes every SDL texture with it.
  void detach() {
    // Leaves resources_ alone, unlike the destructor, because ~SdlRenderer is looping over that
    // list when it calls this.
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    owner_ = nullptr;
  }

  // Null once detached, so owner() then matches no renderer and textureFor() makes a fresh copy.
  SdlRenderer* owner_;
  SDL_Texture* texture_;
  // Compared with the texture's own revision in textureFor(); a difference means the pixels must
  // be uploaded again.
  uint32_t revision_;
};

namespace {

// Rows read back from the renderer in one call.
constexpr int kReadBackRows = 64;

SDL_BlendMode sdlBlend(BlendMode blend) {
  switch (blend) {
    case BlendMode::Additive:
      return SDL_BLENDMODE_ADD;
    case BlendMode::Premultiplied:
      // Result = source + destination * (1 - source alpha), as the source colour already carries
      // its alpha. A source of 0.25 with alpha 0.5 over 0.5 gives 0.25 + 0.5 * 0.5 = 0.5.
      return SDL_ComposeCustomBlendMode(
          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    case BlendMode::Normal:
      break;
  }
  return SDL_BLENDMODE_BLEND;
}

// SDL_CreateRenderer takes a position in SDL's driver list, which depends on the build, so the
// name is looked up. The -1 must not be passed on: SDL would read it as "pick any driver".
int openglDriverIndex() {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengl") == 0) return i;
  }
  return -1;
}

// Needs a current OpenGL context, so create() calls it only once the SDL renderer exists. A string
// the driver does not give shows as "?".
std::string glDescription() {
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return "opengl";
  const unsigned char* rendererName = getString(0x1F01);  // GL_RENDERER
  const unsigned char* version = getString(0x1F02);       // GL_VERSION
  return std::string(rendererName ? reinterpret_cast<const char*>(rendererName) : "?") + " | " +
         (version ? reinterpret_cast<const char*>(version) : "?");
}

// Holds SDL video and its OpenGL library for the rest of the process once a renderer has been
// made: a later renderer (every test makes its own) then skips reloading the driver, and the
// driver's memory stays reachable at exit instead of looking leaked after an unload.
void keepOpenGLLoaded() {
  static bool kept = false;
  if (kept) return;
  // Set only when both steps succeed; after a failure the next create() tries again.
  kept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
}

}  // namespace

// Every failure after the object is made returns null and leaves the cleanup to the destructor,
// which copes with a missing window or renderer.
std::unique_ptr<SdlRenderer> SdlRenderer::create(const SdlRendererOptions& options) {
  // The video driver is chosen when SDL video starts, so the hint is only of use before that.
  if (options.headless && !SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log("renderer: cannot start SDL video: %s", SDL_GetError());
    return nullptr;
  }
  keepOpenGLLoaded();
  // Made only after SDL video has started, because the destructor's SDL_QuitSubSystem must pair
  // with one successful start.
  std::unique_ptr<SdlRenderer> self(new SdlRenderer());
  // SDL batches draw calls only when asked to once a driver is named.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (options.context) {
    const GlContextBits& bits = *options.context;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, bits.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, bits.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, bits.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, bits.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, bits.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, bits.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, bits.multisamples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, bits.multisamples);
  }
  // Shown only once set up: on X11 setting the smallest size sets the window's size again,
  // undoing what a window manager (or the user) did to it meanwhile.
  Uint32 windowFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN |
                       (options.resizable ? SDL_WINDOW_RESIZABLE : 0) |
                       (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  self->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, std::max(1, options.pixelWidth),
                                   std::max(1, options.pixelHeight), windowFlags);
  if (!self->window_) {
    log("renderer: cannot open a %d x %d window: %s", options.pixelWidth, options.pixelHeight,
        SDL_GetError());
    return nullptr;  // the destructor shuts SDL video down again
  }
  if (options.minimumWidth > 0 && options.minimumHeight > 0) {
    SDL_SetWindowMinimumSize(self->window_, options.minimumWidth, options.minimumHeight);
  }
  if (!options.headless) SDL_ShowWindow(self->window_);
  int driver = openglDriverIndex();
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                 (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  self->renderer_ = driver < 0 ? nullptr : SDL_CreateRenderer(self->window_, driver, flags);
  if (!self->renderer_) {
    // A driver that is absent from the list was no failed SDL call, so SDL_GetError() would have
    // nothing fitting to say.
    log("renderer: no OpenGL renderer on the \"%s\" video driver: %s",
        SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?",
        driver < 0 ? "not built in" : SDL_GetError());
    return nullptr;
  }
  self->description_ = glDescription();
  self->glFinish_ = reinterpret_cast<GlCall>(SDL_GL_GetProcAddress("glFinish"));
  self->flushEachFrame_ = options.headless;
  self->glFlush_ = reinterpret_cast<GlCall>(SDL_GL_GetProcAddress("glFlush"));
  // Stands in until the first beginFrame() gives the real view size. It must be set before
  // screenTarget(), which fits this size into the output.
  self->viewSize_ = {float(options.pixelWidth), float(options.pixelHeight)};
  self->screen_ = self->screenTarget();
  return self;
}

// Call it before the first texture is created: the recorder only knows textures whose creation it
// saw, and writes others as id 0. A second call replaces the recorder and so closes its file.
bool SdlRenderer::recordFrames(const std::string& path) {
  recorder_ = std::make_unique<FrameRecorder>(path);
  // A recorder without a file is dropped, so a non-null recorder_ is the one test the drawing code
  // needs.
  if (!recorder_->isOpen()) recorder_.reset();
  return recorder_ != nullptr;
}

SdlRenderer::~SdlRenderer() {
  // Texture2D objects own their Resource and may outlive the renderer, so these are emptied rather
  // than deleted, and before the SDL renderer goes.
  for (Resource* resource : resources_) resource->detach();
  resources_.clear();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  // Gives back the start made in create(); the one held by keepOpenGLLoaded() stays.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlRenderer::forget(Resource* resource) {
  resources_.erase(std::remove(resources_.begin(), resources_.end(), resource), resources_.end());
}

Size SdlRenderer::getOutputSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {float(w), float(h)};
}

// The area in world units that drawing can cover: the view size on the screen, whatever the
// window's pixel size.
Rect SdlRenderer::getTargetRect() const {
  // A render target maps one point to one of its pixels.
  if (!targets_.empty()) {
    return Rect(0, 0, float(targets_.back().pixelWidth), float(targets_.back().pixelHeight));
  }
  return Rect(Vec2(0, 0), viewSize_);
}

// Works out how world units land on the window's pixels. With a 720 x 1280 view, a 1440 x 1280
// output and a box of scale 1, left 360 and top 0, the width is 720 < 1440, so frame becomes {360,
// 0, 720, 1280}. Without bars frame stays unset and no clip is needed.
SdlRenderer::Target SdlRenderer::screenTarget() const {
  Target screen;
  Size output = getOutputSize();
  screen.pixelWidth = int(output.width);
  screen.pixelHeight = int(output.height);
  screen.worldHeight = viewSize_.height;
  // A window of another shape than the game's screen shows it whole, with bars.
  const Letterbox box = Letterbox::fit(viewSize_, output);
  screen.scaleX = screen.scaleY = box.scale;
  screen.left = box.left;
  screen.top = box.top;
  // Rounded, not cut off: a product such as 719.9999 would otherwise lose a pixel and make a frame
  // where there are no bars.
  const int width = int(std::lround(viewSize_.width * box.scale));
  const int height = int(std::lround(viewSize_.height * box.scale));
  if (width < screen.pixelWidth || height < screen.pixelHeight) {
    screen.frame = PixelRect{int(box.left), int(box.top), width, height};
  }
  return screen;
}

// Starts a frame on the screen, closing targets that were left open. The order matters:
// screenTarget() reads viewSize_, and applyClip() reads screen_.
void SdlRenderer::beginFrame(Size viewSize, Color4B clear) {
  if (!targets_.empty()) {
    log("renderer: %zu render target(s) left open at the start of a frame", targets_.size());
    targets_.clear();
    SDL_SetRenderTarget(renderer_, nullptr);
    if (recorder_) recorder_->target(nullptr);
  }
  viewSize_ = viewSize;
  // Rebuilt every frame, so a resized window is picked up and clips left from the last frame are
  // dropped.
  screen_ = screenTarget();
  applyClip();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
  // SDL clears the whole target regardless of the clip, so the bars take the clear colour too.
  SDL_RenderClear(renderer_);
  if (recorder_) recorder_->cleared(clear.r, clear.g, clear.b, clear.a);
}

// Reads the frame back for those waiting, then shows it. Reading comes first because the back
// buffer's content is undefined after presenting. Targets must be closed by now, since
// readPixels() reads the current one.
void SdlRenderer::endFrame() {
  if (!captures_.empty()) {
    // The list is moved out first, so a callback may call captureFrame() again; that request waits
    // for the next frame. A saveFrame() made in a callback still gets this frame, as the files are
    // written below.
    auto captures = std::move(captures_);
    captures_.clear();
    // Read once for all callbacks; they receive an empty image when reading fails.
    Image frame = readPixels();
    for (auto& done : captures) done(frame);
  }
  if (!frameFiles_.empty()) writeFrameFiles();
  SDL_RenderPresent(renderer_);
  if (recorder_) recorder_->presented();
  if (flushEachFrame_ && glFlush_) glFlush_();
}

void SdlRenderer::finish() {
  // SDL's own batch has to reach OpenGL first, or glFinish would not wait for it.
  SDL_RenderFlush(renderer_);
  if (glFinish_) glFinish_();
}

// Returns this renderer's SDL texture for `texture`, creating it on first use and uploading pixels
// when the revision has changed. Null when SDL cannot create it. The SDL texture belongs to the
// Resource stored in the Texture2D.
SDL_Texture* SdlRenderer::textureFor(Texture2D& texture) {
  if (texture.getResource() && texture.getResource()->owner() != this) {
    texture.setResource(nullptr);  // drawn by an earlier renderer: make a copy of our own
  }
  // The owner check above makes this cast valid: a resource that names this renderer as owner was
  // made here.
  auto* resource = static_cast<Resource*>(texture.getResource());
  if (!resource) {
    int access = texture.isRenderTarget() ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC;
    SDL_Texture* created = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, access,
                                             texture.getPixelsWide(), texture.getPixelsHigh());
    if (!created) {
      log("renderer: cannot create a %d x %d texture: %s", texture.getPixelsWide(),
          texture.getPixelsHigh(), SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureScaleMode(created, SDL_ScaleModeLinear);
    if (recorder_) {
      recorder_->created(created, texture.getPixelsWide(), texture.getPixelsHigh(),
                         texture.isRenderTarget());
    }
    // One behind on purpose, so that the check below uploads the first pixels: a texture at
    // revision 7 starts at 6. Revision 0 wraps to 4294967295, which differs as well.
    auto owned = std::make_unique<Resource>(this, created, texture.getRevision() - 1);
    resource = owned.get();
    resources_.push_back(resource);
    texture.setResource(std::move(owned));
    if (texture.isRenderTarget()) {
      // A new target's memory is undefined until cleared.
      SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
      SDL_SetRenderTarget(renderer_, created);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
      SDL_RenderClear(renderer_);
      SDL_SetRenderTarget(renderer_, previous);
      if (recorder_) {
        recorder_->target(created);
        recorder_->cleared(0, 0, 0, 0);
        recorder_->target(previous);
      }
      resource->revision_ = texture.getRevision();
    }
  }
  if (resource->revision_ != texture.getRevision() && !texture.isRenderTarget()) {
    const Image& pixels = texture.getImage();
    // The row pitch is width * 4 because the image holds RGBA8 rows without padding.
    SDL_UpdateTexture(resource->texture_, nullptr, pixels.getData(), pixels.getWidth() * 4);
    if (recorder_) {
      recorder_->updated(resource->texture_, pixels.getWidth(), pixels.getHeight(),
                         pixels.getData());
    }
    resource->revision_ = texture.getRevision();
    // Told last, once both SDL and the recorder have read the pixels.
    texture.onUploaded();
  }
  return resource->texture_;
}

// Converts world vertices to target pixels and hands them to SDL in one call. Nothing is drawn for
// empty input, an empty clip or a texture that cannot be created.
void SdlRenderer::drawTriangles(Texture2D* texture, std::span<const Vertex> vertices,
                                std::span<const int> indices, BlendMode blend) {
  if (vertices.empty() || indices.empty()) return;
  const std::vector<PixelRect>& clips = current().clips;
  if (!clips.empty() && (clips.back().w <= 0 || clips.back().h <= 0)) return;
  SDL_Texture* sdlTexture = nullptr;
  if (texture) {
    sdlTexture = textureFor(*texture);
    if (!sdlTexture) return;
    // SDL takes the blend mode from the texture when there is one and from the renderer otherwise,
    // and both keep it between calls, so it is set for each draw.
    SDL_SetTextureBlendMode(sdlTexture, sdlBlend(blend));
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(blend));
  }
  const Target& target = current();
  // Shared by all calls to save an allocation per draw, so only one thread at a time may draw,
  // even with several renderers.
  static std::vector<SDL_Vertex> converted;
  converted.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vertex& v = vertices[i];
    // World y runs up and pixel y down, hence the subtraction. With worldHeight 1280, scale 0.5,
    // left 10 and top 0, the point (100, 1180) lands on x = 10 + 50 = 60 and y = 100 * 0.5 = 50.
    converted[i] = {{target.left + v.position.x * target.scaleX,
                     target.top + (target.worldHeight - v.position.y) * target.scaleY},
                    {v.color.r, v.color.g, v.color.b, v.color.a},
                    {v.texCoord.x, v.texCoord.y}};
  }
  SDL_RenderGeometry(renderer_, sdlTexture, converted.data(), int(converted.size()), indices.data(),
                     int(indices.size()));
  if (recorder_) {
    recorder_->geometry(sdlTexture, int(blend), converted.data(), int(converted.size()),
                        indices.data(), int(indices.size()));
  }
}

// Pushes a target that later drawing goes to; targets may nest. Call endTarget() only after a true
// result: on failure nothing is pushed, and endTarget() would close the enclosing target instead.
bool SdlRenderer::beginTarget(Texture2D& target, bool clear) {
  if (!target.isRenderTarget()) {
    log("renderer: a picture texture cannot be drawn into");
    return false;
  }
  SDL_Texture* sdlTexture = textureFor(target);
  if (!sdlTexture || SDL_SetRenderTarget(renderer_, sdlTexture) != 0) {
    log("renderer: cannot draw into a %d x %d target: %s", target.getPixelsWide(),
        target.getPixelsHigh(), SDL_GetError());
    return false;
  }
  // Scale 1 and offsets 0 stay at their defaults, so one world unit is one pixel of the texture.
  Target entry;
  entry.texture = sdlTexture;
  entry.pixelWidth = target.getPixelsWide();
  entry.pixelHeight = target.getPixelsHigh();
  entry.worldHeight = float(target.getPixelsHigh());
  targets_.push_back(entry);
  if (recorder_) recorder_->target(sdlTexture);
  // The new entry has no clips, so this lifts the enclosing target's clip, which is in another
  // target's pixels.
  applyClip();
  if (clear) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    if (recorder_) recorder_->cleared(0, 0, 0, 0);
  }
  return true;
}

void SdlRenderer::endTarget() {
  if (targets_.empty()) return;
  targets_.pop_back();
  // After the pop current() is the enclosing target or the screen, whose null texture SDL takes as
  // the window.
  SDL_SetRenderTarget(renderer_, current().texture);
  if (recorder_) recorder_->target(current().texture);
  applyClip();
}

// Narrows drawing to `worldRect` within the clip already in force. The top pixel edge comes from
// maxY: with worldHeight 1280 and scale 1, y from 100 to 300 becomes rows 980 to 1180.
void SdlRenderer::pushClip(const Rect& worldRect) {
  Target& target = current();
  // Edges are rounded rather than sizes, so rectangles sharing an edge meet without a gap or
  // overlap: 0 to 10.4 and 10.4 to 20 both use column 10.
  auto px = [](float v) { return int(std::lround(v)); };
  int left = px(target.left + worldRect.minX() * target.scaleX);
  int right = px(target.left + worldRect.maxX() * target.scaleX);
  int top = px(target.top + (target.worldHeight - worldRect.maxY()) * target.scaleY);
  int bottom = px(target.top + (target.worldHeight - worldRect.minY()) * target.scaleY);
  if (!target.clips.empty() || target.frame) {
    // Cutting against the outer clip here means the last entry alone describes the whole nest, and
    // popClip() needs no recalculation.
    const PixelRect& outer = target.clips.empty() ? *target.frame : target.clips.back();
    left = std::max(left, outer.x);
    top = std::max(top, outer.y);
    right = std::min(right, outer.x + outer.w);
    bottom = std::min(bottom, outer.y + outer.h);
  }
  // Rectangles that do not meet give a size of 0, not a negative one: left 50 and right 30 make
  // width 0. The entry is pushed all the same, so each popClip() has its match.
  target.clips.push_back({left, top, std::max(0, right - left), std::max(0, bottom - top)});
  applyClip();
}

void SdlRenderer::popClip() {
  Target& target = current();
  if (target.clips.empty()) return;
  target.clips.pop_back();
  applyClip();
}

void SdlRenderer::applyClip() {
  const Target& target = current();
  const std::vector<PixelRect>& clips = target.clips;
  // An empty clip is not handed over (SDL would take it as no clip): drawing skips instead.
  if ((clips.empty() && !target.frame) ||
      (!clips.empty() && (clips.back().w <= 0 || clips.back().h <= 0))) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (recorder_) recorder_->clip(nullptr);
    return;
  }
  // Pushed clips were already cut to the frame, so the frame itself is needed only when there are
  // none.
  const PixelRect& inner = clips.empty() ? *target.frame : clips.back();
  SDL_Rect rect{inner.x, inner.y, inner.w, inner.h};
  SDL_RenderSetClipRect(renderer_, &rect);
  if (recorder_) recorder_->clip(&rect);
}

// `into` must have room for count rows of the current target's width at 4 bytes a pixel, packed
// without padding.
bool SdlRenderer::readRows(int top, int count, uint8_t* into) {
  const int width = current().pixelWidth;
  const SDL_Rect rows{0, top, width, count};
  if (SDL_RenderReadPixels(renderer_, &rows, SDL_PIXELFORMAT_RGBA32, into, width * 4) != 0) {
    log("renderer: cannot read pixels back: %s", SDL_GetError());
    return false;
  }
  return true;
}

// Copies the current target, which is an open render target if there is one. An empty image is
// returned when any band fails, never a partly filled one.
Image SdlRenderer::readPixels() {
  const Target& target = current();
  Image pixels(target.pixelWidth, target.pixelHeight);
  if (pixels.isEmpty()) return pixels;
  // Read in bands straight into the image: SDL reads a whole rectangle into a buffer of its
  // own before flipping it into ours, which for a full screen is one more frame in memory.
  const size_t pitch = size_t(target.pixelWidth) * 4;
  for (int top = 0; top < target.pixelHeight; top += kReadBackRows) {
    // The last band may be shorter: 150 rows are read as 64, 64 and 22.
    const int count = std::min(kReadBackRows, target.pixelHeight - top);
    if (!readRows(top, count, pixels.getData() + size_t(top) * pitch)) return Image();
  }
  return pixels;
}

// Expects no open target: the sizes come from screen_ while readRows() takes its width from
// current(), and the two must agree.
void SdlRenderer::writeFrameFiles() {
  // Moved out first, so a saveFrame() made from a done callback waits for the next frame.
  auto files = std::move(frameFiles_);
  frameFiles_.clear();
  const int width = screen_.pixelWidth, height = screen_.pixelHeight;
  // One band serves all files, so memory stays small: 720 pixels wide needs 720 * 64 * 4 = 184320
  // bytes. The price is that each file reads the frame back again.
  std::vector<uint8_t> band(size_t(width) * size_t(kReadBackRows) * 4);
  for (FrameFile& file : files) {
    PngFileWriter writer(file.path, width, height);
    for (int top = 0; writer.isOpen() && top < height; top += kReadBackRows) {
      const int count = std::min(kReadBackRows, height - top);
      if (!readRows(top, count, band.data())) break;
      writer.writeRows(band.data(), count, width * 4);
    }
    // Reached after a failed open or read too, so a waiting callback is told the outcome in those
    // cases as well.
    const bool written = writer.finish();
    if (file.done) file.done(written);
  }
}

// Only queues the request; endFrame() calls `done` before the frame is shown, with an image that
// is valid by reference during the call.
void SdlRenderer::captureFrame(std::function<void(const Image&)> done) {
  captures_.push_back(std::move(done));
}

// Queued like captureFrame(), but written band by band in endFrame() without holding the whole
// picture in memory. `done` may be empty.
void SdlRenderer::saveFrame(std::string path, std::function<void(bool written)> done) {
  frameFiles_.push_back({std::move(path), std::move(done)});
}

}  // namespace engine
