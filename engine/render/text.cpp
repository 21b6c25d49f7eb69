// SPDX-License-Identifier: MIT
#include "engine/render/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>

#include "engine/base/log.h"

namespace engine {

namespace {

// Sizes past this are a layout's mistake, not a wish: a glyph of them alone is a megapixel.
constexpr int kMaxPixelSize = 512;
// A text whose picture would be larger than the largest decoded picture is refused.
constexpr int64_t kMaxTextPixels = int64_t(Image::kMaxSide) * Image::kMaxSide;
// Cached glyph coverage a font keeps at most; past it the cache starts over (a long downloaded
// policy in Chinese at a large size must not hold thousands of bitmaps for good).
constexpr size_t kGlyphCacheBytes = 8u << 20;

// A rasterised glyph: 8-bit coverage, its offset from the pen and its advance.
struct Glyph {
  FT_UInt index = 0;
  int left = 0;  // from the pen to the bitmap's first column
  int top = 0;   // from the baseline up to the bitmap's first row
  int width = 0;
  int rows = 0;
  FT_Pos advance = 0;  // 26.6
  std::vector<uint8_t> coverage;
};

// One face at one pixel size, with the glyphs drawn in it so far.
class Font {
 public:
  // Line skip and ascent come from the face's design units scaled to the size, rounded up: the
  // hinted size metrics round to the nearest pixel and would set lines a pixel closer at about
  // half the sizes than the game's layouts were made with.
  explicit Font(FT_Face face) : face_(face) {
    const FT_Fixed scale = face->size->metrics.y_scale;
    lineSkip_ = int((FT_MulFix(face->height, scale) + 63) >> 6);
    ascent_ = int((FT_MulFix(face->ascender, scale) + 63) >> 6);
  }
  ~Font() { FT_Done_Face(face_); }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  int lineSkip() const { return lineSkip_; }
  int ascent() const { return ascent_; }
  bool provides(char32_t point) const { return FT_Get_Char_Index(face_, point) != 0; }

  FT_Pos kerning(FT_UInt left, FT_UInt right) const {
    if (!left || !right || !FT_HAS_KERNING(face_)) return 0;
    FT_Vector delta{};
    if (FT_Get_Kerning(face_, left, right, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return delta.x;
  }

  // The glyph for `point`; the reference holds until the next call.
  const Glyph& glyph(char32_t point) {
    auto found = glyphs_.find(point);
    if (found != glyphs_.end()) return found->second;
    Glyph drawn = rasterise(point);
    if (cachedBytes_ + drawn.coverage.size() > kGlyphCacheBytes) {
      glyphs_.clear();
      cachedBytes_ = 0;
    }
    cachedBytes_ += drawn.coverage.size();
    return glyphs_.emplace(point, std::move(drawn)).first->second;
  }

 private:
  Glyph rasterise(char32_t point) const {
    Glyph out;
    out.index = FT_Get_Char_Index(face_, point);
    if (FT_Load_Glyph(face_, out.index, FT_LOAD_DEFAULT) != 0) return out;
    FT_GlyphSlot slot = face_->glyph;
    out.advance = slot->advance.x;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
      return out;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if (!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return out;  // colour strikes: blank
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = int(bitmap.width);
    out.rows = int(bitmap.rows);
    out.coverage.resize(size_t(out.width) * size_t(out.rows));
    const size_t stride = size_t(bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch);
    for (int row = 0; row < out.rows; ++row) {
      // An upward bitmap stores its bottom row first.
      const size_t stored = bitmap.pitch < 0 ? size_t(out.rows - 1 - row) : size_t(row);
      const uint8_t* source = bitmap.buffer + stored * stride;
      uint8_t* target = out.coverage.data() + size_t(row) * size_t(out.width);
      for (int x = 0; x < out.width; ++x) {
        target[x] = mono ? (((source[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0) : source[x];
      }
    }
    return out;
  }

  FT_Face face_;
  int lineSkip_ = 0;
  int ascent_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
  size_t cachedBytes_ = 0;
};

int pixelSize(float size) {
  if (!(size >= 1)) return 1;  // NaN too
  if (size >= float(kMaxPixelSize)) return kMaxPixelSize;
  return int(size + 0.5f);
}

// Open fonts by file and pixel size, for the life of the process.
class FontCache {
 public:
  static FontCache& instance() {
    static FontCache cache;
    return cache;
  }
  ~FontCache() {
    fonts_.clear();
    if (library_) FT_Done_FreeType(library_);
  }

  Font* font(const std::string& requested, float size) {
    if (!start()) return nullptr;
    const int pixels = pixelSize(size);
    std::string file = requested.empty() ? defaultFontPath() : requested;
    auto found = fonts_.find({file, pixels});
    if (found != fonts_.end()) return found->second.get();
    std::unique_ptr<Font> opened = open(file, pixels);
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
    return (fonts_[{file, pixels}] = std::move(opened)).get();
  }

 private:
  bool start() {
    if (library_) return true;
    if (startFailed_) return false;
    if (FT_Error error = FT_Init_FreeType(&library_)) {
      log("text: cannot start FreeType (error %d)", error);
      library_ = nullptr;
      startFailed_ = true;
      return false;
    }
    return true;
  }

  // A scalable face only: bitmap-only fonts cannot be drawn at any size a label asks for.
  std::unique_ptr<Font> open(const std::string& file, int pixels) {
    FT_Face face = nullptr;
    if (FT_New_Face(library_, file.c_str(), 0, &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face) || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) != 0 ||
        face->height <= 0) {
      FT_Done_Face(face);
      return nullptr;
    }
    return std::make_unique<Font>(face);
  }

  FT_Library library_ = nullptr;
  bool startFailed_ = false;
  std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts_;
  std::set<std::string> missing_;  // each unreadable font is reported once
};

// The horizontal extent of a run of glyphs set from pen 0: ink may reach left of the pen's
// start or past its end, and both must stay inside the picture.
class Run {
 public:
  // Sets the glyph of `point` after the others and returns it, its bitmap at column `x`.
  const Glyph& add(Font& font, char32_t point, int& x) {
    const Glyph& glyph = font.glyph(point);
    pen_ += font.kerning(previous_, glyph.index);
    x = penPixels() + glyph.left;
    if (glyph.width > 0) {
      low_ = std::min(low_, x);
      high_ = std::max(high_, x + glyph.width);
    }
    pen_ += glyph.advance;
    previous_ = glyph.index;
    return glyph;
  }
  void add(Font& font, char32_t point) {
    int x = 0;
    add(font, point, x);
  }
  int penPixels() const { return int((pen_ + 32) >> 6); }
  int low() const { return low_; }
  int width() const { return std::max(high_, penPixels()) - low_; }

 private:
  FT_Pos pen_ = 0;
  FT_UInt previous_ = 0;
  int low_ = 0;
  int high_ = 0;
};

struct Line {
  size_t begin;
  size_t end;
};

Run measure(Font& font, const std::u32string& points, Line line) {
  Run run;
  for (size_t i = line.begin; i < line.end; ++i) run.add(font, points[i]);
  return run;
}

// Adds points[from, to) to `run` unless that makes it wider than `limit`.
bool extendWithin(Font& font, const std::u32string& points, size_t from, size_t to, int limit,
                  Run& run) {
  Run trial = run;
  for (size_t i = from; i < to; ++i) {
    trial.add(font, points[i]);
    if (trial.width() > limit) return false;
  }
  run = trial;
  return true;
}

// Fills the words of points[begin, end) (no line feed in it) onto lines of at most `limit`
// pixels. Spaces at a break are dropped; a word longer than a line breaks between characters.
void wrapParagraph(Font& font, const std::u32string& points, size_t begin, size_t end, int limit,
                   std::vector<Line>& lines) {
  size_t at = begin;
  do {
    Line line{at, at};
    Run run;
    bool hasWord = false;
    while (at < end) {
      size_t word = at;
      while (word < end && points[word] == U' ') ++word;
      if (word == end) break;
      size_t wordEnd = word;
      while (wordEnd < end && points[wordEnd] != U' ') ++wordEnd;
      if (extendWithin(font, points, at, wordEnd, limit, run)) {
        at = line.end = wordEnd;
        hasWord = true;
        continue;
      }
      if (hasWord) break;
      // Alone on its line and still too wide: as many characters as fit, at least one.
      size_t cut = at;
      for (Run widened = run; cut < wordEnd; ++cut) {
        widened.add(font, points[cut]);
        if (cut > word && widened.width() > limit) break;
      }
      at = line.end = cut;
      break;
    }
    lines.push_back(line);
    while (at < end && points[at] == U' ') ++at;
  } while (at < end);
}

std::vector<Line> layLines(Font& font, const std::u32string& points, int wrapWidth) {
  std::vector<Line> lines;
  size_t begin = 0;
  while (true) {
    size_t end = points.find(U'\n', begin);
    if (end == std::u32string::npos) end = points.size();
    if (wrapWidth > 0) {
      wrapParagraph(font, points, begin, end, wrapWidth, lines);
    } else {
      lines.push_back({begin, end});
    }
    if (end == points.size()) break;
    begin = end + 1;
  }
  return lines;
}

// Writes the glyph's coverage as white with that alpha, its top-left at (x, y) of the whole text;
// overlapping ink keeps the larger coverage.
void stamp(const Glyph& glyph, int x, int y, int width, int height, std::vector<Image>& strips) {
  for (int row = 0; row < glyph.rows; ++row) {
    const int ty = y + row;
    if (ty < 0 || ty >= height) continue;
    Image& strip = strips[size_t(ty / RenderedText::kStripRows)];
    uint8_t* pixels = strip.getData() + size_t(ty % RenderedText::kStripRows) * size_t(width) * 4;
    const uint8_t* source = glyph.coverage.data() + size_t(row) * size_t(glyph.width);
    for (int column = 0; column < glyph.width; ++column) {
      const int tx = x + column;
      if (tx < 0 || tx >= width || source[column] == 0) continue;
      uint8_t* pixel = pixels + size_t(tx) * 4;
      pixel[0] = pixel[1] = pixel[2] = 255;
      pixel[3] = std::max(pixel[3], source[column]);
    }
  }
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
static char32_t nextCodePoint(const std::string& text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  if (at + static_cast<size_t>(extra) >= text.size()) extra = 0;
  char32_t point = extra == 0 ? lead : lead & (0x3Fu >> extra);
  for (int i = 1; i <= extra; ++i)
    point = (point << 6) | (byte(at + static_cast<size_t>(i)) & 0x3Fu);
  at += static_cast<size_t>(extra) + 1;
  return point;
}

// The font for `points`: the requested one, or for the default one the fallback font when the
// default lacks a character of the text (Chinese names from the promotion server).
static Font* fontFor(const std::u32string& points, const TextStyle& style) {
  Font* font = FontCache::instance().font(style.font, style.size);
  if (!style.font.empty() && style.font != defaultFontPath()) return font;
  bool covered = font != nullptr;
  for (size_t i = 0; covered && i < points.size(); ++i) {
    if (points[i] >= 0x20 && !font->provides(points[i])) covered = false;
  }
  if (covered) return font;
  Font* fallback = FontCache::instance().font(fallbackFontPath(), style.size);
  return fallback ? fallback : font;
}

float lineHeight(const TextStyle& style) {
  Font* font = FontCache::instance().font(style.font, style.size);
  return font ? float(font->lineSkip()) : 0;
}

// Bytes of text one label draws at most: text from outside (a downloaded policy) must not be
// allowed to ask for gigabytes of pixels or minutes of layout.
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
  std::string text = utf8Prefix(fullText, kMaxTextBytes);
  if (text.size() < fullText.size()) {
    log("text: %zu bytes are more than a label draws; drawing the first %zu", fullText.size(),
        text.size());
  }
  // Other control characters (a carriage return, a tab) have no glyph worth drawing.
  std::u32string points;
  bool ink = false;
  for (size_t at = 0; at < text.size();) {
    const char32_t point = nextCodePoint(text, at);
    if (point >= 0x20 || point == U'\n') points.push_back(point);
    ink = ink || point > 0x20;
  }
  if (!ink) return out;
  Font* font = fontFor(points, style);
  if (!font) return out;

  const int wrap = style.wrapWidth >= 1 ? int(std::min(style.wrapWidth, 1e6f)) : 0;
  const std::vector<Line> lines = layLines(*font, points, wrap);
  std::vector<Run> runs;
  int width = 0;
  for (const Line& line : lines) {
    runs.push_back(measure(*font, points, line));
    width = std::max(width, runs.back().width());
  }
  const int64_t height = int64_t(lines.size()) * font->lineSkip();
  if (width <= 0) return out;
  if (width > Image::kMaxSide || int64_t(width) * height > kMaxTextPixels) {
    log("text: %d x %lld is too large to draw", width, static_cast<long long>(height));
    return out;
  }

  for (int first = 0; first < height; first += RenderedText::kStripRows) {
    out.strips.emplace_back(width, std::min<int>(RenderedText::kStripRows, int(height) - first));
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    int x = -runs[i].low();
    if (style.alignment == TextAlignment::Center) x += (width - runs[i].width()) / 2;
    if (style.alignment == TextAlignment::Right) x += width - runs[i].width();
    const int baseline = int(i) * font->lineSkip() + font->ascent();
    Run pen;
    for (size_t at = lines[i].begin; at < lines[i].end; ++at) {
      int column = 0;
      const Glyph& glyph = pen.add(*font, points[at], column);
      stamp(glyph, x + column, baseline - glyph.top, width, int(height), out.strips);
    }
  }
  out.width = width;
  out.height = int(height);
  return out;
}

}  // namespace engine
