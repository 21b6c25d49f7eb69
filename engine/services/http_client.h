// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class HttpClient;

// What a finished request delivers to its completion.
struct HttpResponse {
  // The transfer completed and the server answered with a 2xx status.
  bool succeeded = false;
  // The HTTP status; 0 when no answer arrived.
  long responseCode = 0;
  std::vector<uint8_t> body;
  // Why the request failed; empty on success.
  std::string errorText;
  // The request's tag.
  std::string tag;

  std::string bodyText() const { return std::string(body.begin(), body.end()); }
};

struct HttpRequest {
  std::string url;
  std::string tag;
  // Called on the main thread with the client that ran the request.
  std::function<void(HttpClient& client, const HttpResponse& response)> completion;
};

// Runs GET requests with libcurl on a worker thread of its own (several transfers at once) and
// hands each result to a poster, which runs the completion on the main thread. Only http and
// https are allowed, also across redirects; TLS peers are verified; an answer body larger than
// the limit fails the request. Destroying the client cancels what is still pending: those
// completions never run, nor do completions posted but not yet run.
class HttpClient {
 public:
  // Runs a piece of work on the main thread, later (thread-safe).
  using Poster = std::function<void(std::function<void()>)>;

  struct Options {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{30'000};
    size_t maxBodyBytes = 8u << 20;
  };

  // The client the game uses; its completions go to the runtime's main-thread queue unless the
  // host sets another poster.
  static HttpClient& instance();

  explicit HttpClient(Poster poster, Options options);
  explicit HttpClient(Poster poster) : HttpClient(std::move(poster), Options{}) {}
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a GET; its completion is always called once (unless the client is destroyed first).
  void send(HttpRequest request);
  // Where completions go from now on.
  void setPoster(Poster poster);
  // Blocks until the completion of every request sent so far has been handed to the poster, or
  // until `limit` has passed; true when nothing is in flight. A host stepping a fixed clock calls
  // this before each frame, so answers arrive at the same frame in every run.
  bool waitUntilIdle(std::chrono::milliseconds limit);
  // Answers requests in place of the network (fuzzing, tests): while set, send() makes no
  // transfer but calls `standIn` on the calling thread and posts its answer (with the
  // request's tag) as the completion. Null goes back to the network.
  using StandIn = std::function<HttpResponse(const HttpRequest& request)>;
  void setStandIn(StandIn standIn);
  const Options& options() const { return options_; }

 private:
  struct Worker;
  Options options_;
  StandIn standIn_;
  std::shared_ptr<Worker> worker_;
};

}  // namespace engine
