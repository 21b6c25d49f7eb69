// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/app/reader_manager.h"

namespace host {

struct Screenshot {
  double at = 0;  // seconds of game time
  std::string path;
};

// A layout file shown alone (--show-layout), scaled and placed on the window for the 680 x 1024
// design as the game places its screens.
struct ShownLayout {
  std::string file;
  ALIGNTYPE align = ALIGN_CENTER;
  SCALETYPE scale = SCALE_SMALL;  // SCALE_BIG for a screen background, "..._bg/_bj.csb"
};

// The command line of the desktop host.
struct Options {
  bool help = false;
  bool version = false;
  // The content tree; empty = $ENCORE_CONTENT_DIR, else the install's or the build's.
  std::string contentDir;
  bool headless = false;
  bool fullscreen = false;  // start borderless over the whole display
  bool fixedStep = false;
  // Draw only every Nth frame (and every frame a picture is taken of); 1 = every frame.
  int drawEvery = 1;
  // Draw only the frames a picture is taken of (screenshots, captures): long scripted runs.
  bool drawPicturesOnly = false;
  int width = 720;  // window size in points
  int height = 1280;
  int safeTop = 0;  // points lost to a simulated notch at the top
  std::vector<Screenshot> screenshots;
  std::optional<double> quitAfter;
  // The folder of the settings store; empty = defaultDataDir().
  std::string dataDir;
  // An input script to play (docs/input-script.md); empty = none.
  std::string script;
  // The promotion server's base address; empty = the fixture server the host starts itself.
  std::string promoUrl;
  // A fault the fixture server gives every request (promoFaultNamed); empty
  // = none.
  std::string promoFault;
  // The most memory (peak resident size, MiB) the run may take; 0 = no limit. Over it the
  // run ends with a failure.
  int maxMemoryMb = 0;
  // The package identifiers the desktop shell reports as installed; unset = its default few.
  std::optional<std::vector<std::string>> installedApps;
  // No way out of the game for this run (no gate, no link opens).
  bool noLinks = false;
  // Stores the setting "no_links" for later runs when set.
  std::optional<bool> keepNoLinks;
  // A file that receives every frame's drawing, for bench/bare_sdl_replay; empty = none.
  std::string recordFrames;
  // A file that receives one line a frame: its wall and main-thread CPU milliseconds, the screen
  // on and whether the frame built it (bench/compare_with_bare_sdl.py); empty = none.
  std::string frameTimes;
  // Layouts to look at instead of the game, later ones drawn over earlier ones.
  std::vector<ShownLayout> layouts;
};

// Where the settings store lives unless --data-dir says otherwise: "encore" in the XDG data
// home ($XDG_DATA_HOME, else ~/.local/share), or ".encore" in the working folder without a home.
std::string defaultDataDir();

// Parses the arguments after the program name. On a mistake returns nothing and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error);

// The --help text.
std::string usage();
// The --version text.
std::string versionText();

}  // namespace host
