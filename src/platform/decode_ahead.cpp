// Decoding on a worker thread, two ways.
//
// Ahead: while a scene fades out, the pictures of the next one are decoded,
// so that its set-up finds them ready. The game's thread reads the files'
// bytes (the data-file layer is its own), a few pictures a frame, and queues
// them; the worker decodes them, one at a time, at a low priority, so on a
// single core it mostly runs while the game waits for the next frame. The
// hand-over is LoadImage of the same picture-cache key: it takes the result
// when it is ready, with the same pixels as if it had decoded the file
// itself; a picture the worker has not finished yet becomes that picture's
// deferred decoding (below). A picture that failed to decode ahead is loaded
// again the ordinary way, so its failure is reported as it always is.
//
// Deferred: a picture LoadImage found neither decoded nor asked for ahead is
// read there and then, and its decoding is queued; LoadImage returns its
// handle at once. The first draw of the picture takes the result the same
// way (waiting for the worker, or decoding it itself if the worker has not
// started on it). A picture deleted before it is ever drawn is dropped from
// the queue, or stopped between two rows if the worker is at it.
//
// Nothing the game sees depends on the worker, its speed or the number of
// cores. Off with ORBELLE_DECODE_AHEAD=0 in the environment or
// SetDecodeAheadEnabled(0), and always off in a build without threads (the
// browser's page): every picture is then decoded where it is loaded.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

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

#include "platform/device/headless.h"
#include "platform/kit_core.h"
#include "platform/picture_decode.h"

namespace kit {
namespace {

// Pictures decoded and not yet taken are dropped, oldest first, beyond this.
constexpr size_t kUntakenBytes = size_t(48) << 20;

}  // namespace

struct DecodeJob {
  enum State { Queued, Running, Done } state = Queued;
  std::string key;  // empty for a deferred picture
  std::vector<uint8_t> bytes;
  uint32_t keyColour = 0;
  std::atomic<bool> cancelled{false};
  bool ok = false;
  DecodedPicture picture;
};

namespace {

using Job = DecodeJob;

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
  // The game's thread goes first (nice 10 weighs a tenth of it).
#if !defined(__EMSCRIPTEN__)
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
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
    if (job->key.empty()) continue;  // deferred: its picture takes it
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

void StartWorker(Ahead& a) {
  if (!a.worker.joinable()) {
    a.stop = false;
    a.worker = std::thread(Work);
  }
}

// The job's result: decoded here from its bytes when the worker has not
// started on it, else waited for. `hold` is locked on entry.
bool Take(Ahead& a, std::unique_lock<std::mutex>& hold, const std::shared_ptr<Job>& job, DecodedPicture* out) {
  if (job->state == Job::Queued) {
    for (auto q = a.queue.begin(); q != a.queue.end(); ++q) {
      if (*q == job) {
        a.queue.erase(q);
        break;
      }
    }
    ++a.decodedByTaker;
    hold.unlock();
    return DecodePicture(job->bytes.data(), job->bytes.size(), job->keyColour, out);
  }
  a.finished.wait(hold, [&job] { return job->state == Job::Done; });
  if (!job->ok) return false;
  *out = std::move(job->picture);
  return true;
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
  StartWorker(a);
  a.jobs[key] = job;
  a.queue.push_back(job);
  a.wake.notify_one();
}

std::shared_ptr<DecodeJob> TakeAheadJob(const std::string& key) {
  Ahead& a = A();
  std::lock_guard<std::mutex> hold(a.lock);
  auto it = a.jobs.find(key);
  if (it == a.jobs.end()) return nullptr;
  std::shared_ptr<Job> job = it->second;
  a.jobs.erase(it);
  if (job->state == Job::Done) DropDone(a, job);
  job->key.clear();  // its picture's from now on, as a deferred one
  ++a.handedOver;
  return job;
}

bool DecodeJobDone(const std::shared_ptr<DecodeJob>& job) {
  std::lock_guard<std::mutex> hold(A().lock);
  return job->state == Job::Done;
}

std::shared_ptr<DecodeJob> DecodeDeferred(std::vector<uint8_t>&& bytes, uint32_t keyColour) {
  Ahead& a = A();
  auto job = std::make_shared<Job>();
  job->bytes = std::move(bytes);
  job->keyColour = keyColour;
  std::lock_guard<std::mutex> hold(a.lock);
  StartWorker(a);
  a.queue.push_back(job);
  a.wake.notify_one();
  return job;
}

bool TakeDeferred(const std::shared_ptr<DecodeJob>& job, DecodedPicture* out) {
  Ahead& a = A();
  std::unique_lock<std::mutex> hold(a.lock);
  return Take(a, hold, job, out);
}

void CancelDeferred(const std::shared_ptr<DecodeJob>& job) {
  Ahead& a = A();
  std::lock_guard<std::mutex> hold(a.lock);
  job->cancelled = true;
  for (auto q = a.queue.begin(); q != a.queue.end(); ++q) {
    if (*q == job) {
      a.queue.erase(q);
      return;
    }
  }
}

void DecodeAheadEnd() {
  Ahead& a = A();
  {
    std::lock_guard<std::mutex> hold(a.lock);
    a.stop = true;
    // A picture decoded ahead is dropped with the rest below; a deferred
    // one still belongs to its picture, which takes it when first drawn.
    if (a.current && !a.current->key.empty()) a.current->cancelled = true;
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

namespace headless {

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

int PicturesDecoded() { return kit::PicturesDecodedHere() + A().decodedByTaker; }
int PicturesHandedOver() { return A().handedOver; }

}  // namespace headless
