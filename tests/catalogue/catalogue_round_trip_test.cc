#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "support/catalogue_fields.h"
#include "support/fake_file_system.h"
#include "support/files.h"

namespace kasso {
namespace {

// A text as the field input takes a typed line: leading blanks skipped, then either the text
// between quotes (only blanks after the closing one) or the rest without trailing blanks and
// without a comma. nullopt where the field input asks again.
std::optional<std::string> typedText(const std::string& line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  if (line[start] == '"') {
    const std::size_t close = line.find('"', start + 1);
    if (close == std::string::npos) return line.substr(start + 1);
    if (line.find_first_not_of(' ', close + 1) != std::string::npos) return std::nullopt;
    return line.substr(start + 1, close - start - 1);
  }
  if (line.find(',') != std::string::npos) return std::nullopt;
  return line.substr(start, line.find_last_not_of(' ') - start + 1);
}

class TextSource {
 public:
  // A text that typing gives: characters 32-255 and the control characters that the field
  // input takes (Ctrl+Z it refuses), biased towards the characters the file format cares for.
  std::string typed() {
    for (;;) {
      std::string line;
      for (int length = below(40); length > 0; --length)
        line += below(2) == 0 ? pick(" ,\"ab") : pick(typable_);
      if (std::optional<std::string> text = typedText(line)) return *text;
    }
  }

  // The texts that loading some file gives: random bytes through the reader.
  std::vector<std::string> loaded() {
    static const std::string alphabet = std::string(
        " ,\"\r\n\t\0\x1a"
        "ab\x84\xFF",
        12);
    std::string bytes;
    for (int length = below(80); length > 0; --length) bytes += pick(alphabet);
    std::vector<std::string> texts = testing::fieldsOf(bytes);
    // Input past the end: the texts read before it stand. The alphabet has no "!", so only
    // the failure's entry begins with one.
    if (!texts.empty() && texts.back().starts_with('!')) texts.pop_back();
    return texts;
  }

  int below(int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random_); }

 private:
  char pick(const std::string& alphabet) {
    return alphabet[static_cast<std::size_t>(below(static_cast<int>(alphabet.size())))];
  }
  static std::string typableCharacters() {
    std::string text = "\x01\x04\x0F\x10\x11\x13\x16\x17\x18\x19";
    for (int code = 32; code <= 255; ++code) text += static_cast<char>(code);
    return text;
  }

  std::mt19937 random_{19920404};
  std::string typable_ = typableCharacters();
};

std::string visible(const FilmRow& row) {
  std::string out;
  for (const std::string* text : {&row.title, &row.minutes, &row.realTime, &row.number}) {
    out += '[';
    for (unsigned char c : *text) {
      if (c >= 32 && c < 127) {
        out += static_cast<char>(c);
        continue;
      }
      const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
    out += ']';
  }
  return out;
}

TEST(CatalogueRoundTrip, EveryTypedOrLoadedTextComesBackByteForByte) {
  TextSource source;
  for (int run = 0; run < 300; ++run) {
    std::vector<std::string> pool;
    for (int i = 0; i < 40; ++i) pool.push_back(source.typed());
    while (pool.size() < 80) {
      for (std::string& text : source.loaded()) pool.push_back(std::move(text));
    }
    FilmTable table;
    table.markAllEnded();
    const int films = 1 + source.below(FilmTable::kRows);
    for (int row = 0; row < films; ++row) {
      auto text = [&] { return pool[static_cast<std::size_t>(source.below(80))]; };
      table[row] = FilmRow{text(), text(), text(), text()};
      if (table[row].isEndMarker()) table[row].title = "zz ";
    }

    testing::FakeFileSystem files;
    CatalogueChannel channel(files);
    saveCatalogue(channel, "f", table);
    const std::string written = files.files["f"];
    FilmTable back;
    ProgramState state;
    loadCatalogue(channel, "f", back, state);
    ASSERT_EQ(back.filmCount(), films) << "run " << run;
    for (int row = 0; row < films; ++row)
      ASSERT_EQ(visible(back[row]), visible(table[row])) << "run " << run << ", row " << row;
    saveCatalogue(channel, "f", back);
    ASSERT_EQ(files.files["f"], written) << "run " << run;
  }
}

TEST(CatalogueRoundTrip, DemoCatalogueSavesBackByteIdentical) {
  const std::string demo = testing::fileBytes(KASSO_SOURCE_DIR "/demo/kasso.dat");
  ASSERT_FALSE(demo.empty());
  testing::FakeFileSystem files;
  files.files["kasso.dat"] = demo;
  CatalogueChannel channel(files);
  FilmTable table;
  ProgramState state;
  loadCatalogue(channel, "kasso.dat", table, state);
  int lines = 0;
  for (std::size_t at = demo.find("\r\n"); at != std::string::npos; at = demo.find("\r\n", at + 2))
    ++lines;
  EXPECT_EQ(table.filmCount(), lines);
  files.files.clear();
  saveCatalogue(channel, "kasso.dat", table);
  EXPECT_EQ(files.files["kasso.dat"], demo);
}

TEST(CatalogueRoundTrip, HandQuotedTitleWithACommaSurvivesSaveAndLoad) {
  const std::string file = "\"Dick, Doof und die Nacht\",90,1:30,5\r\nEisblumen,92,1:32,6\r\n";
  testing::FakeFileSystem files;
  files.files["kasso.dat"] = file;
  CatalogueChannel channel(files);
  FilmTable table;
  ProgramState state;
  loadCatalogue(channel, "kasso.dat", table, state);
  EXPECT_EQ(table[0], (FilmRow{"Dick, Doof und die Nacht", "90", "1:30", "5"}));
  saveCatalogue(channel, "kasso.dat", table);
  EXPECT_EQ(files.files["kasso.dat"], file);
  FilmTable again;
  loadCatalogue(channel, "kasso.dat", again, state);
  EXPECT_EQ(again[0], table[0]);
  EXPECT_EQ(again.filmCount(), 2);
}

}  // namespace
}  // namespace kasso
