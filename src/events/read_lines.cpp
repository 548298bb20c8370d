#include "events/read_lines.h"

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "platform/kit.h"

namespace {

// A line of the file is at most 24 bytes: 200 000 lines are far more than
// every text of the game holds.
constexpr size_t kMaxReadLinesBytes = 200000 * 24;
const char kHeader[] = "orbelle read lines 1\n";

struct ReadLines {
  std::set<uint64_t> ids;
  bool changed = false;
};

ReadLines& Lines() {
  static ReadLines lines;
  return lines;
}

uint64_t LineId(LineSource source, int32_t number, uint32_t hash) {
  return (static_cast<uint64_t>(source == LineSource::Talk ? 1u : 0u) << 63) |
         (static_cast<uint64_t>(static_cast<uint32_t>(number) & 0x7FFFFFFFu) << 32) | hash;
}

}  // namespace

uint32_t LineHash(const uint8_t* bytes, size_t length) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < length; ++i) h = (h ^ bytes[i]) * 16777619u;
  return h;
}

bool IsLineRead(LineSource source, int32_t number, uint32_t hash) {
  return Lines().ids.count(LineId(source, number, hash)) != 0;
}

void MarkLineRead(LineSource source, int32_t number, uint32_t hash) {
  if (Lines().ids.insert(LineId(source, number, hash)).second) Lines().changed = true;
}

size_t ReadLineCount() { return Lines().ids.size(); }

void LoadReadLines() {
  ForgetReadLines();
  // Left uninitialised: only what the file fills is touched.
  std::unique_ptr<char[]> bytes(new char[kMaxReadLinesBytes]);
  const int64_t n = ReadKeptFile(KEPT_READ_LINES, bytes.get(), kMaxReadLinesBytes);
  if (n <= 0) return;
  const std::string text(bytes.get(), static_cast<size_t>(n));
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    char kind = 0;
    int number = 0;
    unsigned hash = 0;
    char rest = 0;
    if (std::sscanf(line.c_str(), "%c %d %8x %c", &kind, &number, &hash, &rest) != 3) continue;
    if ((kind != 'E' && kind != 'T') || number < 0) continue;
    Lines().ids.insert(LineId(kind == 'T' ? LineSource::Talk : LineSource::Event, number, hash));
  }
}

void SaveReadLines() {
  ReadLines& lines = Lines();
  if (!lines.changed) return;
  std::string text = kHeader;
  for (uint64_t id : lines.ids) {
    char line[40];
    std::snprintf(line, sizeof line, "%c %u %08x\n", (id >> 63) != 0 ? 'T' : 'E',
                  static_cast<unsigned>((id >> 32) & 0x7FFFFFFFu), static_cast<unsigned>(id & 0xFFFFFFFFu));
    text += line;
  }
  if (WriteKeptFile(KEPT_READ_LINES, text.data(), text.size()) >= 0) lines.changed = false;
}

void ForgetReadLines() { Lines() = ReadLines{}; }
