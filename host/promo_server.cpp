// SPDX-License-Identifier: MIT
#include "host/promo_server.h"

#include <httplib.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/base/log.h"

namespace {

// 9 x 1,048,576 = 9,437,184 bytes.
constexpr size_t kOversizedBytes = 9u << 20;
constexpr size_t kWorkers = 4;
constexpr int kIconSize = 96;
constexpr char kGarbage[] = "\x89garbage{[\"\0\xff not json";

// A file that cannot be opened and an empty one both give an empty string, and the callers treat
// both as missing.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search goes on after the inserted text, so a replacement that contains `from` is not
  // replaced again. `from` must not be empty, since an empty string is found at every position.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

uint32_t hashName(const std::string& name) {
  uint32_t hash = 2166136261u;
  // The multiplication wraps, which is well defined for unsigned numbers. Reading the bytes as
  // unsigned char keeps those above 127 from being sign-extended, so a name gets the same colour
  // on every platform.
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  return hash;
}

// libpng hands over the encoded file piece by piece. The io pointer is the string that drawIcon
// registered with png_set_write_fn.
void appendToString(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// A disc in a colour taken from the name, with a white disc in the middle: distinct enough to
// tell the icons apart on screen and in screenshots, and round like the bubbles it fills.
std::string drawIcon(const std::string& name) {
  uint32_t hash = hashName(name);
  // Each channel takes seven bits of the hash and lies between 80 and 207, so it fits a byte and
  // stands out from the white disc.
  const uint8_t red = 80 + (hash & 0x7F), green = 80 + ((hash >> 8) & 0x7F),
                blue = 80 + ((hash >> 16) & 0x7F);
  std::vector<uint8_t> pixels(kIconSize * kIconSize * 4);
  const float half = kIconSize / 2.0f, disc = kIconSize * 0.22f;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      // Measured from the pixel's centre to the middle of the icon. The corner pixel is at (-47.5,
      // -47.5), whose squared distance of 4512.5 exceeds 48 x 48 = 2304, so it is transparent.
      float cx = x + 0.5f - half, cy = y + 0.5f - half;
      bool inside = cx * cx + cy * cy <= half * half;
      bool inDisc = cx * cx + cy * cy <= disc * disc;
      uint8_t* p = &pixels[static_cast<size_t>((y * kIconSize + x) * 4)];
      p[0] = inDisc ? 255 : red;
      p[1] = inDisc ? 255 : green;
      p[2] = inDisc ? 255 : blue;
      p[3] = inside ? 255 : 0;
    }
  }
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A libpng error jumps back to this setjmp, which then returns non-zero and leads to the
  // clean-up. `pixels` and `out` are created before it, so the jump skips no destructor.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, appendToString, nullptr);
  png_set_IHDR(png, info, kIconSize, kIconSize, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kIconSize; ++y)
    png_write_row(png, &pixels[static_cast<size_t>(y * kIconSize * 4)]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Rebuilds path and query from the parsed request, for example "/port/api/appList?type=1". This is
// the text that is logged and that a fault's target part is searched in.
std::string targetOf(const httplib::Request& request) {
  std::string target = request.path;
  char separator = '?';
  for (const auto& [key, value] : request.params) {
    target += separator + key + "=" + value;
    separator = '&';
  }
  return target;
}

}  // namespace

// Shared between the owner's thread and httplib's workers. The mutex guards the stopping flag, the
// delay, the planned faults, the request log and the icon folder; `port` and `documents` are
// filled in by start() before the listening thread exists. Handlers keep a reference to this
// object, so it must outlive that thread.
struct PromoServer::State {
  // Faults are tried in the order they were added, and the first whose target part occurs in the
  // request wins. An empty part occurs in every target.
  struct PlannedFault {
    Fault fault;
    int remaining;  // negative: forever
    std::string targetPart;
  };

  std::string folder;
  httplib::Server server;
  std::thread thread;
  // Lets start() stop waiting if the accept loop ends without ever being seen running.
  std::atomic<bool> listenReturned{false};
  int port = -1;

  mutable std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::chrono::milliseconds delay{0};
  std::deque<PlannedFault> faults;
  std::vector<std::string> requests;
  std::map<std::string, std::string> documents;  // fixture file name -> body with {base} filled
  std::string iconFolder;

  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

  // Logs the request, waits out the delay and takes the first fault that applies.
  std::optional<Fault> admit(const std::string& target) {
    std::unique_lock lock(mutex);
    requests.push_back(target);
    // Waiting releases the mutex, so other requests are admitted meanwhile, and stop() can end the
    // delay early. Faults are looked up only afterwards, so one added or cleared during the delay
    // still counts.
    if (delay.count() > 0) wake.wait_for(lock, delay, [this] { return stopping; });
    for (auto it = faults.begin(); it != faults.end(); ++it) {
      if (target.find(it->targetPart) == std::string::npos) continue;
      Fault fault = it->fault;
      // A fault with count 2 goes to 1 and stays, then to 0 and is erased. A negative count skips
      // the decrement and lasts. The erase invalidates `it`, so the function must return without
      // another loop step.
      if (it->remaining > 0 && --it->remaining == 0) faults.erase(it);
      return fault;
    }
    return std::nullopt;
  }

  // `produce` writes the normal answer. It runs when no fault applies and also for CloseMidBody,
  // which needs a real body to cut short; the other faults never call it.
  void answer(const httplib::Request& request, httplib::Response& response,
              const std::function<void(httplib::Response&)>& produce) {
    std::optional<Fault> fault = admit(targetOf(request));
    if (!fault) {
      produce(response);
      return;
    }
    switch (*fault) {
      case Fault::Status500:
        response.status = 500;
        response.set_content(R"({"code":500,"msg":"fixture fault"})", "application/json");
        return;
      case Fault::GarbageBody:
        // The length is passed explicitly because the bytes include a NUL, at which a plain
        // C-string conversion would stop. The subtraction drops the literal's own terminator.
        response.set_content(std::string(kGarbage, sizeof kGarbage - 1), "application/json");
        return;
      case Fault::OversizedBody:
        // Chunked, so the client learns the size only by counting what arrives.
        response.set_chunked_content_provider(
            "application/json", [](size_t offset, httplib::DataSink& sink) {
              if (offset >= kOversizedBytes) {
                sink.done();
                return true;
              }
              // Pieces of 64 KiB at most, 144 in all, so the whole body is never held in memory at
              // once.
              std::string chunk(std::min<size_t>(kOversizedBytes - offset, 64 * 1024), ' ');
              if (offset == 0) chunk[0] = '{';
              return sink.write(chunk.data(), chunk.size());
            });
        return;
      case Fault::Hang: {
        std::unique_lock lock(mutex);
        // The wait releases the mutex, without which admit() would block for every other request.
        // The handler does keep its worker, so four hanging requests occupy the whole pool until
        // stop() wakes them.
        wake.wait(lock, [this] { return stopping; });
        response.status = 503;
        return;
      }
      case Fault::RedirectToFile:
        response.set_redirect("file:///etc/passwd");
        return;
      case Fault::CloseMidBody: {
        produce(response);
        // The provider runs after this handler has returned, so the body is moved into shared
        // ownership that the lambda keeps alive.
        auto body = std::make_shared<std::string>(std::move(response.body));
        response.body.clear();
        std::string type = response.get_header_value("Content-Type");
        response.set_content_provider(
            body->size(), type.c_str(),
            [body](size_t offset, size_t length, httplib::DataSink& sink) {
              size_t half = body->size() / 2;
              // The full size is announced but only half is sent: of 1000 bytes, 500 go out, then
              // the provider is asked for offset 500 and reports failure.
              if (offset >= half) return false;  // drops the connection
              return sink.write(body->data() + offset, std::min(length, half - offset));
            });
        return;
      }
    }
  }

  void serveDocument(httplib::Response& response, const std::string& name) {
    std::string body;
    {
      // The body is copied under the lock and sent after it is released. `find` is used because
      // `operator[]` would add an entry for an unknown name.
      std::lock_guard lock(mutex);
      auto found = documents.find(name);
      if (found != documents.end()) body = found->second;
    }
    // A fixture that start() could not read is stored as an empty body, so it ends up here as a
    // 404 too.
    if (body.empty()) {
      response.status = 404;
      return;
    }
    response.set_content(body, "application/json");
  }
};

std::string PromoServer::defaultFixtureFolder() {
  return ENCORE_PROMO_FIXTURE_DIR;
}

PromoServer::PromoServer(std::string fixtureFolder) : state_(std::make_unique<State>()) {
  state_->folder = std::move(fixtureFolder);
}

// The listening thread has to be joined before the state goes away: its handlers refer to it, and
// destroying a joinable std::thread ends the program.
PromoServer::~PromoServer() {
  stop();
}

bool PromoServer::start(int port) {
  State& s = *state_;
  // A server that is already started is left as it is, even when another port is asked for.
  if (s.thread.joinable()) return true;
  // httplib's default SO_REUSEPORT would let a second server share a port already in use.
  s.server.set_socket_options([](int socket) {
    int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  if (port == 0) {
    // Port 0 lets the system choose a free port, and the result is the number chosen. In both
    // branches a negative value means that binding failed.
    s.port = s.server.bind_to_any_port("127.0.0.1");
  } else {
    s.port = s.server.bind_to_port("127.0.0.1", port) ? port : -1;
  }
  if (s.port < 0) {
    engine::log("promo server: cannot bind 127.0.0.1:%d", port);
    return false;
  }
  for (const char* name :
       {"policy.json", "app_list_type1.json", "app_list_type2.json", "app_list_type5.json"}) {
    // Read after binding, because the documents contain links to this server and "{base}" can be
    // filled in only once the port is known. A missing file is logged but does not stop the start.
    std::string text = readFile(s.folder + "/" + name);
    if (text.empty()) engine::log("promo server: fixture %s/%s is missing", s.folder.c_str(), name);
    s.documents[name] = replaceAll(text, "{base}", s.baseUrl());
  }

  // One request per connection: an idle kept-alive connection would hold up stop().
  s.server.set_keep_alive_max_count(1);
  // One game asks for a few things at once at most: a few workers answer it (httplib starts one
  // a core, whose stacks and heaps the game's runs would be charged for).
  s.server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  s.server.Get("/port/api/protocal",
               [&s](const httplib::Request& request, httplib::Response& response) {
                 s.answer(request, response, [&](httplib::Response& r) {
                   if (request.get_param_value("p_type") == "1") {
                     s.serveDocument(r, "policy.json");
                   } else {
                     r.status = 404;
                   }
                 });
               });
  s.server.Get("/port/api/appList",
               [&s](const httplib::Request& request, httplib::Response& response) {
                 s.answer(request, response, [&](httplib::Response& r) {
                   std::string type = request.get_param_value("type");
                   // Only these three types have a document loaded above, so any other value gets
                   // a 404.
                   if (type == "1" || type == "2" || type == "5") {
                     s.serveDocument(r, "app_list_type" + type + ".json");
                   } else {
                     r.status = 404;
                   }
                 });
               });
  s.server.Get(R"(/icons/([A-Za-z0-9_-]+)\.png)",
               [&s](const httplib::Request& request, httplib::Response& response) {
                 s.answer(request, response, [&](httplib::Response& r) {
                   // The route's pattern admits only letters, digits, '_' and '-', so the name put
                   // into the file path holds neither a slash nor a dot.
                   const std::string name = request.matches[1].str();
                   std::string picture;
                   {
                     std::lock_guard lock(s.mutex);
                     if (!s.iconFolder.empty())
                       picture = readFile(s.iconFolder + "/" + name + ".png");
                   }
                   // A missing picture, or no icon folder, falls back to an icon drawn from the
                   // name, so every name that fits the route is answered.
                   r.set_content(picture.empty() ? drawIcon(name) : picture, "image/png");
                 });
               });
  // For client tests: answers with a redirect to the address in "to".
  s.server.Get("/redirect", [&s](const httplib::Request& request, httplib::Response& response) {
    s.answer(request, response,
             [&](httplib::Response& r) { r.set_redirect(request.get_param_value("to")); });
  });

  // Started last, once the routes, documents and pool settings are in place, since requests are
  // served from here on.
  s.thread = std::thread([&s] {
    s.server.listen_after_bind();
    s.listenReturned = true;
  });
  // httplib's stop() does nothing before the accept loop runs, so wait for it.
  while (!s.server.is_running() && !s.listenReturned) std::this_thread::yield();
  return true;
}

void PromoServer::stop() {
  State& s = *state_;
  {
    // Set under the mutex so that a waiting handler cannot miss it between testing the flag and
    // going to sleep. This must come before the join, which would otherwise wait for a hanging
    // handler that nobody wakes.
    std::lock_guard lock(s.mutex);
    s.stopping = true;
  }
  s.wake.notify_all();
  // Makes a second call harmless, such as the destructor's after an explicit stop(), and covers a
  // server that was never started.
  if (s.thread.joinable()) {
    s.server.stop();
    s.thread.join();
  }
}

// May be called while the server runs; the next icon request uses the new folder. An empty name
// goes back to drawn icons.
void PromoServer::setIconFolder(std::string folder) {
  std::lock_guard lock(state_->mutex);
  state_->iconFolder = std::move(folder);
}

int PromoServer::port() const {
  return state_->port;
}
std::string PromoServer::baseUrl() const {
  return state_->baseUrl();
}

void PromoServer::injectFault(Fault fault, int count, const std::string& targetPart) {
  // A count of 0 has to be dropped here: admit() only counts down positive numbers, so a stored 0
  // would never run out.
  if (count == 0) return;
  std::lock_guard lock(state_->mutex);
  state_->faults.push_back({fault, count, targetPart});
}

// Applies to requests admitted from now on, on top of any fault they meet.
void PromoServer::setDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(state_->mutex);
  state_->delay = delay;
}

// Also resets the delay but keeps the request log. A request that is already hanging stays so
// until stop().
void PromoServer::clearFaults() {
  std::lock_guard lock(state_->mutex);
  state_->faults.clear();
  state_->delay = std::chrono::milliseconds(0);
}

// Returns a copy made under the lock, as workers may be adding to the log. Requests are logged on
// arrival, so those that met a fault are included.
std::vector<std::string> PromoServer::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}
