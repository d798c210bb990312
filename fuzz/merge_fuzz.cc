// Feeds three catalogues cut from arbitrary bytes (at the first two 0xFF bytes) to the merge as
// base, ours and theirs. Beyond not crashing: the merge fits in 200 records; it holds no film
// more often than ours or theirs does; every film that ours or theirs put in is in it or named
// as left out; a version that changed nothing gives the other as it is.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_merge.h"
#include "catalogue/catalogue_save.h"
#include "support/fake_file_system.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// The records of the bytes as a catalogue file, or nothing when they do not load.
std::optional<std::vector<kasso::FilmRow>> records(const std::string& bytes) {
  kasso::testing::FakeFileSystem files;
  files.files["f"] = bytes;
  kasso::CatalogueChannel channel(files);
  kasso::FilmTable table;
  kasso::ProgramState state;
  try {
    kasso::loadCatalogue(channel, "f", table, state);
  } catch (const kasso::Failure&) {
    return std::nullopt;
  }
  return kasso::catalogueRecords(table);
}

long count(const std::vector<kasso::FilmRow>& films, const kasso::FilmRow& film) {
  return std::count(films.begin(), films.end(), film);
}

void checkMerge(const std::vector<kasso::FilmRow>& base, const std::vector<kasso::FilmRow>& ours,
                const std::vector<kasso::FilmRow>& theirs) {
  const kasso::CatalogueMerge merge = kasso::mergeCatalogues(base, ours, theirs);
  const std::vector<kasso::FilmRow> merged = kasso::catalogueRecords(merge.table);
  check(merged.size() <= kasso::FilmTable::kRows);
  for (const kasso::FilmRow& film : merged)
    check(count(merged, film) <= std::max(count(ours, film), count(theirs, film)));
  for (const std::vector<kasso::FilmRow>* version : {&ours, &theirs}) {
    for (const kasso::FilmRow& film : *version) {
      if (count(*version, film) > count(base, film))
        check(count(merged, film) > 0 || count(merge.leftOut, film) > 0);
    }
  }
  if (ours == base) check(merged == theirs);
  if (theirs == base) check(merged == ours);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t first = bytes.find('\xFF');
  const std::size_t second = first == std::string::npos ? first : bytes.find('\xFF', first + 1);
  if (second == std::string::npos) return 0;
  const auto base = records(bytes.substr(0, first));
  const auto ours = records(bytes.substr(first + 1, second - first - 1));
  const auto theirs = records(bytes.substr(second + 1));
  if (base && ours && theirs) checkMerge(*base, *ours, *theirs);
  return 0;
}
