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
// asked for (height "100", with a visible placeholder strip over the bottom of the window), the
// splash advert closes 1.5 s after it opens, the native advert 1 s after; once the game has
// started the shell's services the installed applications are reported. Ending the application
// quits; rating, permission requests and store links are logged, and nothing leaves the machine.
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
};
