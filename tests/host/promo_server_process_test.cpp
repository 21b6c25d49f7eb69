// SPDX-License-Identifier: MIT
#include "host/promo_server_process.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kPatience{10'000};

// The body of a plain HTTP GET of `path` at 127.0.0.1:`port`, headers included.
std::string get(int port, const std::string& path) {
  int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    if (::write(socket, request.data(), request.size()) == ssize_t(request.size())) {
      char buffer[4096];
      for (ssize_t got; (got = ::read(socket, buffer, sizeof buffer)) > 0;)
        answer.append(buffer, size_t(got));
    }
  }
  ::close(socket);
  return answer;
}

int portOf(const std::string& baseUrl) {
  const size_t colon = baseUrl.rfind(':');
  return colon == std::string::npos ? -1 : std::stoi(baseUrl.substr(colon + 1));
}

TEST(PromoServerProcess, ServesTheFixturesUntilItIsEnded) {
  std::string error;
  auto server = PromoServerProcess::spawn(ENCORE_PROMO_SERVER_PROGRAM, {}, &error);
  ASSERT_TRUE(server) << error;
  const std::string url = server->waitForBaseUrl(kPatience, &error);
  ASSERT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << error;
  EXPECT_EQ(server->waitForBaseUrl(kPatience), url);  // asked again: the same answer

  const int port = portOf(url);
  const std::string list = get(port, "/port/api/appList?type=2");
  EXPECT_EQ(list.rfind("HTTP/1.1 200", 0), 0u);
  EXPECT_NE(list.find(url + "icons/xin_01.png"), std::string::npos) << list;

  server.reset();  // ends the child and waits for it: nothing listens any more
  EXPECT_EQ(get(port, "/port/api/appList?type=2"), "");
}

TEST(PromoServerProcess, AFaultReachesTheServer) {
  auto server = PromoServerProcess::spawn(ENCORE_PROMO_SERVER_PROGRAM, {"--fault", "500"});
  ASSERT_TRUE(server);
  const std::string url = server->waitForBaseUrl(kPatience);
  EXPECT_EQ(get(portOf(url), "/port/api/appList?type=2").rfind("HTTP/1.1 500", 0), 0u);
}

TEST(PromoServerProcess, AProgramThatEndsOrIsMissingGivesNoAddress) {
  std::string error;
  // Ends at once without a word: the wait ends with it, not at the timeout.
  auto silent = PromoServerProcess::spawn("/bin/true", {}, &error);
  ASSERT_TRUE(silent) << error;
  EXPECT_EQ(silent->waitForBaseUrl(kPatience, &error), "");
  EXPECT_EQ(error, "it ended");
  // A bad argument: the server says why on its error output and ends.
  auto refused = PromoServerProcess::spawn(ENCORE_PROMO_SERVER_PROGRAM, {"--fault", "nonsense"});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->waitForBaseUrl(kPatience), "");

  EXPECT_FALSE(PromoServerProcess::spawn("/no/such/program", {}, &error));
  EXPECT_NE(error.find("/no/such/program"), std::string::npos);
}

}  // namespace
