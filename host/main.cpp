// SPDX-License-Identifier: MIT
// The desktop host of Encore: opens the window (or the headless target), launches the game,
// runs it through the runtime's frame step at 60 Hz (playing an input script when asked), and
// closes everything again.
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/base/sanitizer.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/frame.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/scene/scene.h"
#include "engine/services/audio.h"
#include "engine/services/background_writer.h"
#include "engine/services/content_index.h"
#include "engine/services/file_utils.h"
#include "engine/services/http_client.h"
#include "engine/services/java/registry/registry_java_bridge.h"
#include "engine/services/settings.h"
#include "game/app/app_delegate.h"
#include "game/app/screen_manager.h"
#include "game/promotion/promotion_server_address.h"
#include "host/desktop_identity.h"
#include "host/desktop_shell.h"
#include "host/desktop_window.h"
#include "host/frame_loop.h"
#include "host/install_layout.h"
#include "host/layout_preview.h"
#include "host/options.h"
#include "host/promo_fault.h"
#include "host/promo_server_process.h"
#include "host/script_runner.h"
#include "host/signals.h"
#include "host/web_link.h"

namespace {
// How long a fixed-step frame waits for the fixture server before it gives up on repeatability.
constexpr std::chrono::milliseconds kAnswerWait{10'000};
// How long the host waits for the fixture server to listen (it starts in a few milliseconds).
constexpr std::chrono::milliseconds kServerStartWait{10'000};

double threadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Whether the run's peak resident memory stayed within `limitMb` MiB (a line says it if not).
bool withinMemory(int limitMb) {
  rusage usage{};
  if (::getrusage(RUSAGE_SELF, &usage) != 0) return true;
  const long peakMb = usage.ru_maxrss / 1024;
  std::printf("encore: peak memory %ld MiB\n", peakMb);
  if (peakMb <= limitMb) return true;
  std::fprintf(stderr, "encore: peak memory %ld MiB is over the limit of %d MiB\n", peakMb,
               limitMb);
  return false;
}

// Ends the process once the game's data is written. What is left (the scene, the renderer and
// its context, the process-lived singletons, the audio and download threads, the libraries' exit
// handlers) holds nothing to save, and unwinding it piece by piece takes longer than the system
// takes to reclaim it all at once. The sanitizer builds unwind it, for their leak check.
[[noreturn]] void endProcess(int status) {
  std::fflush(nullptr);
#if defined(ENCORE_ADDRESS_SANITIZER)
  std::exit(status);
#else
  ::_exit(status);
#endif
}

// Links off for a locked-down machine (the flag, or the stored setting); else a passed gate
// opens the browser, except headless, where there is no desktop to show it and links are
// only logged. Scripted runs ask the same sums every time.
void configureLinks(const host::Options& options, DesktopShell::Options& shell) {
  engine::Settings& settings = engine::Settings::instance();
  if (options.keepNoLinks) settings.setBool("no_links", *options.keepNoLinks);
  shell.linksOff = options.noLinks || settings.getBool("no_links");
  if (!options.headless) shell.openLink = openInBrowser;
  if (!options.fixedStep) shell.gateSeed = std::random_device{}();
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  host::installSignalHandlers();
#if defined(__GLIBC__)
  // Decoded pictures are large and short-lived, and are decoded on worker threads: glibc would
  // otherwise raise its mmap threshold after the first few and keep their memory in per-thread
  // heaps after they are freed. Mapped separately, a freed picture goes back to the system.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  // The game's threads (decoders, downloads, audio, the fixture server) each get a heap of their
  // own by default, every one keeping some freed memory: a few shared heaps do for them.
  mallopt(M_ARENA_MAX, 4);
#endif
  // ---- setup
  std::string error;
  auto options = host::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "encore: %s\n%s", error.c_str(), host::usage().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(host::usage().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::fputs(host::versionText().c_str(), stdout);
    return 0;
  }
  // Without its content the game would start blank, logging every file it misses: stop first.
  const host::InstallLayout layout = host::findInstallLayout(options->contentDir);
  if (std::string broken = engine::ContentIndex::check(layout.contentDir); !broken.empty()) {
    std::fprintf(stderr,
                 "encore: %s; reinstall the game, or name its content folder with --content-dir "
                 "or ENCORE_CONTENT_DIR\n",
                 broken.c_str());
    return 1;
  }

  // The environment is set before any other thread starts: getenv on one thread while setenv
  // runs on another can crash (fontconfig's reads them on its prefetch thread).
  // Headless runs play into SDL's silent dummy device: no sound card needed, no ALSA noise.
  if (options->headless) setenv("SDL_AUDIODRIVER", "dummy", /*overwrite=*/0);
  host::nameForTheDesktop();
  // fontconfig starts while the window and the game do.
  engine::prefetchFonts();
  engine::Runtime& runtime = engine::Runtime::instance();
  engine::Size winSize(float(options->width), float(options->height));
  runtime.setWinSize(winSize);
  runtime.setSafeAreaRect(
      engine::Rect(0, 0, winSize.width, winSize.height - float(options->safeTop)));

  const std::string dataDir = options->dataDir.empty() ? host::defaultDataDir() : options->dataDir;
  engine::FileUtils::instance().setContentRoot(layout.contentDir);
  engine::FileUtils::instance().setWritablePath(dataDir);
  engine::Settings::instance().open(dataDir);
  // From here on the store's flushes to disk happen on the writer's thread, off the frames.
  engine::Settings::instance().writeBehind(&engine::BackgroundWriter::shared());
  // A run that stops early (returns from here) still leaves its values on disk.
  struct StoreWritten {
    ~StoreWritten() {
      engine::Settings::instance().flush();
      engine::BackgroundWriter::shared().drain();
    }
  } storeWritten;
  engine::Audio::setInstance(engine::Audio::createDesktop());
  bool quitRequested = false;
  auto bridgeOwner = std::make_unique<engine::RegistryJavaBridge>();
  DesktopShell::Options shellOptions;
  if (options->installedApps) shellOptions.installedApps = *options->installedApps;
  shellOptions.quit = [&quitRequested] { quitRequested = true; };
  configureLinks(*options, shellOptions);
  DesktopShell shell(*bridgeOwner, std::move(shellOptions));
  engine::JavaBridge::setInstance(std::move(bridgeOwner));

  // The promotion server: the one named on the command line, else the fixture server, started
  // as a program of its own beside this one, else the build's address. It starts while the
  // surface opens; its address is asked for before the game launches.
  std::unique_ptr<PromoServerProcess> fixtureServer;
  PromoFault fault{};
  std::string faultPart;
  if (!options->promoFault.empty() && !promoFaultSpecified(options->promoFault, fault, faultPart)) {
    std::fprintf(stderr, "encore: no fixture fault named %s\n%s", options->promoFault.c_str(),
                 host::usage().c_str());
    return 2;
  }
  // A build without the fixture server asks the build's address.
  if (options->promoUrl.empty() && ::access(layout.fixtureServer.c_str(), X_OK) == 0) {
    std::vector<std::string> arguments = {"--icons", layout.contentDir + "/promo/icons"};
    if (!layout.fixtureDir.empty())
      arguments.insert(arguments.begin(), {"--fixtures", layout.fixtureDir});
    if (!options->promoFault.empty())
      arguments.insert(arguments.end(), {"--fault", options->promoFault});
    fixtureServer = PromoServerProcess::spawn(layout.fixtureServer, arguments, &error);
    if (!fixtureServer)
      engine::log("encore: cannot start the fixture promotion server: %s", error.c_str());
  }

  std::unique_ptr<ScriptRunner> script;
  if (!options->script.empty()) {
    ScriptRunner::Hooks hooks;
    hooks.platformCallCount = [&shell](const std::string& method) {
      return shell.callCount(method);
    };
    hooks.platformLog = [&shell] { return shell.names(); };
    hooks.platformPicture = [&shell] { return shell.lastPicture(); };
    script = ScriptRunner::load(options->script, std::move(hooks), &error);
    if (!script) {
      std::fprintf(stderr, "encore: %s\n", error.c_str());
      return 2;
    }
  }

  // The first screen's pictures are decoded while the surface opens.
  if (options->layouts.empty()) AppDelegate::prepareLaunch();
  // The game states the rendering context it wants before the surface exists.
  const RenderingContextAttributes wanted = AppDelegate::initGLContextAttrs();
  auto renderer = host::openRenderer(
      *options,
      engine::GlContextBits{wanted.redBits, wanted.greenBits, wanted.blueBits, wanted.alphaBits,
                            wanted.depthBits, wanted.stencilBits, wanted.multisamples});
  if (!renderer) return 1;
  if (!options->headless) host::setWindowIcon(renderer->getWindow(), layout.contentDir);
  if (!options->recordFrames.empty() && !renderer->recordFrames(options->recordFrames)) return 1;
  engine::attachRenderer(renderer.get());
  std::printf("encore: %s, %d x %d points, OpenGL %s, data in %s\n",
              options->headless ? "headless" : "window", options->width, options->height,
              renderer->getDescription().c_str(), dataDir.c_str());

  bool fixtureAnswers = false;
  if (!options->promoUrl.empty()) {
    PromotionServerAddress::setBaseUrl(options->promoUrl);
  } else if (std::string url = fixtureServer
                                   ? fixtureServer->waitForBaseUrl(kServerStartWait, &error)
                                   : std::string();
             !url.empty()) {
    PromotionServerAddress::setBaseUrl(url);
    fixtureAnswers = true;
  } else {
    if (fixtureServer) engine::log("encore: the fixture promotion server: %s", error.c_str());
    engine::log("encore: no fixture promotion server; asking %s",
                PromotionServerAddress::getBaseUrl().c_str());
  }

  // --show-layout looks at layouts instead of launching the game.
  AppDelegate* app = nullptr;
  if (!options->layouts.empty()) {
    runtime.runWithScene(host::createLayoutPreviewScene(options->layouts));
  } else {
    app = AppDelegate::createForProcess();
    if (!app->applicationDidFinishLaunching()) return 1;
  }

  host::DesktopEvents events(renderer->getWindow(), winSize);
  events.onBackground = [app, &runtime] {
    if (app) {
      app->applicationDidEnterBackground();
    } else {
      runtime.stopAnimation();
    }
  };
  events.onForeground = [app, &runtime] {
    if (app) {
      app->applicationWillEnterForeground();
    } else {
      runtime.startAnimation();
    }
  };
  host::FramePacer pacer(options->fixedStep);
  host::Screenshots screenshots(options->screenshots);
  if (options->drawEvery > 1 || options->drawPicturesOnly) {
    // Scripted runs check nodes, not pixels, between their pictures: most frames (or all but
    // those pictures) go undrawn, every frame a picture is taken of is drawn.
    const int every = options->drawPicturesOnly ? 0 : options->drawEvery;
    runtime.setFrameRenderer(
        [&runtime, every, frame = 0](engine::Renderer& target, engine::Scene& scene) mutable {
          const bool due = every > 0 && frame++ % every == 0;
          if (due || target.hasPendingCapture()) runtime.drawFrame(target, scene);
        });
  }
  if (script) script->update(0);

  // ---- loop: one frame of the runtime per pass, until the window closes, the game asks to
  // end, the script is done or time is up
  // With a fixed step the fixture server's answers must not depend on the wall clock: each
  // frame waits for the requests in flight, so their completions run at the start of the frame
  // after the one that sent them, in every run. A real server may be slow, and a fixture server
  // told to misbehave may never answer: neither is waited for.
  const bool waitForAnswers = options->fixedStep && fixtureAnswers && options->promoFault.empty();
  bool firstFrameShown = false;
  bool windowOpen = true;
  std::FILE* frameTimes = nullptr;
  if (!options->frameTimes.empty() &&
      !(frameTimes = std::fopen(options->frameTimes.c_str(), "w"))) {
    std::fprintf(stderr, "encore: cannot write %s\n", options->frameTimes.c_str());
    return 1;
  }
  long frameNumber = 0;
  // The touches and keys of a frame are handled before its step, by the window's events or by
  // the script: their cost belongs to the frame (a tap that starts a switch builds its cover).
  double inputWall = 0, inputCpu = 0;
  // The switch and the screen as the last frame (or the launch) left them.
  bool changingBefore = app && MivoScreenManager::getInstance()->isChangingScene();
  int sceneBefore = app ? int(MivoScreenManager::getInstance()->getCurrentScene()) : 0;
  const auto timedInput = [&](auto&& handle) {
    if (!frameTimes) return handle();
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuMilliseconds();
    auto result = handle();
    inputCpu += threadCpuMilliseconds() - cpuStart;
    inputWall += millisecondsSince(wallStart);
    return result;
  };
  while (!quitRequested && !host::stopSignal() &&
         (windowOpen = timedInput([&] { return events.poll(); }))) {
    float dt = pacer.next();
    if (waitForAnswers && !engine::HttpClient::instance().waitUntilIdle(kAnswerWait)) {
      engine::log("encore: the fixture server has not answered within %lld ms",
                  static_cast<long long>(kAnswerWait.count()));
    }
    if (runtime.isAnimating()) screenshots.arm(runtime.getTotalTime() + dt, *renderer);
    if (frameTimes) {
      // The input handled since the last step and the step (update, draw, present), on the
      // main thread; a screen is built in the frame whose loading callback ends the switch. A
      // line: frame, wall ms, CPU ms, screen, built, switching, captured.
      MivoScreenManager* screens = app ? MivoScreenManager::getInstance() : nullptr;
      const bool captured = renderer->hasPendingCapture();  // a screenshot's read-back
      const auto wallStart = std::chrono::steady_clock::now();
      const double cpuStart = threadCpuMilliseconds();
      runtime.step(dt);
      const double cpu = threadCpuMilliseconds() - cpuStart + inputCpu;
      const double wall = millisecondsSince(wallStart) + inputWall;
      inputWall = inputCpu = 0;
      // A switch with no loading view builds in the frame it starts in.
      const bool changing = screens && screens->isChangingScene();
      const int scene = screens ? int(screens->getCurrentScene()) : 0;
      const bool built = screens && !changing && (changingBefore || scene != sceneBefore);
      std::fprintf(frameTimes, "%ld %.3f %.3f %d %d %d %d\n", frameNumber++, wall, cpu, scene,
                   built ? 1 : 0, changing ? 1 : 0, captured ? 1 : 0);
      changingBefore = changing;
      sceneBefore = scene;
    } else {
      runtime.step(dt);
    }
    if (!firstFrameShown) {
      firstFrameShown = true;
      if (!options->recordFrames.empty()) {
        std::printf("encore: first frame shown %.1f ms after the start\n",
                    millisecondsSince(started));
        std::fflush(stdout);  // the replay benchmark times the arrival of this line
      }
    }
    if (script) {
      timedInput([&] { return (script->update(dt), 0); });
      if (script->finished()) break;
    }
    if (options->quitAfter && runtime.getTotalTime() + 1e-4 >= *options->quitAfter) break;
  }
  if (frameTimes) std::fclose(frameTimes);
  const int stoppedBy = host::stopSignal();
  if (stoppedBy) engine::log("encore: %s: ending the run", strsignal(stoppedBy));
  if (script && !stoppedBy && (quitRequested || !windowOpen)) script->gameQuit();
  if (script && script->exitCode() != 0) {
    std::fprintf(stderr, "encore: %s\n", script->failure().c_str());
  }

  // ---- teardown: values the store could not write yet get a last try, then the process
  // ends (see endProcess). The sanitizer builds take the scene down before the renderer it
  // draws with, for their leak check.
  const auto ending = std::chrono::steady_clock::now();
  // The writer's queue too: endProcess leaves the writer's thread where it is.
  engine::Settings::instance().flush();
  engine::BackgroundWriter::shared().drain();
  if (fixtureServer) fixtureServer->endNow();
#if defined(ENCORE_ADDRESS_SANITIZER)
  AppDelegate::destroyForProcess();
  runtime.reset();
  renderer.reset();
#endif
  if (!options->recordFrames.empty()) {
    std::printf("encore: teardown took %.1f ms\n", millisecondsSince(ending));
  }
  int status = screenshots.reportMissing() == 0 ? 0 : 1;
  if (options->maxMemoryMb > 0 && !withinMemory(options->maxMemoryMb)) status = 1;
  if (script && script->exitCode() != 0) status = script->exitCode();
  if (stoppedBy) status = 128 + stoppedBy;
  endProcess(status);
}
