// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Writes an RGBA PNG file a few rows at a time, so that a picture being saved (a frame read
// back in bands) never has to be whole in memory, neither raw nor compressed.
class PngFileWriter {
 public:
  // Creates `path` and writes the header of a width x height picture; isOpen() tells whether
  // that worked (a log line says why not).
  PngFileWriter(const std::string& path, int width, int height);
  ~PngFileWriter();
  PngFileWriter(const PngFileWriter&) = delete;
  PngFileWriter& operator=(const PngFileWriter&) = delete;

  bool isOpen() const;
  // Appends `rows` rows of width RGBA pixels, top row first, each `pitch` bytes apart.
  bool writeRows(const uint8_t* pixels, int rows, int pitch);
  // Ends the picture and closes the file; false (with a log line) when the file is incomplete:
  // too few rows, a failed write, or an earlier failure. An incomplete file is removed.
  bool finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
