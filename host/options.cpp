// SPDX-License-Identifier: MIT
#include "host/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <span>

namespace host {

namespace {

// The whole text has to be one finite number. The `ptr == end` test rejects trailing characters,
// so "1.5s" fails although its first part parses. `from_chars` also accepts "inf" and "nan", which
// `isfinite` turns away; without that test, a check such as `< 0` in the callers would let NaN
// through. Empty text fails with an error code.
bool parseNumber(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Both bounds are inclusive. A number too large for an int comes back as an error in `ec`, so it
// is refused rather than wrapped. `out` may already hold the parsed number when the range test
// fails, so callers must not use it after false.
bool parseCount(const std::string& text, int low, int high, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= low && out <= high;
}

template <class T>
struct Named {
  const char* name;
  T value;
};

// The names are matched exactly, including case, by parseName, which gets the table's length from
// its array type, so a new row needs no other change here.
const Named<ALIGNTYPE> kAligns[] = {
    {"none", ALIGN_NONE},
    {"center", ALIGN_CENTER},
    {"left-bottom", ALIGN_LEFT_BOTTOM},
    {"left-top", ALIGN_LEFT_TOP},
    {"left-center", ALIGN_LEFT_CENTER},
    {"center-top", ALIGN_CENTER_TOP},
    {"right-bottom", ALIGN_RIGHT_BOTTOM},
    {"right-top", ALIGN_RIGHT_TOP},
    {"right-center", ALIGN_RIGHT_CENTER},
    {"center-bottom", ALIGN_CENTER_BOTTOM},
};
const Named<SCALETYPE> kScales[] = {
    {"none", SCALE_NONE}, {"big", SCALE_BIG},       {"small", SCALE_SMALL},
    {"full", SCALE_FULL}, {"full-x", SCALE_FULL_X}, {"full-y", SCALE_FULL_Y},
};

// Sets `out` to the value called `text`; false when no value has that name.
template <class T, size_t N>
bool parseName(const std::string& text, const Named<T> (&names)[N], T& out) {
  // The comparison is between a std::string and a C string, so it compares characters and not
  // addresses. `out` is untouched when nothing matches.
  for (const Named<T>& named : names) {
    if (text == named.name) {
      out = named.value;
      return true;
    }
  }
  return false;
}

// One command-line flag: its name, the names of its values, what it does, and how it reads them.
struct Flag {
  const char* name;
  // The number of entries is also the number of arguments the flag consumes in parseOptions, and
  // usage() prints the same entries. Adding a name here therefore changes the parsing as well as
  // the help text.
  std::vector<const char*> values;
  const char* help;
  // The span holds exactly `values.size()` arguments, so an entry may index that many without
  // checking. Returning false makes parseOptions report a bad value. The flags without values
  // return the result of their assignment, which is true.
  std::function<bool(Options&, std::span<const std::string>)> apply;
};

const std::vector<Flag>& flags() {
  // Built once, on the first call, and kept for the whole run, so pointers to its entries stay
  // valid. The order here is the order of the help text.
  static const std::vector<Flag> table = {
      {"--help", {}, "show this text and quit", [](Options& o, auto) { return o.help = true; }},
      {"-h", {}, "the same as --help", [](Options& o, auto) { return o.help = true; }},
      {"--version",
       {},
       "show the version and quit",
       [](Options& o, auto) { return o.version = true; }},
      {"--content-dir",
       {"DIR"},
       "read the game's content from DIR (default: $ENCORE_CONTENT_DIR, else the installed one)",
       [](Options& o, auto v) { return !(o.contentDir = v[0]).empty(); }},
      {"--headless",
       {},
       "draw without a window (software OpenGL on SDL's offscreen driver)",
       [](Options& o, auto) { return o.headless = true; }},
      {"--fullscreen",
       {},
       "start borderless fullscreen (F11 or Alt+Enter switches)",
       [](Options& o, auto) { return o.fullscreen = true; }},
      {"--fixed-step",
       {},
       "advance exactly 1/60 s a frame, as fast as possible",
       [](Options& o, auto) { return o.fixedStep = true; }},
      {"--draw-every",
       {"N"},
       "draw only every Nth frame, and each frame a picture is taken of (scripted runs)",
       [](Options& o, auto v) { return parseCount(v[0], 1, 600, o.drawEvery); }},
      {"--draw-pictures-only",
       {},
       "draw only the frames a picture is taken of (long scripted runs)",
       [](Options& o, auto) { return o.drawPicturesOnly = true; }},
      {"--size",
       {"WxH"},
       "window size in points (default 720x1280)",
       [](Options& o, auto v) {
         // The split is at the first 'x': "720x1280" gives "720" and "1280". "720x" fails on the
         // empty second half, and "1x2x3" fails because "2x3" is not wholly a number. The `npos`
         // test must come first, since the two substr calls rely on a real position.
         size_t x = v[0].find('x');
         return x != std::string::npos && parseCount(v[0].substr(0, x), 1, 8192, o.width) &&
                parseCount(v[0].substr(x + 1), 1, 8192, o.height);
       }},
      {"--safe-top",
       {"N"},
       "simulate a notch: the safe area loses N points at the top",
       [](Options& o, auto v) { return parseCount(v[0], 0, 8192, o.safeTop); }},
      {"--screenshot-at",
       {"SECONDS", "PATH"},
       "write the frame at SECONDS of game time as a PNG (repeatable)",
       [](Options& o, auto v) {
         // The shot is built locally and added only once both values are accepted. Each use of the
         // flag adds one more, in command-line order.
         Screenshot shot{0, v[1]};
         if (!parseNumber(v[0], shot.at) || shot.at < 0 || shot.path.empty()) return false;
         o.screenshots.push_back(shot);
         return true;
       }},
      {"--quit-after",
       {"SECONDS"},
       "quit after SECONDS of game time",
       [](Options& o, auto v) {
         // A local double is parsed first because `quitAfter` is an optional: it is set only by a
         // good value, and 0 is a real setting that differs from unset.
         double seconds = 0;
         if (!parseNumber(v[0], seconds) || seconds < 0) return false;
         o.quitAfter = seconds;
         return true;
       }},
      {"--record-frames",
       {"FILE"},
       "write every frame's drawing to FILE (for the bare SDL replay benchmark)",
       [](Options& o, auto v) { return !(o.recordFrames = v[0]).empty(); }},
      {"--frame-times",
       {"FILE"},
       "write each frame's wall and CPU ms, the screen and whether it built it, to FILE",
       [](Options& o, auto v) { return !(o.frameTimes = v[0]).empty(); }},
      {"--data-dir",
       {"DIR"},
       "keep the settings store in DIR (default: the XDG data home's encore folder)",
       [](Options& o, auto v) { return !(o.dataDir = v[0]).empty(); }},
      {"--script",
       {"FILE"},
       "play the input script FILE, then quit (docs/input-script.md)",
       [](Options& o, auto v) { return !(o.script = v[0]).empty(); }},
      {"--promo-url",
       {"URL"},
       "ask the promotion server at URL (http or https; default: a fixture server in-process)",
       [](Options& o, auto v) {
         o.promoUrl = v[0];
         return o.promoUrl.starts_with("http://") || o.promoUrl.starts_with("https://");
       }},
      {"--promo-fault",
       {"MODE[:PART]"},
       "the fixture server fails every request (or those whose target holds PART): 500, "
       "garbage, huge, close, hang, redirect-file",
       [](Options& o, auto v) { return !(o.promoFault = v[0]).empty(); }},
      {"--max-memory-mb",
       {"N"},
       "fail the run when its peak memory (resident) exceeds N MiB",
       [](Options& o, auto v) { return parseCount(v[0], 1, 1 << 20, o.maxMemoryMb); }},
      {"--installed-apps",
       {"LIST"},
       "report the comma-separated package identifiers LIST as installed (may be empty)",
       [](Options& o, auto v) {
         // Collected in a local vector, then moved into the optional. An empty LIST thus sets an
         // empty vector, meaning no packages, which is different from leaving the option unset.
         std::vector<std::string> packages;
         std::string rest = v[0];
         // Each round takes the text before the first comma and erases it along with the comma.
         // For "a,b" the loop pushes "a" and leaves "b" for the line after it.
         for (size_t comma; (comma = rest.find(',')) != std::string::npos;) {
           packages.push_back(rest.substr(0, comma));
           rest.erase(0, comma + 1);
         }
         // The last name has no comma after it, so the loop does not see it. For "a," nothing is
         // left over and no empty entry is added at the end.
         if (!rest.empty()) packages.push_back(rest);
         o.installedApps = std::move(packages);
         return true;
       }},
      {"--no-links",
       {},
       "no way out of the game this run: no store, rating or promoted-game link opens",
       [](Options& o, auto) { return o.noLinks = true; }},
      {"--keep-no-links",
       {"on|off"},
       "store whether links stay off for every later run (the setting no_links)",
       [](Options& o, auto v) {
         if (v[0] != "on" && v[0] != "off") return false;
         // Both words set the optional, "off" to false. Only leaving the flag out keeps it unset.
         o.keepNoLinks = v[0] == "on";
         return true;
       }},
      {"--show-layout",
       {"FILE"},
       "look at the layout FILE instead of the game (repeatable, later ones on top)",
       [](Options& o, auto v) {
         if (v[0].empty()) return false;
         // A screen's background ("bg", or "bj" for beijing) covers the window.
         bool background = v[0].ends_with("_bg.csb") || v[0].ends_with("_bj.csb");
         // These are starting values. A following --align or --scale changes them through
         // `layouts.back()`, so such a flag belongs after the layout it is meant for.
         o.layouts.push_back({v[0], ALIGN_CENTER, background ? SCALE_BIG : SCALE_SMALL});
         return true;
       }},
      {"--align",
       {"WHERE"},
       "where the --show-layout before it sits: center (default), center-top, left-bottom, ...",
       [](Options& o, auto v) {
         // The `empty()` test has to come first, because `back()` on an empty vector is undefined.
         // An --align before any --show-layout is therefore reported as a bad value.
         return !o.layouts.empty() && parseName(v[0], kAligns, o.layouts.back().align);
       }},
      {"--scale",
       {"RULE"},
       "its scale rule: small, big (default for backgrounds), full, full-x, full-y, none",
       [](Options& o, auto v) {
         return !o.layouts.empty() && parseName(v[0], kScales, o.layouts.back().scale);
       }},
  };
  return table;
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error) {
  Options options;
  // There is no increment in the loop header, because the step depends on the flag: one for its
  // name plus its number of values.
  for (size_t i = 0; i < arguments.size();) {
    const std::string& name = arguments[i];
    const Flag* flag = nullptr;
    for (const Flag& f : flags()) {
      if (name == f.name) flag = &f;
    }
    if (!flag) {
      error = "unknown option " + name;
      return std::nullopt;
    }
    size_t count = flag->values.size();
    // The last value sits at index i + count, which must be below the size. With 5 arguments, a
    // flag at index 3 that takes 2 values would need index 5 and is refused. A flag without values
    // skips the test.
    if (count > 0 && i + count >= arguments.size()) {
      error = name + " needs " + std::to_string(count) + " value(s)";
      return std::nullopt;
    }
    // A view into `arguments`, without copies. The values are taken as they stand, so one that
    // begins with "--" is still a value here and not the next flag.
    std::span<const std::string> values(arguments.data() + i + 1, count);
    if (!flag->apply(options, values)) {
      error = "bad value for " + name;
      return std::nullopt;
    }
    i += 1 + count;
  }
  // Checked after the loop because --size and --safe-top may come in either order. With the
  // default height of 1280, --safe-top 1279 passes and 1280 fails.
  if (options.safeTop >= options.height) {
    error = "--safe-top must be smaller than the window height";
    return std::nullopt;
  }
  return options;
}

std::string defaultDataDir() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // Only an absolute path counts, as the XDG base directory rules ask. An unset, empty or relative
  // value falls through to HOME.
  if (dataHome && *dataHome == '/') return std::string(dataHome) + "/encore";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share/encore";
  return ".encore";
}

std::string versionText() {
  // The pieces are joined by the compiler as neighbouring literals, so ENCORE_VERSION must be
  // defined as a quoted string.
  return "encore " ENCORE_VERSION "\n";
}

std::string usage() {
  std::string text = "usage: encore [options]\n";
  for (const Flag& flag : flags()) {
    std::string line = std::string("  ") + flag.name;
    for (const char* value : flag.values) line += std::string(" ") + value;
    // Pads the left column to 30 characters so that the help texts line up. A longer line is left
    // as it is, since resize would otherwise cut it; the space added next still separates it from
    // its help.
    if (line.size() < 30) line.resize(30, ' ');
    text += line + " " + flag.help + "\n";
  }
  return text;
}

}  // namespace host
