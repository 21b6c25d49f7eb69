// SPDX-License-Identifier: MIT
#include "engine/render/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "engine/base/log.h"

namespace engine {

// Streams RGBA rows through libpng into a file, with all progress held in one State. Construction
// writes the header, writeRows may follow repeatedly, and finish() ends the picture; the
// destructor calls it if the caller has not. The first failure is logged and sticks, so later rows
// are refused and finish() removes the file the writer created.
struct PngFileWriter::State {
  std::string path;
  int width = 0, height = 0, written = 0;
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  bool created = false;  // the file is ours to remove when it ends up incomplete
  bool failed = false;
  bool finished = false;

  void fail(const char* why) {
    if (!failed) log("image: cannot write %s (%s)", path.c_str(), why);
    failed = true;
  }
  void close() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    png = nullptr;
    info = nullptr;
    // fclose flushes buffered data, so a full disk may show up only here; that counts as a failed
    // write.
    if (file && std::fclose(file) != 0) fail("closing failed");
    file = nullptr;
  }
};

namespace {

// libpng reports errors by jumping back to the setjmp of the call that failed.
void onPngError(png_structp png, png_const_charp message) {
  log("image: png: %s", message);
  // A libpng error handler must not return to the library.
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

}  // namespace

PngFileWriter::PngFileWriter(const std::string& path, int width, int height)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.path = path;
  s.width = width;
  s.height = height;
  if (width <= 0 || height <= 0) {
    s.fail("empty picture");
    return;
  }
  s.file = std::fopen(path.c_str(), "wb");
  if (!s.file) {
    s.fail("cannot create the file");
    return;
  }
  s.created = true;
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
  s.info = s.png ? png_create_info_struct(s.png) : nullptr;
  // Also covers a failed png struct, since info is then null.
  if (!s.info) {
    s.fail("out of memory");
    return;
  }
  if (setjmp(png_jmpbuf(s.png))) {
    s.fail("header");
    return;
  }
  png_init_io(s.png, s.file);
  png_set_IHDR(s.png, s.info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(s.png, s.info);
}

PngFileWriter::~PngFileWriter() {
  if (!state_->finished) finish();
}

bool PngFileWriter::isOpen() const {
  return !state_->failed;
}

bool PngFileWriter::writeRows(const uint8_t* pixels, int rows, int pitch) {
  State& s = *state_;
  if (s.failed || s.finished) return false;
  if (rows < 0 || s.written + rows > s.height) {
    s.fail("more rows than the picture has");
    return false;
  }
  // Set again in each method, because a jump point is invalid once the function that set it has
  // returned.
  if (setjmp(png_jmpbuf(s.png))) {
    s.fail("rows");
    return false;
  }
  for (int row = 0; row < rows; ++row) {
    png_write_row(s.png, pixels + size_t(row) * size_t(pitch));
  }
  // Counted only after the whole batch is written; finish() compares this total with the height.
  s.written += rows;
  return true;
}

bool PngFileWriter::finish() {
  State& s = *state_;
  if (s.finished) return !s.failed;
  // Set first, so a repeated call only returns the earlier result.
  s.finished = true;
  if (!s.failed && s.written < s.height) s.fail("fewer rows than the picture has");
  if (!s.failed) {
    if (setjmp(png_jmpbuf(s.png))) {
      s.fail("end");
    } else {
      png_write_end(s.png, nullptr);
    }
  }
  // Closing can itself set failed, so it comes before the decision to remove the file.
  s.close();
  // Without created, a path that could not be opened might lose a file that was already there.
  if (s.failed && s.created) std::remove(s.path.c_str());
  return !s.failed;
}

}  // namespace engine
