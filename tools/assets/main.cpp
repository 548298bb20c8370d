// orbelle-assets: writes the default data set.
//
//   orbelle-assets OUTDIR [--texts DIR] [--only TEXT]... [--jobs N]
//   orbelle-assets --list [--texts DIR]
//       one line a file: path, kind, and WIDTHxHEIGHT for pictures,
//       SAMPLES/RATE (the loop) for music, "-" for the rest
//   orbelle-assets --contact-sheet FILE.png [--texts DIR] [--thumb W]
//
// OUTDIR receives KUVA/ and TOLE/; files whose bytes are unchanged are left
// alone, event texts whose source is gone are removed. --only restricts the
// run to the entries whose path contains one of the given texts.
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "assets.h"
#include "icons.h"

namespace fs = std::filesystem;
using namespace assets;

namespace {

// Gives the short kind name printed by --list; "?" only for a value the switch does not name.
const char* KindName(Kind k) {
  switch (k) {
    case Kind::Png: return "png";
    case Kind::Bmp: return "bmp";
    case Kind::Wav: return "wav";
    case Kind::Mp3: return "mp3";
    case Kind::Text: return "txt";
  }
  return "?";
}

// Pictures are rendered by RenderKeyed and encoded as PNG or BMP by their kind, and the surface is
// freed once the bytes exist; every other kind builds its bytes with its own make.
Bytes MakeBytes(const Entry& e) {
  if (e.kind == Kind::Png || e.kind == Kind::Bmp) {
    cairo_surface_t* s = RenderKeyed(e);
    Bytes b = e.kind == Kind::Png ? EncodePng(s) : EncodeBmp(s);
    cairo_surface_destroy(s);
    return b;
  }
  return e.make();
}

// Pieces of music take longest: start them first so the workers finish together.
int Cost(const Entry& e) {
  // A picture of at least 854 x 480 = 409,920 pixels costs 2 and a 160 x 480 one costs 1, so a
  // whole-screen layer is started before a side picture; texts and sound effects cost 0 and come
  // last.
  switch (e.kind) {
    case Kind::Mp3: return 100;
    case Kind::Png:
    case Kind::Bmp: return e.width * e.height >= 854 * 480 ? 2 : 1;
    default: return 0;
  }
}

bool SameContent(const fs::path& p, const Bytes& b) {
  std::error_code ec;
  // The error_code overloads turn a missing or unreadable file into "different" instead of an
  // exception, and a size mismatch answers without reading the old file.
  if (!fs::is_regular_file(p, ec) || fs::file_size(p, ec) != b.size()) return false;
  std::ifstream in(p, std::ios::binary);
  Bytes old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return old == b;
}

// Written to a file beside `p` and renamed into place only when every byte
// reached it, so a full disk leaves the old file and no temporary one.
void WriteFile(const fs::path& p, const Bytes& b) {
  // Identical bytes leave the existing file untouched, so its modification time stays as it was.
  if (SameContent(p, b)) return;
  fs::path tmp = p;
  tmp += ".tmp";
  std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
  bool ok = bool(out);
  if (ok) {
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    out.close();
    // The state is checked after close, which flushes the buffer, so a failure while flushing the
    // last bytes is caught as well.
    ok = !out.fail();
  }
  std::error_code ec;
  if (ok) fs::rename(tmp, p, ec);
  if (!ok || ec) {
    // The temporary file is removed on either failure; an error while removing it is ignored so
    // the write error is the one reported.
    fs::remove(tmp, ec);
    throw std::runtime_error("cannot write " + p.string());
  }
}

int Generate(const std::vector<Entry>& all, const fs::path& outDir, const std::vector<std::string>& only,
             int jobs) {
  auto started = std::chrono::steady_clock::now();
  std::vector<const Entry*> todo;
  for (const Entry& e : all) {
    // With no --only every entry is wanted; otherwise a substring match with any one of the texts
    // suffices.
    bool wanted = only.empty();
    for (const std::string& o : only)
      if (e.path.find(o) != std::string::npos) wanted = true;
    if (wanted) todo.push_back(&e);
  }
  // The stable sort orders by falling cost and keeps manifest order among entries of equal cost.
  std::stable_sort(todo.begin(), todo.end(), [](const Entry* a, const Entry* b) { return Cost(*a) > Cost(*b); });
  // All folders are made here on one thread, before any worker writes a file.
  for (const Entry* e : todo) fs::create_directories((outDir / fs::path(e->path)).parent_path());

  std::atomic<size_t> next{0};
  std::mutex errorLock;
  std::string error;
  auto work = [&] {
    for (;;) {
      // The atomic counter hands each index to exactly one worker.
      size_t i = next++;
      if (i >= todo.size()) return;
      {
        std::lock_guard<std::mutex> g(errorLock);
        // Once an error is recorded, workers take no new entries; an entry already being made
        // still finishes.
        if (!error.empty()) return;
      }
      try {
        WriteFile(outDir / fs::path(todo[i]->path), MakeBytes(*todo[i]));
      } catch (const std::exception& ex) {
        std::lock_guard<std::mutex> g(errorLock);
        // Only the first error is kept, prefixed with the path of its entry.
        if (error.empty()) error = todo[i]->path + ": " + ex.what();
      }
    }
  };
  std::vector<std::thread> workers;
  for (int j = 0; j < jobs; ++j) workers.emplace_back(work);
  for (auto& t : workers) t.join();
  if (!error.empty()) throw std::runtime_error(error);

  // Stale texts are removed only on a full run; the known set is every manifest path, not just the
  // paths written.
  if (only.empty()) {
    // event texts whose source is gone
    std::set<std::string> known;
    for (const Entry& e : all) known.insert(e.path);
    for (const char* folder : {"TOLE/MENU", "TOLE/PINPON"}) {
      fs::path dir = outDir / folder;
      if (!fs::is_directory(dir)) continue;
      for (const auto& f : fs::directory_iterator(dir)) {
        std::string rel = std::string(folder) + "/" + f.path().filename().string();
        // A regular file in either folder whose path no entry has is deleted; subfolders are left
        // alone.
        if (f.is_regular_file() && !known.count(rel)) fs::remove(f.path());
      }
    }
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // The count is every selected entry, including those left unchanged because their bytes matched.
  std::printf("orbelle-assets: %zu files in %s (%.1f s)\n", todo.size(), outDir.string().c_str(), seconds);
  return 0;
}

// Every picture on one sheet, labelled, see-through parts on a checkerboard.
int ContactSheet(const std::vector<Entry>& all, const std::string& file, int thumbW) {
  std::vector<const Entry*> pics;
  for (const Entry& e : all)
    if (e.kind == Kind::Png || e.kind == Kind::Bmp) pics.push_back(&e);
  // With the default width 142, thumbH = 142 * 480 / 854 = 79, cells are 148 x 99, and 1800 / 148
  // gives 12 columns; max keeps one column when a wide thumb makes the division 0.
  const int thumbH = thumbW * 480 / 854, labelH = 14, pad = 6;
  const int cellW = thumbW + pad, cellH = thumbH + labelH + pad;
  const int cols = std::max(1, 1800 / cellW);
  // Rows round up, so 100 pictures in 12 columns take 9 rows.
  const int rows = int((pics.size() + cols - 1) / cols);
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cols * cellW + pad, rows * cellH + pad);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.16, 0.14, 0.2);
  cairo_paint(cr);
  std::vector<cairo_surface_t*> keyed(pics.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    // Two threads render the pictures in advance; the drawing below stays on this thread.
    for (size_t i; (i = next++) < pics.size();) keyed[i] = RenderKeyed(*pics[i]);
  };
  std::thread t1(work), t2(work);
  t1.join();
  t2.join();
  for (size_t i = 0; i < pics.size(); ++i) {
    const Entry& e = *pics[i];
    double x = pad + double(i % cols) * cellW, y = pad + double(i / cols) * cellH;
    // checkerboard
    for (int cy = 0; cy < thumbH; cy += 8)
      for (int cx = 0; cx < thumbW; cx += 8) {
        // Squares alternate by the parity of their 8-pixel column plus row, and min trims the last
        // squares to the thumbnail's edge.
        double g = ((cx / 8 + cy / 8) % 2) ? 0.55 : 0.75;
        cairo_set_source_rgb(cr, g, g, g);
        cairo_rectangle(cr, x + cx, y + cy, std::min(8, thumbW - cx), std::min(8, thumbH - cy));
        cairo_fill(cr);
      }
    // the picture with its key colour taken out
    cairo_surface_t* s = keyed[i];
    cairo_surface_t* a = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, e.width, e.height);
    cairo_surface_flush(s);
    cairo_surface_flush(a);
    for (int yy = 0; yy < e.height; ++yy) {
      auto* src = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + yy * cairo_image_surface_get_stride(s));
      auto* dst = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(a) + yy * cairo_image_surface_get_stride(a));
      for (int xx = 0; xx < e.width; ++xx)
        dst[xx] = (src[xx] & 0xffffff) == 0x00ff00 ? 0 : (0xff000000u | src[xx]);
    }
    cairo_surface_mark_dirty(a);
    // The smaller ratio fits the whole picture inside the thumbnail with its proportions kept, and
    // the translation centres it on the free axis.
    double sc = std::min(double(thumbW) / e.width, double(thumbH) / e.height);
    cairo_save(cr);
    cairo_translate(cr, x + (thumbW - e.width * sc) / 2, y + (thumbH - e.height * sc) / 2);
    cairo_scale(cr, sc, sc);
    cairo_set_source_surface(cr, a, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(a);
    // Each surface rendered by the workers is freed here, right after use.
    cairo_surface_destroy(s);
    // When the path has no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is
    // the label.
    std::string name = e.path.substr(e.path.rfind('/') + 1);
    TextStyle st;
    st.font = "IPAPGothic 10px";
    st.fill = {0.95, 0.92, 1.0};
    cairo_save(cr);
    // The clip keeps a long file name from running into the next cell.
    cairo_rectangle(cr, x, y + thumbH, thumbW, labelH);
    cairo_clip(cr);
    DrawLabel(cr, name, x + 1, y + thumbH + 1, st, false);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_status_t st = cairo_surface_write_to_png(sheet, file.c_str());
  cairo_surface_destroy(sheet);
  if (st != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + file);
  std::printf("orbelle-assets: %zu pictures on %s\n", pics.size(), file.c_str());
  return 0;
}

// A whole decimal number in [low, high]; anything else is an error naming
// the option.
int Number(const std::string& option, const std::string& text, int low, int high) {
  size_t used = 0;
  long v = 0;
  try {
    // stol throws on text that is not a number or does not fit a long; used = 0 then marks the
    // failure.
    v = std::stol(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // Leftover characters are rejected, so "4x" for --jobs (one of two characters used) fails, while
  // "8" passes the range 1 to 64.
  if (used == 0 || used != text.size() || v < low || v > high)
    throw std::invalid_argument(option + " takes a number from " + std::to_string(low) + " to " +
                                std::to_string(high) + ", not \"" + text + "\"");
  return int(v);
}

int Usage() {
  std::fprintf(stderr,
               "usage: orbelle-assets OUTDIR [--texts DIR] [--only TEXT]... [--jobs N]\n"
               "       orbelle-assets --list [--texts DIR]\n"
               "       orbelle-assets --contact-sheet FILE.png [--texts DIR] [--thumb WIDTH]\n");
  // Exit status 2 marks a usage error, the same status main gives a bad option value.
  return 2;
}

int HelpOrVersion(const std::string& option) {
  if (option == "--version") {
    std::printf("orbelle-assets %s\n", ORBELLE_VERSION);
  } else {
    std::printf(
        "Usage: orbelle-assets OUTDIR [--texts DIR] [--only TEXT]... [--jobs N]\n"
        "  or:  orbelle-assets --list [--texts DIR]\n"
        "  or:  orbelle-assets --contact-sheet FILE.png [--texts DIR] [--thumb WIDTH]\n"
        "  or:  orbelle-assets --icons DIR\n"
        "Writes Orbelle's default data set (pictures, sound effects, music and event\n"
        "texts) into OUTDIR/KUVA and OUTDIR/TOLE; the same files on every run.\n"
        "\n"
        "Options:\n"
        "  --texts DIR          the hand-written event texts (UTF-8) to convert\n"
        "  --only TEXT          write only the files whose path contains TEXT\n"
        "  --jobs N             work with N threads\n"
        "  --list               list every file: path, kind and size\n"
        "  --contact-sheet FILE draw every picture on one sheet\n"
        "  --thumb WIDTH        width of a picture on the sheet\n"
        "  --icons DIR          write the game's icons, 48 to 256 pixels, below DIR\n"
        "  --help               show this help and end\n"
        "  --version            show the version and end\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Help and version answer only as the sole argument; among other arguments these options fall
  // through to Usage.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0))
    return HelpOrVersion(argv[1]);
  // A write past the file-size limit fails like a full disk (and is
  // reported) instead of ending the program between two files.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string outDir, sheet, icons, textDir = ORBELLE_TEXT_SOURCE_DIR;
  std::vector<std::string> only;
  bool list = false;
  // hardware_concurrency may return 0, so the default is clamped to between 1 and 4 threads.
  int jobs = int(std::max(1u, std::min(4u, std::thread::hardware_concurrency())));
  int thumb = 142;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
      // Advancing i here consumes the value, so the loop skips it.
      return argv[++i];
    };
    try {
      if (a == "--list") list = true;
      else if (a == "--texts") textDir = value();
      else if (a == "--only") only.push_back(value());
      else if (a == "--jobs") jobs = Number(a, value(), 1, 64);
      else if (a == "--contact-sheet") sheet = value();
      else if (a == "--icons") icons = value();
      else if (a == "--thumb") thumb = Number(a, value(), 32, 1800);
      else if (!a.empty() && a[0] != '-' && outDir.empty()) outDir = a;
      else return Usage();
    } catch (const std::invalid_argument& ex) {
      std::fprintf(stderr, "orbelle-assets: %s\n", ex.what());
      return 2;
    }
  }
  // At least one mode must be chosen: --list, --contact-sheet, --icons or an OUTDIR.
  if (!list && sheet.empty() && icons.empty() && outDir.empty()) return Usage();
  // Without its texts the run would take every event text for gone and
  // delete it from OUTDIR.
  for (const fs::path& dir : {fs::path(textDir), fs::path(textDir) / "MENU", fs::path(textDir) / "PINPON"}) {
    std::error_code ec;
    // The check runs for every mode, --list and --contact-sheet included.
    if (!fs::is_directory(dir, ec)) {
      std::fprintf(stderr, "orbelle-assets: the texts folder %s does not exist\n", dir.string().c_str());
      return 1;
    }
  }
  try {
    // The manifest is built once from the texts folder and used by whichever mode runs.
    std::vector<Entry> all = BuildManifest(textDir);
    if (list) {
      for (const Entry& e : all) {
        if (e.kind == Kind::Png || e.kind == Kind::Bmp)
          std::printf("%s %s %dx%d\n", e.path.c_str(), KindName(e.kind), e.width, e.height);
        else if (e.kind == Kind::Mp3) {
          int rate = 0;
          // MusicLoopSamples returns the loop's length in samples and fills in its rate.
          long samples = MusicLoopSamples(e.music, &rate);
          std::printf("%s %s %ld/%d\n", e.path.c_str(), KindName(e.kind), samples, rate);
        } else
          std::printf("%s %s -\n", e.path.c_str(), KindName(e.kind));
      }
      return 0;
    }
    // The modes are tried in order: list, contact sheet, icons, then generation, so an OUTDIR
    // given along with an earlier mode is ignored.
    if (!sheet.empty()) return ContactSheet(all, sheet, thumb);
    if (!icons.empty()) return WriteIcons(all, icons);
    return Generate(all, fs::path(outDir), only, jobs);
  } catch (const std::exception& ex) {
    // Any failure while building or writing ends with status 1 and the message of the exception.
    std::fprintf(stderr, "orbelle-assets: %s\n", ex.what());
    return 1;
  }
}
