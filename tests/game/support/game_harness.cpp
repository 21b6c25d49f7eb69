// SPDX-License-Identifier: MIT
#include "game/support/game_harness.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "engine/base/random.h"
#include "engine/base/ref.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/frame.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "engine/services/audio.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/file_utils.h"
#include "engine/services/http_client.h"
#include "engine/services/java/registry/registry_java_bridge.h"
#include "engine/services/settings.h"
#include "game/app/app_delegate.h"
#include "game/app/node_path.h"
#include "game/state/process_singletons.h"

namespace {

// Gives a game test a fresh process state and drives the game through it with simulated time and
// input. Construction empties the process-wide singletons and then installs the test services;
// destruction empties them again and deletes the temporary folder. Touches and keys go straight to
// the runtime's dispatcher, while time moves only when advance or captureFrame steps the runtime.
// Results of HTTP transfers wait in a queue shared with the client's poster until the test asks
// for them.
constexpr const char* kHelperClass = ENCORE_PLATFORM_HELPER_CLASS;
constexpr float kFrame = 1.0f / 60;

// The static methods of the platform helper class the shell answers: void ones first.
constexpr const char* kVoidMethods[] = {
    "showBanner", "hideBanner",    "showInterstitial", "showSplash", "showNativeMap",
    "onAllInit",  "showAuthority", "onExit",           "onCommon",   "savePrintScreen"};
constexpr const char* kStringArgumentMethods[] = {"onApp", "onDownApp"};

std::string makeTemporaryFolder() {
  // mkdtemp writes the unique name over the X characters in place, so it needs this writable
  // string. A failure is only recorded, and the path is returned all the same.
  std::string pattern = (std::filesystem::temp_directory_path() / "encore-game-XXXXXX").string();
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot create a temporary folder";
  return pattern;
}

}  // namespace

RecordingShell::RecordingShell(engine::RegistryJavaBridge& bridge) : bridge_(bridge) {
  for (const char* method : kVoidMethods) {
    bridge_.registerMethod(kHelperClass, method, "()V", [](const auto&) { return std::string(); });
  }
  for (const char* method : kStringArgumentMethods) {
    bridge_.registerMethod(kHelperClass, method, "(Ljava/lang/String;)V",
                           [](const auto&) { return std::string(); });
  }
  // The handler reads bannerHeight_ at each call, so a height set midway through a test is what
  // the game gets next.
  bridge_.registerMethod(kHelperClass, "getBannerHeight", "()Ljava/lang/String;",
                         [this](const auto&) { return bannerHeight_; });
  bridge_.registerMethod(kHelperClass, "getSDPictures", "()Ljava/lang/String;", [](const auto&) {
    // One picture path a process: test programs run side by side.
    return (std::filesystem::temp_directory_path() /
            ("encore-screenshot-" + std::to_string(getpid()) + ".png"))
        .string();
  });
}

int RecordingShell::count(const std::string& method) const {
  return bridge_.count(method);
}

// The poster holds a second shared pointer to this, so a completion posted from another thread
// still finds a live mutex and queue if the harness is gone.
struct GameHarness::HttpCompletions {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::function<void()>> queue;  // guarded by mutex
};

GameHarness::GameHarness(const Options& options)
    : options_(options), settingsFolder_(makeTemporaryFolder()) {
  resetProcessState();
  installServices();
}

GameHarness::~GameHarness() {
  // Settings are closed before their folder is deleted, and the error code keeps a failed deletion
  // from throwing out of the destructor.
  resetProcessState();
  std::error_code ignored;
  std::filesystem::remove_all(settingsFolder_, ignored);
}

void GameHarness::resetProcessState() {
  // Pictures still decoding read through FileUtils, which is replaced below.
  engine::TextureCache::instance().finishPreloads();
  AppDelegate::destroyForProcess();
  engine::Runtime::instance().reset();
  forgetProcessSingletons();
  // Draining after the runtime and singletons have gone lets objects autoreleased on the way out
  // be destroyed while audio, settings and files are still there.
  engine::AutoreleasePool::shared().drain();
  engine::Settings::instance().close();
  engine::Audio::setInstance(nullptr);
  engine::JavaBridge::setInstance(nullptr);
  engine::FileUtils::resetInstance();
  // A fixed seed gives each test the same random sequence whatever ran before it.
  engine::Random::shared().seed(1);
  // Completions of transfers still running are dropped when they arrive.
  engine::HttpClient::instance().setPoster([](std::function<void()>) {});
}

void GameHarness::installServices() {
  engine::Runtime& runtime = engine::Runtime::instance();
  runtime.setWinSize(options_.window);
  if (options_.safeArea.size.width > 0) runtime.setSafeAreaRect(options_.safeArea);
  engine::FileUtils::instance().setContentRoot(ENCORE_CONTENT_DIR);
  engine::FileUtils::instance().setWritablePath(settingsFolder_);
  engine::Settings::instance().open(settingsFolder_);
  if (options_.headlessRenderer) {
    // relaunch() comes through here again with the renderer still alive, so it is created once and
    // only attached anew.
    if (!renderer_) {
      engine::SdlRendererOptions headless;
      headless.headless = true;
      headless.pixelWidth = static_cast<int>(options_.window.width);
      headless.pixelHeight = static_cast<int>(options_.window.height);
      renderer_ = engine::SdlRenderer::create(headless);
    }
    // On failure the assertion returns from this function, leaving out the services below.
    ASSERT_NE(renderer_, nullptr) << "no headless renderer";
    engine::attachRenderer(renderer_.get());
  }
  engine::Audio::setInstance(std::make_unique<engine::RecordingAudio>());
  auto bridge = std::make_unique<engine::RegistryJavaBridge>();
  // The shell takes its reference before the move, after which `bridge` is null; the object itself
  // stays at the same address under its new owner.
  shell_ = std::make_unique<RecordingShell>(*bridge);
  engine::JavaBridge::setInstance(std::move(bridge));

  http_ = std::make_shared<HttpCompletions>();
  // Completions are only stored here and run later in deliverHttpCompletions, so the game's
  // callbacks do not run on the posting thread.
  engine::HttpClient::instance().setPoster([http = http_](std::function<void()> completion) {
    std::lock_guard lock(http->mutex);
    http->queue.push_back(std::move(completion));
    http->arrived.notify_all();
  });
}

bool GameHarness::deliverHttpCompletions(size_t count) {
  std::vector<std::function<void()>> ready;
  bool complete;
  {
    std::unique_lock lock(http_->mutex);
    // The predicate is checked before waiting, so completions already queued, or a count of 0,
    // return at once. With a count of 2 and 3 queued, the result is true and all 3 run.
    complete = http_->arrived.wait_for(lock, std::chrono::seconds(10),
                                       [&] { return http_->queue.size() >= count; });
    // Swapping under the lock and running outside it lets a completion start another request
    // without deadlock; whatever that request posts stays queued for the next call.
    ready.swap(http_->queue);
  }
  for (auto& completion : ready) completion();
  return complete;
}

engine::Image GameHarness::captureFrame() {
  engine::Image pixels;
  if (!renderer_) {
    ADD_FAILURE() << "captureFrame needs Options::headlessRenderer";
    return pixels;
  }
  // The request must precede the step, which draws the frame that fills `pixels`. The callback
  // refers to this local, so it has to run before the function returns.
  renderer_->captureFrame([&](const engine::Image& frame) {
    pixels.initWithRawData(frame.getData(), frame.getWidth(), frame.getHeight());
  });
  engine::Runtime::instance().step(kFrame);
  return pixels;
}

void GameHarness::addPicture(const std::string& name, int w, int h) {
  const std::filesystem::path folder = std::filesystem::path(settingsFolder_) / "content";
  const std::filesystem::path file = folder / name;
  std::filesystem::create_directories(file.parent_path());
  engine::Image picture(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) picture.setPixel(x, y, {40, 40, 40, 160});
  }
  ASSERT_TRUE(picture.saveToPNG(file.string()));
  engine::FileUtils::instance().addSearchPath(folder.string());
}

engine::RecordingAudio& GameHarness::audio() const {
  // The cast is unchecked and holds only while the RecordingAudio from installServices is the
  // current instance.
  return static_cast<engine::RecordingAudio&>(engine::Audio::instance());
}

engine::Scene* GameHarness::runEmptyScene() {
  engine::Scene* scene = engine::Scene::create();
  engine::Runtime::instance().runWithScene(scene);
  return scene;
}

void GameHarness::launch() {
  AppDelegate* delegate = AppDelegate::createForProcess();
  ASSERT_TRUE(delegate->applicationDidFinishLaunching());
}

void GameHarness::relaunch() {
  shell_.reset();
  resetProcessState();
  installServices();
  launch();
}

void GameHarness::sendToBackground() {
  ASSERT_NE(AppDelegate::getInstance(), nullptr) << "launch() first";
  AppDelegate::getInstance()->applicationDidEnterBackground();
}

void GameHarness::bringToForeground() {
  ASSERT_NE(AppDelegate::getInstance(), nullptr) << "launch() first";
  AppDelegate::getInstance()->applicationWillEnterForeground();
}

void GameHarness::advance(float seconds) {
  engine::Runtime& runtime = engine::Runtime::instance();
  // Whole frames first; the tolerance keeps 0.5 s from turning into 29 frames and a sliver.
  const int frames = static_cast<int>(std::floor(seconds / kFrame + 1e-3f));
  for (int i = 0; i < frames; ++i) runtime.step(kFrame);
  // For 0.04 s this follows 2 whole frames and leaves about 0.0067 s. When the tolerance rounded
  // the count up, the rest is zero or slightly negative and the check below skips it.
  const float rest = seconds - static_cast<float>(frames) * kFrame;
  if (rest > 1e-5f) runtime.step(rest);
}

engine::Node* GameHarness::find(const std::string& path) const {
  return findNodeByPath(engine::Runtime::instance().getRunningScene(), path);
}

void GameHarness::tap(engine::Vec2 point) {
  auto& input = engine::Runtime::instance().getEventDispatcher();
  input.dispatchTouchBegan(0, point);
  input.dispatchTouchEnded(0, point);
}

void GameHarness::tapNode(const std::string& path) {
  engine::Node* node = find(path);
  ASSERT_NE(node, nullptr) << "no node at \"" << path << '"';
  tap(worldCentreOf(node));
}

void GameHarness::drag(engine::Vec2 from, engine::Vec2 to, float seconds, int steps) {
  auto& input = engine::Runtime::instance().getEventDispatcher();
  input.dispatchTouchBegan(0, from);
  // Time passes before each move, so the game can animate in between. By default that is 0.03 s,
  // one whole frame and a shorter one; `t` runs 0.1, 0.2 up to 1, so the last move lands on `to`.
  // With 0 steps nothing moves and no time passes.
  for (int i = 1; i <= steps; ++i) {
    advance(seconds / static_cast<float>(steps));
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    input.dispatchTouchMoved(0, from + (to - from) * t);
  }
  input.dispatchTouchEnded(0, to);
}

void GameHarness::dragNode(const std::string& path, engine::Vec2 to, float seconds, int steps) {
  engine::Node* node = find(path);
  ASSERT_NE(node, nullptr) << "no node at \"" << path << '"';
  drag(worldCentreOf(node), to, seconds, steps);
}

void GameHarness::pressBack() {
  auto& input = engine::Runtime::instance().getEventDispatcher();
  input.dispatchKeyPressed(engine::KeyCode::BACK);
  input.dispatchKeyReleased(engine::KeyCode::BACK);
}
