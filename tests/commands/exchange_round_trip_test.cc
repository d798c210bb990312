// Every catalogue the reader loads comes back from an export and an import with the same
// films, sorted by title; or the import refuses it, for one of the reasons it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "commands/export.h"
#include "commands/import.h"
#include "support/command_ports.h"

namespace kasso {
namespace {

// Catalogue files as a user or another program might leave them: records of random texts
// with the bytes the format and the CSV care for, now and then a line end or quote astray.
class CatalogueSource {
 public:
  std::string file() {
    std::string bytes;
    for (int records = below(12); records > 0; --records) {
      for (int field = 0; field < 4; ++field) {
        if (field > 0) bytes += ',';
        bytes += text(field == 0 ? 1 : 0);
      }
      bytes += below(10) == 0 ? pick({"\n", "\r", "", ",x"}) : "\r\n";
    }
    return bytes;
  }

  int below(int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random_); }

 private:
  std::string text(int shortest) {
    // With the apostrophe and the starts of a formula, which the export guards.
    static const std::string alphabet =
        std::string("ab Z;\"\t\x01\x1A\x7F\x84\x8E\xE1\xFF\0'=-", 18);
    std::string text;
    if (below(8) == 0)
      return "\"q, " + std::string(1, alphabet[static_cast<std::size_t>(below(15))]) + "\"";
    for (int length = shortest + below(10); length > 0; --length)
      text += alphabet[static_cast<std::size_t>(below(static_cast<int>(alphabet.size())))];
    if (below(30) == 0) text = below(2) ? "zz" : std::string(256, 'L');
    return text;
  }
  std::string pick(std::initializer_list<const char*> choices) {
    return *(choices.begin() + below(static_cast<int>(choices.size())));
  }

  std::mt19937 random_{20260404};
};

// The records of a file as the reader gives them, or nothing when it cannot load.
std::optional<std::vector<FilmRow>> records(testing::FakeFileSystem& files,
                                            const std::string& name) {
  CatalogueChannel channel(files);
  FilmTable table;
  ProgramState state;
  try {
    const int count = loadCatalogue(channel, name, table, state);
    return std::vector<FilmRow>(&table[0], &table[0] + count);
  } catch (const Failure&) {
    return std::nullopt;
  }
}

bool importable(const std::vector<FilmRow>& films) {
  auto fits = [](const std::string& text) { return text.size() <= 255; };
  return std::all_of(films.begin(), films.end(), [&](const FilmRow& film) {
    return !film.title.empty() && !film.isEndMarker() && fits(film.title) && fits(film.minutes) &&
           fits(film.realTime) && fits(film.number);
  });
}

TEST(ExchangeRoundTrip, ExportThenImportGivesTheLoadedFilmsSortedByTitle) {
  CatalogueSource source;
  int imported = 0, refused = 0;
  for (int run = 0; run < 3000; ++run) {
    testing::FakeCommandPorts fake;
    fake.files.files["kasso.dat"] = source.file();
    const std::optional<std::vector<FilmRow>> loaded = records(fake.files, "kasso.dat");
    if (!loaded) continue;
    ASSERT_EQ(runExport(testing::forCommand("export", {}), fake.ports), 0) << fake.err.str();
    fake.files.files["films.csv"] = fake.out.str();

    CommandArguments arguments;
    arguments.operands = {"films.csv", "back.dat"};
    const int status = runImport(testing::forCommand("import", arguments), fake.ports);
    if (!importable(*loaded)) {
      ASSERT_EQ(status, 1) << "run " << run << ": " << fake.out.str();
      ASSERT_EQ(fake.files.files.count("back.dat"), 0u);
      ++refused;
      continue;
    }
    ASSERT_EQ(status, 0) << "run " << run << ": " << fake.err.str() << fake.out.str();
    std::vector<FilmRow> sorted = *loaded;
    std::stable_sort(sorted.begin(), sorted.end(), [](const FilmRow& a, const FilmRow& b) {
      return titleBefore(a.title, b.title);
    });
    ASSERT_EQ(records(fake.files, "back.dat"), sorted) << "run " << run << ":\n" << fake.out.str();
    ++imported;
  }
  // The generator must reach both sides of the property.
  EXPECT_GT(imported, 500);
  EXPECT_GT(refused, 50);
}

}  // namespace
}  // namespace kasso
