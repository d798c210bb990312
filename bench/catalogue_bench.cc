// Load and save of the catalogue on the real file system, in a scratch directory: a full
// table of 200 films, and one film whose title is 1 MB long. A save includes its fsync.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "catalogue/catalogue_file.h"
#include "platform/posix_file_system.h"

namespace kasso {
namespace {

struct ScratchDirectory {
  std::string path;
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kasso-bench-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~ScratchDirectory() { std::filesystem::remove_all(path); }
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
  ScratchDirectory scratch;
  PosixFileSystem files;
  CatalogueChannel channel(files);
  const std::string name = scratch.path + "/kasso.dat";
  for (auto _ : run) saveCatalogue(channel, name, table);
  run.SetBytesProcessed(run.iterations() *
                        static_cast<std::int64_t>(std::filesystem::file_size(name)));
}

void loadEach(benchmark::State& run, const FilmTable& table) {
  ScratchDirectory scratch;
  PosixFileSystem files;
  CatalogueChannel channel(files);
  const std::string name = scratch.path + "/kasso.dat";
  saveCatalogue(channel, name, table);
  FilmTable loaded;
  ProgramState state;
  for (auto _ : run) {
    loadCatalogue(channel, name, loaded, state);
    benchmark::DoNotOptimize(loaded[0].title.data());
  }
  run.SetBytesProcessed(run.iterations() *
                        static_cast<std::int64_t>(std::filesystem::file_size(name)));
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
