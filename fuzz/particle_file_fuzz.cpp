// SPDX-License-Identifier: MIT
// Reads arbitrary bytes as a particle file and runs the system through short, long and huge
// frames: nothing may throw, freeze, or keep more particles than the description allows.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/core/runtime.h"
#include "engine/render/image.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/services/file_utils.h"

namespace {

// A content root with what a texture name may find: a picture, a folder and a file that is
// no picture.
std::string makeContent() {
  std::string root = "/tmp/encore-particle-fuzz-" + std::to_string(::getpid());
  ::mkdir(root.c_str(), 0700);
  ::mkdir((root + "/folder.png").c_str(), 0700);
  engine::Image(4, 4).saveToPNG(root + "/star.png");
  std::ofstream(root + "/text.png") << "no picture";
  static std::string removed = root;
  std::atexit([] { std::filesystem::remove_all(removed); });
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace engine;
  static const std::string root = [] {
    setLogSink([](std::string_view) {});
    std::string folder = makeContent();
    FileUtils::instance().setContentRoot(folder);
    return folder;
  }();
  const std::string file = root + "/fuzz.plist";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  Runtime& runtime = Runtime::instance();
  runtime.runWithScene(Scene::create());
  {
    RefPtr<ParticleSystem> system(ParticleSystem::create(file));
    if (!system) __builtin_trap();
    system->setAutoRemoveOnFinish(false);
    runtime.getRunningScene()->addChild(system.get());
    for (float dt : {0.0f, 1.0f / 60, 0.5f, 3600.0f, 1e30f, 1.0f / 60}) {
      runtime.step(dt);
      if (system->getParticleCount() > system->getDescription().maxParticles) __builtin_trap();
    }
  }
  runtime.reset();
  return 0;
}
