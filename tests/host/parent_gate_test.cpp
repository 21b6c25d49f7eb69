// SPDX-License-Identifier: MIT
#include "host/parent_gate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/scene/scene.h"
#include "engine/services/file_utils.h"
#include "engine/services/java/registry/registry_java_bridge.h"
#include "game/app/node_path.h"
#include "game/state/process_singletons.h"
#include "host/desktop_shell.h"
#include "host/web_link.h"

namespace {

// Sends link requests to the desktop shell through the registry bridge and checks what comes out
// of its openLink hook. The shell refuses a request, reports that links are off, or adds a node
// named parent_gate to the running scene; the tests then tap that node's keys through the event
// dispatcher and compare the recorded links. The runtime, file utilities and process singletons
// are shared by the whole process, so the fixture resets the runtime and starts a scene before it
// makes a shell.
constexpr const char* kHelper = ENCORE_PLATFORM_HELPER_CLASS;
constexpr const char* kLink = "https://play.google.com/store/apps/details?id=com.encore.promo.x";

// The desktop shell over a running scene with the game's content, recording the links it
// would hand to the browser.
class ParentGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::instance().reset();
    // The fixed tap points in the tests, such as {360, 640} for the centre, are chosen for this
    // size.
    engine::Runtime::instance().setWinSize({720, 1280});
    engine::FileUtils::instance().setContentRoot(ENCORE_CONTENT_DIR);
    scene = engine::Scene::create();
    engine::Runtime::instance().runWithScene(scene);
    makeShell(false);
  }
  void TearDown() override {
    shell.reset();
    engine::Runtime::instance().reset();
    forgetProcessSingletons();
  }
  void makeShell(bool linksOff) {
    // The old shell goes first because the next line destroys the bridge it was built on.
    shell.reset();
    bridge = std::make_unique<engine::RegistryJavaBridge>();
    shell = std::make_unique<DesktopShell>(
        *bridge, DesktopShell::Options{.installedApps = {},
                                       .picturesFolder = "/nonexistent",
                                       .quit = {},
                                       .openLink =
                                           [this](const std::string& link) {
                                             // Records the link instead of starting a browser. The
                                             // lambda holds the fixture's address, so the shell
                                             // must not outlive the fixture.
                                             opened.push_back(link);
                                             return true;
                                           },
                                       .linksOff = linksOff});
  }
  void openApp(const std::string& link, const char* method = "onApp") {
    // The descriptor is JNI's form for one String argument and no result; a method without
    // arguments needs "()V" and is called on the bridge directly.
    bridge->callStaticVoidMethod(kHelper, method, "(Ljava/lang/String;)V", link);
  }
  ParentGate* gate() const {
    // Looks the gate up afresh each time, so null means that no gate is shown now; the cast also
    // gives null for a child of another type.
    return dynamic_cast<ParentGate*>(scene->getChildByName("parent_gate"));
  }
  void frame() { engine::Runtime::instance().step(1.0f / 60); }
  void tap(engine::Vec2 point) {
    engine::EventDispatcher& input = engine::Runtime::instance().getEventDispatcher();
    input.dispatchTouchBegan(0, point);
    // A frame passes between press and release, and another after it, so callers see the state
    // after a complete tap.
    frame();
    input.dispatchTouchEnded(0, point);
    frame();
  }
  void tapPart(const std::string& name) {
    // A gate must be showing, since gate() is used unchecked here. The assertion below leaves only
    // this helper, not the calling test.
    engine::Node* part = gate()->getChildByName("card")->getChildByName(name);
    ASSERT_NE(part, nullptr) << name;
    tap(worldCentreOf(part));
  }
  // Works for two-digit numbers: 14 taps key_1, then key_4. No confirming key follows, because the
  // gate judges the answer at the second digit.
  void type(int number) {
    tapPart("key_" + std::to_string(number / 10));
    tapPart("key_" + std::to_string(number % 10));
  }

  engine::Scene* scene = nullptr;
  std::unique_ptr<engine::RegistryJavaBridge> bridge;
  std::unique_ptr<DesktopShell> shell;
  std::vector<std::string> opened;
};

TEST_F(ParentGateTest, OnlyTheRightSumOpensTheLinkWrongAnswersCrossAndBackLeaveItClosed) {
  enum class Act { Right, Wrong, Cross, Back };
  struct Case {
    Act act;
    const char* log;
    bool opens;
  };
  // Every act closes its gate, which the next case relies on: a request made while a gate is shown
  // would not bring up a new one.
  const Case cases[] = {{Act::Wrong, "shell: gate failed", false},
                        {Act::Cross, "shell: gate cancelled", false},
                        {Act::Back, "shell: gate cancelled", false},
                        {Act::Right, "shell: gate passed; open ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    opened.clear();
    engine::LogCapture log;
    openApp(kLink);
    ParentGate* shown = gate();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getParent(), scene);
    EXPECT_EQ(scene->getChildren().back(), shown) << "over everything";
    EXPECT_TRUE(opened.empty()) << "nothing before the gate is passed";
    const int answer = shown->answer();
    // The sum has two digits whatever the question, which type() depends on.
    EXPECT_GE(answer, 10);
    EXPECT_LE(answer, 18);
    switch (c.act) {
      case Act::Right:
        type(answer);
        break;
      case Act::Wrong:
        // Stays within the range of possible sums: 13 is answered with 14, but 18 with 17 rather
        // than 19.
        type(answer == 18 ? 17 : answer + 1);
        break;
      case Act::Cross:
        tapPart("close");
        break;
      case Act::Back:
        engine::Runtime::instance().getEventDispatcher().dispatchKeyPressed(engine::KeyCode::BACK);
        engine::Runtime::instance().getEventDispatcher().dispatchKeyReleased(engine::KeyCode::BACK);
        break;
    }
    // The taps have already stepped frames, but the back key has not, so one more frame puts all
    // four cases on the same footing.
    frame();
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(log.count(c.log), 1);
    // Comparing the whole list also catches a link that is opened twice.
    EXPECT_EQ(opened, c.opens ? std::vector<std::string>{kLink} : std::vector<std::string>{});
  }
}

TEST_F(ParentGateTest, TheSumIsWrittenInWordsAndOneDigitOrAPlainTapIsNotEnough) {
  openApp(kLink);
  ASSERT_NE(gate(), nullptr);
  const std::string& question = gate()->question();
  EXPECT_EQ(question.find_first_of("0123456789"), std::string::npos) << question;
  EXPECT_NE(question.find(" plus "), std::string::npos) << question;
  tap({360, 640});
  tap({10, 10});
  // A single digit leaves the answer incomplete, so the gate neither passes nor fails.
  tapPart("key_1");
  EXPECT_NE(gate(), nullptr);
  EXPECT_TRUE(opened.empty());
  // Two gates of a run ask different sums.
  gate()->cancel();
  openApp(kLink);
  const std::string second = gate()->question();
  gate()->cancel();
  openApp(kLink);
  EXPECT_TRUE(second != question || gate()->question() != second);
}

TEST_F(ParentGateTest, WhileShownItTakesEveryTouchAndKeyBeforeTheGame) {
  int touches = 0;
  int keys = 0;
  engine::EventDispatcher& input = engine::Runtime::instance().getEventDispatcher();
  // As early as the exit dialog, which comes before every other listener of the game.
  auto* exitDialog = engine::EventListenerTouchOneByOne::create();
  // Counts the touch and claims it in one expression, as the incremented count is above zero.
  exitDialog->onTouchBegan = [&](engine::Touch*, engine::Event*) { return ++touches > 0; };
  input.addEventListenerWithFixedPriority(exitDialog, -10);
  auto* backKey = engine::EventListenerKeyboard::create();
  backKey->onKeyReleased = [&](engine::KeyCode, engine::Event*) { ++keys; };
  input.addEventListenerWithSceneGraphPriority(backKey, scene);

  openApp(kLink);
  // One digit only, so the gate is still open for the touch and the keys that follow.
  tapPart("key_5");
  tap({360, 1200});
  // ENTER does not close the gate, yet it must not reach the game's listener either.
  input.dispatchKeyReleased(engine::KeyCode::ENTER);
  EXPECT_EQ(touches, 0);
  EXPECT_EQ(keys, 0);
  input.dispatchKeyReleased(engine::KeyCode::BACK);
  EXPECT_EQ(gate(), nullptr);
  EXPECT_EQ(keys, 0) << "the back key that closed the gate opens no exit dialog";
  // The same point as before, now with the gate gone: the count of 1 shows that the earlier zero
  // was the gate's doing and not a dead listener.
  tap({360, 1200});
  EXPECT_EQ(touches, 1);
}

TEST_F(ParentGateTest, RatingAndDownloadsGoThroughTheGateToo) {
  struct Case {
    const char* method;
    const char* argument;
    std::string link;
  };
  const Case cases[] = {
      {"onDownApp", kLink, kLink},
      {"onCommon", nullptr, "https://play.google.com/store/apps/details?id=" ENCORE_PACKAGE_ID}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    opened.clear();
    if (c.argument) {
      openApp(c.argument, c.method);
    } else {
      bridge->callStaticVoidMethod(kHelper, c.method, "()V");
    }
    ASSERT_NE(gate(), nullptr);
    EXPECT_TRUE(opened.empty());
    type(gate()->answer());
    EXPECT_EQ(opened, std::vector<std::string>{c.link});
  }
}

TEST_F(ParentGateTest, ASecondRequestWhileTheGateIsShownKeepsTheFirstLink) {
  openApp(kLink);
  ParentGate* first = gate();
  // A valid web link, so it is the open gate that holds it back and not the check on addresses.
  openApp("https://example.org/other");
  EXPECT_EQ(gate(), first);
  int gates = 0;
  // Counts over all children, because a lookup by name would not reveal a second gate.
  for (engine::Node* child : scene->getChildren()) gates += child->getName() == "parent_gate";
  EXPECT_EQ(gates, 1);
  type(first->answer());
  EXPECT_EQ(opened, std::vector<std::string>{kLink});
}

TEST_F(ParentGateTest, LinksThatAreNotWebAddressesAreRefusedWithoutAGate) {
  // In order: other schemes and bare text, web schemes without a host, a user name before the
  // host, then spaces, a line break and bytes outside ASCII.
  const char* refused[] = {"market://details?id=com.x",
                           "intent://scan/#Intent;scheme=zxing;end",
                           "file:///etc/passwd",
                           "javascript:alert(1)",
                           "",
                           "com.encore.promo.x",
                           "https://",
                           "http:///path",
                           "https://grown.up@evil.example/",
                           "https://ok.example/a b",
                           "https://ok.example/\n--help",
                           "https://ok.example/\xc3\xa9",
                           " https://ok.example/"};
  for (const char* link : refused) {
    SCOPED_TRACE(printableLink(link));
    EXPECT_FALSE(isWebLink(link));
    engine::LogCapture log;
    openApp(link);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(log.count("shell: refused a link that is not http or https: " + printableLink(link)),
              1);
  }
  // Every character here is acceptable, so only the length of 2119 can be the reason for refusal.
  EXPECT_FALSE(isWebLink(std::string("https://ok.example/") + std::string(2100, 'a')));
  // A missing path, a scheme in capitals, a port, a query and a fragment are all allowed.
  for (const char* link : {"https://ok.example", "HTTP://ok.example:8080/a?b=c#d", kLink}) {
    EXPECT_TRUE(isWebLink(link)) << link;
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(ParentGateTest, WithLinksOffNothingShowsAndNothingOpens) {
  makeShell(true);
  engine::LogCapture log;
  openApp(kLink);
  openApp(kLink, "onDownApp");
  bridge->callStaticVoidMethod(kHelper, "onCommon", "()V");
  frame();
  EXPECT_EQ(gate(), nullptr);
  EXPECT_TRUE(opened.empty());
  // One message for each of the three calls above.
  EXPECT_EQ(log.count("shell: links are off"), 3);
  // Counted by method name: the second call went to onDownApp and is not included.
  EXPECT_EQ(shell->callCount("onApp"), 1) << "the calls are still answered";
}

}  // namespace
