// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>

struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Rect;

namespace engine {

// Writes the SDL calls of an SdlRenderer to a file, so that a plain SDL program can replay the
// very same frames (bench/bare_sdl_replay.cpp reads the format). Little-endian records, each a
// one-byte kind followed by its fields:
//   'N' id:u32 width:i32 height:i32 target:u8      a texture is created
//   'U' id:u32 width:i32 height:i32 pixels:RGBA8   its pixels are replaced (top row first)
//   'X' id:u32                                     it is destroyed
//   'T' id:u32                                     drawing goes to it (0: the screen)
//   'C' r g b a:u8                                 the target is cleared (no blending)
//   'K' set:u8 [x y w h:i32]                       the clip rectangle (set 0: none)
//   'G' id:u32 blend:u8 vertices:i32 [SDL_Vertex] indices:i32 [i32]   triangles (id 0: no
//       texture; blend 0 normal, 1 additive, 2 premultiplied)
//   'P'                                            the frame is shown
class FrameRecorder {
 public:
  // Opens `path` for writing; isOpen() tells whether that worked.
  explicit FrameRecorder(const std::string& path);
  ~FrameRecorder();
  FrameRecorder(const FrameRecorder&) = delete;
  FrameRecorder& operator=(const FrameRecorder&) = delete;
  bool isOpen() const { return file_ != nullptr; }

  void created(SDL_Texture* texture, int width, int height, bool target);
  void updated(SDL_Texture* texture, int width, int height, const void* pixels);
  void destroyed(SDL_Texture* texture);
  void target(SDL_Texture* texture);
  void cleared(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  void clip(const SDL_Rect* rect);
  void geometry(SDL_Texture* texture, int blend, const SDL_Vertex* vertices, int vertexCount,
                const int* indices, int indexCount);
  void presented();

 private:
  uint32_t idOf(SDL_Texture* texture) const;
  void put(const void* bytes, size_t size);
  template <class T>
  void put(const T& value) {
    put(&value, sizeof value);
  }

  std::FILE* file_ = nullptr;
  std::unordered_map<SDL_Texture*, uint32_t> ids_;
  uint32_t nextId_ = 1;
};

}  // namespace engine
