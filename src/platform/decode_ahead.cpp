// Decoding ahead: while a scene fades out, the pictures of the next one are
// decoded on a worker thread, so that its set-up finds them ready.
//
// The game's thread reads the files' bytes (the data-file layer is its
// own), a few pictures a frame, and queues them; the worker decodes them,
// one at a time, at a low priority, so on a single core it mostly runs while
// the game waits for the next frame. The hand-over is LoadImage of the same
// picture-cache key: it takes the result (waiting while the worker is at
// that very picture, decoding it itself if the worker has not started on
// it), at the same moment and with the same pixels as if it had decoded the
// file itself. A picture that failed to decode ahead is loaded again the
// ordinary way, so its failure is reported where it always is. Nothing the
// game sees depends on the worker, its speed or the number of cores.
//
// Who owns a job: the queue, the job map and the done list hold shared
// references under the lock; a job's bytes are the worker's while it runs
// and the taker's once taken. The kit's end cancels the picture the worker
// is at (checked between rows) and drops the rest.
//
// Off with ORBELLE_DECODE_AHEAD=0 in the environment or
// SetDecodeAheadEnabled(0), and always off in a build without threads (the
// browser's page): every picture is then decoded where it is loaded.
#include "platform/decode_ahead.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/base/state.h"
#include "platform/base/system.h"
#include "platform/graphics.h"
#include "platform/kit.h"
#include "platform/picture_decode.h"

namespace kit {
namespace {

// Pictures decoded and not yet taken are dropped, oldest first, beyond this.
constexpr size_t kUntakenBytes = size_t(48) << 20;

struct Job {
  enum State { Queued, Running, Done } state = Queued;
  std::string key;
  std::vector<uint8_t> bytes;
  uint32_t keyColour = 0;
  std::atomic<bool> cancelled{false};  // the kit ends: stop between rows
  bool ok = false;
  DecodedPicture picture;
};

struct Ahead {
  std::mutex lock;
  std::condition_variable wake;      // the worker: a job or the end
  std::condition_variable finished;  // the game's thread: a job done
  std::deque<std::shared_ptr<Job>> queue;
  std::unordered_map<std::string, std::shared_ptr<Job>> jobs;  // queued, running or done, not taken
  std::deque<std::shared_ptr<Job>> done;                       // done, oldest first
  size_t doneBytes = 0;
  std::thread worker;
  std::shared_ptr<Job> current;  // the job the worker is decoding
  bool stop = false;
  int enabled = -1;  // -1: as the environment says
  int handedOver = 0;      // pictures LoadImage took from here
  int decodedByTaker = 0;  // of those, decoded on the game's thread after all

  // A program that leaves without ending the kit still stops the worker.
  ~Ahead() {
    {
      std::lock_guard<std::mutex> hold(lock);
      stop = true;
      wake.notify_all();
    }
    if (worker.joinable()) worker.join();
  }
};

Ahead& A() {
  static Ahead a;
  return a;
}

void DropDone(Ahead& a, const std::shared_ptr<Job>& job) {
  for (auto it = a.done.begin(); it != a.done.end(); ++it) {
    if (*it == job) {
      a.done.erase(it);
      a.doneBytes -= job->picture.Bytes();
      return;
    }
  }
}

void Work() {
  LowerThisThreadsPriority();  // the game's thread goes first
  Ahead& a = A();
  std::unique_lock<std::mutex> hold(a.lock);
  for (;;) {
    a.wake.wait(hold, [&a] { return a.stop || !a.queue.empty(); });
    if (a.stop) return;
    std::shared_ptr<Job> job = a.queue.front();
    a.queue.pop_front();
    job->state = Job::Running;
    a.current = job;
    hold.unlock();
    DecodedPicture picture;
    const bool ok =
        DecodePicture(job->bytes.data(), job->bytes.size(), job->keyColour, &picture, &job->cancelled);
    hold.lock();
    a.current = nullptr;
    job->ok = ok;
    job->picture = std::move(picture);
    job->bytes = {};
    job->state = Job::Done;
    a.finished.notify_all();
    auto mine = a.jobs.find(job->key);
    if (mine == a.jobs.end() || mine->second != job) continue;  // taken while it ran: the taker has it
    a.done.push_back(job);
    a.doneBytes += job->picture.Bytes();
    while (a.doneBytes > kUntakenBytes && a.done.size() > 1) {
      std::shared_ptr<Job> oldest = a.done.front();
      a.jobs.erase(oldest->key);
      DropDone(a, oldest);
    }
  }
}

}  // namespace

bool DecodeAheadEnabled() {
  Ahead& a = A();
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  a.enabled = 0;
#endif
  if (a.enabled < 0) {
    const char* env = std::getenv("ORBELLE_DECODE_AHEAD");
    a.enabled = env != nullptr && std::strcmp(env, "0") == 0 ? 0 : 1;
  }
  return a.enabled == 1;
}

bool DecodingAhead(const std::string& key) {
  Ahead& a = A();
  std::lock_guard<std::mutex> hold(a.lock);
  return a.jobs.count(key) != 0;
}

void DecodeAhead(const std::string& key, std::vector<uint8_t>&& bytes, uint32_t keyColour) {
  Ahead& a = A();
  auto job = std::make_shared<Job>();
  job->key = key;
  job->bytes = std::move(bytes);
  job->keyColour = keyColour;
  std::lock_guard<std::mutex> hold(a.lock);
  if (a.jobs.count(key) != 0) return;
  if (!a.worker.joinable()) {
    a.stop = false;
    a.worker = std::thread(Work);
  }
  a.jobs[key] = job;
  a.queue.push_back(job);
  a.wake.notify_one();
}

bool TakeDecodedAhead(const std::string& key, DecodedPicture* out) {
  Ahead& a = A();
  std::unique_lock<std::mutex> hold(a.lock);
  auto it = a.jobs.find(key);
  if (it == a.jobs.end()) return false;
  std::shared_ptr<Job> job = it->second;
  a.jobs.erase(it);
  if (job->state == Job::Queued) {
    // Not started: decoded here, from the bytes already read.
    for (auto q = a.queue.begin(); q != a.queue.end(); ++q) {
      if (*q == job) {
        a.queue.erase(q);
        break;
      }
    }
    ++a.decodedByTaker;
    hold.unlock();
    if (!DecodePicture(job->bytes.data(), job->bytes.size(), job->keyColour, out)) return false;
    ++a.handedOver;
    return true;
  }
  a.finished.wait(hold, [&job] { return job->state == Job::Done; });
  DropDone(a, job);
  if (!job->ok) return false;
  *out = std::move(job->picture);
  ++a.handedOver;
  return true;
}

void DecodeAheadEnd() {
  Ahead& a = A();
  {
    std::lock_guard<std::mutex> hold(a.lock);
    a.stop = true;
    if (a.current) a.current->cancelled = true;  // dropped with the rest below
    a.wake.notify_all();
  }
  if (a.worker.joinable()) a.worker.join();
  std::lock_guard<std::mutex> hold(a.lock);
  a.queue.clear();
  a.jobs.clear();
  a.done.clear();
  a.doneBytes = 0;
  a.stop = false;
  a.handedOver = 0;
  a.decodedByTaker = 0;
}

}  // namespace kit

using namespace kit;

int SetDecodeAheadEnabled(int enabled) {
  if (!enabled) DecodeAheadEnd();
  A().enabled = enabled ? 1 : 0;
  return 0;
}

namespace kit {

bool WaitDecodeAhead() {
  ReadAheadFiles(SIZE_MAX);
  Ahead& a = A();
  std::unique_lock<std::mutex> hold(a.lock);
  a.finished.wait(hold, [&a] {
    if (!a.queue.empty() || a.current) return false;
    for (const auto& [key, job] : a.jobs) {
      if (job->state != Job::Done) return false;
    }
    return true;
  });
  return !a.jobs.empty();
}

bool DecodingAheadNow() {
  if (PendingAheadReads() != 0) return true;
  Ahead& a = A();
  std::lock_guard<std::mutex> hold(a.lock);
  if (!a.queue.empty() || a.current) return true;
  for (const auto& [key, job] : a.jobs) {
    if (job->state != Job::Done) return true;
  }
  return false;
}

int PicturesDecodedByTaker() {
  std::lock_guard<std::mutex> hold(A().lock);
  return A().decodedByTaker;
}

int PicturesHandedOver() {
  std::lock_guard<std::mutex> hold(A().lock);
  return A().handedOver;
}

}  // namespace kit
