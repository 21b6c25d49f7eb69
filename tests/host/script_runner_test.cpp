// SPDX-License-Identifier: MIT
#include "host/script_runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/touch.h"
#include "engine/render/image.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/services/settings.h"
#include "game/state/game_data.h"
#include "game/state/process_singletons.h"

namespace {

// A running scene with a 100 x 100 "panel/button" at (200, 300) that records its touches.
class ScriptRunnerTest : public ::testing::Test {
 protected:
  // Clears the process-wide state before building the scene, so that no test sees another's game
  // data, settings or clock.
  void SetUp() override {
    engine::Runtime::instance().reset();
    forgetProcessSingletons();
    // Values set by one test must not reach the next: a later case expects the setting "trophy" to
    // read "0" because nothing has stored it.
    engine::Settings::instance().close();
    scene = engine::Scene::create();
    engine::Runtime::instance().runWithScene(scene);
    engine::Node* panel = engine::Node::create();
    panel->setName("panel");
    scene->addChild(panel);
    button = engine::Node::create();
    button->setName("button");
    button->setContentSize({100, 100});
    // The position is the lower-left corner and y grows upwards, so the centre is 250,350 and the
    // top-left corner 200,400. The expected touches below follow from this.
    button->setPosition(200, 300);
    panel->addChild(button);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
      touches.push_back("began " + where(t));
      // Claiming the touch is what makes its moves and its end arrive here as well.
      return true;
    };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event*) {
      touches.push_back("moved " + where(t));
    };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event*) {
      touches.push_back("ended " + where(t));
    };
    engine::Runtime::instance().getEventDispatcher().addEventListenerWithFixedPriority(listener,
                                                                                       -1);
  }
  void TearDown() override {
    // The listener's lambdas hold this fixture's address, so the runtime is reset while the
    // fixture still exists.
    engine::Runtime::instance().reset();
    engine::Settings::instance().close();
  }

  static std::string where(engine::Touch* t) {
    // The cast cuts the fraction off, so a touch at x 316.67 is recorded as 316.
    return std::to_string(static_cast<int>(t->getLocation().x)) + "," +
           std::to_string(static_cast<int>(t->getLocation().y));
  }

  std::unique_ptr<ScriptRunner> parse(const std::string& text, ScriptRunner::Hooks hooks = {}) {
    std::string error;
    auto runner = ScriptRunner::parse("s.txt", text, std::move(hooks), &error);
    // Not a fatal assertion, because those can be used only in functions that return void.
    EXPECT_NE(runner, nullptr) << error;
    return runner;
  }

  // Runs frames of 1/60 s (step, then the script) until the script ends; returns the frames.
  int run(ScriptRunner& runner, int maxFrames = 1000) {
    int frames = 0;
    // Runs the lines that need no time before the first frame; this call is not in the returned
    // count.
    runner.update(0);
    // The limit keeps a script that never finishes from hanging the test: 1000 frames are about
    // 16.7 s of game time.
    while (!runner.finished() && frames < maxFrames) {
      engine::Runtime::instance().step(1.0f / 60);
      runner.update(1.0f / 60);
      ++frames;
    }
    return frames;
  }

  engine::Scene* scene = nullptr;
  engine::Node* button = nullptr;
  std::vector<std::string> touches;
};

TEST_F(ScriptRunnerTest, MistakesAreFoundBeforeTheRunAndNameTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"wait 1\njump 3\n", "s.txt:2: jump 3: unknown command \"jump\""},
      {"# comment\n\nwait soon\n", "s.txt:3: wait soon: a wait takes seconds"},
      {"tap\n", "s.txt:1: tap: wrong number of words"},
      {"expect colour panel red\n", "s.txt:1: expect colour panel red: unknown expectation"},
      {"expect visible panel maybe\n", "s.txt:1: expect visible panel maybe: visible takes"},
      {"expect scene SCENE_NOWHERE\n", "s.txt:1: expect scene SCENE_NOWHERE: unknown scene"},
      {"expect position panel 1;2\n", "s.txt:1: expect position panel 1;2: a position is X,Y"},
      {"drag panel panel@0.5\n", "s.txt:1: drag panel panel@0.5: a point of a node is"},
      {"expect data HuaTong 1\n", "s.txt:1: expect data HuaTong 1: no game-state field"},
  };
  for (const auto& [text, message] : cases) {
    std::string error;
    EXPECT_EQ(ScriptRunner::parse("s.txt", text, {}, &error), nullptr) << text;
    // rfind from position 0 tests for a prefix, so the tables need to give only the start of a
    // message.
    EXPECT_EQ(error.rfind(message, 0), 0u) << error;
  }
  std::string error;
  // A file that cannot be read is reported in the same way as a mistake: no runner, and the reason
  // in the error text.
  EXPECT_EQ(ScriptRunner::load("/nonexistent/script.txt", {}, &error), nullptr);
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST_F(ScriptRunnerTest, TapsByPathAndPointAndDragsFrameByFrame) {
  // The tap after quit must leave no trace in the recorded touches.
  auto runner = parse(
      "tap panel/button   # the centre of the button\n"
      "tap 10,20\n"
      "drag 0,0 60,0 0.05\n"
      "tap panel/button@0,1   # its top-left corner\n"
      "drag panel/button@0.5,0.5 panel/button@1.5,0.5 0.05   # out past its right edge\n"
      "quit\n"
      "tap 1,1\n");
  run(*runner);
  EXPECT_EQ(runner->exitCode(), 0);
  // A drag of 0.05 s lasts three frames, so 60 units are covered in steps of 20. The second drag
  // goes from x 250 to 200 + 1.5 * 100 = 350 in steps of 33.3, recorded as 283, 316 and 350.
  // Fractions of a node are measured from its lower-left corner and may lie outside 0 to 1.
  const std::vector<std::string> expected = {
      "began 250,350", "ended 250,350", "began 10,20",   "ended 10,20",
      "began 0,0",     "moved 20,0",    "moved 40,0",    "moved 60,0",
      "ended 60,0",    "began 200,400", "ended 200,400", "began 250,350",
      "moved 283,350", "moved 316,350", "moved 350,350", "ended 350,350",
  };
  EXPECT_EQ(touches, expected);
}

TEST_F(ScriptRunnerTest, WaitsLetExactlyThatMuchGameTimePass) {
  auto runner = parse("wait 0.5\nexpect exists panel\nwait 1\n");
  // 30 frames for the first wait and 60 for the second; the expectation between them costs no
  // frame.
  EXPECT_EQ(run(*runner), 90);
  EXPECT_NEAR(engine::Runtime::instance().getTotalTime(), 1.5, 1e-4);
}

TEST_F(ScriptRunnerTest, WaitforEndsWhenTheNodeAppearsOrFailsAtItsLimit) {
  // The node "late" is added after 0.25 s of game time.
  scene->scheduleOnce(
      [this](float) {
        engine::Node* late = engine::Node::create();
        late->setName("late");
        scene->addChild(late);
      },
      0.25f, "add late");
  auto found = parse("waitfor late 2\nexpect exists late\n");
  const int frames = run(*found);
  EXPECT_EQ(found->exitCode(), 0);
  // 0.25 s is 15 frames at 1/60 s. One frame of slack allows for rounding in the summed time.
  EXPECT_NEAR(frames, 15, 1);

  auto missing = parse("waitfor panel/nothing 0.5\nquit\n");
  run(*missing);
  // Running out of time is a failure that ends the script, so the quit on the next line cannot
  // turn it into a success.
  EXPECT_EQ(missing->exitCode(), 1);
  EXPECT_NE(missing->failure().find("s.txt:1: waitfor panel/nothing 0.5: no node appeared"),
            std::string::npos)
      << missing->failure();
}

TEST_F(ScriptRunnerTest, ExpectationsThatHoldLetTheScriptFinish) {
  engine::Settings::instance().setBool("yinsi_agree", true);
  engine::Settings::instance().setInt("trophy", 2);
  button->setOpacity(128);
  int calls = 0;
  // A lone dot is the scene itself, and * counts children of any name. A position without a
  // tolerance still accepts a few tenths of a unit, while 205 against 200 needs the explicit 5,
  // which is inclusive. The scene may be given by name or by number, and a setting that was never
  // stored reads as false.
  auto runner = parse(
      "expect exists panel/button\n"
      "expect missing panel/lever\n"
      "expect children . panel 1\n"
      "expect children panel lever 0\n"
      "expect children . * 1\n"
      "expect visible panel/button true\n"
      "expect opacity panel/button 128\n"
      "expect position panel/button 200.3,299.8\n"
      "expect position panel/button 205,300 5\n"
      "expect scene SCENE_NONE\n"
      "expect scene 0\n"
      "expect setting yinsi_agree true\n"
      "expect setting has_pingfen false\n"
      "expect setting trophy 2\n"
      "expect call onExit\n"
      "expect call showBanner 0\n",
      {.platformCallCount = [&](const std::string& m) { return ++calls, m == "onExit" ? 1 : 0; }});
  run(*runner);
  EXPECT_EQ(runner->exitCode(), 0) << runner->failure();
  // The hook is asked once for each of the two call expectations and by no other line.
  EXPECT_EQ(calls, 2);
}

TEST_F(ScriptRunnerTest, DataExpectationsReadTheGameState) {
  MivoData::getInstance()->setHuaTongTou(3);
  MivoData::getInstance()->setMapStep5(false);
  // TouFa is not set here: 9 is its value in fresh game data, so this line depends on SetUp having
  // dropped the singletons.
  auto holds = parse("expect data HuaTongTou 3\nexpect data MapStep5 false\nexpect data TouFa 9\n");
  run(*holds);
  EXPECT_EQ(holds->exitCode(), 0) << holds->failure();

  auto differs = parse("expect data HuaTongTou 1\n");
  run(*differs);
  EXPECT_EQ(differs->exitCode(), 1);
  EXPECT_EQ(differs->failure(), "s.txt:1: expect data HuaTongTou 1: the game state holds 3");
}

TEST_F(ScriptRunnerTest, CallsAreExpectedInOrderWithOthersAllowedBetween) {
  const std::vector<std::string> log = {"getBannerHeight", "hideBanner", "showSplash",
                                        "onSplashClose"};
  // The names must occur in the log in the given order, with gaps allowed. One entry cannot serve
  // twice, so hideBanner hideBanner fails on a log that holds it once.
  const std::pair<const char*, const char*> cases[] = {
      {"expect calls hideBanner onSplashClose\n", ""},
      {"expect calls getBannerHeight hideBanner showSplash onSplashClose\n", ""},
      {"expect calls hideBanner hideBanner\n",
       "s.txt:1: expect calls hideBanner hideBanner: no hideBanner after the names before it"},
      {"expect calls onSplashClose showSplash\n",
       "s.txt:1: expect calls onSplashClose showSplash: no showSplash after"},
  };
  for (const auto& [text, message] : cases) {
    auto runner = parse(text, {.platformLog = [&] { return log; }});
    run(*runner);
    // An empty message marks a case that holds. The prefix check below accepts any text for an
    // empty message, so for those cases the exit code is the real test.
    EXPECT_EQ(runner->exitCode(), *message ? 1 : 0) << text;
    EXPECT_EQ(runner->failure().rfind(message, 0), 0u) << runner->failure();
  }
  // Without a log the expectation fails instead of passing unchecked.
  auto unlogged = parse("expect calls hideBanner\n");
  run(*unlogged);
  EXPECT_EQ(unlogged->failure(),
            "s.txt:1: expect calls hideBanner: this host keeps no log of platform calls");
}

TEST_F(ScriptRunnerTest, APictureExpectationDecodesTheShellsLastPictureFile) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("encore-script-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string good = (folder / "good.png").string();
  const std::string broken = (folder / "broken.png").string();
  ASSERT_TRUE(engine::Image(4, 3).saveToPNG(good));
  std::ofstream(broken) << "not a png";
  const std::string missing = (folder / "missing.png").string();
  struct Case {
    std::string picture, line, failure;  // failure: the message's end; empty when it holds
  };
  // The size is width, then height: a picture of 4 by 3 fails against 3,4. An empty path stands
  // for a shell that has not named a picture yet, which differs from a named file that is missing.
  const Case cases[] = {
      {good, "expect picture", ""},
      {good, "expect picture 4,3", ""},
      {good, "expect picture 3,4", "the picture is 4,3"},
      {broken, "expect picture", "cannot decode " + broken},
      {missing, "expect picture", "no file " + missing},
      {"", "expect picture", "the shell has named no picture file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture + " " + c.line);
    engine::LogCapture quiet;
    auto runner = parse(c.line + "\n", {.platformPicture = [&] { return c.picture; }});
    run(*runner);
    EXPECT_EQ(runner->exitCode(), c.failure.empty() ? 0 : 1);
    // The message begins with the script line, so only its end is compared. An empty ending
    // matches everything, which leaves the exit code above to decide the cases that hold.
    EXPECT_TRUE(runner->failure().ends_with(c.failure)) << runner->failure();
  }
  auto noShell = parse("expect picture\n");
  run(*noShell);
  EXPECT_EQ(noShell->failure(),
            "s.txt:1: expect picture: this host's shell names no picture files");
  std::filesystem::remove_all(folder);
}

TEST_F(ScriptRunnerTest, AFailedExpectationOrAMissingNodeEndsTheRunNamingTheLine) {
  // The values found are the defaults of an untouched fixture: opacity 255, the button at 200,300,
  // scene 0 and "0" for a setting never stored. The runner gets no hooks here, so the lines that
  // need a call log or a renderer fail and say so.
  const std::pair<const char*, const char*> cases[] = {
      {"wait 0.1\nexpect visible panel false\nquit\n",
       "s.txt:2: expect visible panel false: the node is visible"},
      {"expect opacity panel/button 0\n",
       "s.txt:1: expect opacity panel/button 0: the opacity is 255"},
      {"expect children panel button 2\n", "s.txt:1: expect children panel button 2: counted 1"},
      {"expect position panel/button 0,0\n",
       "s.txt:1: expect position panel/button 0,0: the position is 200,300"},
      {"expect setting trophy 3\n", "s.txt:1: expect setting trophy 3: the stored value is \"0\""},
      {"expect scene SCENE_LOGO\n", "s.txt:1: expect scene SCENE_LOGO: the current scene is 0"},
      {"tap panel/lever\n", "s.txt:1: tap panel/lever: no node at path \"panel/lever\""},
      {"expect exists panel/lever\n", "s.txt:1: expect exists panel/lever: no node at path"},
      {"expect missing panel\n", "s.txt:1: expect missing panel: the node exists"},
      {"expect call onExit\n", "s.txt:1: expect call onExit: this host keeps no log"},
      {"screenshot out.png\n", "s.txt:1: screenshot out.png: no renderer"},
  };
  for (const auto& [text, message] : cases) {
    engine::LogCapture log;
    auto runner = parse(text);
    run(*runner);
    EXPECT_TRUE(runner->finished());
    EXPECT_EQ(runner->exitCode(), 1) << text;
    EXPECT_EQ(runner->failure().rfind(message, 0), 0u) << runner->failure();
    // The failure is logged exactly once, although the runner keeps it for failure() as well.
    EXPECT_EQ(log.count("script failed: " + runner->failure()), 1);
  }
}

TEST_F(ScriptRunnerTest, TextExpectationsLookForAWordInALabel) {
  engine::Label* title = engine::Label::create("Privacy policy, in full", "", 20);
  title->setName("title");
  // Placed under the panel so that the scripts reach it as panel/title.
  scene->getChildByName("panel")->addChild(title);
  auto holds = parse("expect text panel/title policy,\n");
  run(*holds);
  EXPECT_EQ(holds->exitCode(), 0) << holds->failure();

  const std::pair<const char*, const char*> cases[] = {
      {"expect text panel/title Contact\n",
       "s.txt:1: expect text panel/title Contact: the text is \"Privacy policy, in full\""},
      {"expect text panel/button x\n", "s.txt:1: expect text panel/button x: the node is no text"},
  };
  for (const auto& [text, message] : cases) {
    engine::LogCapture log;
    auto runner = parse(text);
    run(*runner);
    // Compared in full, unlike the prefix checks elsewhere, so the quoted label text has to match
    // to its end.
    EXPECT_EQ(runner->failure(), message);
  }
}

TEST_F(ScriptRunnerTest, BackAndTheApplicationStateGoThroughTheHost) {
  std::vector<std::string> seen;
  auto* keys = engine::EventListenerKeyboard::create();
  // Listens for the release of the key, so the script's back must produce a release and not just a
  // press.
  keys->onKeyReleased = [&](engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::BACK) seen.push_back("back");
  };
  engine::Runtime::instance().getEventDispatcher().addEventListenerWithFixedPriority(keys, 1);
  // The key listener and both hooks write to the same list, which lets one comparison check the
  // order across them.
  auto runner = parse("back\nbackground\nforeground\n",
                      {.background = [&] { seen.push_back("background"); },
                       .foreground = [&] { seen.push_back("foreground"); }});
  run(*runner);
  EXPECT_EQ(seen, (std::vector<std::string>{"back", "background", "foreground"}));
}

}  // namespace

// The game may end the run itself (the exit dialog's quit, "No thanks"): lines left unrun are a
// failure unless the script said it expects the game to quit.
TEST_F(ScriptRunnerTest, TheGameQuittingIsAFailureUnlessTheScriptExpectsIt) {
  struct Case {
    const char* script;
    int quitAtFrame;  // the game quits after this frame; -1: never
    int exitCode;
    const char* failure;  // start of the failure message
  };
  // In the first case the wait of 0.1 s takes six frames and is still on when the game quits, so
  // the message names the next line, the tap. In the second the unfinished wait is the last line
  // and is named itself. After expect quit the remaining lines may stay unrun: the last one would
  // fail if it were reached. If the game never quits, that expectation fails, whether the script
  // runs out or quits by itself.
  const Case cases[] = {
      {"wait 0.1\ntap 1,1\nexpect exists .\n", 3, 1, "s.txt:2: tap 1,1: the game quit"},
      {"tap 1,1\nexpect exists .\nwait 1\n", 5, 1, "s.txt:3: wait 1: the game quit"},
      {"tap 1,1\nexpect quit\nwait 1\nexpect exists nowhere\n", 5, 0, ""},
      {"expect quit\nwait 0.1\n", -1, 1, "s.txt:1: expect quit: the script ended but the game"},
      {"expect quit\nquit\n", -1, 1, "s.txt:1: expect quit: the script quit but the game"},
      {"wait 0.05\n", -1, 0, ""},
  };
  for (const Case& c : cases) {
    // Each case gets a runtime and an empty scene of its own, so no clock or touch carries over
    // from the one before.
    engine::Runtime::instance().reset();
    engine::Runtime::instance().runWithScene(engine::Scene::create());
    auto runner = parse(c.script);
    runner->update(0);
    // 200 frames are about 3.3 s, well beyond the longest wait in the table, which takes 60.
    for (int frame = 0; !runner->finished() && frame < 200; ++frame) {
      engine::Runtime::instance().step(1.0f / 60);
      runner->update(1.0f / 60);
      // Frames count from 0, so 3 means after the fourth step, once the script has had its update
      // for that frame. The count never equals -1, so those cases run without a quit.
      if (frame == c.quitAtFrame) runner->gameQuit();
    }
    EXPECT_TRUE(runner->finished()) << c.script;
    EXPECT_EQ(runner->exitCode(), c.exitCode) << c.script;
    EXPECT_EQ(runner->failure().rfind(c.failure, 0), 0u) << c.script << " -> " << runner->failure();
  }
}
