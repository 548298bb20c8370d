// The headless device: no window and no audio device. Input comes from a
// schedule of events keyed by frame number, the clock advances exactly 1/60 s
// a frame from a fixed start, and sound is simulated: a play lasts as many
// frames as its WAV data, so IsSoundPlaying is exact and repeatable.
#include "platform/device/headless.h"

#include <algorithm>
#include <vector>

#include "platform/base/device.h"
#include "platform/base/state.h"

namespace kit {
namespace {

struct Schedule {
  std::vector<headless::Event> events;  // kept in frame order, stable
  size_t next = 0;                      // first event not yet applied
};

Schedule& Sched() {
  static Schedule s;
  return s;
}

struct SimSound {
  bool used = false;
  int frames = 0, buffers = 1;
  std::vector<int> plays;  // frames left of each running play; -1 loops
};

struct MusicState {
  bool playing = false;
  int volume = 255;
};
MusicState music;

void ApplyEvent(headless::EventType type, int a, int b) {
  InputState& in = State().input;
  switch (type) {
    case headless::KeyDown: InputKey(a, true); break;
    case headless::KeyUp: InputKey(a, false); break;
    case headless::MouseMove:
      in.mouseX = a;
      in.mouseY = b;
      break;
    case headless::MouseDown: InputMouseButton(a, true); break;
    case headless::MouseUp: InputMouseButton(a, false); break;
    case headless::PadDown: InputPad(a, true); break;
    case headless::PadUp: InputPad(a, false); break;
    case headless::FocusOn: InputFocus(true); break;
    case headless::FocusOff: InputFocus(false); break;
    case headless::CloseButton:
      if (State().config.closeButtonEnabled)
        in.quitRequest = true;
      else
        in.closeRequest = true;
      break;
    case headless::Quit: in.quitRequest = true; break;
    case headless::MouseWheel: InputWheel(a); break;
  }
}

void ApplyDue() {
  Schedule& s = Sched();
  int frame = State().frame;
  while (s.next < s.events.size() && s.events[s.next].frame <= frame) {
    const headless::Event& e = s.events[s.next++];
    ApplyEvent(e.type, e.a, e.b);
  }
}

bool PendingEvents() { return Sched().next < Sched().events.size(); }

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int* y, int* m, int* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yoe + era * 400 + (*m <= 2));
}

}  // namespace

// The start time plus one second for every 60 frames.
void HeadlessLocalTime(KitDateTime* out) {
  const KitDateTime& st = State().headlessStart;
  int64_t seconds = DaysFromCivil(st.year, st.month, st.day) * 86400 + st.hour * 3600 + st.minute * 60 + st.second;
  seconds += State().frame / 60;
  int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  int64_t rest = seconds - days * 86400;
  CivilFromDays(days, &out->year, &out->month, &out->day);
  out->hour = static_cast<int>(rest / 3600);
  out->minute = static_cast<int>(rest / 60 % 60);
  out->second = static_cast<int>(rest % 60);
}

namespace {

class HeadlessDevice : public Device {
 public:
  bool Open(const Config&) override {
    music = MusicState{};
    return true;
  }
  void Close() override {
    sounds_.clear();
    music = MusicState{};
    headless::ClearSchedule();  // a script lasts one run of the kit
  }

  int Pump() override {
    ApplyDue();
    Core& core = State();
    // Waiting for the window to become active again: frames pass (and the
    // clock with them) until the script gives the focus back. With nothing
    // left in the script the wait would never end, so the game runs on.
    while (!core.input.active && !core.config.runWhileInactive && !core.input.quitRequest && PendingEvents()) {
      FrameAdvanced();
    }
    return 0;
  }

  void Present(const uint32_t*) override {}

  void FrameStarted(int) override {
    for (SimSound& s : sounds_) {
      for (int& left : s.plays)
        if (left > 0) --left;
      s.plays.erase(std::remove(s.plays.begin(), s.plays.end(), 0), s.plays.end());
    }
    ApplyDue();
  }

  void LocalTime(KitDateTime* out) override { HeadlessLocalTime(out); }

  void WarpMouse(int, int) override {}
  void ShowCursor(bool) override {}
  bool ShowMessage(const char*, const std::string&) override { return true; }

  int SoundCreate(const std::vector<uint8_t>&, int buffers, int frames) override {
    size_t i = 0;
    while (i < sounds_.size() && sounds_[i].used) ++i;
    if (i == sounds_.size()) sounds_.emplace_back();
    sounds_[i] = SimSound{true, frames, buffers, {}};
    return static_cast<int>(i);
  }
  void SoundDestroy(int slot) override {
    if (Valid(slot)) sounds_[slot] = SimSound{};
  }
  void SoundPlay(int slot, bool loop) override {
    if (!Valid(slot)) return;
    SimSound& s = sounds_[slot];
    if (!loop && s.frames <= 0) return;
    int length = loop ? -1 : s.frames;
    if (static_cast<int>(s.plays.size()) < s.buffers) {
      s.plays.push_back(length);
      return;
    }
    // Every buffer busy: the play started longest ago is restarted.
    s.plays.erase(s.plays.begin());
    s.plays.push_back(length);
  }
  void SoundStop(int slot) override {
    if (Valid(slot)) sounds_[slot].plays.clear();
  }
  bool SoundPlaying(int slot) override { return Valid(slot) && !sounds_[slot].plays.empty(); }
  void SoundVolume(int, int) override {}

  bool MusicStart(std::vector<uint8_t>&& bytes, bool) override {
    // Anything that looks like MP3 (an ID3 tag or a frame sync) is taken.
    bool mp3 = bytes.size() >= 3 && ((bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') ||
                                     (bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0));
    if (!mp3) return false;
    music.playing = true;
    return true;
  }
  void MusicStop() override { music.playing = false; }
  void MusicVolume(int volume) override { music.volume = volume; }

 private:
  bool Valid(int slot) const {
    return slot >= 0 && slot < static_cast<int>(sounds_.size()) && sounds_[slot].used;
  }
  std::vector<SimSound> sounds_;
};

}  // namespace

Device* NewHeadlessDevice() { return new HeadlessDevice; }

}  // namespace kit

namespace headless {

void Schedule(const Event& event) {
  auto& s = kit::Sched();
  // Insert after every event of the same or an earlier frame (stable order),
  // never before what has already been applied.
  auto pos = std::upper_bound(s.events.begin() + static_cast<long>(s.next), s.events.end(), event,
                              [](const Event& a, const Event& b) { return a.frame < b.frame; });
  s.events.insert(pos, event);
  if (kit::State().running && event.frame <= kit::State().frame) kit::ApplyDue();
}

void Schedule(int frame, EventType type, int a, int b) { Schedule(Event{frame, type, a, b}); }

void Apply(EventType type, int a, int b) { kit::ApplyEvent(type, a, b); }

int PadButtonMask(int button) { return (button >= 1 && button <= 10) ? (1 << (3 + button)) : 0; }

void ClearSchedule() {
  kit::Sched().events.clear();
  kit::Sched().next = 0;
}

bool MusicPlaying() { return kit::music.playing; }
int MusicVolume() { return kit::music.volume; }

int FrameNumber() { return kit::State().frame; }

void SetFrameHook(std::function<void(int)> hook) { kit::FrameHook() = std::move(hook); }

const std::vector<TraceEntry>& Trace() { return kit::Log().entries; }
void ClearTrace() { kit::ClearTrace(); }
void SetTraceHook(std::function<void(const TraceEntry&)> hook) { kit::Log().hook = std::move(hook); }
std::vector<std::string> MessageBoxes() { return kit::Log().boxes; }

}  // namespace headless
