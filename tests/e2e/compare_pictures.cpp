// SPDX-License-Identifier: MIT
// Compares two screenshots within a tolerance, for runs whose pictures may differ a little
// (a restored picture's rounding, a sparkle drawn at random):
//
//   compare_pictures [--region FX,FY,FW,FH] [--tolerance T] [--at-most PERCENT] A.png B.png
//
// A pixel differs when one of its channels differs by more than T (default 24); the pictures
// match when at most PERCENT (default 1) of the pixels of the region differ. The region is
// given in fractions of the picture's size from its top-left corner (default the whole
// picture), so one region serves every window size. Exit status 0 for a match, 1 otherwise.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/image.h"

namespace {

bool readFractions(const char* text, float out[4]) {
  return std::sscanf(text, "%f,%f,%f,%f", &out[0], &out[1], &out[2], &out[3]) == 4;
}

}  // namespace

int main(int argc, char** argv) {
  float region[4] = {0, 0, 1, 1};
  int tolerance = 24;
  double atMost = 1.0;
  std::string files[2];
  int fileCount = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--region" && i + 1 < argc && readFractions(argv[i + 1], region)) {
      ++i;
    } else if (arg == "--tolerance" && i + 1 < argc) {
      tolerance = std::atoi(argv[++i]);
    } else if (arg == "--at-most" && i + 1 < argc) {
      atMost = std::atof(argv[++i]);
    } else if (fileCount < 2 && arg.rfind("--", 0) != 0) {
      files[fileCount++] = arg;
    } else {
      std::fprintf(stderr, "compare_pictures: cannot use argument %s\n", arg.c_str());
      return 2;
    }
  }
  if (fileCount != 2) {
    std::fprintf(stderr,
                 "usage: compare_pictures [--region FX,FY,FW,FH] [--tolerance T] "
                 "[--at-most PERCENT] A.png B.png\n");
    return 2;
  }
  engine::Image a, b;
  if (!a.initWithFile(files[0]) || !b.initWithFile(files[1])) return 1;
  if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) {
    std::printf("%s and %s differ in size\n", files[0].c_str(), files[1].c_str());
    return 1;
  }
  const int left = static_cast<int>(region[0] * a.getWidth());
  const int top = static_cast<int>(region[1] * a.getHeight());
  const int right = static_cast<int>((region[0] + region[2]) * a.getWidth());
  const int bottom = static_cast<int>((region[1] + region[3]) * a.getHeight());
  long pixels = 0, differing = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const engine::Color4B p = a.getPixel(x, y), q = b.getPixel(x, y);
      ++pixels;
      if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance ||
          std::abs(p.b - q.b) > tolerance || std::abs(p.a - q.a) > tolerance) {
        ++differing;
      }
    }
  }
  const double percent = pixels ? 100.0 * static_cast<double>(differing) / pixels : 0;
  const bool match = pixels > 0 && percent <= atMost;
  std::printf("%s %s: %.2f%% of %ld pixels differ (at most %.2f%% may): %s\n", files[0].c_str(),
              files[1].c_str(), percent, pixels, atMost, match ? "the same" : "different");
  return match ? 0 : 1;
}
