// SPDX-License-Identifier: MIT
#include "engine/render/text.h"

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <ft2build.h>
#include <hb-ft.h>
#include <hb.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <tuple>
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

// Where Debian puts the faces when fontconfig has nothing to say (no configuration, no cache).
constexpr const char* kDebianDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kDebianFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// A rasterised glyph: 8-bit coverage and its offset from the pen.
struct Glyph {
  int left = 0;  // from the pen to the bitmap's first column
  int top = 0;   // from the baseline up to the bitmap's first row
  int width = 0;
  int rows = 0;
  std::vector<uint8_t> coverage;
};

// A face file and the face's number in it (a .ttc holds several).
struct FaceFile {
  std::string path;
  int index = 0;
  bool operator<(const FaceFile& other) const {
    return std::tie(path, index) < std::tie(other.path, other.index);
  }
};

// One face at one pixel size, shaped by HarfBuzz, with the glyphs drawn in it so far.
class Font {
 public:
  // Line skip and ascent come from the face's design units scaled to the size, rounded up: the
  // hinted size metrics round to the nearest pixel and would set lines a pixel closer at about
  // half the sizes than the game's layouts were made with.
  explicit Font(FT_Face face) : face_(face), shaper_(hb_ft_font_create_referenced(face)) {
    const FT_Fixed scale = face->size->metrics.y_scale;
    lineSkip_ = int((FT_MulFix(face->height, scale) + 63) >> 6);
    ascent_ = int((FT_MulFix(face->ascender, scale) + 63) >> 6);
    // Hinted advances, as the glyphs are rasterised hinted.
    hb_ft_font_set_load_flags(shaper_, FT_LOAD_DEFAULT);
  }
  ~Font() {
    hb_font_destroy(shaper_);
    FT_Done_Face(face_);
  }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  int lineSkip() const { return lineSkip_; }
  int ascent() const { return ascent_; }
  hb_font_t* shaper() const { return shaper_; }
  bool provides(char32_t point) const { return FT_Get_Char_Index(face_, point) != 0; }

  // The glyph numbered `index` in the face; the reference holds until the next call.
  const Glyph& glyph(unsigned index) {
    auto found = glyphs_.find(index);
    if (found != glyphs_.end()) return found->second;
    Glyph drawn = rasterise(index);
    if (cachedBytes_ + drawn.coverage.size() > kGlyphCacheBytes) {
      glyphs_.clear();
      cachedBytes_ = 0;
    }
    cachedBytes_ += drawn.coverage.size();
    return glyphs_.emplace(index, std::move(drawn)).first->second;
  }

 private:
  Glyph rasterise(unsigned index) const {
    Glyph out;
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0) return out;
    FT_GlyphSlot slot = face_->glyph;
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
  hb_font_t* shaper_;
  int lineSkip_ = 0;
  int ascent_ = 0;
  std::unordered_map<unsigned, Glyph> glyphs_;
  size_t cachedBytes_ = 0;
};

int pixelSize(float size) {
  if (!(size >= 1)) return 1;  // NaN too
  if (size >= float(kMaxPixelSize)) return kMaxPixelSize;
  return int(size + 0.5f);
}

// Asks fontconfig for the face best matching `pattern` (fontconfig syntax) that has `point`
// (when not 0); false when fontconfig knows of none.
bool findFace(const char* pattern, char32_t point, FaceFile& out) {
  static bool started = FcInit() == FcTrue;
  if (!started) return false;
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!wanted) return false;
  FcCharSet* needed = nullptr;
  if (point != 0) {
    needed = FcCharSetCreate();
    FcCharSetAddChar(needed, point);
    FcPatternAddCharSet(wanted, FC_CHARSET, needed);
  }
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcFontSet* candidates = FcFontSort(nullptr, wanted, FcFalse, nullptr, &result);
  bool found = false;
  for (int i = 0; candidates && i < candidates->nfont && !found; ++i) {
    FcPattern* face = candidates->fonts[i];
    FcCharSet* has = nullptr;
    if (point != 0 && (FcPatternGetCharSet(face, FC_CHARSET, 0, &has) != FcResultMatch ||
                       !FcCharSetHasChar(has, point))) {
      continue;
    }
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetInteger(face, FC_INDEX, 0, &index);
    out = {reinterpret_cast<const char*>(file), index};
    found = true;
  }
  if (candidates) FcFontSetDestroy(candidates);
  if (needed) FcCharSetDestroy(needed);
  FcPatternDestroy(wanted);
  return found;
}

// Open fonts by face and pixel size, for the life of the process.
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

  Font* font(const FaceFile& face, float size) {
    if (!start()) return nullptr;
    const int pixels = pixelSize(size);
    auto found = fonts_.find({face, pixels});
    if (found != fonts_.end()) return found->second.get();
    std::unique_ptr<Font> opened = open(face, pixels);
    if (!opened) return nullptr;
    return (fonts_[{face, pixels}] = std::move(opened)).get();
  }

  // The font a style asks for: its own file, or the default face when it names none or its
  // file cannot be used (said once a file).
  Font* requested(const std::string& file, float size) {
    const FaceFile wanted = file.empty() ? FaceFile{defaultFontPath(), 0} : FaceFile{file, 0};
    if (Font* opened = font(wanted, size)) return opened;
    if (!file.empty() && file != defaultFontPath()) {
      if (missing_.insert(file).second) {
        log("text: cannot open font %s, using %s", file.c_str(), defaultFontPath().c_str());
      }
      return requested("", size);
    }
    if (missing_.insert(wanted.path).second) log("text: cannot open font %s", wanted.path.c_str());
    return nullptr;
  }

  // A font with a glyph for `point` when the style's font has none: a fallback face found
  // before, else the one fontconfig finds; null when no installed face has it.
  Font* fallbackFor(char32_t point, float size) {
    for (const FaceFile& face : fallbacks_) {
      Font* candidate = font(face, size);
      if (candidate && candidate->provides(point)) return candidate;
    }
    if (uncovered_.count(point)) return nullptr;
    FaceFile face;
    Font* found = findFace("sans-serif:bold", point, face) ? font(face, size) : nullptr;
    if (found && found->provides(point)) {
      fallbacks_.push_back(face);
      return found;
    }
    // Text from outside may hold any number of characters no face has; remember a bounded few.
    if (uncovered_.size() < 4096) uncovered_.insert(point);
    return nullptr;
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
  std::unique_ptr<Font> open(const FaceFile& file, int pixels) {
    FT_Face face = nullptr;
    if (FT_New_Face(library_, file.path.c_str(), file.index, &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face) || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) != 0 ||
        face->height <= 0) {
      FT_Done_Face(face);
      return nullptr;
    }
    return std::make_unique<Font>(face);
  }

  FT_Library library_ = nullptr;
  bool startFailed_ = false;
  std::map<std::pair<FaceFile, int>, std::unique_ptr<Font>> fonts_;
  std::vector<FaceFile> fallbacks_;  // in the order they were found
  std::set<char32_t> uncovered_;
  std::set<std::string> missing_;  // each unreadable font is reported once
};

bool isMark(char32_t point) {
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), point)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:  // joiners, direction marks
      return true;
    default:
      return false;
  }
}

// A glyph placed by the shaper, in 26.6 units; `cluster` is the index of the first character of
// the paragraph it draws.
struct ShapedGlyph {
  Font* font;
  unsigned index;
  uint32_t cluster;
  hb_position_t advance;
  hb_position_t offsetX;
  hb_position_t offsetY;
};

// Characters [begin, end) of a paragraph of one font, script and embedding level, shaped; the
// glyphs are in visual order (left to right) within the item.
struct Item {
  size_t begin;
  size_t end;
  FriBidiLevel level;
  std::vector<ShapedGlyph> glyphs;
};

// A paragraph (no line feed in it) itemised, ordered and shaped.
class ShapedParagraph {
 public:
  ShapedParagraph(const std::u32string& points, Font& primary, float size) : points_(points) {
    const size_t count = points.size();
    if (count == 0) return;
    std::vector<FriBidiCharType> types(count);
    std::vector<FriBidiBracketType> brackets(count);
    levels_.assign(count, 0);
    const auto* text = reinterpret_cast<const FriBidiChar*>(points.data());
    fribidi_get_bidi_types(text, FriBidiStrIndex(count), types.data());
    fribidi_get_bracket_types(text, FriBidiStrIndex(count), types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), FriBidiStrIndex(count),
                                             &direction, levels_.data())) {
      levels_.assign(count, 0);
    }
    std::vector<Font*> fonts = fontsFor(primary, size);
    for (Font* font : fonts) {
      if (std::find(used_.begin(), used_.end(), font) == used_.end()) used_.push_back(font);
    }
    std::vector<hb_script_t> scripts = scriptsOf();
    size_t begin = 0;
    for (size_t i = 1; i <= count; ++i) {
      if (i < count && fonts[i] == fonts[begin] && scripts[i] == scripts[begin] &&
          levels_[i] == levels_[begin]) {
        continue;
      }
      items_.push_back(shape(begin, i, *fonts[begin], scripts[begin], levels_[begin]));
      begin = i;
    }
  }

  // The fonts the paragraph is drawn in.
  const std::vector<Font*>& fonts() const { return used_; }

  // Calls draw(glyph, penX) for the glyphs of characters [begin, end), left to right.
  template <typename Draw>
  void place(size_t begin, size_t end, Draw&& draw) const {
    std::vector<const Item*> line;
    for (const Item& item : items_) {
      if (item.end > begin && item.begin < end) line.push_back(&item);
    }
    // Runs of higher levels reverse within the lower ones, the highest first.
    int highest = 0;
    int lowestOdd = 1000;
    for (const Item* item : line) {
      highest = std::max(highest, int(item->level));
      if (item->level & 1) lowestOdd = std::min(lowestOdd, int(item->level));
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
      for (size_t i = 0; i < line.size();) {
        if (line[i]->level < level) {
          ++i;
          continue;
        }
        size_t j = i;
        while (j < line.size() && line[j]->level >= level) ++j;
        std::reverse(line.begin() + long(i), line.begin() + long(j));
        i = j;
      }
    }
    hb_position_t pen = 0;
    for (const Item* item : line) {
      // Clusters rise along a left-to-right item and fall along a right-to-left one, so the
      // line's glyphs of an item are one stretch of it.
      const bool rtl = item->level & 1;
      const auto before = [&](const ShapedGlyph& glyph) {
        return rtl ? glyph.cluster >= end : glyph.cluster < begin;
      };
      const auto within = [&](const ShapedGlyph& glyph) {
        return rtl ? glyph.cluster >= begin : glyph.cluster < end;
      };
      auto first = std::partition_point(item->glyphs.begin(), item->glyphs.end(), before);
      auto last = std::partition_point(first, item->glyphs.end(), within);
      for (auto glyph = first; glyph != last; ++glyph) {
        draw(*glyph, pen);
        pen += glyph->advance;
      }
    }
  }

 private:
  // Each character's font: the primary one where it has the glyph, else a fallback found for
  // the character; marks and joiners stay with the character they belong to.
  std::vector<Font*> fontsFor(Font& primary, float size) const {
    std::vector<Font*> fonts(points_.size(), &primary);
    for (size_t i = 0; i < points_.size(); ++i) {
      const char32_t point = points_[i];
      if (i > 0 && (isMark(point) || point == U' ') && fonts[i - 1]->provides(point)) {
        fonts[i] = fonts[i - 1];
        continue;
      }
      if (primary.provides(point)) continue;
      if (Font* fallback = FontCache::instance().fallbackFor(point, size)) fonts[i] = fallback;
    }
    return fonts;
  }

  // Each character's script; common and inherited characters (spaces, digits, marks) take the
  // script of the text around them, so they do not split a run.
  std::vector<hb_script_t> scriptsOf() const {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(points_.size(), HB_SCRIPT_COMMON);
    hb_script_t last = HB_SCRIPT_INVALID;
    for (size_t i = 0; i < points_.size(); ++i) {
      hb_script_t script = hb_unicode_script(unicode, points_[i]);
      if (script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED ||
          script == HB_SCRIPT_UNKNOWN) {
        script = last;
      }
      scripts[i] = last = script;
    }
    hb_script_t next = HB_SCRIPT_LATIN;
    for (size_t i = points_.size(); i-- > 0;) {
      if (scripts[i] == HB_SCRIPT_INVALID) scripts[i] = next;
      next = scripts[i];
    }
    return scripts;
  }

  Item shape(size_t begin, size_t end, Font& font, hb_script_t script, FriBidiLevel level) {
    Item item{begin, end, level, {}};
    hb_buffer_t* buffer = hb_buffer_create();
    // The whole paragraph is context, so joining letters join across a change of font.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(points_.data()),
                        int(points_.size()), unsigned(begin), int(end - begin));
    hb_buffer_set_direction(buffer, (level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, script);
    hb_buffer_set_language(buffer, hb_language_get_default());
    hb_shape(font.shaper(), buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    item.glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
      item.glyphs.push_back({&font, infos[i].codepoint, infos[i].cluster, positions[i].x_advance,
                             positions[i].x_offset, positions[i].y_offset});
    }
    hb_buffer_destroy(buffer);
    return item;
  }

  const std::u32string& points_;
  std::vector<FriBidiLevel> levels_;
  std::vector<Item> items_;
  std::vector<Font*> used_;
};

// A line: characters [begin, end) of a paragraph.
struct Line {
  size_t paragraph;
  size_t begin;
  size_t end;
};

// The extent of a line's ink and pen, in pixels from the pen's start.
struct Extent {
  int low = 0;
  int high = 0;
  int width() const { return high - low; }
};

Extent extentOf(const ShapedParagraph& shaped, size_t begin, size_t end) {
  Extent extent;
  hb_position_t last = 0;
  shaped.place(begin, end, [&](const ShapedGlyph& placed, hb_position_t pen) {
    const Glyph& glyph = placed.font->glyph(placed.index);
    const int x = int((pen + placed.offsetX + 32) >> 6) + glyph.left;
    if (glyph.width > 0) {
      extent.low = std::min(extent.low, x);
      extent.high = std::max(extent.high, x + glyph.width);
    }
    last = pen + placed.advance;
  });
  extent.high = std::max(extent.high, int((last + 32) >> 6));
  return extent;
}

// Fills the words of a paragraph onto lines of at most `limit` pixels. Spaces at a break are
// dropped; a word longer than a line breaks between clusters.
void wrapParagraph(const ShapedParagraph& shaped, const std::u32string& points, size_t paragraph,
                   int limit, std::vector<Line>& lines) {
  const size_t end = points.size();
  size_t at = 0;
  do {
    Line line{paragraph, at, at};
    bool hasWord = false;
    while (at < end) {
      size_t word = at;
      while (word < end && points[word] == U' ') ++word;
      if (word == end) break;
      size_t wordEnd = word;
      while (wordEnd < end && points[wordEnd] != U' ') ++wordEnd;
      if (extentOf(shaped, line.begin, wordEnd).width() <= limit) {
        at = line.end = wordEnd;
        hasWord = true;
        continue;
      }
      if (hasWord) break;
      // Alone on its line and still too wide: as many characters as fit, at least one (and
      // never a mark without the character it sits on).
      size_t cut = word + 1;
      while (cut < wordEnd && isMark(points[cut])) ++cut;
      while (cut < wordEnd) {
        size_t next = cut + 1;
        while (next < wordEnd && isMark(points[next])) ++next;
        if (extentOf(shaped, line.begin, next).width() > limit) break;
        cut = next;
      }
      at = line.end = cut;
      break;
    }
    lines.push_back(line);
    while (at < end && points[at] == U' ') ++at;
  } while (at < end);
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
  static const std::string path = [] {
    FaceFile face;
    return findFace("DejaVu Sans:bold", 0, face) && face.index == 0
               ? face.path
               : std::string(kDebianDefaultFont);
  }();
  return path;
}

const std::string& fallbackFontPath() {
  static const std::string path = [] {
    FaceFile face;
    return findFace("sans-serif:bold", U'\u660E', face) && face.index == 0
               ? face.path
               : std::string(kDebianFallbackFont);
  }();
  return path;
}

void prefetchFonts() {
  static std::future<void> lookup = std::async(std::launch::async, [] {
    defaultFontPath();
    fallbackFontPath();
  });
}

std::u32string decodeUtf8(const std::string& text) {
  std::u32string points;
  points.reserve(text.size());
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  for (size_t at = 0; at < text.size();) {
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
      points.push_back(lead);
      ++at;
      continue;
    }
    // The sequence's length and the range of its second byte, which rules out overlong forms,
    // surrogates and points past U+10FFFF.
    int extra = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    char32_t point = char32_t(lead & (0x7Fu >> (extra + 1)));
    size_t next = at + 1;
    int taken = 0;
    for (; taken < extra && next < text.size(); ++taken, ++next) {
      const unsigned char continuation = byte(next);
      if (continuation < (taken == 0 ? low : 0x80) || continuation > (taken == 0 ? high : 0xBF)) {
        break;
      }
      point = (point << 6) | (continuation & 0x3Fu);
    }
    // A broken sequence (its valid start) is one replacement character; the byte that broke it
    // starts afresh.
    points.push_back(extra > 0 && taken == extra ? point : U'\uFFFD');
    at = next;
  }
  return points;
}

float lineHeight(const TextStyle& style) {
  Font* font = FontCache::instance().requested(style.font, style.size);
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
  std::vector<std::u32string> paragraphs(1);
  bool ink = false;
  for (const char32_t point : decodeUtf8(text)) {
    if (point == U'\n') {
      paragraphs.emplace_back();
    } else if (point >= 0x20 && point != 0x7F) {
      paragraphs.back().push_back(point);
    }
    ink = ink || (point > 0x20 && point != 0x7F);
  }
  if (!ink) return out;
  Font* font = FontCache::instance().requested(style.font, style.size);
  if (!font) return out;

  std::vector<ShapedParagraph> shaped;
  shaped.reserve(paragraphs.size());
  const int wrap = style.wrapWidth >= 1 ? int(std::min(style.wrapWidth, 1e6f)) : 0;
  std::vector<Line> lines;
  for (size_t p = 0; p < paragraphs.size(); ++p) {
    shaped.emplace_back(paragraphs[p], *font, style.size);
    if (wrap > 0) {
      wrapParagraph(shaped.back(), paragraphs[p], p, wrap, lines);
    } else {
      lines.push_back({p, 0, paragraphs[p].size()});
    }
  }
  // Lines are as tall as the tallest face the text is drawn in needs.
  int ascent = font->ascent();
  int lineSkip = font->lineSkip();
  for (const ShapedParagraph& paragraph : shaped) {
    for (const Font* used : paragraph.fonts()) {
      ascent = std::max(ascent, used->ascent());
      lineSkip = std::max(lineSkip, used->lineSkip());
    }
  }
  std::vector<Extent> extents;
  int width = 0;
  for (const Line& line : lines) {
    extents.push_back(extentOf(shaped[line.paragraph], line.begin, line.end));
    width = std::max(width, extents.back().width());
  }
  const int64_t height = int64_t(lines.size()) * lineSkip;
  if (width <= 0) return out;
  if (width > Image::kMaxSide || int64_t(width) * height > kMaxTextPixels) {
    log("text: %d x %lld is too large to draw", width, static_cast<long long>(height));
    return out;
  }

  for (int first = 0; first < height; first += RenderedText::kStripRows) {
    out.strips.emplace_back(width, std::min<int>(RenderedText::kStripRows, int(height) - first));
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    int x = -extents[i].low;
    if (style.alignment == TextAlignment::Center) x += (width - extents[i].width()) / 2;
    if (style.alignment == TextAlignment::Right) x += width - extents[i].width();
    const int baseline = int(i) * lineSkip + ascent;
    shaped[lines[i].paragraph].place(
        lines[i].begin, lines[i].end, [&](const ShapedGlyph& placed, hb_position_t pen) {
          const Glyph& glyph = placed.font->glyph(placed.index);
          const int column = int((pen + placed.offsetX + 32) >> 6) + glyph.left;
          const int rise = int((placed.offsetY + 32) >> 6);
          stamp(glyph, x + column, baseline - rise - glyph.top, width, int(height), out.strips);
        });
  }
  out.width = width;
  out.height = int(height);
  return out;
}

}  // namespace engine
