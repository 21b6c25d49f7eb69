// SPDX-License-Identifier: MIT
#include "game/promotion/app_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene.h"
#include "game/platform/sdk_manager.h"
#include "game/promotion/app_view.h"
#include "game/promotion/promotion_server_address.h"
#include "game/state/game_data.h"
#include "game/support/game_harness.h"
#include "host/promo_server.h"

namespace {

// These tests check how the promotion manager loads its three app lists and their icons, and how
// it copes with failures and malformed answers. A report of installed packages starts the list
// requests; once all three lists are in, icons are fetched one at a time, and whatever fails is
// asked for again after a growing pause. One fixture runs this against a local server and moves
// game time by hand, while the other passes answers straight to onResponse and onIconResponse. The
// manager keeps its state for the whole process, so loops over several cases reset that state or
// build a new harness each time. In the server tests, answers reach the game when
// deliverHttpCompletions is called with the number expected.
AppManager* promotion() {
  return AppManager::getInstance();
}

// Order and duplicates are kept, so comparing with a literal also checks the sequence of the list.
std::vector<std::string> namesOf(const std::vector<APP_TYPE>& list) {
  std::vector<std::string> names;
  for (const APP_TYPE& app : list) names.push_back(app.appName);
  return names;
}

// Counts requests as the server saw them, so each retry adds one. A part such as "type=2" picks
// out a single list.
int requestsContaining(const PromoServer& server, const std::string& part) {
  int n = 0;
  for (const std::string& target : server.requests()) n += target.find(part) != std::string::npos;
  return n;
}

// Targets stay in the order of arrival, which lets a test check the fetching order as well as the
// number.
std::vector<std::string> iconTargets(const PromoServer& server) {
  std::vector<std::string> icons;
  for (const std::string& target : server.requests()) {
    if (target.rfind("/icons/", 0) == 0) icons.push_back(target);
  }
  return icons;
}

// Six values at least 2 apart need a list of at least 11 entries, as in 0, 2, 4, 6, 8, 10; with a
// shorter list these checks could not all hold.
void expectSpreadBadges(size_t listSize) {
  const auto& badges = promotion()->getBottomNew();
  for (size_t i = 0; i < badges.size(); ++i) {
    EXPECT_GE(badges[i], 0);
    EXPECT_LT(badges[i], static_cast<int32_t>(listSize));
    if (i > 0) {
      EXPECT_GE(badges[i] - badges[i - 1], 2) << "sorted and at least 2 apart";
    }
  }
}

// An application object of a list answer; `extra` (",member,...") comes first, so its members
// win over the defaults of the same name.
std::string app(const std::string& name, const std::string& link, const std::string& extra = "") {
  // The leading comma of extra is cut off and one is added behind it: ,"is_recommend":1 becomes
  // "is_recommend":1, in front of the defaults. The caller must therefore start extra with a
  // comma, or its first character is lost.
  const std::string first = extra.empty() ? "" : extra.substr(1) + ",";
  return "{" + first + R"("app_id":1,"app_name":")" + name + R"(","app_link":")" + link +
         R"(","app_image":"http://127.0.0.1:1/)" + name +
         R"(.png","ac_image1":"a","ac_image2":"b","is_recommend":0})";
}

std::string answer(const std::vector<std::string>& apps) {
  // A comma goes before each entry but the first, so no entries at all still give a valid answer
  // with an empty array. The entries are not checked, which lets callers pass malformed ones.
  std::string joined;
  for (const std::string& a : apps) joined += (joined.empty() ? "" : ",") + a;
  return R"({"code":200,"data":{"apps":[)" + joined + "]}}";
}

// The game against the fixture promotion server, with an empty scene running.
class AppManagerServerTest : public GameTest {
 protected:
  // The base URL is read after the start and set before the first list request. The scene is empty
  // and the game is not launched, so the server sees the manager's requests alone.
  void SetUp() override {
    ASSERT_TRUE(server.start());
    PromotionServerAddress::setBaseUrl(server.baseUrl());
    game.runEmptyScene();
  }
  PromoServer server;
};

TEST_F(AppManagerServerTest, ListsLoadWithoutInstalledAppsThenIconsArriveOneAtATimeExitListFirst) {
  // These are the badge positions before the popular list has loaded; they are replaced when it
  // arrives.
  EXPECT_EQ(promotion()->getBottomNew(), (std::array<int32_t, 6>{1, 6, 10, 20, 30, 40}));
  // The report both starts the three list requests and filters their answers. The exit list
  // shrinks from 6 entries to 5 and the new list from 12 to 11, compared with the tests that
  // report nothing installed.
  MivoSDKManager::setAppList(
      "com.encore.promo.starsalon,com.encore.promo.pizzashop,com.encore.promo.nailstudio");
  ASSERT_TRUE(game.deliverHttpCompletions(3));
  EXPECT_EQ(promotion()->getListRequests(),
            (std::vector<std::string>{"http_xin_app", "http_huobao_app", "http_tuichu_app"}));
  std::vector<std::string> received = server.requests();
  // The three requests are out at the same time and may reach the server in a different order from
  // the one they were sent in, so they are sorted before comparing.
  std::sort(received.begin(), received.end());
  EXPECT_EQ(received,
            (std::vector<std::string>{"/port/api/appList?type=1", "/port/api/appList?type=2",
                                      "/port/api/appList?type=5"}));
  EXPECT_TRUE(promotion()->getTuiChuLoaded() && promotion()->getXinLoaded() &&
              promotion()->getHuoBaoLoaded());
  EXPECT_EQ(namesOf(promotion()->getTuiChuList()),
            (std::vector<std::string>{"Bubble Bakery", "Pony Parade", "Tiny Trains", "Ocean Pals",
                                      "Candy Castle"}));
  EXPECT_EQ(promotion()->getXinList().size(), 11u);
  EXPECT_EQ(promotion()->getHuoBaoList().size(), 19u);
  EXPECT_TRUE(promotion()->getSelfRecommend()) << "our own entry is in no list";
  expectSpreadBadges(19);
  EXPECT_GE(promotion()->getNewRowIndex(), 0);
  EXPECT_LT(promotion()->getNewRowIndex(), 6);
  ASSERT_NE(game.find("http_request_node"), nullptr);

  // Icons: exit list first, each list from its end, the next only once the last has arrived.
  std::vector<std::string> expected;
  for (const auto* list :
       {&promotion()->getTuiChuList(), &promotion()->getXinList(), &promotion()->getHuoBaoList()}) {
    // Walking each list backwards gives the fetching order. The image address starts with the base
    // URL, and cutting one character less than its length keeps the slash, so the rest has the
    // form of the server's request targets.
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
      expected.push_back(it->appImage.substr(server.baseUrl().size() - 1));
    }
  }
  // A round lets the manager send one request and then delivers its answer. Tags of arrived icons
  // stay in the request list, so its size is i + 1 in round i; a larger size would mean that two
  // were out together.
  for (size_t i = 0; i < expected.size(); ++i) {
    game.advance(0.1f);
    ASSERT_EQ(promotion()->getIconRequests().size(), i + 1) << "one icon outstanding at a time";
    ASSERT_TRUE(game.deliverHttpCompletions(1));
  }
  game.advance(0.1f);
  EXPECT_EQ(iconTargets(server), expected);
  for (const auto* list :
       {&promotion()->getTuiChuList(), &promotion()->getXinList(), &promotion()->getHuoBaoList()}) {
    for (const APP_TYPE& entry : *list) {
      ASSERT_TRUE(entry.iconImage) << entry.appName;
      EXPECT_EQ(entry.iconImage->getWidth(), 96);
    }
  }
  // Another report after everything has loaded must cost nothing: the total stays at three lists
  // plus one request for each icon.
  MivoSDKManager::setAppList("");
  game.advance(0.5f);
  EXPECT_EQ(server.requests().size(), 3 + expected.size()) << "nothing is fetched twice";
}

TEST(AppManagerFaultTest, AFailedListAnswerIsAskedForAgainAfterAPauseAndThenLoads) {
  const PromoServer::Fault faults[] = {
      PromoServer::Fault::Status500, PromoServer::Fault::GarbageBody,
      PromoServer::Fault::OversizedBody, PromoServer::Fault::CloseMidBody};
  // Each fault gets its own harness and server, so neither a loaded list nor a lengthened pause
  // carries over into the next round.
  for (PromoServer::Fault fault : faults) {
    SCOPED_TRACE(static_cast<int>(fault));
    GameHarness game;
    PromoServer server;
    ASSERT_TRUE(server.start());
    PromotionServerAddress::setBaseUrl(server.baseUrl());
    game.runEmptyScene();
    // Only the first request for the new list fails; the other two lists load normally and the
    // retry gets a proper answer.
    server.injectFault(fault, 1, "type=2");
    engine::LogCapture log;
    MivoSDKManager::setAppList("");
    ASSERT_TRUE(game.deliverHttpCompletions(3));
    EXPECT_FALSE(promotion()->getXinLoaded());
    EXPECT_EQ(log.count("http fail:"), 1);
    game.advance(0.45f);
    MivoSDKManager::setAppList("");
    // The failed list's tag was taken out of the request list, which leaves the two that loaded.
    // The second report at 0.45 s must not put it back before the pause is over.
    EXPECT_TRUE(promotion()->getListRequests().size() == 2) << "still pausing";
    game.advance(0.1f);
    ASSERT_TRUE(game.deliverHttpCompletions(1)) << "asked for again after half a second";
    EXPECT_TRUE(promotion()->getXinLoaded());
    EXPECT_EQ(promotion()->getXinList().size(), 12u);
    EXPECT_EQ(requestsContaining(server, "type=2"), 2);
    // The node for icon requests appears once the last missing list is there, so finding it shows
    // that the retry completed the set.
    EXPECT_NE(game.find("http_request_node"), nullptr);
  }
}

// Runs `seconds` of game time in frames, delivering every answer as soon as it is out: the
// server's round trips take no game time at all, the worst case for a retry storm.
void playAnsweringAtOnce(GameHarness& game, float seconds) {
  // Adding 0.5 rounds to the nearest frame count, since a product that falls just under a whole
  // number would otherwise lose a frame. At 60 frames a second, 30.5 s gives 1830 frames.
  for (int frame = 0; frame < int(seconds * 60 + 0.5f); ++frame) {
    game.advance(1.0f / 60);
    // Loaded lists and arrived icons keep their tags; the rest are in flight (the fixture's
    // names are unique within a list).
    size_t done = promotion()->getTuiChuLoaded() + promotion()->getXinLoaded() +
                  promotion()->getHuoBaoLoaded();
    for (const auto* list : {&promotion()->getTuiChuList(), &promotion()->getXinList(),
                             &promotion()->getHuoBaoList()}) {
      for (const APP_TYPE& entry : *list) done += entry.iconImage ? 1 : 0;
    }
    // With all three lists loaded, two icons arrived and one on its way, this is 3 + 3 - 5 = 1.
    // The values are unsigned, so anything counted as done without a tag would wrap round to a
    // huge number and make the delivery below wait for answers that don't exist.
    const size_t out =
        promotion()->getListRequests().size() + promotion()->getIconRequests().size() - done;
    if (out > 0) {
      ASSERT_TRUE(game.deliverHttpCompletions(out));
    }
  }
}

TEST_F(AppManagerServerTest, AListFailingForeverGetsAFewRequestsAMinuteWhileTheOthersLoad) {
  // A count of -1 keeps the fault in place until clearFaults, where a positive count is used up by
  // that many requests.
  server.injectFault(PromoServer::Fault::Status500, -1, "type=1");
  engine::LogCapture log;
  MivoSDKManager::setAppList("");
  ASSERT_TRUE(game.deliverHttpCompletions(3));
  MivoSDKManager::setAppList("com.a");  // a second report during the pause sends nothing
  playAnsweringAtOnce(game, 60);
  // Sent at 0, 0.5, 1.5, 3.5, 7.5, 15.5 and 31.5 s; the next would go at 61.5 s.
  EXPECT_EQ(requestsContaining(server, "type=1"), 7);
  EXPECT_EQ(log.count("http fail:"), 7);
  // The pauses double from 0.5 s to 16 s. The next doubling would be 32 s but is capped at 30 s,
  // and the seventh failure, at about 31.5 s, is the one that reaches the cap within this minute.
  EXPECT_EQ(log.count("asked for again in 30.0 s"), 1);
  EXPECT_EQ(requestsContaining(server, "type=2") + requestsContaining(server, "type=5"), 2);
  EXPECT_TRUE(promotion()->getXinLoaded() && promotion()->getHuoBaoLoaded());
  EXPECT_FALSE(promotion()->getTuiChuLoaded());
  // Two lists have loaded, yet no icon may be fetched while the third is missing, because the exit
  // list's icons go first.
  EXPECT_EQ(game.find("http_request_node"), nullptr);
  EXPECT_TRUE(iconTargets(server).empty());

  // Once the server answers again, the list loads at the next retry and the icons start.
  server.clearFaults();
  // The retry is due at 61.5 s and this run goes from 60 s to 91 s, so it includes that one
  // request and leaves time for the icons.
  playAnsweringAtOnce(game, 31);
  EXPECT_EQ(requestsContaining(server, "type=1"), 8);
  EXPECT_TRUE(promotion()->getTuiChuLoaded());
  EXPECT_FALSE(iconTargets(server).empty());
}

TEST_F(AppManagerServerTest, ABrokenIconPausesLongerEachTimeWithoutHoldingUpTheOthers) {
  MivoSDKManager::setAppList("");
  ASSERT_TRUE(game.deliverHttpCompletions(3));
  // The fault is set after the lists have arrived and hits the last entry of the exit list, which
  // is the first icon to be asked for. An icon that blocked the queue would thus hold up all the
  // others.
  server.injectFault(PromoServer::Fault::Status500, -1, "/icons/tuichu_06");
  engine::LogCapture log;
  playAnsweringAtOnce(game, 3);
  const auto& exitList = promotion()->getTuiChuList();
  ASSERT_EQ(exitList.size(), 6u);
  for (const auto* list : {&exitList, &promotion()->getXinList(), &promotion()->getHuoBaoList()}) {
    for (size_t i = 0; i < list->size(); ++i) {
      // Index 5 of the exit list is the broken icon itself, left out because it is expected to be
      // missing.
      if (list == &exitList && i == 5) continue;
      EXPECT_TRUE((*list)[i].iconImage) << (*list)[i].appName << " waited for the broken icon";
    }
  }
  playAnsweringAtOnce(game, 57);
  // Asked at about 0.02 s, then after pauses of about 0.5, 1, 2, 4, 8 and 16 s; 30 s is next.
  EXPECT_EQ(requestsContaining(server, "/icons/tuichu_06"), 7);
  EXPECT_EQ(log.count("http fail:"), 7);
  EXPECT_FALSE(exitList[5].iconImage);

  server.clearFaults();
  // The seventh failure came at about 31.5 s, so its 30 s pause ends near 61.5 s, well within this
  // run that starts at 60 s.
  playAnsweringAtOnce(game, 30.5f);
  ASSERT_TRUE(exitList[5].iconImage) << "the pause was at most 30 s";
  EXPECT_EQ(exitList[5].iconImage->getWidth(), 96);
}

// Every icon answers 500 while the more-games panel, and worse, something asking for every
// icon every frame, want them: the server still sees a few requests a minute. Once it answers
// again the icons arrive at the next try and the rest follow at once.
TEST_F(AppManagerServerTest,
       AFailingIconServerGetsAFewRequestsAMinuteWhateverAsksAndThenAllAtOnce) {
  MivoSDKManager::setAppList("");
  ASSERT_TRUE(game.deliverHttpCompletions(3));
  server.injectFault(PromoServer::Fault::Status500, -1, "/icons/");
  engine::Scene* scene = engine::Runtime::instance().getRunningScene();
  scene->addChild(AppView::create());
  auto* impatient = engine::Node::create();
  scene->addChild(impatient);
  // An interval of 0 runs the callback every frame. The indices go up to 19 although the exit list
  // has 6 entries and the new list 12, so some calls ask for entries that don't exist.
  impatient->schedule(
      [](float) {
        for (int i = 0; i < 20; ++i) {
          promotion()->addPngHttp(i);
          promotion()->addPngHttp2(i);
          promotion()->addPngHttp3(i);
        }
      },
      0, "ask for every icon");
  engine::LogCapture log;
  playAnsweringAtOnce(game, 60);
  // Sent at about 0, 0.5, 1.5, 3.5, 7.5, 15.5 and 31.5 s.
  EXPECT_EQ(iconTargets(server).size(), 7u);
  playAnsweringAtOnce(game, 60);
  // The two further requests fall at about 61.5 s and 91.5 s. The next would be due at 121.5 s,
  // just after this second minute ends.
  EXPECT_EQ(iconTargets(server).size(), 9u) << "two a minute at the longest pause";

  server.clearFaults();
  // This run covers 120 s to 151 s and so includes the retry at about 121.5 s. After that success
  // the remaining icons must follow without pauses of their own.
  playAnsweringAtOnce(game, 31);
  size_t icons = 0;
  for (const auto* list :
       {&promotion()->getTuiChuList(), &promotion()->getXinList(), &promotion()->getHuoBaoList()}) {
    for (const APP_TYPE& entry : *list) EXPECT_TRUE(entry.iconImage) << entry.appName;
    icons += list->size();
  }
  // The nine failed requests plus one for each entry: no icon is fetched twice after the server
  // recovers.
  EXPECT_EQ(iconTargets(server).size(), 9 + icons) << "each icon asked once more";
}

// List answers as a hostile server might send them, handed straight to the manager.
class AppManagerAnswerTest : public GameTest {
 protected:
  void SetUp() override {
    game.runEmptyScene();
    // One foreign package and our own are reported as installed. The cases use both, the first to
    // be filtered out and the second to decide whether we are recommended.
    MivoData::getInstance()->setAppList({"com.installed", ENCORE_PACKAGE_ID});
  }
};

TEST_F(AppManagerAnswerTest, HostileAnswersGiveOneLogLineAndASoundList) {
  const std::string own = std::string("market://details?id=") + ENCORE_PACKAGE_ID;
  // More entries than are kept, our own (not recommended) the last of them.
  std::vector<std::string> many;
  for (int i = 0; i < 5000; ++i)
    many.push_back(app("A" + std::to_string(i), "x?id=a" + std::to_string(i)));
  // Our entry comes after 5000 others, far behind the 64 that are kept. The case still expects
  // selfRecommend to be false, so the search for our own entry must go on past that limit.
  many.push_back(app("Us", own, R"(,"is_recommend":0)"));
  // Failed and loaded are separate outcomes. A body that is no JSON object is failed and will be
  // asked for again. One that parses but has no usable list of applications is neither failed nor
  // loaded, and its tag stays, so it is not requested again. A list that loses all its entries to
  // filtering still counts as loaded.
  struct Case {
    const char* name;
    std::string body;
    bool failed;  // counted as a failed request and asked for again
    std::vector<std::string> listed;
    bool loaded;
    const char* logNeedle;  // a line that appears exactly once (or nothing to look for)
    // Rows that leave this out expect the recommendation to stay on, which is its state when our
    // own entry is absent.
    bool selfRecommend = true;
  } cases[] = {
      {"broken JSON", R"({"data":{"apps":[)", true, {}, false, "is no JSON object"},
      {"an array at the top", "[1,2]", true, {}, false, "is no JSON object"},
      {"deep nesting", std::string(200000, '['), true, {}, false, "is no JSON object"},
      {"no data", "{}", false, {}, false, nullptr},
      {"no apps", R"({"data":{}})", false, {}, false, nullptr},
      {"apps of the wrong type", R"({"data":{"apps":{"x":1}}})", false, {}, false, "wrong type"},
      {"data of the wrong type", R"({"data":[1]})", false, {}, false, "wrong type"},
      {"entries without what they need",
       answer({"1", "null", R"({"app_name":"NoLink","app_image":"i"})", app("", "x?id=e"),
               R"({"app_name":5,"app_link":"x?id=n","app_image":"i"})", app("Good", "x?id=g")}),
       false,
       {"Good"},
       true,
       "5 entries not listed"},
      {"members of the wrong type",
       answer({app("Typed", "x?id=t", R"(,"app_id":"7","ac_image1":[],"is_recommend":"1")")}),
       false,
       {"Typed"},
       true,
       "wrong type or range"},
      {"the same link twice",
       answer({app("One", "x?id=d"), app("Two", "x?id=d")}),
       false,
       {"One"},
       true,
       nullptr},
      {"installed apps, also by a link without \"=\"",
       answer({app("Inst", "x?id=com.installed"), app("Whole", "com.installed"),
               app("Left", "com.installed.not")}),
       false,
       {"Left"},
       true,
       nullptr},
      {"our own entry",
       answer({app("Us", own, R"(,"is_recommend":0)"), app("B", "x?id=b")}),
       false,
       {"B"},
       true,
       "selfRecommend = 0",
       false},
      {"our own entry without an image or name",
       answer({R"({"app_link":")" + own + R"(","app_image":"","is_recommend":0})",
               app("B", "x?id=b")}),
       false,
       {"B"},
       true,
       "selfRecommend = 0",
       false},
      {"only installed entries, one without a name",
       answer({R"({"app_link":"x?id=com.installed","app_image":"i"})"}),
       false,
       {},
       true,
       "is installed"},
      {"a huge list", answer(many), false, {}, true, "only the first 64 applications", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset drops the manager and MivoData, including what SetUp prepared, so the scene and
    // the installed packages are set up again for each case.
    GameHarness::resetProcessState();
    game.runEmptyScene();
    MivoData::getInstance()->setAppList({"com.installed", ENCORE_PACKAGE_ID});
    // This puts the list's tag among the requests. Without it, the check that a failed answer
    // removes the tag would pass for nothing.
    promotion()->addXinAppHttp();
    engine::LogCapture log;
    promotion()->onResponse(true, "http_xin_app", c.body, "");
    const auto& list = promotion()->getXinList();
    // The table gives no names for this case. A last entry of A63 among 64 shows that the first
    // ones were kept, in their order.
    if (std::string(c.name) == "a huge list") {
      EXPECT_EQ(list.size(), 64u);
      EXPECT_EQ(list.back().appName, "A63");
    } else {
      EXPECT_EQ(namesOf(list), c.listed);
    }
    EXPECT_EQ(promotion()->getXinLoaded(), c.loaded);
    EXPECT_EQ(promotion()->getSelfRecommend(), c.selfRecommend);
    EXPECT_EQ(log.count("http fail:"), c.failed ? 1 : 0);
    EXPECT_EQ(promotion()->getListRequests(),
              c.failed ? std::vector<std::string>{} : std::vector<std::string>{"http_xin_app"})
        << "a failed answer is asked for again after a pause";
    if (c.logNeedle) {
      EXPECT_EQ(log.count(c.logNeedle), 1);
    }
  }
}

TEST_F(AppManagerAnswerTest, WrongTypedNumbersCountAsZeroAndWideOnesStillRecommend) {
  // The answer is handed over without a request before it, and the manager takes it by its tag
  // alone.
  promotion()->onResponse(
      true, "http_xin_app",
      answer({app("Str", "x?id=s", R"(,"app_id":"7","is_recommend":"1")"),
              app("Wide", "x?id=w", R"(,"app_id":1099511627776,"is_recommend":2)"),
              R"({"app_name":"Bare","app_link":"x?id=bare","app_image":"i"})"}),
      "");
  const auto& list = promotion()->getXinList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].appId, 0);
  // The text "1" is no number and counts as 0, so it does not recommend. In the next entry the
  // number 2 does, since any value other than 0 will do.
  EXPECT_FALSE(list[0].isRecommend);
  // 1099511627776 is 2 to the power of 40, too wide for a 32-bit id. It becomes 0 instead of being
  // cut down to its low bits, and the entry stays in the list.
  EXPECT_EQ(list[1].appId, 0);
  EXPECT_TRUE(list[1].isRecommend);
  EXPECT_EQ(list[2].appId, 0);
  EXPECT_EQ(list[2].acImage1, "");
  EXPECT_FALSE(list[2].isRecommend);
}

TEST_F(AppManagerAnswerTest, AListAlreadyLoadedIgnoresLaterAnswers) {
  promotion()->onResponse(true, "http_tuichu_app", answer({app("First", "x?id=1")}), "");
  // The second answer is well formed and has a different link, so it is ignored because the list
  // is loaded and not because of its content.
  promotion()->onResponse(true, "http_tuichu_app", answer({app("Later", "x?id=2")}), "");
  EXPECT_EQ(namesOf(promotion()->getTuiChuList()), std::vector<std::string>{"First"});
}

TEST_F(AppManagerAnswerTest, IconsAreSharedByEqualNamesLargeOnesScaledDownHugeOnesNotDecoded) {
  promotion()->onResponse(
      true, "http_xin_app",
      answer({app("Twin", "x?id=1"), app("Twin", "x?id=2"), app("Wide", "x?id=3"),
              app("Tall", "x?id=4"), app("Huge", "x?id=5")}),
      "");
  const auto& list = promotion()->getXinList();
  // The longer side is limited to 512 and the other follows in proportion: 1024 x 256 halves to
  // 512 x 128, and 600 x 2000 shrinks by 0.256 to 153.6, rounded to 154, x 512. An icon already
  // within the limit, such as 8 x 4, is not enlarged.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int width, height;
  } cases[] = {
      {"Twin", engine::Image(8, 4).encodePNG(), 8, 4},
      {"Wide", engine::Image(1024, 256).encodePNG(), 512, 128},
      {"Tall", engine::Image(600, 2000).encodePNG(), 154, 512},
      // Announces 4096 x 4096 in its header; refused before a pixel is decoded.
      {"Huge", engine::Image(4096, 4096).encodePNG(), 1, 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    // The tag joins the list's prefix and the application's name, so one answer serves each entry
    // of that name.
    promotion()->onIconResponse(true, std::string("xin_") + c.name, c.bytes.data(), c.bytes.size(),
                                "");
    // The two twins take up positions 0 and 1 but share one case, so the later cases sit one place
    // further on: case 1 is list[2], case 3 is list[4].
    const APP_TYPE& entry = list[i == 0 ? 0 : i + 1];
    ASSERT_TRUE(entry.iconImage);
    EXPECT_EQ(entry.iconImage->getWidth(), c.width);
    EXPECT_EQ(entry.iconImage->getHeight(), c.height);
    // The refused picture still leaves an image of 1 x 1 on the entry, so the entry has an icon
    // and the single log line tells what happened.
    EXPECT_EQ(log.count("has more pixels than"), std::string(c.name) == "Huge" ? 1 : 0);
  }
  // Both entries hold the same image object and not two decoded copies.
  EXPECT_EQ(list[0].iconImage, list[1].iconImage);
}

TEST_F(AppManagerAnswerTest, BadgePositionsAreDrawnFromThePopularListAndSpreadFromFifteenOn) {
  // The values are sorted before they are judged. From 10, 2, 7, 8, 30, 40 the neighbours 7 and 8
  // end up at positions 1 and 2, and the result is 2, the upper one. For two equal values, as in
  // 4, 4, it is the lower position, 0. When all neighbours are at least 2 apart the result is 666.
  struct Case {
    std::array<int32_t, 6> values;
    int32_t crowded;
  } cases[] = {
      {{1, 6, 10, 20, 30, 40}, 666}, {{40, 30, 20, 10, 6, 1}, 666}, {{0, 1, 5, 9, 12, 20}, 1},
      {{4, 4, 9, 12, 20, 30}, 0},    {{10, 2, 7, 8, 30, 40}, 2},    {{1, 3, 5, 7, 9, 10}, 5},
  };
  for (const Case& c : cases) {
    promotion()->setBottomNew(c.values);
    EXPECT_EQ(promotion()->getNotGoodIndex(), c.crowded);
    EXPECT_TRUE(
        std::is_sorted(promotion()->getBottomNew().begin(), promotion()->getBottomNew().end()));
  }
  // 14 and 15 lie on the two sides of the limit from which badges are spread out. 0 and 3 test
  // lists with fewer entries than there are badges.
  for (int size : {0, 3, 14, 15, 40}) {
    SCOPED_TRACE(size);
    // A loaded list ignores later answers, so without the reset the first size would stay in place
    // for all the others.
    GameHarness::resetProcessState();
    std::vector<std::string> apps;
    for (int i = 0; i < size; ++i)
      apps.push_back(app("P" + std::to_string(i), "x?id=p" + std::to_string(i)));
    promotion()->onResponse(true, "http_huobao_app", answer(apps), "");
    const auto& badges = promotion()->getBottomNew();
    if (size >= 15) {
      expectSpreadBadges(static_cast<size_t>(size));
      continue;
    }
    // Below 15 entries no spacing is promised. The first badge is checked against 6 and not the
    // list size, so with 3 entries it may lie past the end; the others must be valid positions
    // unless the list is empty.
    EXPECT_GE(badges[0], 0);
    EXPECT_LT(badges[0], 6);
    for (size_t i = 1; i < badges.size(); ++i) {
      EXPECT_GE(badges[i], 0);
      if (size > 0) {
        EXPECT_LT(badges[i], size);
      }
    }
  }
}

}  // namespace
