// SPDX-License-Identifier: MIT
#include "host/desktop_shell.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scheduler.h"
#include "engine/scene/scene.h"
#include "engine/services/java/registry/registry_java_bridge.h"
#include "game/platform/sdk_manager.h"
#include "host/house_banner.h"
#include "host/parent_gate.h"
#include "host/user_dirs.h"
#include "host/web_link.h"

namespace {

// Calls from the game arrive in lambdas that registerMethods puts into the bridge; they record the
// call, then act at once or through after(), which hands a delayed callback to the runtime's
// scheduler. Delayed callbacks record themselves before they call MivoSDKManager, so the log keeps
// the order of events. Links from the game and from the banner meet in requestLink, where
// gateOpen_ admits one gate at a time. The lambdas capture this, so the shell has to outlive calls
// made through the bridge.
constexpr const char* kHelperClass = ENCORE_PLATFORM_HELPER_CLASS;
// JNI descriptors: parameter types in parentheses, then the return type, with V for void.
constexpr const char* kNoArgument = "()V";
constexpr const char* kTextArgument = "(Ljava/lang/String;)V";
constexpr const char* kTextAnswer = "()Ljava/lang/String;";

// What the shell's adverts and services take, in seconds of game time.
constexpr float kBannerLoad = 0.5f;
constexpr float kSplashShown = 1.5f;
constexpr float kNativeShown = 1.0f;
constexpr float kServicesStart = 0.2f;

// Kept as text because the bridge answers in strings; showStrip parses the same constant, so the
// height reported and the height drawn agree.
constexpr const char* kBannerHeight = "100";
// Where rating the game leads: its own store page.
constexpr const char* kRatingLink =
    "https://play.google.com/store/apps/details?id=" ENCORE_PACKAGE_ID;
constexpr const char* kStripName = "shell_banner";
// Above everything the game puts into its root scene.
constexpr int kStripZ = 1 << 20;

// The comma goes in only once text is non-empty: {"a", "b"} gives "a,b" and an empty list gives
// "".
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ",") + part;
  return text;
}

}  // namespace

std::vector<std::string> DesktopShell::defaultInstalledApps() {
  return {ENCORE_PACKAGE_ID, "com.encore.promo.starsalon", "com.encore.promo.cakemaker",
          "com.encore.promo.rockband"};
}

std::string DesktopShell::defaultPicturesFolder() {
  return (std::filesystem::path(host::picturesFolder()) / "Encore").string();
}

DesktopShell::DesktopShell(engine::RegistryJavaBridge& bridge, Options options)
    : options_(std::move(options)) {
  if (options_.picturesFolder.empty()) options_.picturesFolder = defaultPicturesFolder();
  registerMethods(bridge);
}

DesktopShell::~DesktopShell() {
  // Pending timers capture this and would otherwise fire into a destroyed shell.
  engine::Runtime::instance().getScheduler().unscheduleAllForTarget(this);
}

int DesktopShell::callCount(const std::string& method) const {
  int n = 0;
  // Callbacks are skipped, so one that shares a method's name does not raise the count.
  for (const Entry& entry : log_) n += !entry.callback && entry.name == method;
  return n;
}

std::vector<std::string> DesktopShell::names() const {
  std::vector<std::string> result;
  for (const Entry& entry : log_) result.push_back(entry.name);
  return result;
}

void DesktopShell::record(bool callback, const std::string& name, const std::string& argument,
                          const std::string& answer) {
  // The answer goes into the log line only; an Entry does not keep it.
  log_.push_back({callback, name, argument});
  std::string line = std::string("shell: ") + (callback ? "callback " : "call ") + name;
  if (!argument.empty()) line += " " + argument;
  if (!answer.empty()) line += " -> " + answer;
  // The line is passed as an argument, not as the format, because a link in it may contain percent
  // signs.
  engine::log("%s", line.c_str());
}

void DesktopShell::after(float seconds, const std::string& key, std::function<void()> callback) {
  // Target and key identify the timer: hideBanner cancels "banner" alone, the destructor cancels
  // whatever is left for this target.
  engine::Runtime::instance().getScheduler().schedule(
      [callback = std::move(callback)](float) { callback(); }, this, 0, 0, seconds, false, key);
}

void DesktopShell::registerMethods(engine::RegistryJavaBridge& bridge) {
  // The registered closure copies method and behaviour, as it runs long after plain has returned.
  // Without a behaviour the call is only recorded.
  auto plain = [&](const char* method, std::function<void()> behaviour = {}) {
    bridge.registerMethod(kHelperClass, method, kNoArgument,
                          [this, method, behaviour](const auto&) {
                            record(false, method);
                            if (behaviour) behaviour();
                            return std::string();
                          });
  };

  plain("showBanner", [this] {
    bannerWanted_ = true;
    after(kBannerLoad, "banner", [this] {
      record(true, "onBannerSuccess");
      showStrip(true);
      MivoSDKManager::onBannerSuccess();
    });
  });
  plain("hideBanner", [this] {
    bannerWanted_ = false;
    // Drops a load still under way: hidden 0.3 s after showBanner, the banner neither appears at
    // 0.5 s nor reports success.
    engine::Runtime::instance().getScheduler().unschedule("banner", this);
    showStrip(false);
  });
  plain("showInterstitial");
  plain("showSplash", [this] {
    after(kSplashShown, "splash", [this] {
      record(true, "onSplashClose");
      MivoSDKManager::onSplashClose();
    });
  });
  plain("showNativeMap", [this] {
    after(kNativeShown, "native", [this] {
      record(true, "onNativeClose");
      MivoSDKManager::onNativeClose();
    });
  });
  plain("onAllInit", [this] {
    after(kServicesStart, "services", [this] {
      const std::string installed = joined(options_.installedApps);
      record(true, "setAppList", installed);
      MivoSDKManager::setAppList(installed);
    });
  });
  plain("showAuthority");
  plain("onCommon", [this] { requestLink(kRatingLink); });
  plain("onExit", [this] {
    if (options_.quit) options_.quit();
  });
  // Takes no path of its own: it refers to the one chosen by the latest getSDPictures, which
  // therefore has to come first.
  plain("savePrintScreen",
        [this] { engine::log("shell: the picture %s goes to the gallery", lastPicture_.c_str()); });

  for (const char* method : {"onApp", "onDownApp"}) {
    bridge.registerMethod(kHelperClass, method, kTextArgument, [this, method](const auto& args) {
      // A call without arguments is treated as an empty link.
      const std::string link = args.empty() ? std::string() : args[0];
      record(false, method, printableLink(link));
      requestLink(link);
      return std::string();
    });
  }
  bridge.registerMethod(kHelperClass, "getBannerHeight", kTextAnswer, [this](const auto&) {
    record(false, "getBannerHeight", {}, kBannerHeight);
    return std::string(kBannerHeight);
  });
  bridge.registerMethod(kHelperClass, "getSDPictures", kTextAnswer, [this](const auto&) {
    lastPicture_ = newPicturePath();
    record(false, "getSDPictures", {}, lastPicture_);
    return lastPicture_;
  });
}

void DesktopShell::requestLink(const std::string& link) {
  if (options_.linksOff) {
    engine::log("shell: links are off; %s stays closed", printableLink(link).c_str());
    return;
  }
  // Until this check passes, the link is logged through printableLink; the lines after it print
  // the link as it is.
  if (!isWebLink(link)) {
    engine::log("shell: refused a link that is not http or https: %s", printableLink(link).c_str());
    return;
  }
  // Nothing queues the later link; it has to be requested again after the open gate closes.
  if (gateOpen_) {
    engine::log("shell: the grown-up gate is open already; %s waits", link.c_str());
    return;
  }
  // With the default seed 1 the first gate gets 1 and the second 2. The link is captured by value
  // because the caller's string may be a temporary, as it is for kRatingLink.
  ParentGate* gate = ParentGate::show(options_.gateSeed + gatesShown_, [this, link](auto outcome) {
    // Cleared before the outcome is looked at, so a cancelled or failed gate also lets the next
    // request through.
    gateOpen_ = false;
    if (outcome == ParentGate::Outcome::Cancelled) {
      engine::log("shell: gate cancelled");
      return;
    }
    if (outcome == ParentGate::Outcome::Failed) {
      engine::log("shell: gate failed");
      return;
    }
    engine::log("shell: gate passed; open %s", link.c_str());
    // Recorded before openLink runs and whatever it returns, so the list also holds links the
    // browser failed to open.
    opened_.push_back(link);
    if (options_.openLink) options_.openLink(link);
  });
  // Without a gate the count and flag stay as they were: the next request is not blocked and uses
  // the same seed.
  if (!gate) return;
  ++gatesShown_;
  gateOpen_ = true;
  engine::log("shell: gate shown for %s: %s", link.c_str(), gate->question().c_str());
}

std::string DesktopShell::newPicturePath() {
  const std::filesystem::path folder(options_.picturesFolder);
  // The error_code overloads report failure here instead of throwing; a folder that cannot be
  // created is logged and a path is still returned.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) engine::log("shell: cannot create %s: %s", folder.c_str(), error.message().c_str());
  std::filesystem::path path;
  do {
    // The number rises before each try and is never reset: with encore-1.png and encore-2.png on
    // disk the first answer is encore-3.png, and the next starts at 4 even if 3 was never written.
    // An exists check that fails returns false and ends the loop.
    path = folder / ("encore-" + std::to_string(++pictureNumber_) + ".png");
  } while (std::filesystem::exists(path, error));
  return path.string();
}

void DesktopShell::showStrip(bool shown) {
  engine::Scene* scene = engine::Runtime::instance().getRunningScene();
  if (!scene) return;
  // Looked up by name in the running scene each time, so no pointer is held that a scene change
  // could leave dangling.
  auto* banner = dynamic_cast<HouseBanner*>(scene->getChildByName(kStripName));
  if (!shown) {
    if (banner) banner->leave();
    return;
  }
  // Reusing the banner already there avoids a second child under the same name.
  if (banner) {
    banner->stay();
    return;
  }
  // With links off the band stays plain: a game that cannot be opened is not offered.
  banner = HouseBanner::create(std::stof(kBannerHeight), !options_.linksOff,
                               [this](const std::string& link) { requestLink(link); });
  if (banner) scene->addChild(banner, kStripZ, kStripName);
}
