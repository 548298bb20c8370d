// orbelle-pack: builds, lists, extracts and verifies the game's archive files.
//
//   orbelle-pack pack DIR OUT.PSF [--key KEY] [--store] [--plain] [--update]
//   orbelle-pack list ARCHIVE [--key KEY]
//   orbelle-pack extract ARCHIVE DIR [--key KEY]
//   orbelle-pack verify ARCHIVE DIR [--key KEY]
//
// Names on disk are UTF-8; inside the archive they are CP932, as the game
// writes its data paths.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/archive/files.h"
#include "platform/archive/reader.h"
#include "platform/archive/writer.h"
#include "platform/base/files.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: orbelle-pack pack DIR OUT.PSF [--key KEY] [--store] [--plain] [--update]\n"
    "       orbelle-pack list ARCHIVE [--key KEY]\n"
    "       orbelle-pack extract ARCHIVE DIR [--key KEY]\n"
    "       orbelle-pack verify ARCHIVE DIR [--key KEY]\n"
    "\n"
    "  pack     store every file below DIR in a new archive (compressed where it\n"
    "           saves space; --store keeps every file as it is; --update does\n"
    "           nothing when OUT.PSF is newer than everything below DIR; --plain\n"
    "           leaves it unencrypted, readable whatever the key, for inspection)\n"
    "  list     show the entries of an archive\n"
    "  extract  write the entries of an archive below DIR\n"
    "  verify   check that every entry equals the file it came from below DIR\n"
    "\n"
    "The key defaults to the game's (\"" ORBELLE_ARCHIVE_KEY "\"); --key \"\" means no key.\n";

void Fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  fputs("orbelle-pack: ", stderr);
  vfprintf(stderr, format, args);
  fputc('\n', stderr);
  va_end(args);
}

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

std::string Megabytes(uint64_t bytes) {
  char text[32];
  snprintf(text, sizeof text, "%.1f MB", double(bytes) / 1e6);
  return text;
}

// ---- names ------------------------------------------------------------------

// An archive path (CP932, '\\'-separated) as a native relative path.
bool NativePath(const std::string& inner, std::string* native) {
  std::string utf8;
  if (!ArchiveNameToUtf8(inner, &utf8)) return false;
  // After conversion every remaining backslash is a separator (a 0x5C second
  // byte has become part of a multi-byte UTF-8 character).
  std::replace(utf8.begin(), utf8.end(), '\\', '/');
  *native = utf8;
  return true;
}

// ---- files ------------------------------------------------------------------

// Writes a whole file beside `path` and renames it into place, so a failed
// write (full disk, size limit) leaves whatever was there before and no
// half-written file. errno tells why on failure.
bool WriteWholeFile(const std::string& path, const uint8_t* data, size_t size) {
  // A short name of its own beside the file: the file's name may already be
  // as long as a name can be.
  static unsigned counter = 0;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
    temporary = folder + ".orbelle-pack-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    fd = files::Open(temporary, files::kWrite | files::kCreate | files::kExclusive | files::kNoFollow);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  size_t done = 0;
  int error = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += size_t(n);
  }
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && !files::Rename(temporary, path)) error = errno;
  if (error != 0) {
    files::Remove(temporary);
    errno = error;
    return false;
  }
  return true;
}

std::vector<std::string> SortedNames(const std::string& dir, bool* ok) {
  std::vector<std::string> names;
  *ok = files::ListFolder(dir, &names);
  return names;
}

// A file's last write, seconds and nanoseconds.
using Time = std::pair<int64_t, int64_t>;

// Newest modification time below `dir` (the directory itself included).
bool NewestTime(const std::string& path, Time* newest) {
  files::Status st;
  if (!files::Stat(path, &st)) return false;
  *newest = std::max(*newest, Time(st.modifiedSeconds, st.modifiedNanoseconds));
  if (!st.IsFolder()) return true;
  bool ok;
  for (const std::string& name : SortedNames(path, &ok))
    if (!NewestTime(path + "/" + name, newest)) return false;
  return ok;
}

bool UpToDate(const std::string& dir, const std::string& out) {
  files::Status archive;
  if (!files::Stat(out, &archive)) return false;
  Time newest = {0, 0};
  if (!NewestTime(dir, &newest)) return false;
  // A new packer may write another format or key.
  NewestTime("/proc/self/exe", &newest);
  return Time(archive.modifiedSeconds, archive.modifiedNanoseconds) > newest;
}

// ---- commands -----------------------------------------------------------------

struct Options {
  std::vector<std::string> args;
  std::string key = ORBELLE_ARCHIVE_KEY;
  bool store = false;
  bool update = false;
  bool plain = false;
};

const char* KeyOf(const Options& o) { return o.key.empty() ? nullptr : o.key.c_str(); }

int Pack(const Options& o) {
  const std::string& dir = o.args[0];
  const std::string& out = o.args[1];
  files::Status st;
  if (!files::Stat(dir, &st) || !st.IsFolder()) {
    Fail("%s is not a directory", dir.c_str());
    return kExitFailure;
  }
  if (o.update && UpToDate(dir, out)) {
    printf("%s is up to date\n", out.c_str());
    return 0;
  }
  const double start = Now();
  ArchiveNode root;
  root.directory = true;
  uint64_t plainBytes = 0;
  std::string error;
  // An earlier OUT.PSF inside DIR is not packed into the new one.
  files::Status previous;
  const bool hasPrevious = files::Stat(out, &previous);
  if (!ArchiveLoadDirectory(dir, &root, &plainBytes, &error, hasPrevious ? &previous : nullptr)) {
    Fail("%s", error.c_str());
    return kExitFailure;
  }

  const bool tty = isatty(STDERR_FILENO);
  double lastShown = start;  // nothing shown for work that ends quickly
  bool shown = false;
  ArchiveWriteOptions options;
  options.key = KeyOf(o);
  options.store = o.store;
  options.plain = o.plain;
  options.progress = [&](size_t done, size_t total, const std::string&) {
    const double now = Now();
    if (done == total ? !shown : now - lastShown < (tty ? 0.2 : 5.0)) return;
    lastShown = now;
    shown = true;
    fprintf(stderr, tty ? "\r%s: %zu/%zu files" : "%s: %zu/%zu files\n", out.c_str(), done, total);
    if (tty && done == total) fputc('\n', stderr);
  };
  std::vector<uint8_t> image;
  if (!ArchiveWrite(root, options, &image, &error)) {
    Fail("%s: %s", dir.c_str(), error.c_str());
    return kExitFailure;
  }
  if (!WriteWholeFile(out, image.data(), image.size())) {
    Fail("cannot write %s: %s", out.c_str(), strerror(errno));
    return kExitFailure;
  }
  printf("%s: %s packed into %s (%.1f%%) in %.2f s\n", out.c_str(), Megabytes(plainBytes).c_str(),
         Megabytes(image.size()).c_str(), plainBytes ? 100.0 * double(image.size()) / double(plainBytes) : 100.0,
         Now() - start);
  return 0;
}

bool OpenArchive(const std::string& path, const Options& o, ArchiveImage* image) {
  if (!files::CanRead(path)) {
    Fail("cannot read %s: %s", path.c_str(), strerror(errno));
    return false;
  }
  if (!ArchiveImageOpen(image, path.c_str(), KeyOf(o))) {
    Fail("%s is not an archive (or was written with another key)", path.c_str());
    return false;
  }
  return true;
}

int List(const Options& o) {
  ArchiveImage image;
  if (!OpenArchive(o.args[0], o, &image)) return kExitFailure;
  printf("%10s %10s  %s\n", "size", "stored", "name");
  uint64_t files = 0, bytes = 0;
  bool named = true;
  const bool ok = ArchiveWalk(image, [&](const std::string& path, const ArchiveEntryInfo& e) {
    std::string native;
    if (!NativePath(path, &native)) {
      named = false;
      return false;
    }
    if (e.IsDirectory()) {
      printf("%10s %10s  %s/\n", "", "", native.c_str());
    } else {
      const std::string stored = e.compressed ? std::to_string(e.packedSize) : "as is";
      printf("%10u %10s  %s\n", e.dataSize, stored.c_str(), native.c_str());
      ++files;
      bytes += e.dataSize;
    }
    return true;
  });
  if (!ok || !named) {
    Fail("%s: the archive's tables are damaged", o.args[0].c_str());
    return kExitFailure;
  }
  printf("%llu files, %s, version %u\n", (unsigned long long)files, Megabytes(bytes).c_str(), image.version);
  ArchiveImageClose(&image);
  return 0;
}

// A folder of the archive inside the target: made, or one that is there
// taken when it is a real folder. Anything else under its name, a link
// above all (planted to lead the files elsewhere), is refused: nothing is
// ever written through a link.
bool MakeEntryFolder(const std::string& target) {
  if (files::MakeFolder(target, 0755)) return true;
  const int error = errno;
  files::Status st;
  if (error == EEXIST && files::StatLink(target, &st)) {
    if (st.IsFolder()) return true;
    Fail("%s is there and is not a folder (%s); nothing is written through it", target.c_str(),
         st.IsLink() ? "a link" : "a file");
    return false;
  }
  Fail("cannot create %s: %s", target.c_str(), strerror(error));
  return false;
}

int Extract(const Options& o) {
  ArchiveImage image;
  if (!OpenArchive(o.args[0], o, &image)) return kExitFailure;
  const std::string& dir = o.args[1];
  // The target and any missing parents.
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i < dir.size() && dir[i] != '/') continue;
    if (!files::MakeFolder(dir.substr(0, i), 0755) && errno != EEXIST) {
      Fail("cannot create %s: %s", dir.substr(0, i).c_str(), strerror(errno));
      return kExitFailure;
    }
  }
  // Two entries of one name would leave one file for two: such an archive
  // is refused before anything is written.
  std::set<std::string> seen;
  std::string twice;
  const bool named = ArchiveWalk(image, [&](const std::string& path, const ArchiveEntryInfo&) {
    std::string native;
    if (NativePath(path, &native) && !seen.insert(native).second) twice = native;
    return twice.empty();
  });
  if (named && !twice.empty()) {
    Fail("%s: two entries are named %s; nothing extracted", o.args[0].c_str(), twice.c_str());
    return kExitFailure;
  }
  int failures = 0;
  uint64_t files = 0;
  const bool ok = ArchiveWalk(image, [&](const std::string& path, const ArchiveEntryInfo& e) {
    std::string native;
    if (!NativePath(path, &native)) {
      Fail("%s: a name is not CP932", o.args[0].c_str());
      ++failures;
      return false;
    }
    const std::string target = dir + "/" + native;
    if (e.IsDirectory()) {
      if (!MakeEntryFolder(target)) {
        ++failures;
        return false;
      }
      return true;
    }
    std::vector<uint8_t> contents;
    if (!ArchiveReadContents(image, e, &contents)) {
      Fail("%s: entry %s is damaged", o.args[0].c_str(), native.c_str());
      ++failures;
      return true;
    }
    if (!WriteWholeFile(target, contents.data(), contents.size())) {
      Fail("cannot write %s: %s", target.c_str(), strerror(errno));
      ++failures;
      return false;
    }
    ++files;
    return true;
  });
  if (!ok) {
    Fail("%s: the archive's tables are damaged", o.args[0].c_str());
    return kExitFailure;
  }
  if (failures) {
    Fail("%s: extracting failed (%llu files written into %s)", o.args[0].c_str(), (unsigned long long)files,
         dir.c_str());
    return kExitFailure;
  }
  printf("%llu files extracted into %s\n", (unsigned long long)files, dir.c_str());
  return 0;
}

// Relative paths of every file below `dir`.
void CollectFiles(const std::string& dir, const std::string& prefix, std::vector<std::string>* files) {
  bool ok;
  for (const std::string& name : SortedNames(dir, &ok)) {
    const std::string path = dir + "/" + name;
    files::Status st;
    if (!files::Stat(path, &st)) continue;
    const std::string rel = prefix.empty() ? name : prefix + "/" + name;
    if (st.IsFolder())
      CollectFiles(path, rel, files);
    else
      files->push_back(rel);
  }
}

int Verify(const Options& o) {
  ArchiveImage image;
  if (!OpenArchive(o.args[0], o, &image)) return kExitFailure;
  const std::string& dir = o.args[1];
  std::vector<std::string> inArchive;
  int differences = 0;
  auto differ = [&](const char* format, const std::string& what) {
    fprintf(stderr, format, what.c_str());
    fputc('\n', stderr);
    ++differences;
  };
  const bool ok = ArchiveWalk(image, [&](const std::string& path, const ArchiveEntryInfo& e) {
    std::string native;
    if (!NativePath(path, &native)) {
      differ("a name is not CP932: %s", path);
      return true;
    }
    if (e.IsDirectory()) return true;
    inArchive.push_back(native);
    std::vector<uint8_t> packed, plain;
    if (!ArchiveReadContents(image, e, &packed))
      differ("damaged entry: %s", native);
    else if (!ArchiveReadDiskFile(dir + "/" + native, &plain))
      differ("missing from the directory: %s", native);
    else if (packed != plain)
      differ("differs: %s", native);
    return true;
  });
  if (!ok) {
    Fail("%s: the archive's tables are damaged", o.args[0].c_str());
    return kExitFailure;
  }
  std::vector<std::string> onDisk;
  CollectFiles(dir, "", &onDisk);
  std::sort(inArchive.begin(), inArchive.end());
  for (const std::string& f : onDisk)
    if (!std::binary_search(inArchive.begin(), inArchive.end(), f)) differ("missing from the archive: %s", f);
  if (differences) {
    Fail("%s: %d difference%s from %s", o.args[0].c_str(), differences, differences == 1 ? "" : "s", dir.c_str());
    return kExitFailure;
  }
  printf("%s: all %zu files equal those in %s\n", o.args[0].c_str(), inArchive.size(), dir.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit fails like a full disk instead of
  // ending the program half-way.
  files::KeepGoingPastSizeLimit();
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    printf("orbelle-pack %s\n", ORBELLE_VERSION);
    return 0;
  }
  if (argc < 2 || strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) {
    fputs(kUsage, argc < 2 ? stderr : stdout);
    return argc < 2 ? kExitUsage : 0;
  }
  const std::string command = argv[1];
  Options o;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--key") {
      if (i + 1 >= argc) {
        Fail("--key needs a value");
        return kExitUsage;
      }
      o.key = argv[++i];
    } else if (a == "--store" && command == "pack") {
      o.store = true;
    } else if (a == "--plain" && command == "pack") {
      o.plain = true;
    } else if (a == "--update" && command == "pack") {
      o.update = true;
    } else if (a.size() > 1 && a[0] == '-') {
      Fail("unknown option %s for %s", a.c_str(), command.c_str());
      return kExitUsage;
    } else {
      o.args.push_back(files::ForwardSlashes(a));  // "C:\\out\\sub" is two folders on Windows
    }
  }
  struct Command {
    const char* name;
    size_t args;
    int (*run)(const Options&);
  };
  static const Command commands[] = {{"pack", 2, Pack}, {"list", 1, List}, {"extract", 2, Extract}, {"verify", 2, Verify}};
  for (const Command& c : commands) {
    if (command != c.name) continue;
    if (o.args.size() != c.args) {
      Fail("%s takes %zu argument%s", c.name, c.args, c.args == 1 ? "" : "s");
      fputs(kUsage, stderr);
      return kExitUsage;
    }
    try {
      return c.run(o);
    } catch (const std::bad_alloc&) {
      Fail("%s: not enough memory", c.name);
      return kExitFailure;
    }
  }
  Fail("unknown command %s", command.c_str());
  fputs(kUsage, stderr);
  return kExitUsage;
}
