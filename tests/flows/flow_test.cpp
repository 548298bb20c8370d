// Whole stretches of the game played through the headless runner, one test
// for each tests/flows/NAME.play script, with what must come out of it in
// NAME.expect beside it (see README.md there for both formats). Every flow
// runs twice: with the default data set, where no data file may fail to
// load, and with an empty data directory, where every picture, sound and
// text is missing and the game must play on all the same. A flow marked
// `archives` runs a third time with nothing but the two archive files.
//
// The run with the data set is made a second time with decoding ahead
// switched off: every frame (the runner's digest), every line and SAVE.SYS
// must come out the same, byte for byte. The game-over flow (matches won,
// lost and played again, events) is also played with the decoding worker
// sharing a single core with the game.
//
// ORBELLE_PLAY in the environment names another runner binary (the
// sanitized build's, tests/flows/run-sanitized).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "save/save_data.h"
#include "support/kit_fixture.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFlowDir = fs::path(ORBELLE_SOURCE_DIR) / "tests" / "flows";

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string word; in >> word;) w.push_back(word);
  return w;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// One slot as written in a `given` or `slot` line: "slot N used U progress P
// difficulty D" (the fields after N in any order, each optional).
struct SlotFields {
  int slot = -1;
  std::map<std::string, int> fields;
};

bool ParseSlot(const std::vector<std::string>& w, size_t from, SlotFields& out) {
  if (w.size() < from + 1) return false;
  out.slot = std::stoi(w[from]);
  if (out.slot < 0 || out.slot > 2 || (w.size() - from - 1) % 2 != 0) return false;
  for (size_t i = from + 1; i + 1 < w.size(); i += 2) {
    if (w[i] != "used" && w[i] != "progress" && w[i] != "difficulty") return false;
    out.fields[w[i]] = std::stoi(w[i + 1]);
  }
  return true;
}

// What a flow must show. Keys: scene (a list), scenes, result, saves, slot (a
// list), bgm, se. `empty KEY ...` lines replace KEY for the empty-data run.
struct Expectation {
  std::vector<std::string> args;
  std::vector<SlotFields> given;
  std::map<std::string, std::vector<std::string>> lines;  // key -> lines, prefix kept
  std::map<std::string, std::vector<std::string>> emptyLines;
  bool archives = false;  // also run on the archives alone
  std::vector<std::string> errors;
};

Expectation ReadExpectation(const fs::path& file) {
  Expectation e;
  std::ifstream in(file);
  if (!in) {
    e.errors.push_back("cannot read " + file.string());
    return e;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    bool empty = false;
    if (w[0] == "empty") {
      empty = true;
      w.erase(w.begin());
      if (w.empty()) {
        e.errors.push_back(file.filename().string() + ":" + std::to_string(number) + ": empty what?");
        continue;
      }
    }
    const std::string& key = w[0];
    std::vector<std::string> rest(w.begin() + 1, w.end());
    std::string normal;
    for (const std::string& word : w) normal += (normal.empty() ? "" : " ") + word;
    const auto bad = [&] {
      e.errors.push_back(file.filename().string() + ":" + std::to_string(number) + ": " + line);
    };
    if (key == "archives" && !empty && rest.empty()) {
      e.archives = true;
    } else if (key == "args" && !empty) {
      e.args.insert(e.args.end(), rest.begin(), rest.end());
    } else if (key == "given" && !empty) {
      SlotFields s;
      if (w.size() < 2 || w[1] != "slot" || !ParseSlot(w, 2, s)) {
        bad();
      } else {
        e.given.push_back(s);
      }
    } else if (key == "scene" || key == "scenes" || key == "result" || key == "saves" ||
               key == "bgm" || key == "se") {
      (empty ? e.emptyLines : e.lines)[key].push_back(normal);
    } else if (key == "slot") {
      SlotFields s;
      if (!ParseSlot(w, 1, s)) bad();
      (empty ? e.emptyLines : e.lines)[key].push_back(normal);
    } else {
      bad();
    }
  }
  for (const auto& [key, value] : e.emptyLines) {
    if (e.lines.count(key) == 0) e.errors.push_back("'empty " + key + "' without '" + key + "'");
  }
  if (e.lines.count("scenes") == 0 || e.lines.count("result") == 0) {
    e.errors.push_back(file.filename().string() + ": needs a scenes and a result line");
  }
  return e;
}

// SAVE.SYS as the game writes it on a first start, with the given slots.
void WriteGivenSave(const fs::path& dir, const std::vector<SlotFields>& given) {
  SaveRecord save{};
  const int32_t keys[4] = {16, 32, 64, 4096};
  for (int i = 0; i < 4; ++i) save.keyBinding[i] = keys[i];
  for (int i = 0; i < 3; ++i) {
    save.difficulty[i] = 1;
    save.savedAt[i] = {2025, 12, 31, 23, 0, 0};
  }
  for (const SlotFields& s : given) {
    for (const auto& [name, value] : s.fields) {
      if (name == "used") save.slotUsed[s.slot] = static_cast<uint8_t>(value);
      if (name == "progress") save.progress[s.slot] = value;
      if (name == "difficulty") save.difficulty[s.slot] = value;
    }
  }
  save.checksum = SaveChecksum(save);
  uint8_t bytes[kSaveFileSize];
  EncodeSave(save, bytes);
  std::ofstream(dir / "SAVE.SYS", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct PlayRun {
  int status = -1;
  std::vector<std::string> out;  // every line, stdout and stderr mixed
};

PlayRun RunPlay(const std::vector<std::string>& argv) {
  std::string command;
  for (const std::string& a : argv) command += Quote(a) + " ";
  command += "2>&1";
  PlayRun r;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return r;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::istringstream lines(text);
  for (std::string l; std::getline(lines, l);) r.out.push_back(l);
  return r;
}

std::string PlayBinary() {
  if (const char* env = getenv("ORBELLE_PLAY"); env != nullptr && *env != '\0') return env;
  return std::string(ORBELLE_BIN_DIR) + "/orbelle-play";
}

enum class DataKind { DataSet, NoData, ArchivesOnly };

struct FlowCase {
  std::string name;
  DataKind data;
};

const char* const kDataNames[] = {"Data", "NoData", "ArchivesOnly"};

void PrintTo(const FlowCase& c, std::ostream* os) {
  *os << c.name << " " << kDataNames[static_cast<int>(c.data)];
}

std::vector<FlowCase> AllFlows() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(kFlowDir, error)) {
    if (entry.path().extension() == ".play") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<FlowCase> cases;
  for (const std::string& n : names) {
    cases.push_back({n, DataKind::DataSet});
    cases.push_back({n, DataKind::NoData});
    if (ReadExpectation(kFlowDir / (n + ".expect")).archives) {
      cases.push_back({n, DataKind::ArchivesOnly});
    }
  }
  return cases;
}

class FlowTest : public testing::TestWithParam<FlowCase> {
 protected:
  void SetUp() override {
    dir_ = kittest::MakeTempDir();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    if (!HasFailure()) {
      std::error_code ignored;
      fs::remove_all(dir_, ignored);
    }
  }
  fs::path dir_;
};

// The lines of `out` that start with "frame F KEY ", without "frame F ".
std::vector<std::string> FrameLines(const std::vector<std::string>& out, const std::string& key) {
  std::vector<std::string> found;
  for (const std::string& l : out) {
    const std::vector<std::string> w = Words(l);
    if (w.size() >= 3 && w[0] == "frame" && w[2] == key) found.push_back(l.substr(l.find(key)));
  }
  return found;
}

TEST_P(FlowTest, PlaysAsExpected) {
  const FlowCase& flow = GetParam();
  const Expectation e = ReadExpectation(kFlowDir / (flow.name + ".expect"));
  ASSERT_TRUE(e.errors.empty()) << Join(e.errors);
  const bool noData = flow.data == DataKind::NoData;
  auto expected = e.lines;
  if (noData) {
    for (const auto& [key, value] : e.emptyLines) expected[key] = value;
  }

  const fs::path work = dir_ / "work";
  fs::create_directories(work);
  if (!e.given.empty()) WriteGivenSave(work, e.given);
  std::vector<std::string> argv = {PlayBinary(), "--workdir", work.string(), "--script",
                                   (kFlowDir / (flow.name + ".play")).string(), "--trace"};
  if (noData) {
    // Data folders without a file in them: the runner takes the place (an
    // empty one it refuses), and every file the game asks for is missing.
    fs::create_directories(dir_ / "nodata" / "KUVA");
    fs::create_directories(dir_ / "nodata" / "TOLE");
    argv.push_back("--data");
    argv.push_back((dir_ / "nodata").string());
    argv.push_back("--allow-missing-data");
  } else if (flow.data == DataKind::ArchivesOnly) {
    const fs::path archives = dir_ / "archives";
    fs::create_directories(archives);
    for (const char* name : {"KUVA.PSF", "TOLE.PSF"}) {
      const fs::path packed = fs::path(ORBELLE_DATA_DIR) / name;
      ASSERT_TRUE(fs::exists(packed)) << packed << " has not been built";
      fs::create_symlink(packed, archives / name);
    }
    argv.push_back("--data");
    argv.push_back(archives.string());
  }
  argv.insert(argv.end(), e.args.begin(), e.args.end());
  const PlayRun run = RunPlay(argv);
  const std::string all = Join(run.out);
  ASSERT_EQ(run.status, 0) << all;

  // Nothing went wrong on the way: no sanitizer report, no message box, and
  // with the data set no file that failed to load. A name ending in a
  // directory separator is the game clearing a picture on purpose.
  std::vector<std::string> problems;
  for (const std::string& l : run.out) {
    const std::vector<std::string> w = Words(l);
    if (l.find("runtime error") != std::string::npos || l.find("Sanitizer") != std::string::npos) {
      problems.push_back(l);
    } else if (w.size() >= 3 && w[0] == "frame" && w[2] == "box") {
      problems.push_back(l);
    } else if (!noData && w.size() >= 4 && w[0] == "frame" && w[2] == "missing" &&
               l.back() != '\\') {
      problems.push_back(l);
    }
  }
  EXPECT_TRUE(problems.empty()) << Join(problems);

  for (const char* key : {"scene", "bgm", "se"}) {
    if (expected.count(key) == 0) continue;
    EXPECT_EQ(Join(FrameLines(run.out, key)), Join(expected[key])) << "the " << key << " lines";
  }
  std::string scenes, result;
  for (const std::string& l : run.out) {
    const std::vector<std::string> w = Words(l);
    if (w.size() == 4 && w[0] == "frames" && w[2] == "scenes") scenes = "scenes " + w[3];
    if (w.size() == 2 && w[0] == "result") result = l;
  }
  EXPECT_EQ(scenes, expected["scenes"].front()) << all;
  EXPECT_EQ(result, expected["result"].front());
  if (expected.count("saves") != 0) {
    std::string saves = "saves";
    for (const std::string& l : FrameLines(run.out, "save")) saves += " " + Words(l)[1];
    EXPECT_EQ(saves, expected["saves"].front());
  }

  std::ifstream in(work / "SAVE.SYS", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), kSaveFileSize);
  SaveRecord save{};
  DecodeSave(bytes.data(), save);
  EXPECT_EQ(save.checksum, SaveChecksum(save));
  for (const std::string& l : expected["slot"]) {
    SlotFields s;
    ParseSlot(Words(l), 1, s);
    const std::map<std::string, int> actual = {{"used", save.slotUsed[s.slot]},
                                               {"progress", save.progress[s.slot]},
                                               {"difficulty", save.difficulty[s.slot]}};
    for (const auto& [name, value] : s.fields) {
      EXPECT_EQ(actual.at(name), value) << "SAVE.SYS slot " << s.slot << " " << name;
    }
  }
}

// The lines (with the frames' digest) and SAVE.SYS of a flow played with
// the data set, the runner started after `prefix` and given `extra`.
struct RunResult {
  PlayRun run;
  std::vector<uint8_t> save;
};

RunResult PlayFlowWithData(const fs::path& dir, const std::string& name, const std::vector<std::string>& prefix,
                           const std::vector<std::string>& extra) {
  const Expectation e = ReadExpectation(kFlowDir / (name + ".expect"));
  const fs::path work = dir / "work";
  fs::create_directories(work);
  if (!e.given.empty()) WriteGivenSave(work, e.given);
  std::vector<std::string> argv = prefix;
  for (const std::string& a : {PlayBinary(), std::string("--workdir"), work.string(), std::string("--script"),
                               (kFlowDir / (name + ".play")).string(), std::string("--trace"),
                               std::string("--frame-digest")}) {
    argv.push_back(a);
  }
  argv.insert(argv.end(), e.args.begin(), e.args.end());
  argv.insert(argv.end(), extra.begin(), extra.end());
  RunResult r;
  r.run = RunPlay(argv);
  std::ifstream in(work / "SAVE.SYS", std::ios::binary);
  r.save.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return r;
}

class DecodeAheadFlowTest : public FlowTest {};

TEST_P(DecodeAheadFlowTest, FramesLinesAndSavesAreTheSameWithAndWithoutDecodingAhead) {
  const std::string& name = GetParam().name;
  const RunResult on = PlayFlowWithData(dir_ / "on", name, {}, {});
  const RunResult off = PlayFlowWithData(dir_ / "off", name, {}, {"--no-decode-ahead"});
  ASSERT_EQ(on.run.status, 0) << Join(on.run.out);
  ASSERT_EQ(off.run.status, 0) << Join(off.run.out);
  ASSERT_FALSE(on.save.empty());
  EXPECT_EQ(Join(on.run.out), Join(off.run.out));
  EXPECT_TRUE(on.save == off.save) << "SAVE.SYS differs";
  // The worker and the game on one core: the worker gets the time the game
  // leaves it, and the hand-over must not care.
  if (name == "game_over" && system("command -v taskset >/dev/null 2>&1") == 0) {
    const RunResult single = PlayFlowWithData(dir_ / "single", name, {"taskset", "-c", "0"}, {});
    ASSERT_EQ(single.run.status, 0) << Join(single.run.out);
    EXPECT_EQ(Join(single.run.out), Join(off.run.out));
    EXPECT_TRUE(single.save == off.save) << "SAVE.SYS differs on one core";
  }
}

std::vector<FlowCase> FlowsWithData() {
  std::vector<FlowCase> cases;
  for (const FlowCase& c : AllFlows()) {
    if (c.data == DataKind::DataSet) cases.push_back(c);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Flows, DecodeAheadFlowTest, testing::ValuesIn(FlowsWithData()),
                         [](const testing::TestParamInfo<FlowCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

INSTANTIATE_TEST_SUITE_P(Flows, FlowTest, testing::ValuesIn(AllFlows()),
                         [](const testing::TestParamInfo<FlowCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name + "_" + kDataNames[static_cast<int>(info.param.data)];
                         });

}  // namespace
