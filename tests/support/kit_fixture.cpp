/*
 * Builds test data on disk and provides a headless-kit gtest fixture. It makes and removes
 * temporary trees and writes plain files, PNGs saved through SDL_image, and PCM WAVs built byte by
 * byte. It also reads effect numbers back from the headless trace. HeadlessKit selects the
 * headless device and sets the data root to a fresh directory before KitInit runs, so the kit
 * reads files the test wrote there.
 */
#include "support/kit_fixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/kit_probe.h"

namespace kittest {

std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  // TMPDIR is used only when it is set and not empty.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/orbelle-test-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so it needs a writable NUL-terminated buffer; on failure
  // the function returns "".
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return "";
  return buffer.data();
}

// (No <filesystem>: it pulls in <chrono>, which the game's character set
// flags do not compile, and this file is part of every test program.)
void RemoveTree(const std::string& path) {
  // Skips the empty path that a failed MakeTempDir returns.
  if (path.empty()) return;
  // FTW_DEPTH visits a directory's contents before the directory itself, so remove finds it empty;
  // FTW_PHYS removes symlinks without following them; 16 caps the open descriptors.
  nftw(
      path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

bool ScratchDir::Enter() {
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) return false;
  previous_ = cwd;
  path_ = MakeTempDir();
  // path_ stays set even if chdir fails, so Leave still removes the directory.
  return !path_.empty() && chdir(path_.c_str()) == 0;
}

void ScratchDir::Leave() {
  // Changes back before removing the tree; an empty previous_ (getcwd failed) skips the chdir.
  if (!previous_.empty() && chdir(previous_.c_str()) != 0) std::perror("chdir");
  RemoveTree(path_);
  path_.clear();
}

namespace {
// Makes the folders leading to the file at `path`.
void MakeFoldersTo(const std::string& path) {
  // Starts at 1 so a leading '/' never asks for mkdir of ""; errors such as an existing folder are
  // ignored. For "a/b/c.png" this makes "a", then "a/b".
  for (size_t i = 1; i < path.size(); ++i) {
    if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
  }
}
}  // namespace

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  MakeFoldersTo(path);
  FILE* f = std::fopen(path.c_str(), "wb");
  // ASSERT_NE returns from this void function on failure, so fwrite never gets a null file.
  ASSERT_NE(f, nullptr) << path;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void WriteBytes(const std::string& root, const std::string& relative, const std::vector<uint8_t>& bytes) {
  WriteFile(root + "/" + relative, bytes);
}

void WriteDataFile(const std::string& root, const std::string& path, const std::string& bytes) {
  std::string native = path;
  for (char& c : native) {
    // For example, "KUVA\SE\se01.wav" becomes "KUVA/SE/se01.wav".
    if (c == '\\') c = '/';
  }
  WriteBytes(root, native, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void WritePng(const std::string& root, const std::string& relative, int width, int height,
              const std::vector<uint32_t>& argb) {
  const std::string p = root + "/" + relative;
  MakeFoldersTo(p);
  // The surface borrows non-const pixels, with a pitch of width * 4 bytes, so it is given a local
  // copy that outlives it.
  std::vector<uint32_t> copy(argb);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(copy.data(), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(IMG_SavePNG(s, p.c_str()), 0);
  SDL_FreeSurface(s);
}

void WriteWav(const std::string& root, const std::string& relative, int samples, int rate) {
  std::vector<uint8_t> b;
  auto u32 = [&b](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&b](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  // 16-bit mono means 2 bytes per sample; for example, 100 samples give 200 data bytes and a RIFF
  // size of 236.
  uint32_t dataBytes = static_cast<uint32_t>(samples) * 2;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // 36 counts "WAVE", the 8-byte fmt header with its 16-byte body, and the 8-byte data header.
  u32(36 + dataBytes);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  // Format 1 (PCM), then 1 channel; the byte rate is rate * 2 and the block alignment is 2.
  u16(1);
  u16(1);
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  u32(dataBytes);
  // A sawtooth from 0 to 9800 in steps of 200, repeating every 50 samples.
  for (int i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i % 50) * 200));
  WriteBytes(root, relative, b);
}

void WriteEffects(const std::string& root, int samples, int rate) {
  for (int n = 1; n <= 24; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "KUVA/SE/se%02d.wav", n);
    WriteWav(root, name, samples, rate);
  }
}

std::vector<int> EffectsPlayed() {
  std::vector<int> effects;
  for (const headless::TraceEntry& e : headless::Trace()) {
    if (e.kind != headless::TraceKind::SoundStart) continue;
    int n = 0;
    // Matches the backslash-separated name the game uses; trace entries that do not match are
    // skipped.
    if (std::sscanf(e.text.c_str(), "KUVA\\SE\\se%d.wav", &n) == 1) effects.push_back(n);
  }
  return effects;
}

void HeadlessKit::SetUp() {
  kit::UseHeadlessDevice(true);
  headless::Reset();
  dataDir = MakeTempDir();
  ASSERT_FALSE(dataDir.empty());
  kit::SetDataRoot(dataDir.c_str());
  // Tests that set startKit to false can write data files first and call Start themselves.
  if (startKit) Start();
}

void HeadlessKit::Start() {
  ASSERT_EQ(KitInit(), 0);
  SetTransparentColor(0, 255, 0);
}

void HeadlessKit::TearDown() {
  headless::Reset();
  RemoveTree(dataDir);
}

}  // namespace kittest
