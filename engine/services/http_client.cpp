// SPDX-License-Identifier: MIT
#include "engine/services/http_client.h"

#include <curl/curl.h>

#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "engine/base/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

// Runs HTTP GET requests on one worker thread through curl's multi interface and hands each
// outcome to a poster, which is to run the completion elsewhere. A request goes from the caller's
// thread into a locked list, becomes a running transfer on the worker, and is turned into a
// response when curl reports it done. The transfers live in a list because curl keeps raw pointers
// to them, which must stay valid until the handle is cleaned up. A count of undelivered requests,
// under the same mutex, lets a caller wait for quiet.
struct Transfer {
  HttpRequest request;
  std::vector<uint8_t> body;
  size_t maxBodyBytes = 0;
  bool bodyTooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  CURL* easy = nullptr;
};

size_t collectBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  size_t bytes = size * count;
  // The body is never larger than the limit, so the subtraction cannot wrap as a sum might. With a
  // limit of 100 and 90 held, a block of 20 exceeds the 10 left and is refused whole.
  if (bytes > transfer->maxBodyBytes - transfer->body.size()) {
    transfer->bodyTooLarge = true;
    return 0;  // makes curl stop the transfer
  }
  transfer->body.insert(transfer->body.end(), data, data + bytes);
  return bytes;
}

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// False means that the address or the protocol restriction was not accepted, and the transfer must
// then not start. The results of the later options are not looked at.
bool configure(Transfer& transfer, const HttpClient::Options& options) {
  CURL* easy = transfer.easy;
  bool ok = curl_easy_setopt(easy, CURLOPT_URL, transfer.request.url.c_str()) == CURLE_OK;
  // Never file://, ftp:// or the like, not even when a server redirects there.
#if LIBCURL_VERSION_NUM >= 0x075500
  ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
#else
  ok =
      ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS) ==
                 CURLE_OK;
#endif
  if (!ok) return false;
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps curl from using signals for its timeouts, which would not suit a process with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(options.connectTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
  // This acts on a size the server announces; collectBody enforces the same limit on the bytes
  // that arrive, for answers that announce none.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Encore");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
  return true;
}

// Must run before the easy handle is cleaned up, as the status code is read from it. Size comes
// first because a refused block makes curl report a mere write error. Then come transport errors,
// then the status: 204 succeeds, 304 does not. The body is moved out of the transfer.
HttpResponse finish(Transfer& transfer, CURLcode result) {
  HttpResponse response;
  response.tag = transfer.request.tag;
  if (transfer.easy)
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.responseCode);
  bool tooLarge = transfer.bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED;
  if (tooLarge) {
    response.errorText = "response body is larger than the limit of " +
                         std::to_string(transfer.maxBodyBytes) + " bytes";
  } else if (result != CURLE_OK) {
    response.errorText =
        transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(result);
  } else if (response.responseCode < 200 || response.responseCode > 299) {
    response.errorText = "HTTP status " + std::to_string(response.responseCode);
  } else {
    response.succeeded = true;
  }
  // A failed answer's body (an error page) is handed on too, except a cut-off oversized one.
  if (!tooLarge) response.body = std::move(transfer.body);
  return response;
}

}  // namespace

// Held by shared pointer so that posted completions can keep a weak reference and find out whether
// the client still exists.
struct HttpClient::Worker {
  HttpClient* client = nullptr;
  Options options;
  std::mutex mutex;
  Poster poster;                    // guarded by mutex
  std::list<HttpRequest> incoming;  // guarded by mutex
  bool stopping = false;            // guarded by mutex
  size_t inFlight = 0;              // guarded by mutex: sent, completion not yet posted
  std::condition_variable idle;
  CURLM* multi = nullptr;
  std::list<Transfer> running;  // worker thread only
  std::thread thread;
  // Weak, because a shared pointer to itself would keep the worker from ever being freed.
  std::weak_ptr<Worker> self;

  void run();
  void start(HttpRequest request);
  void deliver(HttpRequest& request, HttpResponse response);
};

void HttpClient::Worker::deliver(HttpRequest& request, HttpResponse response) {
  Poster post;
  {
    std::lock_guard lock(mutex);
    // Copied so that the poster runs without the lock; one that ran the work at once could
    // otherwise deadlock when a completion sends another request.
    post = poster;
  }
  if (!post) {
    log("http: no main-thread poster; dropped the completion of %s", request.url.c_str());
  } else {
    // The client may be gone by the time the main thread runs this; then nothing is called.
    post([weak = self, completion = std::move(request.completion), response = std::move(response)] {
      auto alive = weak.lock();
      if (alive && completion) completion(*alive->client, response);
    });
  }
  {
    std::lock_guard lock(mutex);
    // Counted down after posting, so an idle client has handed over its completions, though they
    // may not have run yet.
    --inFlight;
  }
  idle.notify_all();
}

void HttpClient::Worker::start(HttpRequest request) {
  Transfer& transfer = running.emplace_back();
  transfer.request = std::move(request);
  transfer.maxBodyBytes = options.maxBodyBytes;
  transfer.easy = curl_easy_init();
  if (!transfer.easy || !configure(transfer, options) ||
      curl_multi_add_handle(multi, transfer.easy) != CURLM_OK) {
    // The handle did not join the multi handle, so it needs cleaning up but no removal. The
    // failure is delivered like any other outcome, and the entry dropped is the one appended
    // above, since only this thread changes the list.
    HttpResponse response = finish(transfer, CURLE_FAILED_INIT);
    if (transfer.easy) curl_easy_cleanup(transfer.easy);
    deliver(transfer.request, std::move(response));
    running.pop_back();
  }
}

void HttpClient::Worker::run() {
  for (;;) {
    std::list<HttpRequest> fresh;
    {
      std::lock_guard lock(mutex);
      if (stopping) break;
      // Takes the whole batch under the lock and starts it after release, because start() may call
      // deliver(), which locks the same mutex.
      fresh.swap(incoming);
    }
    for (auto& request : fresh) start(std::move(request));

    int active = 0;
    curl_multi_perform(multi, &active);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      // Copied now because the message is no longer valid once its handle is removed from the
      // multi handle.
      CURLcode result = message->data.result;
      Transfer* transfer = nullptr;
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
      HttpResponse response = finish(*transfer, result);
      curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
      deliver(transfer->request, std::move(response));
      // Last, since deliver() still uses the transfer's request. Entries are matched by address,
      // so two requests for the same URL are not confused.
      running.remove_if([transfer](const Transfer& t) { return &t == transfer; });
    }
    // Sleeps until a socket is ready, curl's own timers are due, or send()/stop wakes us.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  // Transfers cut off by the stop get no completion; their handles must leave the multi handle
  // before the destructor frees it.
  for (auto& transfer : running) {
    curl_multi_remove_handle(multi, transfer.easy);
    curl_easy_cleanup(transfer.easy);
  }
  running.clear();
}

HttpClient& HttpClient::instance() {
  // The runtime is made first so it is destroyed after the client, whose worker may still be
  // posting to it while the process exits.
  static Runtime& runtime = Runtime::instance();
  static HttpClient shared([](std::function<void()> work) { runtime.post(std::move(work)); });
  return shared;
}

HttpClient::HttpClient(Poster poster, Options options)
    : options_(options), worker_(std::make_shared<Worker>()) {
  initCurlOnce();
  worker_->client = this;
  worker_->options = options;
  worker_->poster = std::move(poster);
  worker_->self = worker_;
  worker_->multi = curl_multi_init();
  // Started last, since the thread uses the fields set above. A raw pointer is enough because the
  // destructor joins the thread before the worker is released.
  worker_->thread = std::thread([worker = worker_.get()] { worker->run(); });
}

HttpClient::~HttpClient() {
  {
    std::lock_guard lock(worker_->mutex);
    worker_->stopping = true;
    worker_->incoming.clear();
  }
  // Without this the worker could sleep up to a second more in its poll before seeing the stop.
  // The join must precede the cleanup, as the thread uses the multi handle until it ends.
  curl_multi_wakeup(worker_->multi);
  worker_->thread.join();
  curl_multi_cleanup(worker_->multi);
}

void HttpClient::send(HttpRequest request) {
  if (standIn_) {
    HttpResponse response = standIn_(request);
    response.tag = request.tag;
    {
      std::lock_guard lock(worker_->mutex);
      ++worker_->inFlight;  // deliver() counts it done
    }
    worker_->deliver(request, std::move(response));
    return;
  }
  {
    std::lock_guard lock(worker_->mutex);
    if (worker_->stopping) return;
    worker_->incoming.push_back(std::move(request));
    ++worker_->inFlight;
  }
  // A wakeup sent while the worker is not polling makes its next poll return at once, so a request
  // queued in between is not left waiting.
  curl_multi_wakeup(worker_->multi);
}

bool HttpClient::waitUntilIdle(std::chrono::milliseconds limit) {
  std::unique_lock lock(worker_->mutex);
  // False when the limit passes with requests still undelivered.
  return worker_->idle.wait_for(lock, limit, [this] { return worker_->inFlight == 0; });
}

void HttpClient::setStandIn(StandIn standIn) {
  standIn_ = std::move(standIn);
}

void HttpClient::setPoster(Poster poster) {
  std::lock_guard lock(worker_->mutex);
  // Applies to requests already in flight too, as the poster is looked up at delivery. An empty
  // one makes their completions be logged and dropped.
  worker_->poster = std::move(poster);
}

}  // namespace engine
