// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"

// Plays an input script (docs/input-script.md) against the running game: waits, taps and drags
// by window point or node path, the back key, background and foreground, screenshots and
// expectations. The host calls update() once a frame with the frame's time; every step is
// logged, and the first failure (a node path that is not found, a failed expectation) ends
// the run with a message naming the script line.
class ScriptRunner {
 public:
  // What the runner needs from the host beyond the engine and the game.
  struct Hooks {
    std::function<void()> background;
    std::function<void()> foreground;
    // How many calls of a platform method the shell has seen; unset while no shell keeps a
    // call log (an expectation on calls then fails saying so).
    std::function<int(const std::string& method)> platformCallCount;
    // The names of the shell's calls and callbacks so far, oldest first; unset without a log.
    std::function<std::vector<std::string>()> platformLog;
    // The picture file the shell named last (its answer to "getSDPictures"); empty while it
    // named none; unset when the host's shell names no files.
    std::function<std::string()> platformPicture;
  };

  // Reads and checks the whole script first; null with `error` set ("FILE:LINE: why").
  static std::unique_ptr<ScriptRunner> load(const std::string& file, Hooks hooks,
                                            std::string* error);
  // The same from script text (tests); `name` stands for the file in messages.
  static std::unique_ptr<ScriptRunner> parse(const std::string& name, const std::string& text,
                                             Hooks hooks, std::string* error);

  // Advances the script by one frame of `dt` seconds. The host calls update(0) once when the
  // game has launched (the first commands start), then update(dt) after every frame's step.
  void update(float dt);
  // The game ended the run itself (it quit, or the window was closed). Lines not run yet are a
  // failure unless the script said `expect quit` before; a run the script expected to quit
  // ends with status 0.
  void gameQuit();
  // True once the script has quit, ended or failed.
  bool finished() const { return finished_; }
  // 0 after a quit or the end of the script, 1 after a failure.
  int exitCode() const { return failure_.empty() ? 0 : 1; }
  // The failure message ("FILE:LINE: command: why"), empty while none.
  const std::string& failure() const { return failure_; }

  struct Command {
    int line = 0;
    std::string text;  // the line as written, for messages
    std::vector<std::string> words;
  };

 private:
  ScriptRunner(std::string name, std::vector<Command> commands, Hooks hooks);
  // Starts the next commands; stops at one that takes time.
  void runDueCommands();
  // Runs one command; one that takes time leaves `pending_` set.
  void start(const Command& command);
  void fail(const Command& command, const std::string& why);
  void expect(const Command& command);
  // The shell's last picture file exists and decodes (at the size the command names).
  void expectPicture(const Command& command);
  // The window point a target word names: "X,Y" or a node path; null after failing.
  std::optional<engine::Vec2> pointOf(const Command& command, const std::string& target);

  std::string name_;
  std::vector<Command> commands_;
  Hooks hooks_;
  size_t next_ = 0;
  bool finished_ = false;
  // The `expect quit` line reached, if any: from there on the game is meant to end the run.
  std::optional<size_t> quitExpectedAt_;
  std::string failure_;

  // The command in progress: a wait or a gesture that spans frames.
  struct Pending {
    float remaining = 0;    // seconds until the command is done
    float total = 0;        // its whole duration (gestures)
    bool gesture = false;   // a touch is down
    engine::Vec2 from, to;  // gesture points
    // A screenshot: set by the capture once the frame has been written.
    std::shared_ptr<bool> written;
    // A waitfor: the node path that ends the wait once it exists.
    std::string untilPath;
  };
  std::optional<Pending> pending_;
};
