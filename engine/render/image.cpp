// SPDX-License-Identifier: MIT
#include "engine/render/image.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs FILE declared first.
#include <jpeglib.h>

#include "engine/base/log.h"
#include "engine/render/png_writer.h"
#include "engine/services/file_utils.h"

namespace engine {

namespace {

// Turns PNG and JPEG bytes into RGBA8 pixels, scales them, and encodes them as PNG. The leading
// bytes, not the file name, choose the decoder, and both decoders compare the announced size with
// the side limit before allocating pixels. Size and pixels are stored only once a decode has
// succeeded; decode failures go through fail(), which empties the image and logs the reason.
// libpng's simplified API returns its errors, while libjpeg's arrive by a long jump into
// decodeJPEG.
bool hasPNGSignature(const uint8_t* b, size_t n) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return n >= 8 && std::memcmp(b, kSignature, 8) == 0;
}

bool hasJPEGSignature(const uint8_t* b, size_t n) {
  return n >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff;
}

// Finds the frame size in the JPEG headers without decoding, so oversized pictures are refused
// before any pixel memory is taken.
bool readJPEGSize(const uint8_t* b, size_t n, int& width, int& height) {
  // Skips the two-byte start marker that the signature check has already matched.
  size_t i = 2;
  while (i + 4 <= n) {
    if (b[i] != 0xff) return false;
    uint8_t marker = b[i + 1];
    if (marker == 0xff) {  // fill byte
      // Advances by one byte only, since the next 0xff may be the one that introduces the marker.
      ++i;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // markers without a length
      i += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker's, so less than 2 is malformed. A
    // segment at offset 2 with length 16 is followed by one at 2 + 2 + 16 = 20.
    size_t length = (size_t(b[i + 2]) << 8) | b[i + 3];
    if (length < 2) return false;
    // 0xc4, 0xc8 and 0xcc lie within the frame header range but are not frame headers: Huffman
    // tables, a reserved code and arithmetic coding settings.
    bool isFrameHeader =
        marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (isFrameHeader) {
      // A precision byte sits at i + 4, then height and width take two bytes each, so the last
      // byte needed is i + 8. Bytes 0x02 0x80 mean 640.
      if (i + 9 > n) return false;
      height = (b[i + 5] << 8) | b[i + 6];
      width = (b[i + 7] << 8) | b[i + 8];
      return true;
    }
    if (marker == 0xda) return false;  // scan data before any frame header
    i += 2 + length;
  }
  return false;
}

bool tooLarge(int width, int height) {
  return width > Image::kMaxSide || height > Image::kMaxSide;
}

}  // namespace

Image::Image(int width, int height) {
  // A refused size leaves the image empty, so callers need to check isEmpty().
  if (width <= 0 || height <= 0 || tooLarge(width, height)) return;
  width_ = width;
  height_ = height;
  pixels_.assign(size_t(width) * size_t(height) * 4, 0);
}

// The Ref base is default-constructed rather than moved, so its state stays with each object. The
// source is cleared to keep its dimensions in agreement with its now empty pixels.
Image::Image(Image&& other) noexcept
    : Ref(), width_(other.width_), height_(other.height_), pixels_(std::move(other.pixels_)) {
  other.clear();
}

Image& Image::operator=(Image&& other) noexcept {
  if (this != &other) {
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = std::move(other.pixels_);
    other.clear();
  }
  return *this;
}

void Image::clear() {
  width_ = 0;
  height_ = 0;
  pixels_.clear();
  // clear() alone would keep the capacity, which can be hundreds of megabytes for a large picture.
  pixels_.shrink_to_fit();
}

// Returns false in every case, so that a decoder can empty the image, log and leave in one
// statement.
bool Image::fail(const std::string& what, const char* reason) {
  clear();
  log("image: cannot decode %s: %s", what.c_str(), reason);
  return false;
}

bool Image::initWithFile(const std::string& name) {
  FileUtils::ReadResult file = FileUtils::instance().readFile(name, kMaxFileBytes);
  if (file.status != FileUtils::ReadStatus::Ok) {
    clear();
    if (file.status == FileUtils::ReadStatus::TooLarge) {
      log("image: cannot read %s: %llu bytes is more than a picture may have", file.path.c_str(),
          static_cast<unsigned long long>(file.size));
    } else {
      log("image: cannot read %s", file.path.empty() ? name.c_str() : file.path.c_str());
    }
    return false;
  }
  const std::vector<uint8_t>& bytes = file.bytes;
  const std::string& path = file.path;
  if (hasPNGSignature(bytes.data(), bytes.size()))
    return decodePNG(bytes.data(), bytes.size(), path);
  if (hasJPEGSignature(bytes.data(), bytes.size()))
    return decodeJPEG(bytes.data(), bytes.size(), path);
  return fail(path, "neither PNG nor JPEG");
}

bool Image::initWithBytes(const uint8_t* bytes, size_t length) {
  // There is no path to name in the log, so the byte count stands in for it.
  std::string what = std::to_string(length) + " bytes in memory";
  if (bytes && hasPNGSignature(bytes, length)) return decodePNG(bytes, length, what);
  if (bytes && hasJPEGSignature(bytes, length)) return decodeJPEG(bytes, length, what);
  return fail(what, "neither PNG nor JPEG");
}

// width and height are written only on success; on false the caller's values are untouched.
bool Image::readSize(const uint8_t* bytes, size_t length, int& width, int& height) {
  if (!bytes) return false;
  if (hasPNGSignature(bytes, length)) {
    // The IHDR chunk comes first: length, type, then width and height, big-endian.
    if (length < 24 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return false;
    auto bigEndian = [](const uint8_t* b) {
      return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    };
    uint32_t w = bigEndian(bytes + 16), h = bigEndian(bytes + 20);
    // PNG sizes are unsigned; a value above 0x7fffffff would not fit the int results.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
    width = int(w);
    height = int(h);
    return true;
  }
  int w = 0, h = 0;
  if (!hasJPEGSignature(bytes, length) || !readJPEGSize(bytes, length, w, h) || w <= 0 || h <= 0)
    return false;
  width = w;
  height = h;
  return true;
}

// The caller must supply width * height * 4 bytes with no padding between rows; 2 x 3 pixels take
// 24 bytes.
bool Image::initWithRawData(const uint8_t* rgba, int width, int height) {
  if (!rgba || width <= 0 || height <= 0 || tooLarge(width, height)) {
    clear();
    log("image: refused raw pixels of %d x %d", width, height);
    return false;
  }
  width_ = width;
  height_ = height;
  pixels_.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
  return true;
}

bool Image::decodePNG(const uint8_t* bytes, size_t length, const std::string& what) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes, length)) return fail(what, png.message);
  // Compared as unsigned before the conversion to int further down, so a huge width cannot turn
  // negative and pass.
  if (png.width > uint32_t(kMaxSide) || png.height > uint32_t(kMaxSide)) {
    png_image_free(&png);
    return fail(what, "larger than 8192 x 8192");
  }
  // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from the format.
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
  // A row stride of 0 means tightly packed rows, the layout that pixels_ uses.
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
    std::string reason = png.message;
    png_image_free(&png);
    return fail(what, reason.c_str());
  }
  width_ = int(png.width);
  height_ = int(png.height);
  pixels_ = std::move(pixels);
  return true;
}

namespace {

// libjpeg reports a fatal error through error_exit, which must not return: it jumps back to
// the decode with the library's message.
struct JpegErrors {
  // Must stay the first member: onJpegError casts the library's pointer to this manager back to
  // the whole JpegErrors.
  jpeg_error_mgr manager;
  std::jmp_buf back;
  char message[JMSG_LENGTH_MAX] = {};
};

void onJpegError(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->back, 1);
}

void onJpegMessage(j_common_ptr, int) {}  // warnings about damaged data are not errors

}  // namespace

bool Image::decodeJPEG(const uint8_t* bytes, size_t length, const std::string& what) {
  int width = 0, height = 0;
  if (!readJPEGSize(bytes, length, width, height) || width <= 0 || height <= 0)
    return fail(what, "no JPEG frame header");
  if (tooLarge(width, height)) return fail(what, "larger than 8192 x 8192");
  // jpeg_mem_src takes an unsigned long, which is narrower than size_t on some platforms, such as
  // 64-bit Windows.
  if (length > size_t(ULONG_MAX)) return fail(what, "more bytes than a JPEG may have");
  jpeg_decompress_struct info{};
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = onJpegError;
  errors.manager.emit_message = onJpegMessage;
  // Filled only before the jump can come back, or through a pointer it does not clobber.
  std::vector<uint8_t> pixels;
  std::vector<uint8_t>* out = &pixels;
  // Set before the decompressor is created, because creation can fail too. info starts zeroed, so
  // destroying it is valid even then.
  if (setjmp(errors.back)) {
    jpeg_destroy_decompress(&info);
    return fail(what, errors.message);
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes, static_cast<unsigned long>(length));
  jpeg_read_header(&info, TRUE);
  // Grey and YCbCr pictures come out as RGBA. Four-channel ones (print-ready CMYK, stored
  // inverted as Adobe's tools write it) come out as CMYK and are turned into RGB below.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  // libjpeg converts YCCK to CMYK itself, so both kinds share the conversion below. For
  // JCS_EXT_RGBA the library fills alpha with 255.
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  // The limit was checked on the size found by readJPEGSize; the library must agree before its own
  // numbers size the buffer.
  if (int(info.output_width) != width || int(info.output_height) != height ||
      tooLarge(int(info.output_width), int(info.output_height))) {
    jpeg_destroy_decompress(&info);
    return fail(what, "frame size differs from the header");
  }
  // Both output formats have four bytes a pixel, which lets CMYK be converted in place.
  const size_t pitch = size_t(info.output_width) * 4;
  out->resize(pitch * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out->data() + size_t(info.output_scanline) * pitch;
    // Each call advances output_scanline, which moves the row pointer and ends the loop.
    jpeg_read_scanlines(&info, &row, 1);
    if (!cmyk) continue;
    for (uint8_t* p = row; p < row + pitch; p += 4) {
      const unsigned k = p[3];  // inverted: 255 is no ink
      // Inverted ink values multiply directly: cyan 200 with k 128 gives a red of 200 * 128 / 255
      // = 100.
      p[0] = uint8_t(p[0] * k / 255);
      p[1] = uint8_t(p[1] * k / 255);
      p[2] = uint8_t(p[2] * k / 255);
      p[3] = 255;
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
  return true;
}

Image Image::scaledToFit(int maxSide) const {
  Image out;
  if (isEmpty() || maxSide <= 0) return out;
  // Capped at 1, so a small picture is never enlarged. 4000 x 1000 with maxSide 1000 has factor
  // 0.25 and becomes 1000 x 250.
  const double factor = std::min(1.0, double(maxSide) / double(std::max(width_, height_)));
  // The lower bound keeps thin pictures from vanishing: 1000 x 1 fitted to 100 would round its
  // height to 0.
  const int width = std::clamp(int(std::lround(width_ * factor)), 1, maxSide);
  const int height = std::clamp(int(std::lround(height_ * factor)), 1, maxSide);
  out = Image(width, height);
  // Box filter over the source rectangle each target pixel covers. Colours are weighted by
  // alpha, so transparent pixels do not darken the edges of what is drawn.
  for (int ty = 0; ty < height; ++ty) {
    // Neighbouring boxes share their boundary, so no source row is skipped or counted twice. Ten
    // rows shrunk to four are split into 0-2, 2-5, 5-7 and 7-10, with the end excluded.
    const int y0 = int(int64_t(ty) * height_ / height);
    const int y1 = std::max(y0 + 1, int(int64_t(ty + 1) * height_ / height));
    for (int tx = 0; tx < width; ++tx) {
      const int x0 = int(int64_t(tx) * width_ / width);
      const int x1 = std::max(x0 + 1, int(int64_t(tx + 1) * width_ / width));
      uint64_t r = 0, g = 0, b = 0, a = 0;
      for (int y = y0; y < y1; ++y) {
        const uint8_t* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(x0)) * 4;
        for (int x = x0; x < x1; ++x, p += 4) {
          r += uint64_t(p[0]) * p[3];
          g += uint64_t(p[1]) * p[3];
          b += uint64_t(p[2]) * p[3];
          a += p[3];
        }
      }
      const uint64_t count = uint64_t(y1 - y0) * uint64_t(x1 - x0);
      Color4B c{0, 0, 0, 0};
      // With no alpha in the box there is nothing to divide by, and the pixel stays transparent
      // black.
      if (a > 0) {
        // Half the divisor is added to round to nearest. One opaque red and one clear pixel give r
        // = 65025 and a = 255, so red stays 255 and alpha becomes (255 + 1) / 2 = 128.
        c = {uint8_t((r + a / 2) / a), uint8_t((g + a / 2) / a), uint8_t((b + a / 2) / a),
             uint8_t((a + count / 2) / count)};
      }
      out.setPixel(tx, ty, c);
    }
  }
  return out;
}

Color4B Image::getPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const uint8_t* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// Writes outside the picture are ignored.
void Image::setPixel(int x, int y, Color4B color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 4;
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
  p[3] = color.a;
}

std::vector<uint8_t> Image::encodePNG() const {
  if (isEmpty()) return {};
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = uint32_t(width_);
  png.height = uint32_t(height_);
  png.format = PNG_FORMAT_RGBA;
  // Encoded once into a buffer of the largest size the encoding can take (asking libpng for the
  // exact size first would run the whole encoder twice).
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
  std::vector<uint8_t> out(size);
  // size goes in as the buffer's capacity and comes back as the bytes written, which the resize
  // then trims to.
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels_.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

bool Image::saveToPNG(const std::string& path) const {
  if (isEmpty()) {
    log("image: nothing to save to %s (empty image)", path.c_str());
    return false;
  }
  // Encoded straight into the file: no second, compressed copy of the picture in memory.
  PngFileWriter writer(path, width_, height_);
  // The result can be ignored: a failure here is remembered by the writer and returned by
  // finish().
  writer.writeRows(pixels_.data(), height_, width_ * 4);
  return writer.finish();
}

}  // namespace engine
