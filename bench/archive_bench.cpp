// Archives: packing the default data set, the sizes it packs to, and how
// fast its entries decode, against zlib's inflate on the same files.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/archive/codec.h"
#include "platform/archive/files.h"
#include "platform/archive/reader.h"
#include "platform/archive/writer.h"

namespace {

// Shared by every benchmark through Data(), filled once; kuva and tole hold the two loaded trees,
// plainBytes sums both loads, and ok stays false unless both loads succeed.
struct DataSet {
  ArchiveNode kuva, tole;
  uint64_t plainBytes = 0;
  // Every file the packer chose to compress: its stored block and its
  // contents, and the same contents as zlib compresses them by default.
  std::vector<std::vector<uint8_t>> blocks, contents, zlibbed;
  // Sums over the kept files only: blocks, contents and zlibbed are parallel, so entry i of each
  // is the same file, and these totals add their sizes.
  uint64_t blockBytes = 0, contentBytes = 0, zlibBytes = 0;
  // archiveBytes is set by BM_PackDataSet after it runs; zlibWholeBytes counts every non-empty
  // file, each at the smaller of its zlib size and its plain size, so a 100-byte file that zlib
  // turns into 112 bytes adds 100.
  uint64_t archiveBytes = 0, zlibWholeBytes = 0;
  bool ok = false;
};

// Walks the tree depth first, encoding each non-empty file with both the packer and zlib.
void Collect(const ArchiveNode& node, DataSet* set) {
  for (const ArchiveNode& c : node.children) {
    if (c.directory) {
      Collect(c, set);
      continue;
    }
    if (c.contents.empty()) continue;
    std::vector<uint8_t> block = ArchiveEncodeBlock(c.contents.data(), c.contents.size());
    // compressBound gives zlib's worst-case size so the buffer is large enough; compress2 then
    // rewrites zsize to the real length and the buffer is trimmed to it.
    uLongf zsize = compressBound(uLong(c.contents.size()));
    std::vector<uint8_t> z(zsize);
    compress2(z.data(), &zsize, c.contents.data(), uLong(c.contents.size()), Z_DEFAULT_COMPRESSION);
    z.resize(zsize);
    set->zlibWholeBytes += std::min<uint64_t>(zsize, c.contents.size());
    // A file whose block is not smaller, such as a 50-byte file giving a 50-byte block, is left
    // out of the decode sets but was already counted in zlibWholeBytes.
    if (block.size() >= c.contents.size()) continue;  // stored as it is
    set->blockBytes += block.size();
    set->contentBytes += c.contents.size();
    set->zlibBytes += z.size();
    set->blocks.push_back(std::move(block));
    set->contents.push_back(c.contents);
    set->zlibbed.push_back(std::move(z));
  }
}

// The function-local static is built on the first call only; later calls get the same set, so a
// failed load makes every benchmark skip.
DataSet& Data() {
  static DataSet set = [] {
    DataSet s;
    std::string error;
    s.kuva.directory = s.tole.directory = true;
    // Both loads add to the same plainBytes; if KUVA fails, TOLE is not loaded.
    if (!ArchiveLoadDirectory(ORBELLE_DATA_DIR "/KUVA", &s.kuva, &s.plainBytes, &error) ||
        !ArchiveLoadDirectory(ORBELLE_DATA_DIR "/TOLE", &s.tole, &s.plainBytes, &error)) {
      fprintf(stderr, "archive_bench: %s (build the data set first)\n", error.c_str());
      return s;
    }
    Collect(s.kuva, &s);
    Collect(s.tole, &s);
    s.ok = true;
    return s;
  }();
  return set;
}

double MB(uint64_t bytes) { return double(bytes) / 1e6; }

void BM_PackDataSet(benchmark::State& state) {
  DataSet& d = Data();
  if (!d.ok) return state.SkipWithError("no data set");
  ArchiveWriteOptions o;
  o.key = ORBELLE_ARCHIVE_KEY;
  std::vector<uint8_t> kuva, tole;
  std::string error;
  // Each iteration rewrites both archives into reused buffers; the sizes from the last iteration
  // are reported.
  for (auto _ : state) {
    ArchiveWrite(d.kuva, o, &kuva, &error);
    ArchiveWrite(d.tole, o, &tole, &error);
  }
  d.archiveBytes = kuva.size() + tole.size();
  // Throughput is counted in plain input bytes of both trees per iteration.
  state.SetBytesProcessed(int64_t(state.iterations() * d.plainBytes));
  state.counters["plain_MB"] = MB(d.plainBytes);
  state.counters["packed_MB"] = MB(d.archiveBytes);
  // For example, 40 MB of plain data packing to 10 MB gives 25.
  state.counters["packed_pct"] = 100.0 * double(d.archiveBytes) / double(d.plainBytes);
  state.counters["zlib_pct"] = 100.0 * double(d.zlibWholeBytes) / double(d.plainBytes);
}
BENCHMARK(BM_PackDataSet)->Unit(benchmark::kMillisecond)->Iterations(2);

// Throughput counts decoded bytes in both decoders.
void BM_DecodeCompressedEntries(benchmark::State& state) {
  DataSet& d = Data();
  if (!d.ok) return state.SkipWithError("no data set");
  std::vector<uint8_t> out;
  for (auto _ : state) {
    for (size_t i = 0; i < d.blocks.size(); ++i) {
      // The output is sized to the file's plain length, which the decoder is given as its
      // capacity.
      out.resize(d.contents[i].size());
      if (!ArchiveDecodeBlock(d.blocks[i].data(), d.blocks[i].size(), out.data(), out.size()))
        return state.SkipWithError("decode failed");
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations() * d.contentBytes));
  state.counters["files"] = double(d.blocks.size());
  state.counters["decoded_MB"] = MB(d.contentBytes);
  // Only files kept by Collect take part, so this is the packer's size for those files against
  // their plain size.
  state.counters["stored_pct"] = 100.0 * double(d.blockBytes) / double(d.contentBytes);
}
BENCHMARK(BM_DecodeCompressedEntries)->Unit(benchmark::kMillisecond);

void BM_ZlibInflateSameFiles(benchmark::State& state) {
  DataSet& d = Data();
  if (!d.ok) return state.SkipWithError("no data set");
  std::vector<uint8_t> out;
  for (auto _ : state) {
    for (size_t i = 0; i < d.zlibbed.size(); ++i) {
      out.resize(d.contents[i].size());
      // uncompress takes the capacity here and writes back the length it produced.
      uLongf size = uLongf(out.size());
      if (uncompress(out.data(), &size, d.zlibbed[i].data(), uLong(d.zlibbed[i].size())) != Z_OK)
        return state.SkipWithError("inflate failed");
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations() * d.contentBytes));
  // Same files and same byte count as the decode benchmark, so the two throughputs and stored_pct
  // figures compare directly.
  state.counters["stored_pct"] = 100.0 * double(d.zlibBytes) / double(d.contentBytes);
}
BENCHMARK(BM_ZlibInflateSameFiles)->Unit(benchmark::kMillisecond);

// Every entry of the packed archive as the game reads it: from the file (in
// the page cache), decrypted, decoded where compressed.
void BM_ReadWholeArchive(benchmark::State& state) {
  DataSet& d = Data();
  if (!d.ok) return state.SkipWithError("no data set");
  ArchiveWriteOptions o;
  o.key = ORBELLE_ARCHIVE_KEY;
  std::vector<uint8_t> image;
  std::string error;
  // Only the KUVA tree is packed, once and outside the timed loop.
  ArchiveWrite(d.kuva, o, &image, &error);
  const std::string path = std::string(ORBELLE_DATA_DIR) + "/../archive_bench.PSF";
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return state.SkipWithError("cannot write the archive");
  fwrite(image.data(), 1, image.size(), f);
  fclose(f);
  ArchiveImage archive;
  if (!ArchiveImageOpen(&archive, path.c_str(), ORBELLE_ARCHIVE_KEY)) return state.SkipWithError("cannot open the archive");
  std::vector<ArchiveEntryInfo> entries;
  uint64_t bytes = 0;
  // The entry list and its byte total are gathered once; the callback returns true for every
  // entry.
  ArchiveWalk(archive, [&](const std::string&, const ArchiveEntryInfo& e) {
    if (!e.IsDirectory()) {
      entries.push_back(e);
      bytes += e.dataSize;
    }
    return true;
  });
  std::vector<uint8_t> contents;
  for (auto _ : state) {
    for (const ArchiveEntryInfo& e : entries) {
      // The contents buffer is reused across entries and iterations.
      if (!ArchiveReadContents(archive, e, &contents)) return state.SkipWithError("read failed");
      benchmark::DoNotOptimize(contents.data());
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
  state.counters["entries"] = double(entries.size());
  // The archive is closed and its file removed only after timing.
  ArchiveImageClose(&archive);
  remove(path.c_str());
}
BENCHMARK(BM_ReadWholeArchive)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
