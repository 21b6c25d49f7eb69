// SPDX-License-Identifier: MIT
#include "game/steps/portrait/look_keeper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/scene/render_texture.h"
#include "engine/services/settings.h"
#include "game/app/main_layer.h"
#include "game/app/screen_manager.h"
#include "game/state/game_data.h"
#include "game/support/game_harness.h"
#include "game/toolkit/draw_manager.h"

namespace {

constexpr const char* kLips = "2/1/zui11.png";
// Serves as a marker: finding exactly this colour at (60, 40) means the painted picture was
// restored.
const engine::Color4B kPaint{200, 30, 90, 255};

// A valid picture that decodes without trouble but has the wrong size; the pixel the tests paint,
// (60, 40), does not even exist in it. Copying by iterators keeps zero bytes in the string.
std::string smallPicture() {
  const std::vector<uint8_t> bytes = engine::Image(7, 7).encodePNG();
  return {bytes.begin(), bytes.end()};
}

class LookKeeperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::instance().setBool("yinsi_agree", true);
    game.launch();
  }

  // Lips painted, green eyes, a dress and hair 2, the guitar body 5; the makeup screen left.
  void makeALook() {
    // Leaving the makeup screen for the map is what saves the look, so every change has to come
    // before that. The files are written on another thread; without the wait at the end a test
    // could read or replace them half done.
    MivoScreenManager::getInstance()->changeScene(SCENE_MAKEUP, false);
    MivoDrawManager::getInstance()->getInitImageIcon(kLips)->setPixel(60, 40, kPaint);
    MivoData* data = MivoData::getInstance();
    data->setYanJing(3);
    data->setLianYiQun(2);
    data->setShangYi(0);
    data->setXiaYi(0);
    data->setTouFa(2);
    data->setQinTi(5);
    MivoScreenManager::getInstance()->changeScene(SCENE_MAP, false);
    MivoLookKeeper::getInstance()->waitForWrites();
  }
  std::string file(const std::string& name) const { return game.settingsFolder() + "/" + name; }
  // Replaces the whole file. Binary mode keeps the line ends inside the PNG signature as they are,
  // and the stream closes at the end of the statement, so the bytes are in the file before the
  // next launch.
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
  }

  GameHarness game{{.headlessRenderer = true}};
};

TEST_F(LookKeeperTest, TheFaceThePaintAndEveryChoiceSurviveARestart) {
  makeALook();
  // Copied as a value before the relaunch; afterwards getSaveFace() gives the face read back from
  // disk, which is compared with this size.
  const engine::Size captured = MivoData::getInstance()->getSaveFace()->getContentSize();
  EXPECT_TRUE(std::filesystem::exists(file("look.json")));

  game.relaunch();
  MivoData* data = MivoData::getInstance();
  EXPECT_EQ(data->getYanJing(), 3);
  EXPECT_EQ(data->getLianYiQun(), 2);
  EXPECT_EQ(data->getShangYi(), 0);
  EXPECT_EQ(data->getTouFa(), 2);
  EXPECT_EQ(data->getQinTi(), 5);
  EXPECT_EQ(MivoDrawManager::getInstance()->getInitImageIcon(kLips)->getPixel(60, 40), kPaint);
  engine::RenderTexture* face = data->getSaveFace();
  ASSERT_NE(face, nullptr);
  EXPECT_NEAR(face->getContentSize().width, captured.width, 1);
  EXPECT_NEAR(face->getContentSize().height, captured.height, 1);
  // The kept face is not blank.
  const engine::Image pixels = face->newImage();
  EXPECT_GT(pixels.getPixel(pixels.getWidth() / 2, pixels.getHeight() / 2).a, 0);

  // Dress-up wears it.
  MivoScreenManager::getInstance()->changeScene(SCENE_DRESSUP, false);
  // The restored texture itself must hang in the girl's face node, not just exist in the data.
  EXPECT_EQ(face->getParent(), game.find("MivoMainLayer/*/*/girl/face"));
}

TEST_F(LookKeeperTest, ABrokenOrMissingLookGivesTheDefaultLookAndOneLogLine) {
  makeALook();
  std::string look;
  {
    std::ifstream in(file("look.json"));
    look.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The true PNG signature, so that the damaged picture looks right at its start and fails only
  // when the rest is read.
  const std::string png = "\x89PNG\r\n\x1a\n";
  // The rows cover a file that is gone, one that cannot be parsed (the JSON breaks off inside a
  // key) and one that reads well but does not fit.
  const struct {
    const char* what;
    const char* name;
    std::string bytes;  // empty: the file is removed
  } cases[] = {
      {"no look file", "look.json", ""},
      {"a look file of garbage", "look.json", "{\"format\": \"encore-look\", \"vers"},
      {"the face picture missing", "look_face.png", ""},
      {"the face picture damaged", "look_face.png", png + "garbage"},
      {"the paint picture not a picture", "look_paint_kouhong.png", "hello"},
      {"the paint of another size", "look_paint_kouhong.png", smallPicture()},
  };
  // A good set is put aside because each case spoils one file; all three are put back before the
  // next case, so a failure cannot carry over.
  const std::filesystem::path kept = std::filesystem::path(game.settingsFolder()) / "kept";
  std::filesystem::create_directory(kept);
  for (const char* name : {"look.json", "look_face.png", "look_paint_kouhong.png"}) {
    std::filesystem::copy_file(file(name), kept / name);
  }
  for (const auto& c : cases) {
    for (const char* name : {"look.json", "look_face.png", "look_paint_kouhong.png"}) {
      std::filesystem::copy_file(kept / name, file(name),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    if (c.bytes.empty()) {
      std::filesystem::remove(file(c.name));
    } else {
      write(c.name, c.bytes);
    }
    // Made anew for each case and before the relaunch, so it counts only the lines of this one
    // start.
    engine::LogCapture log;
    game.relaunch();
    // A single bad file drops the whole look: even with only the paint damaged, the eyes, the
    // dress and the face go back to their defaults, and still just one line is logged.
    EXPECT_EQ(log.count("look:"), 1) << c.what;
    MivoData* data = MivoData::getInstance();
    EXPECT_EQ(data->getYanJing(), 12) << c.what;
    EXPECT_EQ(data->getLianYiQun(), 0) << c.what;
    EXPECT_EQ(data->getSaveFace(), nullptr) << c.what;
    EXPECT_NE(MivoDrawManager::getInstance()->getInitImageIcon(kLips)->getPixel(60, 40), kPaint)
        << c.what;
  }
}

// The pictures are written on the writer's thread and "look.json" after their results are in:
// a picture that could not be written is not named, and its failure is one line.
TEST_F(LookKeeperTest, APictureThatCouldNotBeWrittenIsNotNamedInTheLook) {
  makeALook();
  // A folder with something in it now stands where the face picture belongs, so renaming the newly
  // written file onto that name fails.
  std::filesystem::remove(file("look_face.png"));
  std::filesystem::create_directories(file("look_face.png") + "/inside");
  // Differs from the 2 that makeALook() saved, so after the restart it shows that the new look was
  // written and not the old one kept.
  MivoData::getInstance()->setTouFa(1);
  engine::LogCapture log;
  MivoLookKeeper::getInstance()->onWriteLook();
  // Both the log and the files are complete only once the writer's thread is done.
  MivoLookKeeper::getInstance()->waitForWrites();
  EXPECT_EQ(log.count("look: could not rename"), 1);
  EXPECT_EQ(log.count("look_face.png (Is a directory); the look kept before stays"), 1);
  EXPECT_EQ(log.lines().size(), 1u);

  game.relaunch();
  // The same capture is still running, so an unchanged count means the start logged nothing. A
  // face that the look does not name is no error, unlike one that is named and missing.
  EXPECT_EQ(log.lines().size(), 1u) << "the look reads back whole";
  EXPECT_EQ(MivoData::getInstance()->getTouFa(), 1);
  EXPECT_EQ(MivoData::getInstance()->getSaveFace(), nullptr);
  EXPECT_EQ(MivoDrawManager::getInstance()->getInitImageIcon(kLips)->getPixel(60, 40), kPaint);
}

}  // namespace

namespace {

TEST_F(LookKeeperTest, GoingToTheBackgroundKeepsWhatTheOpenScreenChanged) {
  MivoScreenManager::getInstance()->changeScene(SCENE_DRESSUP, false);
  MivoData::getInstance()->setTouFa(2);
  // The dress-up screen is still open here, so this covers saving without a change of scene.
  game.sendToBackground();
  game.relaunch();
  EXPECT_EQ(MivoData::getInstance()->getTouFa(), 2);
}

}  // namespace
