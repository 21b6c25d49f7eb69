// SPDX-License-Identifier: MIT
#include "engine/services/http_client.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/core/runtime.h"
#include "engine/render/image.h"
#include "host/promo_server.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// Stands in for the runtime's main-thread queue: the worker posts, the test thread runs.
class MainQueue {
 public:
  // The returned function keeps a plain pointer to this queue, so the queue must outlive each
  // client that was given it.
  HttpClient::Poster poster() {
    return [this](std::function<void()> work) {
      std::lock_guard lock(mutex_);
      work_.push_back(std::move(work));
      ready_.notify_all();
    };
  }
  // Waits for the next posted piece of work (a generous bound only guards against a hang).
  std::function<void()> next() {
    // The condition is tested before sleeping and after each wake-up, so work posted before this
    // call is found at once. After the time limit the result is an empty function, which callers
    // must test before running it.
    std::unique_lock lock(mutex_);
    if (!ready_.wait_for(lock, 60s, [this] { return !work_.empty(); })) return nullptr;
    auto work = std::move(work_.front());
    work_.pop_front();
    return work;
  }
  // The lock is needed here too, since a client's worker may be posting at the same moment.
  size_t pending() {
    std::lock_guard lock(mutex_);
    return work_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> work_;
};

std::string encoded(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%%%02X", c);
    out += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(buffer);
  }
  return out;
}

class HttpClientTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
  // server.
  void SetUp() override { ASSERT_TRUE(server.start()); }

  // Sends one GET through `client` and runs its completion here, on the "main" thread.
  HttpResponse fetch(HttpClient& client, const std::string& url, const std::string& tag = "t") {
    std::optional<HttpResponse> result;
    std::thread::id ranOn;
    // The completion only writes to locals of this function. It runs inside work() below, on this
    // same thread, so they need no lock.
    client.send({url, tag, [&](HttpClient& from, const HttpResponse& response) {
                   EXPECT_EQ(&from, &client);
                   ranOn = std::this_thread::get_id();
                   result = response;
                 }});
    auto work = queue.next();
    if (!work) {
      ADD_FAILURE() << "no completion for " << url;
      return {};
    }
    work();
    // ranOn starts out as the id of no thread, so this also fails when the posted work did not
    // call the completion.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    return result.value_or(HttpResponse{});
  }
  // Paths come without a leading slash, because baseUrl() is put in front of them as it stands.
  HttpResponse fetch(const std::string& path) { return fetch(client, server.baseUrl() + path); }

  // Members are destroyed in reverse order, so the client goes first, while the queue it posts to
  // and the server it talks to still exist. Keep the client last.
  PromoServer server;
  MainQueue queue;
  HttpClient client{queue.poster()};
};

TEST_F(HttpClientTest, FetchesThePolicyAndTheThreeListsWithTheirTags) {
  HttpResponse policy =
      fetch(client, server.baseUrl() + "port/api/protocal?p_type=1", "http_yinsizhengce");
  EXPECT_TRUE(policy.succeeded) << policy.errorText;
  EXPECT_EQ(policy.responseCode, 200);
  EXPECT_EQ(policy.tag, "http_yinsizhengce");
  EXPECT_EQ(policy.errorText, "");
  rapidjson::Document answer;
  answer.Parse(policy.bodyText().c_str());
  // rapidjson's operator[] expects the member to be there, so each level is checked before it is
  // entered; && stops at the first check that fails.
  ASSERT_TRUE(answer.IsObject() && answer.HasMember("data") && answer["data"].IsObject());
  const auto& data = answer["data"];
  ASSERT_TRUE(data.HasMember("p_content") && data["p_content"].IsString());
  std::string content = data["p_content"].GetString();
  // Searching backwards from position 0 can only match at the very start, which makes this a
  // "starts with" test.
  EXPECT_EQ(content.rfind("<p>", 0), 0u);
  size_t paragraphs = 0;
  // Going on from at + 1 moves past the tag just found; searching from the same position would
  // find it again without end.
  for (size_t at = content.find("</p>"); at != std::string::npos; at = content.find("</p>", at + 1))
    ++paragraphs;
  EXPECT_GE(paragraphs, 3u);
  EXPECT_NE(content.find("<br/>"), std::string::npos);

  // Each list type has a fixed number of applications, so a lost or doubled entry shows up.
  struct Case {
    const char* type;
    size_t apps;
  } cases[] = {{"1", 6}, {"2", 12}, {"5", 20}};
  for (const auto& c : cases) {
    HttpResponse list = fetch(std::string("port/api/appList?type=") + c.type);
    ASSERT_TRUE(list.succeeded) << list.errorText;
    rapidjson::Document body;
    body.Parse(list.bodyText().c_str());
    ASSERT_TRUE(body.IsObject() && body.HasMember("data") && body["data"].IsObject()) << c.type;
    ASSERT_TRUE(body["data"].HasMember("apps") && body["data"]["apps"].IsArray()) << c.type;
    const auto& apps = body["data"]["apps"];
    EXPECT_EQ(apps.Size(), c.apps) << "type " << c.type;
    for (const auto& app : apps.GetArray()) {
      ASSERT_TRUE(app.IsObject());
      // The numbers must be JSON integers; a quoted "1" would fail here.
      for (const char* number : {"app_id", "is_recommend"}) {
        EXPECT_TRUE(app.HasMember(number) && app[number].IsInt()) << c.type << " " << number;
      }
      for (const char* text : {"app_name", "app_link", "app_image", "ac_image1", "ac_image2"}) {
        EXPECT_TRUE(app.HasMember(text) && app[text].IsString()) << c.type << " " << text;
      }
      // The checks above do not stop the test, so an entry without a usable link is skipped before
      // GetString() is called on it.
      if (!app.HasMember("app_image") || !app["app_image"].IsString()) continue;
      std::string image = app["app_image"].GetString();
      // The link must carry the address this server runs under, or the icon request further down
      // could not reach it.
      EXPECT_EQ(image.rfind(server.baseUrl() + "icons/", 0), 0u) << image;
    }
    // The list's icons are served and decode as pictures.
    if (apps.Size() == 0 || !apps[0].HasMember("app_image") || !apps[0]["app_image"].IsString())
      continue;
    // The link is used exactly as the list gives it, through the fetch() that takes a full URL.
    HttpResponse icon = fetch(client, apps[0]["app_image"].GetString());
    ASSERT_TRUE(icon.succeeded) << icon.errorText;
    RefPtr<Image> picture = makeRef<Image>();
    EXPECT_TRUE(picture->initWithBytes(icon.body.data(), icon.body.size()));
    EXPECT_GT(picture->getWidth(), 0);
  }
  // A type without a list is answered with 404 rather than an empty list.
  EXPECT_EQ(fetch("port/api/appList?type=3").responseCode, 404);
}

TEST_F(HttpClientTest, ServerCanTakeAGivenPortAndReportsOneInUse) {
  PromoServer second;
  // The capture has to exist before the second server tries to start, or the log line would be
  // missed.
  engine::LogCapture log;
  // The fixture's server holds this port, so binding to it a second time must fail.
  EXPECT_FALSE(second.start(server.port()));
  EXPECT_EQ(log.count("cannot bind"), 1);
}

TEST_F(HttpClientTest, IconsArePngImagesDistinctPerName) {
  HttpResponse a = fetch("icons/xin_01.png");
  HttpResponse b = fetch("icons/xin_02.png");
  ASSERT_TRUE(a.succeeded && b.succeeded);
  // These are the eight bytes a PNG file starts with. None of them is zero, so the literal is
  // taken whole without giving a length.
  const std::string signature = "\x89PNG\r\n\x1a\n";
  EXPECT_EQ(a.bodyText().substr(0, 8), signature);
  EXPECT_NE(a.body, b.body);
  // Asking again for the same name gives the same bytes, so the difference checked above comes
  // from the name and not from chance.
  EXPECT_EQ(fetch("icons/xin_01.png").body, a.body);
}

// The desktop game's icons are the drawn pictures of the content tree, one for every listed
// application; a name without a picture still gets a round one.
TEST_F(HttpClientTest, IconsComeFromTheIconFolderWithARoundDiscForOtherNames) {
  const std::string folder = std::string(ENCORE_CONTENT_DIR) + "/promo/icons";
  server.setIconFolder(folder);
  for (const char* type : {"1", "2", "5"}) {
    rapidjson::Document body;
    body.Parse(fetch(std::string("port/api/appList?type=") + type).bodyText().c_str());
    ASSERT_TRUE(body.IsObject() && body.HasMember("data")) << type;
    for (const auto& app : body["data"]["apps"].GetArray()) {
      const std::string image = app["app_image"].GetString();
      // The part from the last slash on keeps that slash, so ".../icons/a.png" yields "/a.png",
      // ready to be joined to the folder.
      const std::string file = folder + image.substr(image.rfind('/'));
      std::ifstream in(file, std::ios::binary);
      ASSERT_TRUE(in) << "no picture " << file;
      // The extra parentheses around the first iterator keep this from being read as a function
      // declaration.
      const std::string drawn((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      // The base URL is cut off because this fetch() puts it in front again.
      EXPECT_EQ(fetch(image.substr(server.baseUrl().size())).bodyText(), drawn) << image;
    }
  }
  const HttpResponse other = fetch("icons/not_listed.png");
  engine::Image disc;
  ASSERT_TRUE(disc.initWithBytes(other.body.data(), other.body.size()));
  EXPECT_EQ(disc.getPixel(0, 0).a, 0) << "corners stay clear";
  EXPECT_EQ(disc.getPixel(disc.getWidth() - 1, disc.getHeight() - 1).a, 0);
  // A point in the middle of the width and a quarter of the way down lies inside the disc and must
  // be fully opaque.
  EXPECT_EQ(disc.getPixel(disc.getWidth() / 2, disc.getHeight() / 4).a, 255);
}

TEST_F(HttpClientTest, ServerErrorsFailWithTheirCodeUntilTheFaultsAreUsedUp) {
  // The fault is meant for two requests whose address contains "appList". The policy request below
  // does not match and must not use one of them up.
  server.injectFault(PromoServer::Fault::Status500, 2, "appList");
  EXPECT_TRUE(fetch("port/api/protocal?p_type=1").succeeded);  // not a matching request
  for (int i = 0; i < 2; ++i) {
    HttpResponse failed = fetch("port/api/appList?type=2");
    EXPECT_FALSE(failed.succeeded);
    EXPECT_EQ(failed.responseCode, 500);
    EXPECT_EQ(failed.errorText, "HTTP status 500");
  }
  EXPECT_TRUE(fetch("port/api/appList?type=2").succeeded);

  // A negative count fails every matching request until the faults are cleared.
  server.injectFault(PromoServer::Fault::Status500, -1);
  // No filter was given this time, so icon requests fail as well.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(fetch("icons/xin_01.png").responseCode, 500);
  server.clearFaults();
  EXPECT_TRUE(fetch("icons/xin_01.png").succeeded);
}

TEST_F(HttpClientTest, BrokenBodiesFailOrArriveAsSent) {
  server.injectFault(PromoServer::Fault::CloseMidBody, 1);
  // The connection ends before the whole body has come, so the request fails although an answer
  // had begun. The error text must not be empty, as it is all that tells the caller why.
  HttpResponse cut = fetch("port/api/appList?type=5");
  EXPECT_FALSE(cut.succeeded);
  EXPECT_NE(cut.errorText, "");

  // The client does not judge content: garbage with 200 is a success the caller must parse.
  server.injectFault(PromoServer::Fault::GarbageBody, 1);
  HttpResponse garbage = fetch("port/api/appList?type=5");
  EXPECT_TRUE(garbage.succeeded);
  // The escape ends before the g, which is no hexadecimal digit, so the expected text is one byte
  // and seven letters: eight in all.
  EXPECT_EQ(garbage.bodyText().substr(0, 8), "\x89garbage");
}

TEST_F(HttpClientTest, BodiesOverTheLimitFail) {
  server.injectFault(PromoServer::Fault::OversizedBody, 1);  // 9 MiB, no length announced
  // As no length is announced, the size can only be noticed while the body arrives. The limit in
  // the message is 8 * 1024 * 1024 = 8388608 bytes, and 9 MiB goes past it.
  HttpResponse huge = fetch("port/api/appList?type=1");
  EXPECT_FALSE(huge.succeeded);
  EXPECT_EQ(huge.errorText, "response body is larger than the limit of 8388608 bytes");
  // What had arrived before the limit is dropped, so a caller cannot mistake a part for the whole.
  EXPECT_TRUE(huge.body.empty());

  HttpClient::Options small;
  // The bound lies between the two answers: the policy fits into 2000 bytes, the list of twenty
  // applications does not.
  small.maxBodyBytes = 2000;
  HttpClient limited(queue.poster(), small);
  EXPECT_TRUE(fetch(limited, server.baseUrl() + "port/api/protocal?p_type=1").succeeded);
  HttpResponse list = fetch(limited, server.baseUrl() + "port/api/appList?type=5");
  EXPECT_FALSE(list.succeeded);
  EXPECT_NE(list.errorText.find("limit of 2000 bytes"), std::string::npos);
}

TEST_F(HttpClientTest, SlowServersTimeOut) {
  HttpClient::Options quick;
  // The limit is far below the server's delay of 10 s, so the timeout comes first even on a slow
  // machine.
  quick.totalTimeout = 300ms;
  HttpClient impatient(queue.poster(), quick);
  server.setDelay(10s);  // stop() cuts the delay short when the test ends
  HttpResponse late = fetch(impatient, server.baseUrl() + "port/api/appList?type=1");
  EXPECT_FALSE(late.succeeded);
  EXPECT_NE(late.errorText.find("timed out"), std::string::npos) << late.errorText;
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreFollowed) {
  std::string redirectTo = server.baseUrl() + "redirect?to=";
  // A redirect to http goes through, so the refusals below are due to the scheme and not to
  // redirects as such.
  EXPECT_TRUE(
      fetch(client, redirectTo + encoded(server.baseUrl() + "port/api/appList?type=1")).succeeded);
  // A redirect to ftp would be followed by curl's defaults; ours refuse it like file://.
  struct Case {
    std::string url;
    const char* error;
  } refused[] = {
      {"file:///etc/hostname", "Protocol \"file\""},
      {redirectTo + encoded("file:///etc/hostname"), "Protocol \"file\""},
      {redirectTo + encoded("ftp://127.0.0.1:1/"), "Protocol \"ftp\""},
      {"ftp://127.0.0.1/", "Protocol \"ftp\""},
      {"", "URL"},
  };
  for (const auto& c : refused) {
    HttpResponse response = fetch(client, c.url);
    EXPECT_FALSE(response.succeeded) << c.url;
    // Only a part of the message is compared: enough to show that the scheme, or the missing URL,
    // was the reason.
    EXPECT_NE(response.errorText.find(c.error), std::string::npos)
        << c.url << ": " << response.errorText;
    EXPECT_TRUE(response.body.empty()) << c.url;
  }
  HttpResponse refusedConnection = fetch(client, "http://127.0.0.1:1/");  // nothing listens
  EXPECT_FALSE(refusedConnection.succeeded);
  // No HTTP answer came at all, so there is no status to report and the code stays 0.
  EXPECT_EQ(refusedConnection.responseCode, 0);
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsPendingAndPostedCompletions) {
  // The flag lives outside both blocks, so a completion that wrongly ran after its client had gone
  // would still have a valid place to write to.
  bool called = false;
  auto record = [&called](HttpClient&, const HttpResponse&) { called = true; };
  {
    // A finished request whose completion is posted but has not run yet.
    HttpClient finished(queue.poster());
    finished.send({server.baseUrl() + "port/api/protocal?p_type=1", "posted", record});
    auto work = queue.next();
    ASSERT_TRUE(work);
    // Taking the work out proves that the request has finished; putting it back leaves it waiting
    // in the queue while its client is destroyed.
    queue.poster()(std::move(work));
  }
  {
    // A request in flight, its answer held back by the server, when the client goes; and one
    // sent just before, which the worker may not have started yet.
    server.setDelay(30s);
    HttpClient waiting(queue.poster());
    waiting.send({server.baseUrl() + "port/api/appList?type=1", "pending", record});
    auto giveUp = std::chrono::steady_clock::now() + 60s;
    // The first block's request is already in the server's record, so a count of two means that
    // the second client's request has arrived and is being held.
    while (server.requests().size() < 2 && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::yield();
    }
    ASSERT_EQ(server.requests().size(), 2u);
    waiting.send({server.baseUrl() + "port/api/appList?type=2", "queued", record});
  }
  // The one piece of work left is the first client's. Running it after that client has gone must
  // do nothing.
  auto work = queue.next();
  ASSERT_TRUE(work);
  work();
  EXPECT_FALSE(called);
  // The second client's two requests, one in flight and one queued, have posted nothing.
  EXPECT_EQ(queue.pending(), 0u);
}

TEST_F(HttpClientTest, WaitingUntilIdleHandsOverEveryAnswerSentSoFar) {
  // A slow answer still arrives before the wait returns; an answer held back longer than the
  // wait's limit makes it return false.
  server.setDelay(200ms);
  int completed = 0;
  auto count = [&completed](HttpClient&, const HttpResponse&) { ++completed; };
  for (const char* type : {"1", "2", "5"})
    client.send({server.baseUrl() + "port/api/appList?type=" + type, type, count});
  EXPECT_TRUE(client.waitUntilIdle(60s));
  // An idle client has posted its completions but not run them: all three wait here until the loop
  // below runs them on this thread.
  EXPECT_EQ(queue.pending(), 3u);
  while (queue.pending() > 0) queue.next()();
  EXPECT_EQ(completed, 3);
  // With nothing outstanding even a wait of no length succeeds.
  EXPECT_TRUE(client.waitUntilIdle(0ms));

  server.setDelay(30s);
  client.send({server.baseUrl() + "port/api/appList?type=1", "held", count});
  EXPECT_FALSE(client.waitUntilIdle(50ms));
  server.stop();  // answers the held request at once
  EXPECT_TRUE(client.waitUntilIdle(60s));
}

TEST_F(HttpClientTest, TheSharedClientCompletesInTheRuntimesStep) {
  // The shared client outlives single tests, so the runtime is reset to start without work left by
  // an earlier one.
  Runtime::instance().reset();
  std::optional<HttpResponse> result;
  HttpClient::instance().send(
      {server.baseUrl() + "port/api/appList?type=2", "http_xin_app",
       [&](HttpClient&, const HttpResponse& response) { result = response; }});
  // Frames until the completion has run; the bound only guards against a hang.
  auto giveUp = std::chrono::steady_clock::now() + 60s;
  while (!result && std::chrono::steady_clock::now() < giveUp) {
    // The shared client's completions come through the runtime, so nothing arrives here unless the
    // loop keeps stepping it.
    Runtime::instance().step(0);
    std::this_thread::yield();
  }
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->succeeded);
  EXPECT_EQ(result->tag, "http_xin_app");
}

}  // namespace
}  // namespace engine
