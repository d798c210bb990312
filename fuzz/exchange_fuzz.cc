// Feeds arbitrary bytes to the CSV import and to the checker. Beyond not crashing: every set of
// films the import accepts is saved and loaded back unchanged, and exports as CSV that imports
// to the same films; the checker's lines lie in the file and its films never pass 200.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/cp437.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/check.h"
#include "catalogue/csv.h"
#include "support/fake_file_system.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

std::string exported(const std::vector<kasso::FilmRow>& films) {
  std::string csv = kasso::csvLine({"Titel", "Minuten", "Echtzeit", "Nummer"});
  for (const kasso::FilmRow& film : films)
    csv += kasso::csvLine(kasso::exportedFields(film, false));
  return csv;
}

void checkImport(const std::string& bytes) {
  const kasso::ImportedFilms imported = kasso::filmsFromCsv(bytes);
  if (!imported.problems.empty()) return;
  check(imported.films.size() <= kasso::FilmTable::kRows);

  kasso::FilmTable table;
  table.markAllEnded();
  for (std::size_t i = 0; i < imported.films.size(); ++i)
    table[static_cast<int>(i)] = imported.films[i];
  kasso::testing::FakeFileSystem files;
  kasso::CatalogueChannel channel(files);
  kasso::saveCatalogue(channel, "f", table);
  kasso::FilmTable back;
  kasso::ProgramState state;
  check(kasso::loadCatalogue(channel, "f", back, state) == static_cast<int>(imported.films.size()));
  for (std::size_t i = 0; i < imported.films.size(); ++i)
    check(back[static_cast<int>(i)] == imported.films[i]);

  const kasso::ImportedFilms again = kasso::filmsFromCsv(exported(imported.films));
  check(again.problems.empty());
  check(again.films == imported.films);
}

void checkChecker(const std::string& bytes) {
  const kasso::CatalogueCheck result = kasso::checkCatalogue(bytes, {41, 11, 15, 31});
  check(result.films >= 0 && result.films <= kasso::FilmTable::kRows);
  const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n') +
                                              std::count(bytes.begin(), bytes.end(), '\r') + 1);
  for (const kasso::LineProblem& finding : result.findings)
    check(finding.line >= 1 && finding.line <= lines && !finding.message.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  checkImport(bytes);
  checkChecker(bytes);
  return 0;
}
