// Load and save of the catalogue on the real file system, in a scratch directory: a full
// table of 200 films, and one film whose title is 1 MB long. A save includes its fsync.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "catalogue/catalogue_file.h"
#include "platform/posix_file_system.h"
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

BENCHMARK(BM_Load200Films)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save200Films)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadOneMegabyteField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOneMegabyteField)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kasso
