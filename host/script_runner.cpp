// SPDX-License-Identifier: MIT
#include "host/script_runner.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/services/http_client.h"
#include "engine/services/settings.h"
#include "game/app/app_delegate.h"
#include "game/app/node_path.h"
#include "game/app/screen_manager.h"
#include "game/state/game_data.h"

namespace {

// The one finger of a script.
constexpr int kTouchId = 0;
constexpr float kDefaultDragSeconds = 0.3f;
// Applied to each axis on its own when `expect position` gives no tolerance.
constexpr float kDefaultTolerance = 0.5f;
constexpr float kDefaultWaitForSeconds = 10;
// Frame times are sums of 1/60; a wait ends when what is left is below this.
constexpr float kTimeEpsilon = 1e-4f;

// Lets scripts write scenes by name. A scene missing from this map can still be given by its
// number, because parseScene falls back to an integer.
const std::map<std::string, int>& sceneValues() {
  static const std::map<std::string, int> values = {
      {"SCENE_NONE", SCENE_NONE},       {"SCENE_LOGO", SCENE_LOGO},
      {"SCENE_HOME", SCENE_HOME},       {"SCENE_MAP", SCENE_MAP},
      {"SCENE_MASK", SCENE_MASK},       {"SCENE_MAKEUP", SCENE_MAKEUP},
      {"SCENE_GUITAR", SCENE_GUITAR},   {"SCENE_MICROPHONE", SCENE_MICROPHONE},
      {"SCENE_DRESSUP", SCENE_DRESSUP}, {"SCENE_TROPHY", SCENE_TROPHY},
      {"SCENE_SHOW", SCENE_SHOW},
  };
  return values;
}

// The whole word must be the number: "1.5s" is refused because parsing stops at the "s".
// from_chars also reads "inf" and "nan", which the finite check turns away.
std::optional<float> parseNumber(const std::string& word) {
  float value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Refuses "5.0", where parsing stops at the dot, and values too large for an int, which from_chars
// reports as an error.
std::optional<int> parseInteger(const std::string& word) {
  int value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// "X,Y" as a point; nothing when the word is not two numbers joined by a comma.
std::optional<engine::Vec2> parsePoint(const std::string& word) {
  // Splits at the first comma, so "1,2,3" leaves "2,3" as the second part, which is no number.
  const size_t comma = word.find(',');
  if (comma == std::string::npos) return std::nullopt;
  auto x = parseNumber(word.substr(0, comma));
  auto y = parseNumber(word.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return engine::Vec2(*x, *y);
}

std::optional<bool> parseBool(const std::string& word) {
  if (word == "true") return true;
  if (word == "false") return false;
  return std::nullopt;
}

// A number is not checked against the known scenes: a script may give one that has no name in the
// map.
std::optional<int> parseScene(const std::string& word) {
  auto it = sceneValues().find(word);
  if (it != sceneValues().end()) return it->second;
  return parseInteger(word);
}

// How many words (after the command's own) each command takes: minimum and maximum.
struct Arity {
  // Both bounds are inclusive; equal bounds mean an exact count.
  size_t min, max;
};

// The kind after `expect` counts as one of its words, so the limit of 65 is the kind plus the 64
// names that `calls` may take.
const std::map<std::string, Arity>& commandArity() {
  static const std::map<std::string, Arity> arity = {
      {"wait", {1, 1}},    {"waitfor", {1, 2}},    {"tap", {1, 1}},        {"drag", {2, 3}},
      {"back", {0, 0}},    {"background", {0, 0}}, {"foreground", {0, 0}}, {"screenshot", {1, 1}},
      {"expect", {1, 65}}, {"quit", {0, 0}},
  };
  return arity;
}

// Counts the words after the kind, so neither `expect` nor the kind itself is included.
const std::map<std::string, Arity>& expectationArity() {
  static const std::map<std::string, Arity> arity = {
      {"exists", {1, 1}},  {"missing", {1, 1}},  {"children", {3, 3}}, {"visible", {2, 2}},
      {"opacity", {2, 2}}, {"position", {2, 3}}, {"scene", {1, 1}},    {"setting", {2, 2}},
      {"call", {1, 2}},    {"text", {2, 2}},     {"calls", {1, 64}},   {"picture", {0, 1}},
      {"quit", {0, 0}},    {"data", {2, 2}},
  };
  return arity;
}

// A target "PATH@FX,FY": the node path and the point of its content box at those fractions
// (0,0 its bottom-left corner, 1,1 its top-right; it may lie outside). Nothing for a plain path.
struct NodePoint {
  std::string path;
  engine::Vec2 fraction;
};
std::optional<NodePoint> parseNodePoint(const std::string& word) {
  const size_t at = word.rfind('@');
  if (at == std::string::npos) return std::nullopt;
  auto fraction = parsePoint(word.substr(at + 1));
  if (!fraction) return std::nullopt;
  return NodePoint{word.substr(0, at), *fraction};
}

// A target is a point, a node path or a node path with a point of its box.
bool isTarget(const std::string& word) {
  // Without an "@" any word passes here, since a word that is no point is taken as a path and
  // looked up when the command runs. With an "@", a valid fraction is required.
  return word.find('@') == std::string::npos || parseNodePoint(word).has_value();
}

// The game-state value of `field` in `data` as text (an item number, or true/false), empty
// without data; nothing for a name MivoData does not have. `expect data` compares it.
std::optional<std::string> gameDataText(const std::string& field, const MivoData* data) {
  using IntGetter = int (MivoData::*)() const;
  using BoolGetter = bool (MivoData::*)() const;
  // Maps names to member functions, so one table serves both the name check before the run and the
  // reading of the value. A new integer field needs an entry here, a true/false one in the table
  // below.
  static const std::map<std::string, IntGetter> ints = {
      {"MeiMao1", &MivoData::getMeiMao1},       {"MeiMao2", &MivoData::getMeiMao2},
      {"MeiMao3", &MivoData::getMeiMao3},       {"YanJing", &MivoData::getYanJing},
      {"YanYing", &MivoData::getYanYing},       {"YanXian", &MivoData::getYanXian},
      {"JieMao1", &MivoData::getJieMao1},       {"JieMao2", &MivoData::getJieMao2},
      {"JieMao3", &MivoData::getJieMao3},       {"SaiHong", &MivoData::getSaiHong},
      {"KouHong", &MivoData::getKouHong},       {"XieZi", &MivoData::getXieZi},
      {"TouShi", &MivoData::getTouShi},         {"ErHuan", &MivoData::getErHuan},
      {"XiangLian", &MivoData::getXiangLian},   {"LianYiQun", &MivoData::getLianYiQun},
      {"TouFa", &MivoData::getTouFa},           {"ShangYi", &MivoData::getShangYi},
      {"XiaYi", &MivoData::getXiaYi},           {"QinBing", &MivoData::getQinBing},
      {"QinTou", &MivoData::getQinTou},         {"QinTi", &MivoData::getQinTi},
      {"QinBeiDai", &MivoData::getQinBeiDai},   {"HuaTongTou", &MivoData::getHuaTongTou},
      {"HuaTongBa", &MivoData::getHuaTongBa},   {"HuaTongWei", &MivoData::getHuaTongWei},
      {"OpenTrophy", &MivoData::getOpenTrophy}, {"CoinNum", &MivoData::getCoinNum},
  };
  static const std::map<std::string, BoolGetter> flags = {
      {"IsOpenTrophy", &MivoData::getIsOpenTrophy}, {"MapStep2", &MivoData::getMapStep2},
      {"MapStep3", &MivoData::getMapStep3},         {"MapStep4", &MivoData::getMapStep4},
      {"MapStep5", &MivoData::getMapStep5},         {"MapStep6", &MivoData::getMapStep6},
  };
  if (auto it = ints.find(field); it != ints.end()) {
    // checkCommand passes null just to test the name, so a known name must give a value even
    // without data; an absent optional is kept for unknown names.
    return data ? std::to_string((data->*it->second)()) : std::string();
  }
  if (auto it = flags.find(field); it != flags.end()) {
    return data ? ((data->*it->second)() ? "true" : "false") : std::string();
  }
  return std::nullopt;
}

// Checks what can be checked before the game runs: names, word counts, numbers.
std::string checkCommand(const ScriptRunner::Command& c) {
  // Expects at least one word, which parse ensures by skipping empty lines. An empty result means
  // the command is well formed.
  const auto& words = c.words;
  auto it = commandArity().find(words[0]);
  if (it == commandArity().end()) return "unknown command \"" + words[0] + "\"";
  // The count is checked before the tests below, because they index into the words.
  const size_t args = words.size() - 1;
  if (args < it->second.min || args > it->second.max) return "wrong number of words";
  if (words[0] == "wait" && (!parseNumber(words[1]) || *parseNumber(words[1]) < 0)) {
    return "a wait takes seconds (a number of at least 0)";
  }
  if (words[0] == "waitfor" && args == 2 && !parseNumber(words[2])) return "bad waitfor limit";
  if (words[0] == "drag" && args == 3 && !parseNumber(words[3])) return "bad drag duration";
  if ((words[0] == "tap" || words[0] == "drag") &&
      (!isTarget(words[1]) || (words[0] == "drag" && !isTarget(words[2])))) {
    return "a point of a node is PATH@FX,FY";
  }
  if (words[0] != "expect") return {};

  auto e = expectationArity().find(words[1]);
  if (e == expectationArity().end()) return "unknown expectation \"" + words[1] + "\"";
  // Takes the kind off the count: `expect position PATH 1,2 0.1` has args 4 and expectArgs 3, and
  // its tolerance is words[4].
  const size_t expectArgs = args - 1;
  if (expectArgs < e->second.min || expectArgs > e->second.max) return "wrong number of words";
  const std::string& kind = words[1];
  // expect() later dereferences these same parses without testing them, so a kind that reads a
  // number, point, scene or field there needs its check here.
  if (kind == "children" && !parseInteger(words[4])) return "a child count is an integer";
  if (kind == "visible" && !parseBool(words[3])) return "visible takes true or false";
  if (kind == "opacity" && !parseInteger(words[3])) return "an opacity is an integer";
  if (kind == "position" && !parsePoint(words[3])) return "a position is X,Y";
  if (kind == "position" && expectArgs == 3 && !parseNumber(words[4])) return "bad tolerance";
  if (kind == "scene" && !parseScene(words[2])) return "unknown scene \"" + words[2] + "\"";
  if (kind == "call" && expectArgs == 2 && !parseInteger(words[3]))
    return "a call count is an integer";
  if (kind == "picture" && expectArgs == 1 && !parsePoint(words[2])) return "a size is W,H";
  if (kind == "data" && !gameDataText(words[2], nullptr))
    return "no game-state field \"" + words[2] + "\"";
  return {};
}

// The expected word picks the type that is read: true or false reads a bool, an integer reads an
// int, and other words read a string. A key that is not stored reads as "false", "0" or empty text
// accordingly. The results are compared as text, so an integer must be written plainly: a stored 7
// gives "7", which does not equal "007".
std::string settingText(const std::string& key, const std::string& expected) {
  const engine::Settings& store = engine::Settings::instance();
  if (parseBool(expected)) return store.getBool(key, false) ? "true" : "false";
  if (parseInteger(expected)) return std::to_string(store.getInt(key, 0));
  return store.getString(key, "");
}

}  // namespace

// The file's path becomes the script's name, which starts each failure message. `error` must not
// be null, as it is written without a test.
std::unique_ptr<ScriptRunner> ScriptRunner::load(const std::string& file, Hooks hooks,
                                                 std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = file + ": cannot read the script";
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  return parse(file, text.str(), std::move(hooks), error);
}

// Checks the whole script before any of it runs: the first bad line gives null and a message, so a
// mistake near the end is found at once and not after minutes of play. `error` must not be null.
std::unique_ptr<ScriptRunner> ScriptRunner::parse(const std::string& name, const std::string& text,
                                                  Hooks hooks, std::string* error) {
  std::vector<Command> commands;
  std::istringstream lines(text);
  std::string line;
  // Blank and comment lines are counted too, so the numbers in messages match the file.
  for (int number = 1; std::getline(lines, line); ++number) {
    // A "#" starts a comment wherever it stands, even within a word, so no argument can contain
    // one. Without a "#", find gives npos and the whole line is kept.
    const std::string written = line.substr(0, line.find('#'));
    Command command{number, written, {}};
    std::istringstream words(written);
    for (std::string word; words >> word;) command.words.push_back(word);
    if (command.words.empty()) continue;
    // Also removes the carriage return of a line with Windows endings. The cast is needed because
    // isspace is undefined for negative char values.
    while (!command.text.empty() && std::isspace(static_cast<unsigned char>(command.text.back()))) {
      command.text.pop_back();
    }
    command.text.erase(0, command.text.find_first_not_of(" \t"));
    if (std::string why = checkCommand(command); !why.empty()) {
      *error = name + ":" + std::to_string(number) + ": " + command.text + ": " + why;
      return nullptr;
    }
    commands.push_back(std::move(command));
  }
  return std::unique_ptr<ScriptRunner>(
      new ScriptRunner(name, std::move(commands), std::move(hooks)));
}

ScriptRunner::ScriptRunner(std::string name, std::vector<Command> commands, Hooks hooks)
    : name_(std::move(name)), commands_(std::move(commands)), hooks_(std::move(hooks)) {}

// Takes `dt` off the step in progress, if there is one, and once that step is over starts the
// commands that follow. At most one step is pending at a time, so commands run strictly in order.
void ScriptRunner::update(float dt) {
  if (finished_) return;
  if (pending_) {
    Pending& p = *pending_;
    auto& input = engine::Runtime::instance().getEventDispatcher();
    p.remaining -= dt;
    if (!p.untilPath.empty()) {
      // The node is looked for before the time is checked, so one that appears in the last frame
      // still counts. The next commands then start within this same update.
      if (findNodeByPath(engine::Runtime::instance().getRunningScene(), p.untilPath)) {
        pending_.reset();
        runDueCommands();
      } else if (p.remaining <= kTimeEpsilon) {
        // next_ already points past the command in progress, so that one is at next_ - 1.
        fail(commands_[next_ - 1], "no node appeared at the path in time");
      } else {
        // What is awaited may come from another thread (an HTTP answer): with --fixed-step
        // the frames run as fast as they can, so leave the requests in flight a moment of real
        // time. With none in flight nothing can come from outside, and no time is lost.
        engine::HttpClient::instance().waitUntilIdle(std::chrono::milliseconds(2));
      }
      return;
    }
    const bool done = p.remaining <= kTimeEpsilon;
    // A tap has a total of 0: it sends no move, and the division below is not reached with a zero.
    if (p.gesture && p.total > 0) {
      // The share of the way covered so far. With a total of 0.4 and 0.1 remaining, t is 0.75, so
      // a drag from x 100 to x 300 is at 250. The last step uses exactly 1, so rounding cannot
      // leave the finger short of its end.
      const float t = done ? 1.0f : 1.0f - p.remaining / p.total;
      input.dispatchTouchMoved(kTouchId, p.from + (p.to - p.from) * t);
    }
    if (!done) return;
    if (p.gesture) input.dispatchTouchEnded(kTouchId, p.to);
    // Read before the reset below, which destroys the step that `p` refers to. A step without a
    // flag is no screenshot.
    const bool screenshotMissing = p.written && !*p.written;
    pending_.reset();
    if (screenshotMissing) {
      // No frame was drawn (the frame loop is stopped) or the file could not be written.
      fail(commands_[next_ - 1], "the screenshot was not written");
      return;
    }
  }
  runDueCommands();
}

// Starts commands until one leaves a pending step or the script finishes. Commands that complete
// at once, such as `back` and most expectations, therefore run one after another in the same
// frame.
void ScriptRunner::runDueCommands() {
  while (!finished_ && !pending_) {
    if (next_ >= commands_.size()) {
      // An `expect quit` is settled by gameQuit; reaching the end first means that the quit did
      // not come, and the line that asked for it is named.
      if (quitExpectedAt_) {
        fail(commands_[*quitExpectedAt_], "the script ended but the game did not quit");
        return;
      }
      engine::log("script %s: done", name_.c_str());
      finished_ = true;
      return;
    }
    // Advanced before the command starts: update and start both find the current command at next_
    // - 1.
    const Command& command = commands_[next_++];
    engine::log("script %s:%d: %s", name_.c_str(), command.line, command.text.c_str());
    start(command);
  }
}

// To be called when the game ends itself. That is a success after `expect quit`, or when the last
// command has completed; otherwise the script was cut short and fails.
void ScriptRunner::gameQuit() {
  if (finished_) return;
  if (quitExpectedAt_) {
    engine::log("script %s: the game quit, as expected", name_.c_str());
    finished_ = true;
    pending_.reset();
    return;
  }
  // The first line never started is named; at the end of the script, the one cut short.
  const bool inProgress = pending_.has_value();
  // With 5 commands and next_ at 3, commands_[3] is named; with next_ at 5 and a step pending,
  // commands_[4] is. In an empty script the subtraction wraps around, but the branch below returns
  // before the index is used.
  const size_t cut = next_ < commands_.size() ? next_ : next_ - 1;
  if (next_ >= commands_.size() && !inProgress) {
    finished_ = true;
    return;
  }
  fail(commands_[cut], "the game quit before this line ran (say `expect quit` if it should)");
}

// Ends the script: finished_ stops the command loop and makes later updates return at once, and
// the pending step is dropped. The message reads like "name:12: tap a/b: reason".
void ScriptRunner::fail(const Command& command, const std::string& why) {
  failure_ = name_ + ":" + std::to_string(command.line) + ": " + command.text + ": " + why;
  engine::log("script failed: %s", failure_.c_str());
  finished_ = true;
  pending_.reset();
}

// Turns a target into a world position. When the node is missing it has already failed the script,
// so a caller that gets nothing just returns.
std::optional<engine::Vec2> ScriptRunner::pointOf(const Command& command,
                                                  const std::string& target) {
  if (auto point = parsePoint(target)) return point;
  const std::optional<NodePoint> inBox = parseNodePoint(target);
  const std::string path = inBox ? inBox->path : target;
  engine::Node* node = findNodeByPath(engine::Runtime::instance().getRunningScene(), path);
  if (!node) {
    fail(command, "no node at path \"" + path + "\"");
    return std::nullopt;
  }
  // A path without a fraction stands for the node's centre.
  if (!inBox) return worldCentreOf(node);
  // Scales the fraction to the box: 0.5,1 in a box of 200 by 100 is the local point 100,100, which
  // is then converted to world space.
  const engine::Size size = node->getContentSize();
  return node->convertToWorldSpace(
      {size.width * inBox->fraction.x, size.height * inBox->fraction.y});
}

// Begins one command. Work that needs later frames is left in pending_ for update to complete;
// without it, runDueCommands goes straight on to the next command.
void ScriptRunner::start(const Command& c) {
  const std::string& verb = c.words[0];
  auto& input = engine::Runtime::instance().getEventDispatcher();
  if (verb == "wait") {
    // Even `wait 0` leaves a pending step, so the following command starts no earlier than the
    // next update.
    pending_ = Pending{*parseNumber(c.words[1]), 0, false, {}, {}, nullptr};
    return;
  }
  if (verb == "waitfor") {
    // A node that is already there costs no frame.
    if (findNodeByPath(engine::Runtime::instance().getRunningScene(), c.words[1])) return;
    const float limit = c.words.size() > 2 ? *parseNumber(c.words[2]) : kDefaultWaitForSeconds;
    // The path at the end is what makes update treat this as a search with a time limit instead of
    // a plain wait.
    pending_ = Pending{limit, 0, false, {}, {}, nullptr, c.words[1]};
    return;
  }
  if (verb == "tap") {
    auto point = pointOf(c, c.words[1]);
    if (!point) return;
    // The finger is lifted one frame later, where it went down.
    input.dispatchTouchBegan(kTouchId, *point);
    // Nothing remains to wait for, so the next update lifts the finger.
    pending_ = Pending{0, 0, true, *point, *point, nullptr};
    return;
  }
  if (verb == "drag") {
    auto from = pointOf(c, c.words[1]);
    if (!from) return;
    // Both ends are resolved before the finger goes down, so a missing node cannot leave a touch
    // begun and not ended. They are fixed from then on, even if the nodes move during the drag.
    auto to = pointOf(c, c.words[2]);
    if (!to) return;
    const float seconds = c.words.size() > 3 ? *parseNumber(c.words[3]) : kDefaultDragSeconds;
    input.dispatchTouchBegan(kTouchId, *from);
    // Remaining and total start out equal; update lowers the first and uses the second to work out
    // the share covered.
    pending_ = Pending{seconds, seconds, true, *from, *to, nullptr};
    return;
  }
  if (verb == "back") {
    input.dispatchKeyPressed(engine::KeyCode::BACK);
    input.dispatchKeyReleased(engine::KeyCode::BACK);
    return;
  }
  if (verb == "background" || verb == "foreground") {
    const bool toBackground = verb == "background";
    const auto& hook = toBackground ? hooks_.background : hooks_.foreground;
    // A host's hook replaces the direct call to the delegate. With neither of them the command
    // does nothing.
    if (hook) {
      hook();
    } else if (AppDelegate* app = AppDelegate::getInstance()) {
      toBackground ? app->applicationDidEnterBackground() : app->applicationWillEnterForeground();
    }
    return;
  }
  if (verb == "screenshot") {
    engine::Renderer* renderer = engine::Runtime::instance().getRenderer();
    if (!renderer) {
      fail(c, "no renderer to take a screenshot with");
      return;
    }
    // The picture is the next frame drawn; the script goes on after that frame.
    auto written = std::make_shared<bool>(false);
    // The callback shares ownership of the flag, so it can still write to it after the pending
    // step is gone, for instance when the game quits first. update reads the flag on its next call
    // and fails the script if it is still false.
    renderer->saveFrame(c.words[1], [written](bool saved) { *written = saved; });
    pending_ = Pending{0, 0, false, {}, {}, written};
    return;
  }
  if (verb == "quit") {
    // Had the game quit as announced, gameQuit would have finished the script before this line.
    // The failure names the `expect quit` line, not this one.
    if (quitExpectedAt_) {
      fail(commands_[*quitExpectedAt_], "the script quit but the game did not");
      return;
    }
    engine::log("script %s: quit", name_.c_str());
    finished_ = true;
    return;
  }
  // Handled here and not in expect(), since it checks nothing yet: it records its own index, and
  // the script goes on, so that a later command can cause the quit.
  if (c.words[1] == "quit") {
    quitExpectedAt_ = next_ - 1;
    return;
  }
  expect(c);
}

// Checks in stages, each with its own message: the host can name a file, it has named one, the
// file exists, it decodes, and it has the size asked for.
void ScriptRunner::expectPicture(const Command& c) {
  if (!hooks_.platformPicture) {
    fail(c, "this host's shell names no picture files");
    return;
  }
  const std::string path = hooks_.platformPicture();
  if (path.empty()) {
    fail(c, "the shell has named no picture file");
    return;
  }
  std::error_code error;
  // This overload reports trouble through the error code instead of throwing; a path that cannot
  // be examined counts as no file.
  if (!std::filesystem::is_regular_file(path, error)) {
    fail(c, "no file " + path);
    return;
  }
  engine::Image picture;
  if (!picture.initWithFile(path)) {
    fail(c, "cannot decode " + path);
    return;
  }
  if (c.words.size() < 3) return;
  const engine::Vec2 size = *parsePoint(c.words[2]);
  // The expected size is cut to whole pixels: 64.9,32 is compared as 64,32.
  if (picture.getWidth() != int(size.x) || picture.getHeight() != int(size.y)) {
    fail(c, "the picture is " + std::to_string(picture.getWidth()) + "," +
                std::to_string(picture.getHeight()));
  }
}

// Tests the state as it is at this moment, without waiting; a script that needs time puts a `wait`
// or `waitfor` before it. A check that holds does nothing, one that does not calls fail. The kinds
// that need no node are handled first, the others after the lookup.
void ScriptRunner::expect(const Command& c) {
  const std::string& kind = c.words[1];
  engine::Scene* scene = engine::Runtime::instance().getRunningScene();
  if (kind == "scene") {
    const int actual = MivoScreenManager::getInstance()->getCurrentScene();
    if (actual != *parseScene(c.words[2]))
      fail(c, "the current scene is " + std::to_string(actual));
    return;
  }
  if (kind == "data") {
    // The outer dereference relies on checkCommand having refused unknown field names.
    const std::string actual = *gameDataText(c.words[2], MivoData::getInstance());
    if (actual != c.words[3]) fail(c, "the game state holds " + actual);
    return;
  }
  if (kind == "setting") {
    const std::string actual = settingText(c.words[2], c.words[3]);
    if (actual != c.words[3]) fail(c, "the stored value is \"" + actual + "\"");
    return;
  }
  if (kind == "calls") {
    if (!hooks_.platformLog) {
      fail(c, "this host keeps no log of platform calls");
      return;
    }
    const std::vector<std::string> seen = hooks_.platformLog();
    // The names must occur in this order, but others may lie between them. With the log "a b c",
    // `calls a c` holds, while `calls c a` fails because the search for "a" starts after "c". The
    // step past each match means that a name given twice must be logged twice.
    size_t at = 0;
    for (size_t i = 2; i < c.words.size(); ++i, ++at) {
      while (at < seen.size() && seen[at] != c.words[i]) ++at;
      if (at < seen.size()) continue;
      std::string log;
      for (const std::string& name : seen) log += " " + name;
      fail(c, "no " + c.words[i] + " after the names before it; the log:" + log);
      return;
    }
    return;
  }
  if (kind == "picture") {
    expectPicture(c);
    return;
  }
  if (kind == "call") {
    if (!hooks_.platformCallCount) {
      fail(c, "this host keeps no log of platform calls");
      return;
    }
    const int seen = hooks_.platformCallCount(c.words[2]);
    // With a count the number must match exactly, so 0 asserts that the call was not made; without
    // one, a single call is enough.
    const bool ok = c.words.size() > 3 ? seen == *parseInteger(c.words[3]) : seen > 0;
    if (!ok) fail(c, "seen " + std::to_string(seen) + " times");
    return;
  }

  engine::Node* node = findNodeByPath(scene, c.words[2]);
  // Comes before the null test below, since here a null node is the wanted result.
  if (kind == "missing") {
    if (node) fail(c, "the node exists");
    return;
  }
  // This is the whole check for `exists`, which has no branch of its own further down.
  if (!node) {
    fail(c, "no node at path \"" + c.words[2] + "\"");
    return;
  }
  if (kind == "children") {
    int count = 0;
    for (engine::Node* child : node->getChildren()) {
      // Adds 1 for each match, as a bool converts to 0 or 1. "*" matches every name; just the
      // direct children are looked at.
      count += c.words[3] == "*" || child->getName() == c.words[3];
    }
    if (count != *parseInteger(c.words[4])) fail(c, "counted " + std::to_string(count));
  } else if (kind == "visible") {
    if (node->isVisible() != *parseBool(c.words[3])) {
      fail(c, node->isVisible() ? "the node is visible" : "the node is hidden");
    }
  } else if (kind == "opacity") {
    if (node->getOpacity() != *parseInteger(c.words[3])) {
      fail(c, "the opacity is " + std::to_string(node->getOpacity()));
    }
  } else if (kind == "text") {
    // Null for a node that is no Label, which fails with its own message.
    const auto* label = dynamic_cast<const engine::Label*>(node);
    if (!label) {
      fail(c, "the node is no text");
    } else if (label->getString().find(c.words[3]) == std::string::npos) {
      // Part of the text is enough for a match, and as words are split at spaces the part cannot
      // contain one. The message quotes at most 80 bytes.
      fail(c, "the text is \"" + label->getString().substr(0, 80) + "\"");
    }
  } else if (kind == "position") {
    const engine::Vec2 expected = *parsePoint(c.words[3]);
    const float tolerance = c.words.size() > 4 ? *parseNumber(c.words[4]) : kDefaultTolerance;
    const engine::Vec2 actual = node->getPosition();
    // A difference equal to the tolerance still passes: with 0.5, an expected x of 10 accepts 9.5
    // to 10.5.
    if (std::fabs(actual.x - expected.x) > tolerance ||
        std::fabs(actual.y - expected.y) > tolerance) {
      std::ostringstream why;
      why << "the position is " << actual.x << "," << actual.y;
      fail(c, why.str());
    }
  }
}
