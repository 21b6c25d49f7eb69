// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class RegistryJavaBridge;
}

// The platform shell of the desktop, in place of the Java application shell: it answers every
// static method of the platform helper class through the registry Java bridge and sends the
// native callbacks the game waits for, like a friendly shell. A banner "loads" 0.5 s after it is
// asked for (height "100", filled with our own house banner, HouseBanner), the
// splash advert closes 1.5 s after it opens, the native advert 1 s after; once the game has
// started the shell's services the installed applications are reported. Ending the application
// quits; permission requests are logged. Rating and store links ("onCommon", "onApp",
// "onDownApp") go through the grown-up gate (ParentGate): only once it is passed does an http
// or https link open in the desktop's browser; any other link is refused without a gate, and
// with links off nothing shows and nothing opens.
//
// Every call and callback is logged, in one format input scripts and greps can rely on:
//   shell: call NAME [ARGUMENT] [-> ANSWER]
//   shell: callback NAME [ARGUMENT]
// Timed callbacks run on the runtime's simulated clock (the main thread), so --fixed-step runs
// see them on exactly the same frame every time.
class DesktopShell {
 public:
  struct Options {
    // Package identifiers the shell reports as installed.
    std::vector<std::string> installedApps = defaultInstalledApps();
    // Where screenshots go; empty: defaultPicturesFolder().
    std::string picturesFolder;
    // Ends the application (the game's "onExit").
    std::function<void()> quit;
    // Opens a web link that passed the gate; unset: the link is only logged.
    std::function<bool(const std::string&)> openLink;
    // A locked-down machine: no gate, no link ever opens.
    bool linksOff = false;
    // Seeds the gate's sums (the nth gate of a run uses seed + n).
    uint64_t gateSeed = 1;
  };

  // Our own package and one application of each of the fixture server's three lists, so the
  // filtering of the promotion lists is visible.
  static std::vector<std::string> defaultInstalledApps();
  // "Encore" in the user's pictures folder (picturesFolder()).
  static std::string defaultPicturesFolder();

  // Registers every static method of the platform helper class in `bridge`.
  DesktopShell(engine::RegistryJavaBridge& bridge, Options options);
  ~DesktopShell();
  DesktopShell(const DesktopShell&) = delete;
  DesktopShell& operator=(const DesktopShell&) = delete;

  struct Entry {
    bool callback = false;  // sent by the shell, else called by the game
    std::string name;       // the Java method, or the native callback's method
    std::string argument;
  };
  // Every call and callback so far, oldest first.
  const std::vector<Entry>& log() const { return log_; }
  // How many times the game called `method`.
  int callCount(const std::string& method) const;
  // The names of the log's entries, oldest first.
  std::vector<std::string> names() const;
  // The picture file named by the last "getSDPictures"; empty before the first.
  const std::string& lastPicture() const { return lastPicture_; }
  // Asks to leave the game for `link`: refused unless it is a web link and links are on, else
  // behind the gate; a gate already shown keeps its own link.
  void requestLink(const std::string& link);
  // The links handed to the browser so far, oldest first.
  const std::vector<std::string>& openedLinks() const { return opened_; }
  bool linksOff() const { return options_.linksOff; }

 private:
  void registerMethods(engine::RegistryJavaBridge& bridge);
  void record(bool callback, const std::string& name, const std::string& argument = {},
              const std::string& answer = {});
  // Runs `callback` after `seconds` of game time (again asked: the earlier one is dropped).
  void after(float seconds, const std::string& key, std::function<void()> callback);
  void showStrip(bool shown);
  std::string newPicturePath();

  Options options_;
  std::vector<Entry> log_;
  bool bannerWanted_ = false;
  std::string lastPicture_;
  int pictureNumber_ = 0;
  std::vector<std::string> opened_;
  uint64_t gatesShown_ = 0;
  bool gateOpen_ = false;
};
