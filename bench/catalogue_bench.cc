// Load and save of the catalogue on the real file system, in a scratch directory: a full
// table of 200 films, and one film whose title is 1 MB long. A save includes its fsync.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "catalogue/catalogue_file.h"
#include "platform/files/posix_file_system.h"
#include "support/files.h"

namespace kasso {
namespace {

// A catalogue file in a scratch directory, reached through the real file system.
struct ScratchCatalogue {
  testing::ScratchDirectory scratch{"kasso-bench"};
  PosixFileSystem files;
  CatalogueChannel channel{files};
  const std::string name = scratch.path + "/kasso.dat";

  std::int64_t size() const { return static_cast<std::int64_t>(std::filesystem::file_size(name)); }
};

FilmTable fullTable() {
  FilmTable table;
  table.markAllEnded();
  for (int row = 0; row < FilmTable::kRows; ++row)
    table[row] = FilmRow{"Der Kommissar und die M\x94we, Teil " + std::to_string(row), "105",
                         "1:45", std::to_string(row)};
  return table;
}

FilmTable oneHugeFilm() {
  FilmTable table;
  table.markAllEnded();
  table[0] = FilmRow{std::string(1 << 20, 'x'), "90", "1:30", "1"};
  return table;
}

void saveEach(benchmark::State& run, const FilmTable& table) {
  ScratchCatalogue file;
  for (auto _ : run) saveCatalogue(file.channel, file.name, table);
  run.SetBytesProcessed(run.iterations() * file.size());
}

void loadEach(benchmark::State& run, const FilmTable& table) {
  ScratchCatalogue file;
  saveCatalogue(file.channel, file.name, table);
  FilmTable loaded;
  ProgramState state;
  for (auto _ : run) {
    loadCatalogue(file.channel, file.name, loaded, state);
    benchmark::DoNotOptimize(loaded[0].title.data());
  }
  run.SetBytesProcessed(run.iterations() * file.size());
}

void BM_Load200Films(benchmark::State& run) {
  loadEach(run, fullTable());
}
void BM_Save200Films(benchmark::State& run) {
  saveEach(run, fullTable());
}
void BM_LoadOneMegabyteField(benchmark::State& run) {
  loadEach(run, oneHugeFilm());
}
void BM_SaveOneMegabyteField(benchmark::State& run) {
  saveEach(run, oneHugeFilm());
}

// The floor for a load and a save of the 1 MB title: one read of the whole file, then one
// write of as many bytes to a new file, its fsync and the rename over the old one.
void BM_BareReadWriteOneMegabyte(benchmark::State& run) {
  ScratchCatalogue file;
  saveCatalogue(file.channel, file.name, oneHugeFilm());
  const std::string temporary = file.name + ".new";
  std::string bytes(static_cast<std::size_t>(file.size()), '\0');
  for (auto _ : run) {
    const int in = open(file.name.c_str(), O_RDONLY);
    const bool whole = read(in, bytes.data(), bytes.size()) == file.size();
    close(in);
    const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool written = write(out, bytes.data(), bytes.size()) == file.size();
    const bool synced = fsync(out) == 0;
    close(out);
    if (!whole || !written || !synced || std::rename(temporary.c_str(), file.name.c_str()) != 0)
      run.SkipWithError("the bare read and write failed");
  }
  run.SetBytesProcessed(run.iterations() * file.size());
}

BENCHMARK(BM_Load200Films)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save200Films)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadOneMegabyteField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOneMegabyteField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReadWriteOneMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kasso
