// SPDX-License-Identifier: MIT
// A bare SDL program: no engine, no game. It opens the same headless OpenGL context as the
// game (SDL's offscreen driver, the OpenGL renderer, RGBA8 with 24 depth and 8 stencil bits)
// and replays a recording of the game's SDL calls (encore --record-frames FILE), flushing once
// a frame as the game does, so the game's frame time, memory, start and exit can be set beside
// what SDL itself needs for the same frames.
//
//   bare_sdl_replay FILE [WIDTHxHEIGHT] [--times OUT]
//
// Prints the frames replayed, the time to the first frame shown, the mean frame time, the
// teardown time and the peak resident memory; with --times, OUT gets a line a frame: its wall
// and CPU milliseconds (from the end of the frame before, reading the recording included), for
// setting beside the game's own (encore --frame-times).
//
// Built a second time as bare_sdl_replay_with_libraries, which also links the libraries the game
// links (audio, text, HTTP, image codecs) and starts them as
// the game does before drawing (the HTTP library's global start, text, an audio device): the
// difference between the two is what those libraries cost, apart from anything the game does.
#include <SDL.h>
#include <sys/resource.h>
#include <time.h>

#if defined(BARE_WITH_LIBRARIES)
#include <curl/curl.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

#include <chrono>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double threadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <class T>
bool read(std::FILE* file, T& value) {
  return std::fread(&value, sizeof value, 1, file) == 1;
}

SDL_BlendMode blendMode(uint8_t blend) {
  switch (blend) {
    case 1:
      return SDL_BLENDMODE_ADD;
    case 2:
      return SDL_ComposeCustomBlendMode(
          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    default:
      return SDL_BLENDMODE_BLEND;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Clock::time_point started = Clock::now();
  if (argc < 2) {
    std::fprintf(stderr, "usage: bare_sdl_replay FILE [WIDTHxHEIGHT] [--times OUT]\n");
    return 2;
  }
  int width = 720, height = 1280;
  std::FILE* times = nullptr;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--times") == 0 && i + 1 < argc) {
      if (!(times = std::fopen(argv[++i], "w"))) return 1;
    } else if (std::sscanf(argv[i], "%dx%d", &width, &height) != 2) {
      return 2;
    }
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  if (!file) {
    std::fprintf(stderr, "bare_sdl_replay: cannot read %s\n", argv[1]);
    return 1;
  }

#if defined(BARE_WITH_LIBRARIES)
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // Text: FreeType started and the labels' default font opened, as the first label does.
  FT_Library freetype = nullptr;
  FT_Face font = nullptr;
  if (FT_Init_FreeType(&freetype) == 0 &&
      FT_New_Face(freetype, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0, &font) ==
          0) {
    FT_Set_Pixel_Sizes(font, 0, 24);
  }
  // The game's audio device, as its mixer opens it, fed silence.
  SDL_AudioDeviceID audio = 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec wanted{};
    wanted.freq = 22050;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 64;
    wanted.callback = [](void*, Uint8* stream, int bytes) {
      std::memset(stream, 0, size_t(bytes));
    };
    audio = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (audio) SDL_PauseAudioDevice(audio, 0);
  }
#endif
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
             : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "bare_sdl_replay: no OpenGL renderer: %s\n", SDL_GetError());
    return 1;
  }
  auto glFlush = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));

  std::unordered_map<uint32_t, SDL_Texture*> textures;
  std::vector<uint8_t> pixels;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  long frames = 0;
  double firstFrameMs = 0;
  const Clock::time_point replayStart = Clock::now();
  Clock::time_point firstFrameEnd = replayStart;
  Clock::time_point frameStart = replayStart;
  double frameCpuStart = threadCpuMilliseconds();
  char kind = 0;
  while (read(file, kind)) {
    uint32_t id = 0;
    switch (kind) {
      case 'N': {
        int32_t w = 0, h = 0;
        uint8_t target = 0;
        if (!read(file, id) || !read(file, w) || !read(file, h) || !read(file, target)) break;
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                              target ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        textures[id] = texture;
        break;
      }
      case 'U': {
        int32_t w = 0, h = 0;
        if (!read(file, id) || !read(file, w) || !read(file, h)) break;
        pixels.resize(size_t(w) * size_t(h) * 4);
        if (std::fread(pixels.data(), 1, pixels.size(), file) != pixels.size()) break;
        SDL_UpdateTexture(textures[id], nullptr, pixels.data(), w * 4);
        std::vector<uint8_t>().swap(pixels);  // the picture lives on in the texture only
        break;
      }
      case 'X':
        if (!read(file, id)) break;
        SDL_DestroyTexture(textures[id]);
        textures.erase(id);
        break;
      case 'T':
        if (!read(file, id)) break;
        SDL_SetRenderTarget(renderer, id ? textures[id] : nullptr);
        break;
      case 'C': {
        uint8_t colour[4];
        if (std::fread(colour, 1, 4, file) != 4) break;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, colour[0], colour[1], colour[2], colour[3]);
        SDL_RenderClear(renderer);
        break;
      }
      case 'K': {
        uint8_t set = 0;
        if (!read(file, set)) break;
        int32_t box[4] = {};
        if (set && std::fread(box, sizeof box[0], 4, file) != 4) break;
        SDL_Rect rect{box[0], box[1], box[2], box[3]};
        SDL_RenderSetClipRect(renderer, set ? &rect : nullptr);
        break;
      }
      case 'G': {
        uint8_t blend = 0;
        int32_t vertexCount = 0, indexCount = 0;
        if (!read(file, id) || !read(file, blend) || !read(file, vertexCount)) break;
        vertices.resize(size_t(vertexCount));
        if (std::fread(vertices.data(), sizeof(SDL_Vertex), vertices.size(), file) !=
                vertices.size() ||
            !read(file, indexCount))
          break;
        indices.resize(size_t(indexCount));
        if (std::fread(indices.data(), sizeof(int), indices.size(), file) != indices.size()) break;
        SDL_Texture* texture = id ? textures[id] : nullptr;
        if (texture) {
          SDL_SetTextureBlendMode(texture, blendMode(blend));
        } else {
          SDL_SetRenderDrawBlendMode(renderer, blendMode(blend));
        }
        SDL_RenderGeometry(renderer, texture, vertices.data(), vertexCount, indices.data(),
                           indexCount);
        break;
      }
      case 'P':
        SDL_RenderPresent(renderer);
        if (glFlush) glFlush();
        if (times) {
          const double cpu = threadCpuMilliseconds();
          std::fprintf(times, "%.3f %.3f\n", millisecondsSince(frameStart), cpu - frameCpuStart);
          frameStart = Clock::now();
          frameCpuStart = cpu;
        }
        if (++frames == 1) {
          firstFrameMs = millisecondsSince(started);
          firstFrameEnd = Clock::now();
          std::printf("bare: first frame shown\n");
          std::fflush(stdout);  // the comparison times the arrival of this line
        }
        break;
      default:
        std::fprintf(stderr, "bare_sdl_replay: unknown record '%c'\n", kind);
        return 1;
    }
  }
  const double replayMs =
      std::chrono::duration<double, std::milli>(Clock::now() - firstFrameEnd).count();
  std::fclose(file);
  if (times) std::fclose(times);

  const Clock::time_point ending = Clock::now();
  for (auto& [key, texture] : textures) SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
#if defined(BARE_WITH_LIBRARIES)
  if (audio) SDL_CloseAudioDevice(audio);
  if (font) FT_Done_Face(font);
  if (freetype) FT_Done_FreeType(freetype);
  curl_global_cleanup();
#endif
  SDL_Quit();
  const double teardownMs = millisecondsSince(ending);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "bare: %ld frames, first frame shown %.1f ms after the start, %.3f ms a frame after "
      "it, teardown %.1f ms, peak memory %.1f MB\n",
      frames, firstFrameMs, frames > 1 ? replayMs / double(frames - 1) : 0.0, teardownMs,
      double(usage.ru_maxrss) / 1024.0);
  return 0;
}
