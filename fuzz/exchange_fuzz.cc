// Feeds arbitrary bytes to the CSV import and to the checker. Beyond not crashing: every set of
// films the import accepts is saved and loaded back unchanged, and exports as CSV that imports
// to the same films; the checker's lines lie in the file and its films never pass 200; and a
// beginning of the bytes from which the import or the check is known finds what the whole does.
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

// The beginnings of half and three quarters of the bytes.
void checkKnownFromBeginnings(const std::string& bytes) {
  for (const std::size_t length : {bytes.size() / 2, bytes.size() * 3 / 4}) {
    const std::string_view beginning = std::string_view(bytes).substr(0, length);
    if (kasso::filmsKnownFrom(beginning)) {
      const kasso::ImportedFilms part = kasso::filmsFromCsv(beginning);
      const kasso::ImportedFilms whole = kasso::filmsFromCsv(bytes);
      check(part.films == whole.films && part.problems == whole.problems);
    }
    // A Ctrl-Z past the record after the 200th is not read, and has no finding then.
    if (kasso::checkKnownFrom(beginning) && bytes.find('\x1a', length) == std::string::npos) {
      const kasso::CatalogueCheck part = kasso::checkCatalogue(beginning, {41, 11, 15, 31});
      const kasso::CatalogueCheck whole = kasso::checkCatalogue(bytes, {41, 11, 15, 31});
      check(part.films == whole.films && part.findings == whole.findings &&
            part.problems == whole.problems);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  checkImport(bytes);
  checkChecker(bytes);
  checkKnownFromBeginnings(bytes);
  return 0;
}
