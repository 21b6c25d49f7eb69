// SPDX-License-Identifier: MIT
// The makeup pictures against the bare face: a colour or style that looks like the canvas it
// paints on would paint nothing the child can see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/image.h"

namespace {

namespace fs = std::filesystem;

const fs::path kContent = ENCORE_CONTENT_DIR;

// The bare face's picture of one feature and every picture a tool may paint onto it.
struct Feature {
  const char* canvas;
  std::vector<std::string> colours;
};

std::vector<std::string> numbered(const std::string& stem, int count) {
  std::vector<std::string> names;
  for (int n = 1; n <= count; ++n) names.push_back(stem + std::to_string(n) + ".png");
  return names;
}

// The three pencils or brushes of a feature, four colours or styles each.
std::vector<std::string> byTool(const std::string& stem) {
  std::vector<std::string> names;
  for (int tool = 1; tool <= 3; ++tool) {
    const auto own = numbered(stem + "0" + std::to_string(tool) + "_", 4);
    names.insert(names.end(), own.begin(), own.end());
  }
  return names;
}

// The canvases lie on the skin, so both pictures are judged as seen over it.
constexpr int kSkin[3] = {0xff, 0xdc, 0xc7};
// A channel has to move this much (of 255) for a pixel to count as changed, and this share of
// the picture has to change for the child to see it.
constexpr int kVisibleStep = 24;
constexpr double kVisibleShare = 0.01;

int overSkin(const engine::Color4B& pixel, int channel) {
  const int value = channel == 0 ? pixel.r : channel == 1 ? pixel.g : pixel.b;
  return (value * pixel.a + kSkin[channel] * (255 - pixel.a)) / 255;
}

double changedShare(const engine::Image& bare, const engine::Image& painted) {
  int changed = 0;
  for (int y = 0; y < bare.getHeight(); ++y) {
    for (int x = 0; x < bare.getWidth(); ++x) {
      const engine::Color4B a = bare.getPixel(x, y);
      const engine::Color4B b = painted.getPixel(x, y);
      for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(overSkin(a, channel) - overSkin(b, channel)) > kVisibleStep) {
          ++changed;
          break;
        }
      }
    }
  }
  return static_cast<double>(changed) / (bare.getWidth() * bare.getHeight());
}

TEST(MakeupColours, EveryColourAndStyleChangesTheBareFaceVisibly) {
  const Feature features[] = {
      {"2/1/meimao0.png", byTool("2/1/meimao")},
      {"2/1/jiemao0.png", byTool("2/1/jiemao")},
      {"2/1/yanying.png", numbered("2/1/yanying", 12)},
      {"2/1/yanxian0.png", numbered("2/1/yanxian", 12)},
      {"2/1/saihong0.png", numbered("2/1/saihong", 12)},
      {"2/1/zui11.png", numbered("2/1/zui", 8)},
  };
  for (const Feature& feature : features) {
    engine::Image bare;
    ASSERT_TRUE(bare.initWithFile((kContent / feature.canvas).string())) << feature.canvas;
    for (const std::string& colour : feature.colours) {
      engine::Image painted;
      ASSERT_TRUE(painted.initWithFile((kContent / colour).string())) << colour;
      // A tool paints its picture into the canvas pixel for pixel.
      ASSERT_EQ(painted.getWidth(), bare.getWidth()) << colour;
      ASSERT_EQ(painted.getHeight(), bare.getHeight()) << colour;
      EXPECT_GE(changedShare(bare, painted), kVisibleShare)
          << colour << " looks like the bare " << feature.canvas;
    }
  }
}

}  // namespace
