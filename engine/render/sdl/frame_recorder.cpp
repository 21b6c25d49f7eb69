// SPDX-License-Identifier: MIT
#include "engine/render/sdl/frame_recorder.h"

#include <SDL.h>

#include "engine/base/log.h"

namespace engine {

// Turns each drawing call it is told about into a binary record in a file. Textures are written as
// small numbers handed out by created(), since a pointer would mean nothing to a replay;
// destroyed() drops the number again. When the file cannot be opened, put() writes nothing and the
// other methods still run harmlessly.
FrameRecorder::FrameRecorder(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
  if (!file_) log("renderer: cannot record frames into %s", path.c_str());
}

FrameRecorder::~FrameRecorder() {
  if (file_) std::fclose(file_);
}

void FrameRecorder::put(const void* bytes, size_t size) {
  if (file_) std::fwrite(bytes, 1, size, file_);
}

// Null and textures never passed to created() both come out as 0; numbering starts at 1, so 0 is
// free for that.
uint32_t FrameRecorder::idOf(SDL_Texture* texture) const {
  auto found = texture ? ids_.find(texture) : ids_.end();
  return found == ids_.end() ? 0 : found->second;
}

void FrameRecorder::created(SDL_Texture* texture, int width, int height, bool target) {
  const uint32_t id = nextId_++;
  ids_[texture] = id;
  put('N');
  put(id);
  put(int32_t(width));
  put(int32_t(height));
  put(uint8_t(target ? 1 : 0));
}

void FrameRecorder::updated(SDL_Texture* texture, int width, int height, const void* pixels) {
  put('U');
  put(idOf(texture));
  put(int32_t(width));
  put(int32_t(height));
  put(pixels, size_t(width) * size_t(height) * 4);
}

void FrameRecorder::destroyed(SDL_Texture* texture) {
  put('X');
  put(idOf(texture));
  // Erased only after the record is written. SDL may hand out the same address again, and that
  // texture then gets a new number.
  ids_.erase(texture);
}

void FrameRecorder::target(SDL_Texture* texture) {
  put('T');
  put(idOf(texture));
}

void FrameRecorder::cleared(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  put('C');
  const uint8_t colour[4] = {r, g, b, a};
  put(colour, sizeof colour);
}

void FrameRecorder::clip(const SDL_Rect* rect) {
  put('K');
  put(uint8_t(rect ? 1 : 0));
  if (!rect) return;
  const int32_t box[4] = {rect->x, rect->y, rect->w, rect->h};
  put(box, sizeof box);
}

void FrameRecorder::geometry(SDL_Texture* texture, int blend, const SDL_Vertex* vertices,
                             int vertexCount, const int* indices, int indexCount) {
  put('G');
  put(idOf(texture));
  put(uint8_t(blend));
  put(int32_t(vertexCount));
  put(vertices, sizeof(SDL_Vertex) * size_t(vertexCount));
  put(int32_t(indexCount));
  put(indices, sizeof(int) * size_t(indexCount));
}

void FrameRecorder::presented() {
  put('P');
  // Pushes whole frames out of the stdio buffer, so they reach the file even if the program ends
  // abruptly later.
  if (file_) std::fflush(file_);
}

}  // namespace engine
