// The generated default data set: every file the generator's manifest names
// is on disk with its size, pictures are keyed the way the game draws them,
// every picture, effect and piece of music the texts ask for exists, texts are
// CP932 with CR LF, and the generator makes the same bytes on every run.
#include <gtest/gtest.h>
#include <iconv.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cut_in_moods.h"
#include "side_moods.h"
#include "words/cut_in_responses.h"
#include "words/reaction_tables.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Literals of this file are UTF-8 whatever the execution character set.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

const fs::path kData = ORBELLE_DATA_DIR;
const fs::path kSource = ORBELLE_SOURCE_DIR;
const std::string kGenerator = std::string(ORBELLE_BIN_DIR) + "/orbelle-assets";

Bytes ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct RunResult {
  int status;
  std::string output;
};

RunResult RunCommand(const std::string& command) {
  RunResult r{-1, ""};
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

struct Listed {
  std::string path, kind;
  int width = 0, height = 0;
  long loopSamples = 0;  // music
  int loopRate = 0;
};

std::vector<Listed> Manifest() {
  RunResult r = RunCommand("'" + kGenerator + "' --list --texts '" + (kSource / "data").string() + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  std::vector<Listed> out;
  std::istringstream in(r.output);
  std::string line;
  while (std::getline(in, line)) {
    Listed e;
    std::string size;
    std::istringstream ls(line);
    ls >> e.path >> e.kind >> size;
    if (e.kind == "mp3")
      std::sscanf(size.c_str(), "%ld/%d", &e.loopSamples, &e.loopRate);
    else if (size != "-")
      std::sscanf(size.c_str(), "%dx%d", &e.width, &e.height);
    out.push_back(e);
  }
  return out;
}

// ---- reading pictures -----------------------------------------------------------

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB
  bool ok = false;
  uint32_t At(int x, int y) const { return rgb[size_t(y) * width + x]; }
};

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0]; }

// 8-bit RGB or RGBA PNGs, not interlaced: what the generator writes.
Picture DecodePng(const Bytes& f) {
  Picture pic;
  if (f.size() < 33 || std::memcmp(f.data(), "\x89PNG\r\n\x1a\n", 8) != 0) return pic;
  int colourType = -1;
  Bytes idat;
  for (size_t at = 8; at + 12 <= f.size();) {
    uint32_t len = Be32(&f[at]);
    if (at + 12 + len > f.size()) return pic;
    std::string type(reinterpret_cast<const char*>(&f[at + 4]), 4);
    const uint8_t* d = &f[at + 8];
    if (type == "IHDR") {
      pic.width = int(Be32(d));
      pic.height = int(Be32(d + 4));
      if (d[8] != 8 || d[12] != 0) return pic;
      colourType = d[9];
    } else if (type == "IDAT") {
      idat.insert(idat.end(), d, d + len);
    }
    at += 12 + len;
  }
  int channels = colourType == 2 ? 3 : colourType == 6 ? 4 : 0;
  if (!channels || pic.width <= 0 || pic.height <= 0) return pic;
  size_t rowBytes = size_t(pic.width) * channels;
  Bytes raw((rowBytes + 1) * pic.height);
  uLongf rawLen = raw.size();
  if (uncompress(raw.data(), &rawLen, idat.data(), idat.size()) != Z_OK || rawLen != raw.size()) return pic;
  Bytes prev(rowBytes, 0), row(rowBytes);
  pic.rgb.resize(size_t(pic.width) * pic.height);
  for (int y = 0; y < pic.height; ++y) {
    const uint8_t* src = &raw[y * (rowBytes + 1)];
    uint8_t filter = src[0];
    for (size_t i = 0; i < rowBytes; ++i) {
      int a = i >= size_t(channels) ? row[i - channels] : 0, b = prev[i],
          c = i >= size_t(channels) ? prev[i - channels] : 0;
      int x = src[1 + i], v;
      switch (filter) {
        case 0: v = x; break;
        case 1: v = x + a; break;
        case 2: v = x + b; break;
        case 3: v = x + (a + b) / 2; break;
        case 4: {
          int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          v = x + ((pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c));
          break;
        }
        default: return pic;
      }
      row[i] = uint8_t(v);
    }
    for (int x = 0; x < pic.width; ++x) {
      const uint8_t* px = &row[size_t(x) * channels];
      pic.rgb[size_t(y) * pic.width + x] = uint32_t(px[0]) << 16 | px[1] << 8 | px[2];
    }
    prev = row;
  }
  pic.ok = true;
  return pic;
}

Picture DecodeBmp(const Bytes& f) {
  Picture pic;
  if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') return pic;
  uint32_t offset = Le32(&f[10]);
  pic.width = int(Le32(&f[18]));
  pic.height = int(Le32(&f[22]));
  if (f[28] != 24 || pic.width <= 0 || pic.height <= 0) return pic;
  size_t rowBytes = (size_t(pic.width) * 3 + 3) & ~size_t(3);
  if (offset + rowBytes * pic.height > f.size()) return pic;
  pic.rgb.resize(size_t(pic.width) * pic.height);
  for (int y = 0; y < pic.height; ++y) {
    const uint8_t* row = &f[offset + rowBytes * (pic.height - 1 - y)];
    for (int x = 0; x < pic.width; ++x)
      pic.rgb[size_t(y) * pic.width + x] = uint32_t(row[x * 3 + 2]) << 16 | row[x * 3 + 1] << 8 | row[x * 3];
  }
  pic.ok = true;
  return pic;
}

Picture Load(const std::string& path) {
  Bytes f = ReadAll(kData / path);
  return path.size() > 4 && path.substr(path.size() - 4) == ".bmp" ? DecodeBmp(f) : DecodePng(f);
}

constexpr uint32_t kKey = 0x00FF00;

size_t CountKey(const Picture& p) {
  size_t n = 0;
  for (uint32_t c : p.rgb) n += c == kKey;
  return n;
}

// ---- reading sounds -------------------------------------------------------------

// Samples a gapless decoder plays: the audio frames less the encoder's delay
// and padding that the info frame at the start declares; -1 without one.
long GaplessSamples(const Bytes& f, size_t frames) {
  // mono MPEG-1 side info is 17 bytes; "Xing" at a variable bit rate
  if (f.size() < 200 || (std::memcmp(&f[21], "Info", 4) != 0 && std::memcmp(&f[21], "Xing", 4) != 0)) return -1;
  uint32_t flags = Be32(&f[25]);
  if (!(flags & 1)) return -1;
  uint32_t audioFrames = Be32(&f[29]);
  size_t lame = 29 + 4 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
  if (lame + 24 > f.size() || std::memcmp(&f[lame], "LAME", 4) != 0) return -1;
  const uint8_t* d = &f[lame + 21];
  long delay = (d[0] << 4) | (d[1] >> 4), padding = ((d[1] & 15) << 8) | d[2];
  if (audioFrames + 1 != frames) return -1;
  return long(audioFrames) * 1152 - delay - padding;
}

// Seconds of an MPEG-1 Layer III stream, counted frame by frame.
double Mp3Seconds(const Bytes& f, int* rate, size_t* frameCount = nullptr) {
  static const int kBitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int kRates[4] = {44100, 48000, 32000, 0};
  size_t at = 0, frames = 0;
  *rate = 0;
  while (at + 4 <= f.size()) {
    if (f[at] != 0xFF || (f[at + 1] & 0xFE) != 0xFA) return -1;  // sync, MPEG-1, Layer III
    int br = kBitrates[f[at + 2] >> 4], sr = kRates[(f[at + 2] >> 2) & 3], pad = (f[at + 2] >> 1) & 1;
    if (!br || !sr) return -1;
    *rate = sr;
    at += size_t(144 * br * 1000 / sr + pad);
    ++frames;
  }
  if (frameCount) *frameCount = frames;
  return at == f.size() && *rate ? double(frames) * 1152 / *rate : -1;
}

// ---- texts ----------------------------------------------------------------------

std::string ToCp932(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size(), outLeft = out.size();
  char* o = out.data();
  size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (r == size_t(-1)) return "<not CP932>";
  out.resize(out.size() - outLeft);
  return out;
}

// The source with its line ends made CR LF, as the game reads it.
std::string ExpectedText(const std::string& source) {
  std::string s = source.rfind("\xEF\xBB\xBF", 0) == 0 ? source.substr(3) : source, out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      out += "\r\n";
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      out += s[i];
    }
  }
  return ToCp932(out);
}

// Comments vanish when a script is loaded; so do the commands inside them.
std::string StripComments(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "//") == 0) {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (s.compare(i, 2, "/*") == 0) {
      size_t end = s.find("*/", i + 2);
      for (size_t k = i; k < (end == std::string::npos ? s.size() : end); ++k)
        if (s[k] == '\n') out += "\r\n";
      i = end == std::string::npos ? s.size() : end + 1;
    } else {
      out += s[i];
    }
  }
  return out;
}

int ReadNumber(const std::string& s, size_t at, size_t count) {
  std::string arg = s.substr(at, count);
  return std::atoi(arg.c_str());  // blanks, a sign, digits up to the first other byte
}

struct Reference {
  std::string file;  // one of these must exist
  std::vector<std::string> candidates;
};

bool IsLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Reads a CP932 script the way the players do: a command is "@" and a letter at
// any byte position. Collects what it loads and the commands that a
// double-byte character's second byte would start by accident.
void ScanScript(const std::string& cp932, bool talk, const std::string& name,
                std::vector<std::pair<std::string, std::vector<std::string>>>& wants,
                std::vector<std::string>& problems) {
  static const char* kPrefixes[] = {"wena", "ganth", "dova", "ribo", "pirm", "fel", "lumbe"};
  std::vector<bool> trail(cp932.size(), false);
  for (size_t i = 0; i < cp932.size(); ++i)
    if (IsLead(uint8_t(cp932[i])) && i + 1 < cp932.size()) trail[++i] = true;
  auto figure = [&](const std::string& suffix) {
    std::vector<std::string> c;
    for (const char* code : kPrefixes)
      for (const char* kind : {"_ev", "_bt"}) c.push_back(std::string("KUVA/CHAR/") + code + kind + suffix);
    return c;
  };
  for (size_t i = 0; i + 1 < cp932.size(); ++i) {
    if (cp932[i] != '@') continue;
    char c = cp932[i + 1];
    const std::string known = talk ? "@lcrdmws" : "@lnchbfdemwsg";
    // A CR after the "@" is loaded as a second "@": the page wait.
    if (trail[i] && c == '\r') {
      problems.push_back(name + ": a character's second byte and the line end make \"@@\" at byte " +
                         std::to_string(i));
    }
    if (known.find(c) == std::string::npos) continue;
    if (trail[i]) {
      problems.push_back(name + ": a character's second byte starts \"@" + std::string(1, c) + "\" at byte " +
                         std::to_string(i));
    }
    auto arg = [&](size_t k) { return i + 2 + k < cp932.size() ? cp932[i + 2 + k] : '\0'; };
    if ((c == 'm' || c == 'd' || c == 'e') && arg(0) != 'd') {
      if (c == 'e' && talk) continue;
      std::string suffix = c == 'm' ? std::string("_") + arg(1) + arg(2) + ".png"
                                    : std::string("_d") + arg(2) + ".png";
      if (talk)
        wants.push_back({name + " @" + c, {"KUVA/MENU/wena" + suffix}});
      else
        wants.push_back({name + " @" + c, figure(suffix)});
      i += 4;
    } else if (c == 's') {
      int n = ReadNumber(cp932, i + 2, 2);
      char file[32];
      std::snprintf(file, sizeof file, "KUVA/SE/se%02d.wav", n);
      wants.push_back({name + " @s", {n >= 1 && n <= 24 ? file : "(effect out of range)"}});
      i += 3;
    } else if (c == 'g' && !talk && arg(0) != 's') {
      char file[32];
      std::snprintf(file, sizeof file, "KUVA/BGM/bgm%02d.mp3", ReadNumber(cp932, i + 2, 2));
      wants.push_back({name + " @g", {file}});
      i += 3;
    } else {
      i += 1;
    }
  }
}

std::vector<fs::path> SourceTexts(const char* folder) {
  std::vector<fs::path> out;
  fs::path dir = kSource / "data" / folder;
  if (fs::is_directory(dir))
    for (const auto& f : fs::directory_iterator(dir))
      if (f.path().extension() == ".txt") out.push_back(f.path());
  std::sort(out.begin(), out.end());
  return out;
}

std::string Slurp(const fs::path& p) {
  Bytes b = ReadAll(p);
  return std::string(b.begin(), b.end());
}

fs::path TempDir(const std::string& tag) {
  fs::path p = fs::temp_directory_path() / ("orbelle_assets_" + tag + "_" + std::to_string(getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

}  // namespace

TEST(DataSet, EveryListedFileIsThereWithItsSize) {
  std::vector<Listed> list = Manifest();
  ASSERT_GT(list.size(), 400u);
  for (const Listed& e : list) {
    SCOPED_TRACE(e.path);
    ASSERT_TRUE(fs::is_regular_file(kData / e.path));
    if (e.kind == "png" || e.kind == "bmp") {
      Picture p = Load(e.path);
      ASSERT_TRUE(p.ok);
      EXPECT_EQ(p.width, e.width);
      EXPECT_EQ(p.height, e.height);
    } else if (e.kind == "wav") {
      Bytes f = ReadAll(kData / e.path);
      ASSERT_GE(f.size(), 46u);
      EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "RIFF");
      EXPECT_EQ(f[20] | f[21] << 8, 1);   // PCM
      EXPECT_EQ(f[34] | f[35] << 8, 16);  // 16-bit
      EXPECT_EQ(Le32(&f[40]), f.size() - 44);
      EXPECT_GT(f.size(), 44u + 200u);  // audible, not an empty shell
    } else if (e.kind == "mp3") {
      // the loop is 45 to 90 seconds, and a gapless decoder plays exactly it
      Bytes f = ReadAll(kData / e.path);
      int rate = 0;
      size_t frames = 0;
      ASSERT_GT(Mp3Seconds(f, &rate, &frames), 0.0);
      EXPECT_EQ(rate, e.loopRate);
      EXPECT_EQ(GaplessSamples(f, frames), e.loopSamples);
      double seconds = double(e.loopSamples) / e.loopRate;
      EXPECT_GE(seconds, 45.0);
      EXPECT_LE(seconds, 90.0);
    }
  }
}

TEST(DataSet, TheGameFindsTheNamesItSpells) {
  // A few names with every trap of spelling: kana, full-width brackets, a
  // middle dot, lower-case folders, BMP beside PNG.
  const std::string names[] = {U8(u8"KUVA/PINPON/盤面案_01.png"), U8(u8"KUVA/PINPON/UFO出現場所（仮）.png"),
                           U8(u8"KUVA/PINPON/UFO消滅場所（仮）.png"), U8(u8"KUVA/BG/道中画面・背景B.png"),
                           U8(u8"KUVA/BG/タイトルロゴ.png"), U8(u8"KUVA/PINPON/ATフィールド_アニメ03.png"),
                           U8(u8"KUVA/PINPON/PCラケット_常駐エフェクト01.png"), "KUVA/window/wi_question.bmp",
                           "KUVA/window/crsl_yubi.png", "KUVA/CHAR/pirm_bt_06.png", "KUVA/SE/se24.wav",
                           "KUVA/BGM/bgm13.mp3", "KUVA/PINPON/xv_bt_03_side.png"};
  for (const std::string& path : names)
    EXPECT_TRUE(fs::is_regular_file(kData / path)) << path;
}

TEST(DataSet, PicturesAreKeyedWhereTheGameDrawsThroughThem) {
  // Whole-screen backgrounds are opaque everywhere.
  for (const auto& e : fs::directory_iterator(kData / "KUVA/BG")) {
    std::string name = e.path().filename().string();
    if (name.find("point.png") != std::string::npos || name == "cutin_kuroobi.png" || name == U8(u8"タイトルロゴ.png"))
      continue;
    EXPECT_EQ(CountKey(Load("KUVA/BG/" + name)), 0u) << name;
  }
  // Opaque (o) or see-through (k) at points the layouts and pivots rely on.
  struct Probe {
    std::string path;
    int x, y;
    char want;
  };
  const Probe probes[] = {
      {"KUVA/window/crsl_yubi.png", 16, 5, 'o'},      {"KUVA/window/crsl_yubi.png", 0, 0, 'k'},
      {"KUVA/PINPON/UFO_b02.png", 30, 30, 'o'},       {"KUVA/PINPON/UFO_b02.png", 0, 0, 'k'},
      {"KUVA/PINPON/racket_enemy_5.png", 30, 30, 'o'}, {"KUVA/PINPON/racket_player_0.png", 1, 1, 'k'},
      {"KUVA/PINPON/enemy_effect_03.png", 40, 40, 'k'}, {"KUVA/PINPON/wall.png", 0, 0, 'o'},
      {"KUVA/PINPON/wall.png", 9, 49, 'o'},
      // the board: word cells along the top, timer in the centre, field and sides open
      {U8(u8"KUVA/PINPON/盤面案_01.png"), 160 + 89, 20, 'o'}, {U8(u8"KUVA/PINPON/盤面案_01.png"), 516 + 89, 20, 'o'},
      {U8(u8"KUVA/PINPON/盤面案_01.png"), 427, 240, 'o'},     {U8(u8"KUVA/PINPON/盤面案_01.png"), 300, 150, 'k'},
      {U8(u8"KUVA/PINPON/盤面案_01.png"), 80, 200, 'k'},      {U8(u8"KUVA/PINPON/盤面案_01.png"), 774, 200, 'k'},
      // the dialog window behind its texts and answers (placed at x 107)
      {"KUVA/window/wi_question.bmp", 317 - 107, 225, 'o'}, {"KUVA/window/wi_question.bmp", 370 - 107, 275, 'o'},
      {"KUVA/window/wi_question.bmp", 5, 5, 'k'},
      // balloons: under the text rows
      {"KUVA/window/fukidasi.png", 140, 70, 'o'},      {"KUVA/window/fukidasi2.png", 100, 85, 'o'},
      {"KUVA/window/fukidasi2.png", 400, 250, 'k'},
      // layers over other pictures stay open away from their figure
      {"KUVA/CHAR/wena_bt_05.png", 5, 5, 'k'},         {"KUVA/CHAR/dova_ev_d3.png", 100, 400, 'k'},
      {"KUVA/BG/cutin_kuroobi.png", 427, 200, 'k'},    {"KUVA/BG/cutin_kuroobi.png", 427, 40, 'o'},
      {"KUVA/BG/03point.png", 5, 5, 'k'},              {"KUVA/MENU/wena_01.png", 162, 112, 'o'},
      {"KUVA/PINPON/fel_bt_03_side.png", 80, 200, 'o'}, {"KUVA/PINPON/fel_bt_03_side.png", 2, 2, 'k'},
      // the stage map's highlight rings the point where the marker lands: 20
      // pixels up and left of the point's position (460, 355), not round it
      {"KUVA/BG/03point.png", 440 + 32, 335, 'o'},      {"KUVA/BG/03point.png", 460 + 32, 355, 'k'},
      // the hub's item column (at x 30) and its items (at x 31) end before the
      // settings screens' marker, which starts at x 202
      {"KUVA/window/command_hitouka02.png", 100, 180, 'o'}, {"KUVA/window/command_hitouka02.png", 172, 180, 'k'},
      {"KUVA/window/hiduke_touka02.png", 100, 20, 'o'},     {"KUVA/window/hiduke_touka02.png", 171, 20, 'k'},
  };
  for (const Probe& p : probes) {
    Picture pic = Load(p.path);
    ASSERT_TRUE(pic.ok) << p.path;
    bool key = pic.At(p.x, p.y) == kKey;
    EXPECT_EQ(key, p.want == 'k') << p.path << " at " << p.x << "," << p.y;
  }
}

TEST(DataSet, TextsAreCp932WithCrLfAndEverythingTheyLoadExists) {
  std::vector<std::pair<std::string, std::vector<std::string>>> wants;
  std::vector<std::string> problems;
  size_t texts = 0;
  for (const char* folder : {"MENU", "PINPON"}) {
    for (const fs::path& src : SourceTexts(folder)) {
      std::string name = std::string(folder) + "/" + src.filename().string();
      SCOPED_TRACE(name);
      fs::path out = kData / "TOLE" / folder / src.filename();
      ASSERT_TRUE(fs::is_regular_file(out));
      std::string game = Slurp(out);
      EXPECT_EQ(game, ExpectedText(Slurp(src)));
      EXPECT_LT(game.size(), 8196u) << "the players load at most 8195 bytes";
      ScanScript(StripComments(game), std::string(folder) == "MENU", name, wants, problems);
      ++texts;
    }
  }
  for (const auto& [who, candidates] : wants) {
    bool found = false;
    for (const std::string& c : candidates) found = found || fs::is_regular_file(kData / c);
    EXPECT_TRUE(found) << who << " loads " << candidates.front() << ", which is not in the data set";
  }
  for (const std::string& p : problems) ADD_FAILURE() << p;
  std::printf("checked %zu texts, %zu references\n", texts, wants.size());
}

// Every reaction row names the mood its remark needs; the picture it shows must
// be drawn with that mood, and pictures of one character are told apart by
// their moods alone.
TEST(DataSet, ReactionPicturesShowTheMoodTheirRowsNeed) {
  auto sideFile = [](const std::string& code, int n) {
    char name[64];
    std::snprintf(name, sizeof name, "KUVA/PINPON/%s_bt_%02d_side.png", code.c_str(), n);
    return kData / name;
  };
  auto check = [&](const std::string& code, int reaction, const ReactionCell& cell) {
    SCOPED_TRACE(code + " reaction " + std::to_string(reaction));
    const assets::SideFace* face = assets::FindSideFace(code.c_str(), cell.picture);
    ASSERT_NE(face, nullptr) << "picture " << cell.picture << " has no face";
    EXPECT_STREQ(MoodName(face->mood), MoodName(cell.mood)) << "picture " << cell.picture;
    if (cell.overlay != 0) {
      EXPECT_EQ(assets::FindSideFace(code.c_str(), cell.overlay), nullptr) << "overlay " << cell.overlay;
      EXPECT_TRUE(fs::is_regular_file(sideFile(code, cell.overlay)));
    }
  };
  for (int code = 1; code <= 7; ++code) check("wena", code, *CompanionReactionCell(code));
  for (int id = 1; id <= 9; ++id) {
    const CharacterReactions* table = OpponentReactions(id);
    ASSERT_NE(table, nullptr);
    EXPECT_NE(assets::FindSideFace(table->fileCode, table->initialPicture), nullptr) << table->fileCode;
    EXPECT_NE(assets::FindSideFace(table->fileCode, table->restPicture), nullptr) << table->fileCode;
    for (int code = 1; code <= 7; ++code) check(table->fileCode, code, table->cells[code - 1]);
  }

  for (const assets::SideFaces& who : assets::kSideFaces) {
    for (const assets::SideFace& a : who.faces) {
      if (a.number == 0) continue;
      const Bytes pa = ReadAll(sideFile(who.code, a.number));
      ASSERT_FALSE(pa.empty()) << who.code << " " << a.number;
      for (const assets::SideFace& b : who.faces) {
        if (&b <= &a || b.number == 0) continue;
        EXPECT_EQ(pa == ReadAll(sideFile(who.code, b.number)), a.mood == b.mood)
            << who.code << " " << a.number << " and " << b.number;
      }
    }
  }
}

// Every cut-in answer says its line with a feeling; its portrait's face and
// the mark of its layer must carry that feeling. Portraits of one character
// are told apart by their faces alone, so a picture is drawn from the face
// the table names and from nothing else.
TEST(DataSet, CutInPicturesCarryTheFeelingsOfTheirAnswers) {
  auto charFile = [](const std::string& code, const std::string& number) {
    return kData / ("KUVA/CHAR/" + code + "_bt_" + number + ".png");
  };
  int32_t count = 0;
  const CutInResponse* rows = CutInResponses(&count);
  ASSERT_GT(count, 0);
  std::set<int> answered;
  for (int32_t i = 0; i < count; ++i) {
    const CutInResponse& r = rows[i];
    const std::string code = StyleOfResponder(r.who).fileCode;
    SCOPED_TRACE(code + " answering phrase " + std::to_string(r.phrase));
    answered.insert(r.phrase);
    const assets::AnswerFeeling* said = assets::FindAnswerFeeling(r.phrase);
    ASSERT_NE(said, nullptr) << "the answer has no feeling named";
    const assets::PortraitFace* face = assets::FindPortraitFace(code.c_str(), std::atoi(r.portrait));
    ASSERT_NE(face, nullptr) << "portrait " << r.portrait << " has no face";
    EXPECT_TRUE(assets::InfoOf(face->face).carries & assets::Bit(said->feeling))
        << "portrait " << r.portrait << " (" << assets::InfoOf(face->face).name << ") does not carry a "
        << assets::FeelingName(said->feeling) << " line";
    EXPECT_TRUE(fs::is_regular_file(charFile(code, r.portrait)));
    if (r.overlayA[0] != 0) {
      assets::CutMark mark;
      ASSERT_TRUE(assets::MarkOfLayer(code.c_str(), r.overlayA, &mark)) << "layer " << r.overlayA;
      EXPECT_TRUE(assets::InfoOf(mark).carries & assets::Bit(said->feeling))
          << "layer " << r.overlayA << " (" << assets::InfoOf(mark).name << ") does not carry a "
          << assets::FeelingName(said->feeling) << " line";
      EXPECT_TRUE(fs::is_regular_file(charFile(code, r.overlayA)));
    }
  }
  for (const assets::AnswerFeeling& a : assets::kAnswerFeelings)
    EXPECT_TRUE(answered.count(a.phrase)) << "phrase " << a.phrase << " has a feeling but no answer";

  for (const assets::CutInPortraits& who : assets::kCutInPortraits) {
    for (const assets::PortraitFace& a : who.faces) {
      if (a.number == 0) continue;
      char na[4];
      std::snprintf(na, sizeof na, "%02d", a.number);
      const Bytes pa = ReadAll(charFile(who.code, na));
      ASSERT_FALSE(pa.empty()) << who.code << " " << na;
      for (const assets::PortraitFace& b : who.faces) {
        if (&b <= &a || b.number == 0) continue;
        char nb[4];
        std::snprintf(nb, sizeof nb, "%02d", b.number);
        EXPECT_EQ(pa == ReadAll(charFile(who.code, nb)), a.face == b.face) << who.code << " " << na << " and " << nb;
      }
    }
  }
}

// What a second play-through found wrong, kept wrong no more: each answer
// against a face or a mark that contradicts it.
TEST(DataSet, CutInAnswersAvoidTheFacesThatContradictedThem) {
  using assets::CutFace;
  using assets::CutMark;
  const struct {
    int phrase;
    CutFace notFace;
  } faces[] = {
      {101, CutFace::Delighted},  // "こっちだって嫌いだ！" laughing, eyes closed
      {27, CutFace::Delighted},
      {120, CutFace::Wistful},    // "…うれしいな！" with a sad face
      {96, CutFace::Wistful},
      {24, CutFace::Ooh},         // "よろしい。" startled
      {158, CutFace::Ooh},        // "でしょでしょ！" startled
  };
  for (const auto& c : faces) {
    const assets::AnswerFeeling* said = assets::FindAnswerFeeling(c.phrase);
    ASSERT_NE(said, nullptr) << c.phrase;
    EXPECT_FALSE(assets::InfoOf(c.notFace).carries & assets::Bit(said->feeling)) << c.phrase;
  }
  const struct {
    int phrase;
    CutMark notMark;
  } marks[] = {
      {23, CutMark::Anger},  // a teasing "うふふ" under an anger mark
      {35, CutMark::Tears},  // a flirty line in tears
      {82, CutMark::Tears},
      {120, CutMark::Gloom},
  };
  for (const auto& c : marks) {
    const CutInResponse* r = FindCutInResponse(c.phrase);
    ASSERT_NE(r, nullptr) << c.phrase;
    const assets::AnswerFeeling* said = assets::FindAnswerFeeling(c.phrase);
    ASSERT_NE(said, nullptr) << c.phrase;
    EXPECT_FALSE(assets::InfoOf(c.notMark).carries & assets::Bit(said->feeling)) << c.phrase;
    if (r->overlayA[0] != 0) {
      assets::CutMark mark;
      ASSERT_TRUE(assets::MarkOfLayer(StyleOfResponder(r->who).fileCode, r->overlayA, &mark));
      EXPECT_NE(static_cast<int>(mark), static_cast<int>(c.notMark)) << c.phrase;
    }
  }
  // The stage-4 character's darkening layer, under every answer of hers, leaves
  // her face alone: see-through from the brows down to the chin.
  const Picture dark = Load("KUVA/CHAR/pirm_bt_06.png");
  ASSERT_TRUE(dark.ok);
  for (int y = 230; y <= 320; y += 10)
    for (int x = 560; x <= 690; x += 10) EXPECT_EQ(dark.At(x, y), kKey) << x << "," << y;
}

// The share of a region's pixels (key colour left out) that are dark enough
// to carry white-edged text.
double DarkShare(const Picture& p, int x0, int y0, int x1, int y1) {
  size_t dark = 0, painted = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint32_t c = p.At(x, y);
      if (c == kKey) continue;
      ++painted;
      int lum = (int((c >> 16) & 255) * 3 + int((c >> 8) & 255) * 6 + int(c & 255)) / 10;
      dark += lum < 48;
    }
  return painted ? double(dark) / painted : 1.0;
}

// A battle portrait's own picture: not one of the marks laid over a figure.
bool IsBattlePortrait(const std::string& code, int n) {
  const bool layer = (code == "wena" && n == 5) || (code == "ribo" && n == 6) || (code == "pirm" && n >= 5 && n <= 6) ||
                     (code == "fel" && n == 9) || (code == "lumbe" && n == 8);
  return !layer;
}

// The text shade's dark pixel, set on every other pixel of the rows it covers.
bool IsShadePixel(uint32_t c) { return c == 0x070514; }

// Whether a 2 by 2 cell at (x, y) is the shade's checker: both of one
// diagonal its dark pixel, the other diagonal something else.
bool ShadeCell(const Picture& p, int x, int y) {
  const bool a = IsShadePixel(p.At(x, y)), b = IsShadePixel(p.At(x + 1, y + 1));
  const bool c = IsShadePixel(p.At(x + 1, y)), d = IsShadePixel(p.At(x, y + 1));
  return (a && b && !c && !d) || (c && d && !a && !b);
}

TEST(DataSet, TextFallsOnShadeWhereverTheEventsAndCutInsTypeIt) {
  // The events type from y 300 (five rows of 33), x 40 to 740: their
  // backgrounds and the event figures keep at least half of those rows dark.
  std::vector<std::string> pictures = {"BG/bg_wena_02.png", "BG/bg_wena_03.png", "BG/bg_ex_01.png",
                                       "BG/bg_over.png"};
  for (int s = 1; s <= 5; ++s)
    for (int v = 1; v <= 2; ++v) pictures.push_back("BG/bg_s" + std::to_string(s) + "_0" + std::to_string(v) + ".png");
  for (const char* code : {"wena", "ganth", "dova", "ribo", "pirm", "fel", "lumbe"})
    for (int n = 1; n <= 10; ++n) {
      char name[40];
      std::snprintf(name, sizeof name, "CHAR/%s_ev_%02d.png", code, n);
      pictures.push_back(name);
    }
  for (const std::string& name : pictures) {
    Picture p = Load("KUVA/" + name);
    ASSERT_TRUE(p.ok) << name;
    EXPECT_GE(DarkShare(p, 40, 296, 740, 462), 0.48) << name;
  }
  // The stage-5 knight's event types from y 40: its background is shaded
  // there, and her battle pictures stand clear of those rows (her lines run
  // to x 600 at most; the tip of her ponytail rises at x 660).
  EXPECT_GE(DarkShare(Load("KUVA/BG/bg_s5_01.png"), 40, 36, 740, 170), 0.48);
  for (int n = 1; n <= 10; ++n) {
    char name[40];
    std::snprintf(name, sizeof name, "KUVA/CHAR/fel_bt_%02d.png", n);
    Picture p = Load(name);
    ASSERT_TRUE(p.ok) << name;
    size_t painted = 0;
    for (int y = 36; y < 170; ++y)
      for (int x = 40; x < 640; ++x) painted += p.At(x, y) != kKey;
    EXPECT_EQ(painted, 0u) << name;
  }
  // In the stage-5 knight's match the cut-in replies stand at y 100 and 140:
  // the band picture shades those rows too.
  EXPECT_GE(DarkShare(Load("KUVA/BG/cutin_kuroobi.png"), 0, 96, 854, 176), 0.48);
  Picture band = Load("KUVA/BG/cutin_kuroobi.png");
  size_t open = 0;
  for (int x = 0; x < 854; ++x) open += band.At(x, 130) == kKey;
  EXPECT_GE(open, 300u) << "the strip is a shade, not a wall: the burst shows through";
}

TEST(DataSet, CutInPortraitsShowTheirFacesWholeAndTheBandsAreRimmed) {
  // A cut-in shows its portrait whole between the bands: no shade checker
  // anywhere on a battle portrait, face, chin and chest included.
  for (const char* code : {"wena", "ganth", "dova", "ribo", "pirm", "fel", "lumbe"})
    for (int n = 1; n <= 10; ++n) {
      if (!IsBattlePortrait(code, n)) continue;
      char name[40];
      std::snprintf(name, sizeof name, "KUVA/CHAR/%s_bt_%02d.png", code, n);
      Picture p = Load(name);
      ASSERT_TRUE(p.ok) << name;
      size_t cells = 0;
      for (int y = 0; y + 1 < p.height; y += 2)
        for (int x = 0; x + 1 < p.width; x += 2) cells += ShadeCell(p, x, y);
      EXPECT_EQ(cells, 0u) << name;
    }
  // The event figures do carry it over the event's text rows: the check
  // above would see it.
  Picture ev = Load("KUVA/CHAR/dova_ev_01.png");
  ASSERT_TRUE(ev.ok);
  size_t cells = 0;
  for (int y = 300; y < 460; y += 2)
    for (int x = 0; x < 852; x += 2) cells += ShadeCell(ev, x, y);
  EXPECT_GT(cells, 1000u);
  // The band's smoked tier under the label band ends on a lamp rim, as the
  // bands do, so it reads as part of the band and not as a smear.
  Picture band = Load("KUVA/BG/cutin_kuroobi.png");
  ASSERT_TRUE(band.ok);
  for (int x : {0, 300, 853}) {
    EXPECT_EQ(band.At(x, 86), band.At(x, 183)) << x << ": the tier's rim is the bands' lamp";
    EXPECT_EQ(band.At(x, 200), kKey) << x << ": below the rim the burst shows";
    EXPECT_EQ(band.At(x, 360), kKey) << x;
  }
}

TEST(DataSet, TheRevealCutInDecoratesItsBandsAndKeepsOffWenasFace) {
  // The reveal cut-in has no label and no reply: its layer
  // (cutin_efc_test.png, over wena_bt_02.png) carries the bands' ornament,
  // stands behind the portrait as the bands do, and leaves her head and bust
  // clear (a heart once sat on her mouth).
  Picture layer = Load("KUVA/CHAR/cutin_efc_test.png");
  Picture portrait = Load("KUVA/CHAR/wena_bt_02.png");
  ASSERT_TRUE(layer.ok && portrait.ok);
  size_t onFigure = 0;
  for (int y = 40; y < 480; ++y)
    for (int x = 480; x < 790; ++x) onFigure += layer.At(x, y) != kKey && portrait.At(x, y) != kKey;
  EXPECT_EQ(onFigure, 0u);
  const struct {
    const char* band;
    int y0, y1;
  } bands[] = {{"label band", 31, 85}, {"reply band", 371, 465}};
  for (const auto& b : bands) {
    size_t open = 0, painted = 0;
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = 0; x < 854; ++x) {
        if (portrait.At(x, y) != kKey) continue;
        ++open;
        painted += layer.At(x, y) != kKey;
      }
    ASSERT_GT(open, 0u) << b.band;
    EXPECT_GE(double(painted) / double(open), 0.12) << b.band << ": the band is left bare";
  }
}

// The typed rows of an event text, page by page, as the event shows them:
// commands and comments left out, one entry a line.
struct TypedLine {
  int line;          // in the file
  std::string text;  // UTF-8
  bool figureUp;     // a figure has been stood up (or faded in) by this line
};

std::vector<TypedLine> TypedLines(const std::string& source, bool figureAtStart) {
  std::vector<TypedLine> out;
  std::istringstream in(source);
  std::string raw;
  bool up = figureAtStart;
  for (int n = 1; std::getline(in, raw); ++n) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (size_t c = raw.find("//"); c != std::string::npos) raw.resize(c);
    std::string text;
    for (size_t k = 0; k < raw.size();) {
      if (raw[k] == '@' && k + 1 < raw.size()) {
        const char d = raw[k + 1];
        const char e = k + 2 < raw.size() ? raw[k + 2] : 0;
        if (d == 'm' || (d == 'f' && e == 'i')) up = true;
        size_t len = 2;
        if (d == 'c') len = e == 's' ? 3 : 2;
        if (d == 'h' || d == 'b' || d == 'f') len = 3;
        if (d == 'd' || d == 'e' || d == 'm') len = e == 'd' ? 3 : 5;
        if (d == 'w') len = 5;
        if (d == 's') len = 4;
        if (d == 'g') len = e == 's' ? 3 : 4;
        k += len;
        continue;
      }
      text += raw[k++];
    }
    out.push_back({n, text, up});
  }
  return out;
}

// The widest a line can be in the event's 28-pixel font: a full-width
// character at most 28 pixels, a single-byte one 14.
int WidestWidth(const std::string& utf8) {
  int w = 0;
  for (unsigned char c : utf8) {
    if (c < 0x80) {
      w += 14;
    } else if (c >= 0xC0) {
      w += 28;  // the lead byte of a wide character
    }
  }
  return w;
}

TEST(DataSet, EventsThatStandUpBattlePortraitsTypeClearOfTheFace) {
  // These events stand a battle portrait, which carries no shade, behind
  // their text. Once the figure stands, no line reaches past x 544: the lines
  // keep to the flat aura, hair and cloth at the figure's side, short of the
  // face, collar and bow.
  const struct {
    int event;
    bool figureAtStart;
  } events[] = {{1, false}, {2, false}, {3, true}, {4, false}, {6, false}, {36, true}, {57, true}};
  for (const auto& e : events) {
    const std::string file = "event_" + std::to_string(e.event) + ".txt";
    std::ifstream in(kSource / "data" / "PINPON" / file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    bool sawFigure = false;
    for (const TypedLine& l : TypedLines(text.str(), e.figureAtStart)) {
      sawFigure |= l.figureUp;
      if (l.figureUp) {
        EXPECT_LE(40 + WidestWidth(l.text), 544) << file << ":" << l.line << " " << l.text;
      }
    }
    EXPECT_TRUE(sawFigure) << file;
  }
}

TEST(DataSet, SmallArtCarriesWhereItIsShown) {
  // The read-on wedge points right in its picture: the hub shows it so, and
  // the event scene turns it a quarter turn clockwise, pointing down.
  Picture arrow = Load("KUVA/window/ya.png");
  ASSERT_TRUE(arrow.ok);
  auto column = [&](int x) {
    int n = 0;
    for (int y = 0; y < arrow.height; ++y) n += arrow.At(x, y) != kKey;
    return n;
  };
  EXPECT_GE(column(1), 15);
  EXPECT_LE(column(8), 3);

  // The staff roll shows the battle's backdrop under a black layer of alpha
  // 200: bright enough on average to be more than a black screen through it.
  Picture sky = Load(U8(u8"KUVA/BG/道中画面・背景B.png"));
  ASSERT_TRUE(sky.ok);
  double sum = 0;
  for (uint32_t c : sky.rgb) sum += (int((c >> 16) & 255) * 3 + int((c >> 8) & 255) * 6 + int(c & 255)) / 10.0;
  const double mean = sum / sky.rgb.size();
  std::printf("staff roll backdrop: mean luminance %.0f, %.0f under the dim layer\n", mean, mean * 55 / 255);
  EXPECT_GE(mean, 100.0);

  // The see-through save slots: the logo (placed with its top-left corner at
  // (211, 0)) keeps its pink subtitle out of the second slot's text rows,
  // y 180 and down on the screen.
  Picture logo = Load(U8(u8"KUVA/BG/タイトルロゴ.png"));
  ASSERT_TRUE(logo.ok);
  size_t pink = 0;
  for (int y = 180; y < logo.height; ++y)
    for (int x = 0; x < logo.width; ++x) {
      uint32_t c = logo.At(x, y);
      int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
      pink += r > 200 && g < 150 && b > 110 && b < 200;
    }
  EXPECT_EQ(pink, 0u);

  // The companion's burst behind her battle pictures is coloured like the
  // others', not grey.
  Picture wena = Load("KUVA/CHAR/wena_bt_01.png");
  ASSERT_TRUE(wena.ok);
  uint32_t c = wena.At(622 - 230, 210);  // inside the burst, left of her hair
  ASSERT_NE(c, kKey);
  int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  EXPECT_GE(std::max({r, g, b}) - std::min({r, g, b}), 40) << std::hex << c;
}

TEST(DataSet, TextPipelineConvertsLineEndsAndRejectsWhatCp932CannotHold) {
  fs::path src = TempDir("texts"), out = TempDir("texts_out");
  fs::create_directories(src / "MENU");
  fs::create_directories(src / "PINPON");
  std::ofstream(src / "MENU/event_1.txt", std::ios::binary) << "\xEF\xBB\xBF" + U8(u8"一行目\n二行目\r三行目\r\nおわり～");
  std::ofstream(src / "PINPON/event_2.txt", std::ios::binary) << "@rs@m_01\r\n";
  std::ofstream(src / "PINPON/notes.txt", std::ios::binary) << "not an event text\n";
  std::string gen = "'" + kGenerator + "' '" + out.string() + "' --only TOLE/ --texts '" + src.string() + "'";
  RunResult ok = RunCommand(gen);
  ASSERT_EQ(ok.status, 0) << ok.output;
  EXPECT_EQ(Slurp(out / "TOLE/MENU/event_1.txt"), ToCp932(U8(u8"一行目\r\n二行目\r\n三行目\r\nおわり～")));
  EXPECT_EQ(Slurp(out / "TOLE/PINPON/event_2.txt"), "@rs@m_01\r\n");
  EXPECT_FALSE(fs::exists(out / "TOLE/PINPON/notes.txt"));

  // a character outside CP932 on line 3 fails the run and names the place
  std::ofstream(src / "PINPON/event_7.txt", std::ios::binary) << U8(u8"はじめ\nつぎ\nここ\xF0\x9F\x99\x82です\n");
  RunResult bad = RunCommand(gen);
  EXPECT_NE(bad.status, 0);
  EXPECT_NE(bad.output.find("event_7.txt:3:3"), std::string::npos) << bad.output;
  fs::remove_all(src);
  fs::remove_all(out);
}

TEST(DataSet, GeneratorMakesTheSameBytesEveryRun) {
  // A sample of every kind of maker, made again in a fresh process and
  // compared with the build's data set.
  const char* sample[] = {"KUVA/CHAR/ribo_bt_03.png", "KUVA/CHAR/fel_ev_d5.png", "KUVA/BG/bg_s3_01.png",
                          "KUVA/BG/04stage.png",       "KUVA/MENU/wena_14.png",   "KUVA/window/wi_question.bmp",
                          "KUVA/SE/se21.wav",          "KUVA/BGM/bgm06.mp3",      "KUVA/PINPON/racket_enemy_3.png"};
  fs::path out = TempDir("again");
  std::string cmd = "'" + kGenerator + "' '" + out.string() + "' --texts '" + (kSource / "data").string() + "'";
  for (const char* s : sample) cmd += std::string(" --only '") + s + "'";
  RunResult r = RunCommand(cmd);
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* s : sample) EXPECT_TRUE(ReadAll(out / s) == ReadAll(kData / s)) << s;
  fs::remove_all(out);
}
