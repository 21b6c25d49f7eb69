// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/ref.h"

namespace engine {

// A decoded picture: RGBA8 (4 bytes a pixel, straight alpha), rows stored top row first.
// A failed decode leaves the empty image (0 x 0, no data) and writes one log line.
class Image : public Ref {
 public:
  // Pictures wider or higher than this are refused: downloaded bytes are outside input.
  static constexpr int kMaxSide = 8192;

  Image() = default;
  // A width x height picture of transparent black.
  Image(int width, int height);
  Image(Image&& other) noexcept;
  Image& operator=(Image&& other) noexcept;
  ~Image() override = default;

  // Picture files larger than this are not read.
  static constexpr uint64_t kMaxFileBytes = 64u << 20;

  // Decodes a PNG or JPEG file found through FileUtils' search paths (an absolute name is used
  // as it is). A name that is no regular file there is a missing picture: false, one log line.
  bool initWithFile(const std::string& path);
  // Decodes PNG or JPEG bytes held in memory.
  bool initWithBytes(const uint8_t* bytes, size_t length);
  // The picture size that PNG or JPEG bytes announce in their headers, read without decoding
  // (so callers can refuse large pictures before any pixel memory is taken); false when the
  // bytes are neither or the size cannot be read.
  static bool readSize(const uint8_t* bytes, size_t length, int& width, int& height);
  // Copies width x height RGBA8 pixels, top row first.
  bool initWithRawData(const uint8_t* rgba, int width, int height);

  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  uint8_t* getData() { return pixels_.data(); }
  const uint8_t* getData() const { return pixels_.data(); }
  size_t getDataLen() const { return pixels_.size(); }
  bool isEmpty() const { return pixels_.empty(); }

  // A copy scaled down, keeping its proportions, so neither side exceeds `maxSide` (each pixel
  // the alpha-weighted average of the pixels it covers); a plain copy when it already fits.
  Image scaledToFit(int maxSide) const;

  // The pixel in column x, row y counted from the top; transparent black outside the picture.
  Color4B getPixel(int x, int y) const;
  void setPixel(int x, int y, Color4B color);

  // Writes a PNG with alpha. False (and one log line) when the image is empty or the write fails.
  bool saveToPNG(const std::string& path) const;
  // The PNG encoding of the image; empty when the image is empty.
  std::vector<uint8_t> encodePNG() const;

 private:
  void clear();
  bool fail(const std::string& what, const char* reason);
  bool decodePNG(const uint8_t* bytes, size_t length, const std::string& what);
  bool decodeJPEG(const uint8_t* bytes, size_t length, const std::string& what);

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace engine
