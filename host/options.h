#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

struct Screenshot {
  double at = 0;  // seconds of game time
  std::string path;
};

// The command line of the desktop host.
struct Options {
  bool help = false;
  bool headless = false;
  bool fixedStep = false;
  int width = 720;  // window size in points
  int height = 1280;
  int safeTop = 0;  // points lost to a simulated notch at the top
  std::vector<Screenshot> screenshots;
  std::optional<double> quitAfter;
};

// Parses the arguments after the program name. On a mistake returns nothing and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error);

// The --help text.
std::string usage();

}  // namespace host
