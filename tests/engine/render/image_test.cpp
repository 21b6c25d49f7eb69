// SPDX-License-Identifier: MIT
#include "engine/render/image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

// jpeglib.h needs FILE declared first.
#include <jpeglib.h>

#include "engine/base/log.h"
#include "engine/render/png_writer.h"
#include "engine/support/render_fixture.h"

namespace engine {
namespace {

using testing::colorNear;

// A 16 x 8 JPEG: the left half red, the right half blue (written once with SDL_image).
const std::vector<uint8_t> kRedBlueJPEG = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02, 0x02, 0x03,
    0x03, 0x03, 0x03, 0x04, 0x03, 0x03, 0x04, 0x05, 0x08, 0x05, 0x05, 0x04, 0x04, 0x05, 0x0a, 0x07,
    0x07, 0x06, 0x08, 0x0c, 0x0a, 0x0c, 0x0c, 0x0b, 0x0a, 0x0b, 0x0b, 0x0d, 0x0e, 0x12, 0x10, 0x0d,
    0x0e, 0x11, 0x0e, 0x0b, 0x0b, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14, 0x15, 0x15, 0x15, 0x0c, 0x0f,
    0x17, 0x18, 0x16, 0x14, 0x18, 0x12, 0x14, 0x15, 0x14, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x03, 0x04,
    0x04, 0x05, 0x04, 0x05, 0x09, 0x05, 0x05, 0x09, 0x14, 0x0d, 0x0b, 0x0d, 0x14, 0x14, 0x14, 0x14,
    0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
    0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
    0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0xff, 0xc0,
    0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x10, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11,
    0x01, 0xff, 0xc4, 0x00, 0x1f, 0x00, 0x00, 0x01, 0x05, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
    0x0a, 0x0b, 0xff, 0xc4, 0x00, 0xb5, 0x10, 0x00, 0x02, 0x01, 0x03, 0x03, 0x02, 0x04, 0x03, 0x05,
    0x05, 0x04, 0x04, 0x00, 0x00, 0x01, 0x7d, 0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21,
    0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23,
    0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17,
    0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a,
    0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a,
    0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
    0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
    0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7,
    0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5,
    0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1,
    0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa, 0xff, 0xc4, 0x00, 0x1f, 0x01, 0x00, 0x03,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
    0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0xff, 0xc4, 0x00, 0xb5, 0x11, 0x00,
    0x02, 0x01, 0x02, 0x04, 0x04, 0x03, 0x04, 0x07, 0x05, 0x04, 0x04, 0x00, 0x01, 0x02, 0x77, 0x00,
    0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13,
    0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15,
    0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27,
    0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49,
    0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
    0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88,
    0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6,
    0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4,
    0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9,
    0xfa, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3f, 0x00, 0xf9,
    0xd2, 0xbc, 0x0a, 0x8a, 0x2b, 0xf7, 0x0f, 0xa3, 0x2f, 0xfc, 0xce, 0x3f, 0xee, 0x07, 0xfe, 0xe6,
    0x3f, 0xa3, 0x7e, 0x90, 0xdf, 0xf3, 0x2a, 0xff, 0x00, 0xb8, 0xdf, 0xfb, 0x88, 0xff, 0xd9};

// Computes the checksum PNG puts after each chunk, bit by bit and without a table. It starts from
// all ones and inverts the end result, as the format demands.
uint32_t crc32(const uint8_t* data, size_t length) {
  uint32_t crc = 0xffffffffu;
  for (size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    // The subtraction makes a mask from the lowest bit: 1 becomes all ones and 0 stays 0. The
    // polynomial is therefore mixed in only when the bit shifted out is set, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A valid PNG whose header claims width x height (the pixel data is that of a 1 x 1 picture).
std::vector<uint8_t> pngClaiming(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png = Image(1, 1).encodePNG();
  // Signature (8), chunk length (4), "IHDR" (4), then width and height, big-endian.
  auto put = [&](size_t at, uint32_t v) {
    // Writes the highest byte first: for 8193, which is 0x2001, the four bytes are 00 00 20 01.
    for (int i = 0; i < 4; ++i) png[at + i] = uint8_t(v >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  // Has to come after both sizes are written. The checksum covers the chunk's type and data, 4 +
  // 13 = 17 bytes from offset 12, and is stored right behind them at 12 + 17 = 29. With a stale
  // checksum the picture could be refused for that rather than for its size.
  put(29, crc32(png.data() + 12, 17));
  return png;
}

// Makes a JPEG that announces a size but carries no pixel data. Height goes before width, each
// with its high byte first, so 60000 becomes 0xea, 0x60. The size can be read from it, yet it
// cannot be decoded.
std::vector<uint8_t> jpegClaiming(uint16_t width, uint16_t height) {
  return {0xff,
          0xd8,
          0xff,
          0xc0,
          0x00,
          0x11,
          0x08,
          uint8_t(height >> 8),
          uint8_t(height),
          uint8_t(width >> 8),
          uint8_t(width),
          0x03,
          0x01,
          0x22,
          0x00,
          0x02,
          0x11,
          0x01,
          0x03,
          0x11,
          0x01,
          0xff,
          0xd9};
}

TEST(ImageTest, PNGEncodeThenDecodeIsExact) {
  // Width and height differ and are odd, so swapped sides or a wrong row length would show. The
  // factors keep every channel within a byte: at most 216, 240, 216 and 175. The first column has
  // alpha 0 but a green value that grows with y, which the transparent-pixel check below depends
  // on.
  Image original(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      original.setPixel(x, y,
                        {uint8_t(x * 36), uint8_t(y * 60), uint8_t(x * y * 9),
                         uint8_t(x == 0 ? 0 : 40 * y + 15)});
  std::filesystem::path path = testing::scratchPath("image_test.png");
  ASSERT_TRUE(original.saveToPNG(path.string()));

  Image decoded;
  ASSERT_TRUE(decoded.initWithFile(path.string()));
  std::filesystem::remove(path);
  ASSERT_EQ(decoded.getWidth(), 7);
  ASSERT_EQ(decoded.getHeight(), 5);
  // Four bytes per pixel with no padding between rows, which lets the whole buffers be compared in
  // one go.
  ASSERT_EQ(decoded.getDataLen(), 7u * 5u * 4u);
  // Fully transparent pixels keep their colour bytes: nothing is premultiplied.
  EXPECT_EQ(std::vector<uint8_t>(decoded.getData(), decoded.getData() + decoded.getDataLen()),
            std::vector<uint8_t>(original.getData(), original.getData() + original.getDataLen()));
}

TEST(ImageTest, PngFileWriterTakesRowsInBandsAndRemovesAnIncompleteFile) {
  Image original(3, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 3; ++x) original.setPixel(x, y, {uint8_t(x * 80), uint8_t(y * 50), 9, 200});
  const std::filesystem::path path = testing::scratchPath("png_writer_test.png");
  // The distance in bytes from one row to the next: 3 pixels of 4 bytes.
  const int pitch = 3 * 4;
  {
    // The writer sits in a block of its own so that it is destroyed before the folder is checked
    // for the file.
    PngFileWriter writer(path.string(), 3, 5);
    ASSERT_TRUE(writer.isOpen());
    EXPECT_TRUE(writer.writeRows(original.getData(), 2, pitch));
    EXPECT_TRUE(writer.writeRows(original.getData() + 2 * pitch, 3, pitch));
    EXPECT_FALSE(writer.writeRows(original.getData(), 1, pitch));  // one row too many
    // The five rows before were right and complete, yet the one refused row makes the whole file
    // fail.
    EXPECT_FALSE(writer.finish());
  }
  EXPECT_FALSE(std::filesystem::exists(path));

  {
    PngFileWriter writer(path.string(), 3, 5);
    EXPECT_TRUE(writer.writeRows(original.getData(), 4, pitch));
    // The writer was promised 5 rows and got 4, so finishing fails and no cut picture is left on
    // disk.
    EXPECT_FALSE(writer.finish());  // a row short
  }
  EXPECT_FALSE(std::filesystem::exists(path));

  {
    PngFileWriter writer(path.string(), 3, 5);
    EXPECT_TRUE(writer.writeRows(original.getData(), 1, pitch));
    // The second band starts one pitch into the data, at row 1, so the two bands together give all
    // 5 rows in order.
    EXPECT_TRUE(writer.writeRows(original.getData() + pitch, 4, pitch));
    EXPECT_TRUE(writer.finish());
  }
  Image decoded;
  ASSERT_TRUE(decoded.initWithFile(path.string()));
  std::filesystem::remove(path);
  EXPECT_EQ(std::vector<uint8_t>(decoded.getData(), decoded.getData() + decoded.getDataLen()),
            std::vector<uint8_t>(original.getData(), original.getData() + original.getDataLen()));

  PngFileWriter nowhere("/nonexistent/folder/picture.png", 3, 5);
  EXPECT_FALSE(nowhere.isOpen());
  // After a failed open the other calls simply answer false, so a caller may check just the result
  // of finish().
  EXPECT_FALSE(nowhere.writeRows(original.getData(), 5, pitch));
  EXPECT_FALSE(nowhere.finish());
}

TEST(ImageTest, DecodesJPEGBytesTopRowFirst) {
  Image image;
  ASSERT_TRUE(image.initWithBytes(kRedBlueJPEG.data(), kRedBlueJPEG.size()));
  ASSERT_EQ(image.getWidth(), 16);
  ASSERT_EQ(image.getHeight(), 8);
  EXPECT_EQ(image.getDataLen(), 16u * 8u * 4u);
  // Both samples lie well inside their half, away from the colour edge. JPEG loses detail, so each
  // channel may be off by a little, here up to 12.
  EXPECT_TRUE(colorNear(image.getPixel(2, 1), {255, 0, 0, 255}, 12));
  EXPECT_TRUE(colorNear(image.getPixel(13, 6), {0, 0, 255, 255}, 12));
}

// A width x height JPEG in `space`, each pixel's channels from `pixel(x, y, out)`.
template <class Pixel>
std::vector<uint8_t> jpegOf(int width, int height, J_COLOR_SPACE space, int channels, Pixel pixel) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error handler must be in place before the compressor is created, because creation already
  // reports through it. It is a local that the compressor points to, so it has to live as long as
  // the compressor does.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* bytes = nullptr;
  unsigned long length = 0;
  // With a null buffer and a length of 0, libjpeg allocates the output itself and enlarges it as
  // needed. It belongs to this function, which releases it with free() below.
  jpeg_mem_dest(&info, &bytes, &length);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = channels;
  info.in_color_space = space;
  // The defaults depend on the input colour space, so that must be set first, and the quality only
  // afterwards because this call would reset it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(size_t(width) * size_t(channels));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixel(x, y, &row[size_t(x) * size_t(channels)]);
    JSAMPROW rows[1] = {row.data()};
    // Takes one row per call, so a single row buffer is enough and is refilled for each y.
    jpeg_write_scanlines(&info, rows, 1);
  }
  // Flushes the remaining data and sets the final pointer and length, so neither may be read
  // before this call.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Copied before the free below. Destroying the compressor does not release this buffer.
  std::vector<uint8_t> out(bytes, bytes + length);
  std::free(bytes);
  return out;
}

TEST(ImageTest, GreyAndCmykJPEGsComeOutAsRGBA) {
  // Inverted CMYK, as Adobe's tools store it: red on the left, blue on the right.
  const std::vector<uint8_t> cmyk = jpegOf(16, 8, JCS_CMYK, 4, [](int x, int, uint8_t* p) {
    // JPEG compresses in blocks of 8 x 8 pixels, so a split at x = 8 keeps each colour in its own
    // block and the two do not bleed into each other.
    const bool red = x < 8;
    p[0] = red ? 255 : 0;  // cyan ink: none for red, full for blue
    p[1] = 0;              // full magenta for both
    p[2] = red ? 0 : 255;  // full yellow for red only
    p[3] = 255;            // no black
  });
  Image colours;
  ASSERT_TRUE(colours.initWithBytes(cmyk.data(), cmyk.size()));
  EXPECT_TRUE(colorNear(colours.getPixel(2, 3), {255, 0, 0, 255}, 12));
  EXPECT_TRUE(colorNear(colours.getPixel(13, 3), {0, 0, 255, 255}, 12));

  const std::vector<uint8_t> grey =
      jpegOf(8, 8, JCS_GRAYSCALE, 1, [](int, int, uint8_t* p) { p[0] = 128; });
  Image shades;
  ASSERT_TRUE(shades.initWithBytes(grey.data(), grey.size()));
  // The single grey channel must reach red, green and blue alike, with alpha filled in as 255.
  EXPECT_TRUE(colorNear(shades.getPixel(4, 4), {128, 128, 128, 255}, 3));
}

TEST(ImageTest, BadInputGivesTheEmptyImageAndOneLogLine) {
  std::vector<uint8_t> truncatedPNG = Image(4, 4).encodePNG();
  truncatedPNG.resize(truncatedPNG.size() / 2);
  // Less than half of the file, so the start looks like a proper JPEG and the fault only shows
  // further in.
  std::vector<uint8_t> truncatedJPEG(kRedBlueJPEG.begin(), kRedBlueJPEG.begin() + 300);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"no bytes", {}},
      {"text", {'h', 't', 'm', 'l', '>', '<'}},
      {"truncated PNG", truncatedPNG},
      {"truncated JPEG", truncatedJPEG},
      {"PNG wider than 8192", pngClaiming(8193, 1)},
      {"PNG higher than 8192", pngClaiming(1, 8193)},
      {"PNG of 4 billion columns", pngClaiming(0x7fffffffu, 0x7fffffffu)},
      {"JPEG wider than 8192", jpegClaiming(8193, 16)},
      {"JPEG higher than 8192", jpegClaiming(16, 60000)},
      {"JPEG without a frame header", {0xff, 0xd8, 0xff, 0xd9}},
  };
  // The size cases go one past the limit on each side in turn, and then far beyond it, where width
  // x height x 4 no longer fits in 32 bits. The header has to be refused before memory is reserved
  // for the pixels.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image(3, 3);  // a previous picture is dropped too
    // A new capture for each case, so the single line expected below belongs to this case alone.
    LogCapture log;
    // For the case without bytes the data pointer may be null, so the length has to be looked at
    // before the data.
    EXPECT_FALSE(image.initWithBytes(c.bytes.data(), c.bytes.size()));
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_EQ(image.getHeight(), 0);
    EXPECT_EQ(image.getDataLen(), 0u);
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

TEST(ImageTest, MissingFileGivesTheEmptyImageAndOneLogLineNamingIt) {
  LogCapture log;
  Image image;
  EXPECT_FALSE(image.initWithFile("/nonexistent/picture.png"));
  EXPECT_TRUE(image.isEmpty());
  ASSERT_EQ(log.lines().size(), 1u);
  // The line must contain the path, since a log that only says a picture is missing would not help
  // find it.
  EXPECT_EQ(log.count("/nonexistent/picture.png"), 1);
}

TEST(ImageTest, ANameThatIsNoRegularFileIsAMissingPictureWithoutThrowing) {
  const std::filesystem::path folder = testing::scratchPath("image folder.png");
  // A folder with a picture's extension: the name looks right and the path exists, so a check for
  // existence alone would let it through.
  std::filesystem::create_directories(folder);
  for (const std::string& name : {folder.string(), std::string("/proc/self/mem")}) {
    LogCapture log;
    Image image;
    EXPECT_FALSE(image.initWithFile(name));
    EXPECT_TRUE(image.isEmpty());
    EXPECT_EQ(log.count("cannot read " + name), 1) << name;
  }
  std::filesystem::remove_all(folder);
}

TEST(ImageTest, ScaledToFitAveragesWhatEachPixelCoversWeightedByAlpha) {
  Image picture(4, 2);
  for (int y = 0; y < 2; ++y) {
    picture.setPixel(0, y, {255, 0, 0, 255});
    picture.setPixel(1, y, {255, 0, 0, 255});
    picture.setPixel(2, y, {0, 0, 255, 255});
  }
  // The last column is transparent white: it must not pale the blue it is averaged with.
  picture.setPixel(3, 0, {255, 255, 255, 0});
  picture.setPixel(3, 1, {255, 255, 255, 0});
  // The longer side goes from 4 to 2, so each new pixel covers a block of 2 x 2 old ones.
  Image half = picture.scaledToFit(2);
  ASSERT_EQ(half.getWidth(), 2);
  ASSERT_EQ(half.getHeight(), 1);
  EXPECT_EQ(half.getPixel(0, 0), (Color4B{255, 0, 0, 255}));
  // The block holds two opaque blue and two clear white pixels. Alpha is 510 / 4 = 127.5, rounded
  // to 128. The colour counts only pixels by their alpha, so it stays pure blue; a plain average
  // would have given red and green of about 128.
  EXPECT_EQ(half.getPixel(1, 0), (Color4B{0, 0, 255, 128}));
  EXPECT_EQ(picture.scaledToFit(8).getWidth(), 4) << "a picture that fits is copied";
  // 1 x 512 / 3000 is about 0.17 and would round to 0, so the height is held at 1.
  EXPECT_EQ(Image(3000, 1).scaledToFit(512).getHeight(), 1) << "never 0 pixels high";
}

TEST(ImageTest, EightThousandOneHundredNinetyTwoIsStillAccepted) {
  Image image;
  std::vector<uint8_t> wide = Image(8192, 1).encodePNG();
  // Checked on its own so that a failure to encode is not mistaken for a refusal to decode.
  ASSERT_FALSE(wide.empty());
  EXPECT_TRUE(image.initWithBytes(wide.data(), wide.size()));
  EXPECT_EQ(image.getWidth(), 8192);
}

TEST(ImageTest, ReadSizeTellsTheAnnouncedSizeWithoutDecoding) {
  const std::vector<uint8_t> png = Image(5, 3).encodePNG();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool readable;
    // The unreadable cases leave these out. They are then zero and are not compared.
    int width, height;
  } cases[] = {
      {"PNG", png, true, 5, 3},
      {"PNG header alone, claiming 8193 x 2", pngClaiming(8193, 2), true, 8193, 2},
      {"JPEG", kRedBlueJPEG, true, 16, 8},
      {"JPEG header claiming 16 x 60000", jpegClaiming(16, 60000), true, 16, 60000},
      {"PNG cut inside its header", std::vector<uint8_t>(png.begin(), png.begin() + 20), false},
      {"JPEG without a frame header", {0xff, 0xd8, 0xff, 0xd9}, false},
      {"text", {'<', 'h', 't', 'm', 'l', '>'}, false},
      {"no bytes", {}, false},
  };
  // Sizes over 8192 are reported as they stand, because the limit applies to decoding and not to
  // reading the size. The cut PNG keeps 20 bytes: 8 of signature, 4 of length, 4 of type and 4 of
  // width, so its height is missing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from values no picture has, so a call that returned true without setting them would
    // fail the checks.
    int width = -1, height = -1;
    EXPECT_EQ(Image::readSize(c.bytes.data(), c.bytes.size(), width, height), c.readable);
    if (c.readable) {
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, c.height);
    }
  }
}

}  // namespace
}  // namespace engine
