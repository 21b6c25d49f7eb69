#include "engine/render/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/base/log.h"
#include "engine/render/sdl/surface_image.h"

namespace engine {

namespace {

// Open fonts by file and pixel size, for the life of the process.
class FontCache {
 public:
  static FontCache& instance() {
    static FontCache cache;
    return cache;
  }
  ~FontCache() {
    for (auto& entry : fonts_) TTF_CloseFont(entry.second);
    fonts_.clear();
    if (started_) TTF_Quit();
  }

  TTF_Font* font(const std::string& requested, float size) {
    int pixels = std::max(1, int(std::lround(size)));
    if (!started_) {
      if (TTF_Init() != 0) {
        log("text: cannot start SDL_ttf: %s", TTF_GetError());
        return nullptr;
      }
      started_ = true;
    }
    std::string file = requested.empty() ? defaultFontPath() : requested;
    if (TTF_Font* open = find(file, pixels)) return open;
    TTF_Font* opened = TTF_OpenFont(file.c_str(), pixels);
    if (!opened && file != defaultFontPath()) {
      if (missing_.insert(file).second) {
        log("text: cannot open font %s, using %s", file.c_str(), defaultFontPath().c_str());
      }
      return font("", size);
    }
    if (!opened) {
      if (missing_.insert(file).second) log("text: cannot open font %s", file.c_str());
      return nullptr;
    }
    fonts_[{file, pixels}] = opened;
    return opened;
  }

 private:
  TTF_Font* find(const std::string& file, int pixels) const {
    auto it = fonts_.find({file, pixels});
    return it == fonts_.end() ? nullptr : it->second;
  }

  bool started_ = false;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::set<std::string> missing_;  // each unreadable font is reported once
};

int wrappedAlign(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Center:
      return TTF_WRAPPED_ALIGN_CENTER;
    case TextAlignment::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case TextAlignment::Left:
      break;
  }
  return TTF_WRAPPED_ALIGN_LEFT;
}

}  // namespace

const std::string& defaultFontPath() {
  static const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  return path;
}

const std::string& fallbackFontPath() {
  static const std::string path = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  return path;
}

// The next code point of UTF-8 `text` at `at` (advancing it); a malformed byte reads as itself.
static Uint32 nextCodePoint(const std::string& text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  if (at + static_cast<size_t>(extra) >= text.size()) extra = 0;
  Uint32 point = extra == 0 ? lead : lead & (0x3Fu >> extra);
  for (int i = 1; i <= extra; ++i)
    point = (point << 6) | (byte(at + static_cast<size_t>(i)) & 0x3Fu);
  at += static_cast<size_t>(extra) + 1;
  return point;
}

// The font for `text`: the requested one, or for the default one the fallback font when the
// default lacks a character of the text (Chinese names from the promotion server).
static TTF_Font* fontFor(const std::string& text, const TextStyle& style) {
  TTF_Font* font = FontCache::instance().font(style.font, style.size);
  if (!style.font.empty() && style.font != defaultFontPath()) return font;
  bool covered = font != nullptr;
  for (size_t at = 0; covered && at < text.size();) {
    const Uint32 point = nextCodePoint(text, at);
    if (point >= 0x20 && !TTF_GlyphIsProvided32(font, point)) covered = false;
  }
  if (covered) return font;
  TTF_Font* fallback = FontCache::instance().font(fallbackFontPath(), style.size);
  return fallback ? fallback : font;
}

float lineHeight(const TextStyle& style) {
  TTF_Font* font = FontCache::instance().font(style.font, style.size);
  return font ? float(TTF_FontLineSkip(font)) : 0;
}

// Bytes of text one label draws at most. SDL_ttf renders the whole text into one surface
// first, so text from outside (a downloaded policy) must not be allowed to ask for gigabytes.
constexpr size_t kMaxTextBytes = 48 * 1024;

// The longest prefix of `text` not over `limit` bytes that ends on a UTF-8 character boundary.
static std::string utf8Prefix(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

RenderedText renderText(const std::string& fullText, const TextStyle& style) {
  RenderedText out;
  if (fullText.empty()) return out;
  std::string text = utf8Prefix(fullText, kMaxTextBytes);
  if (text.size() < fullText.size()) {
    log("text: %zu bytes are more than a label draws; drawing the first %zu", fullText.size(),
        text.size());
  }
  TTF_Font* font = fontFor(text, style);
  if (!font) return out;
  TTF_SetFontWrappedAlign(font, wrappedAlign(style.alignment));
  Uint32 wrap = style.wrapWidth > 0 ? Uint32(style.wrapWidth) : 0;
  SDL_Surface* rendered =
      TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {255, 255, 255, 255}, wrap);
  if (!rendered) return out;  // only whitespace, or nothing SDL_ttf can draw
  out.strips = imagesFromSurface(rendered, RenderedText::kStripRows);
  if (out.strips.empty()) {
    log("text: %d x %d is too large to draw", rendered->w, rendered->h);
  } else {
    out.width = rendered->w;
    out.height = rendered->h;
  }
  SDL_FreeSurface(rendered);
  return out;
}

}  // namespace engine
