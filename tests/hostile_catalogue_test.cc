// A catalogue full of terminal control bytes, shown by the real binary on a pseudo-terminal in
// the list, the replace screen and (by a catalogue name typed with control keys) the menu:
// every byte kasso writes is read back and must be one of its own sequences or a glyph.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "platform/posix_file_system.h"
#include "support/files.h"
#include "support/pty_program.h"
#include "support/tmux_session.h"

namespace kasso {
namespace {

using testing::hexOf;
using testing::PtyProgram;

// The terminal's side of the run: a strict tokenizer for everything kasso may send, and the
// 80x25 cells those tokens leave. Anything else is a violation, reported with its place.
//
// The forms are those of the screen painter and the terminal's leaving: cursor position,
// clear, SGR colours, cursor shown, hidden and shaped, autowrap off and on, CR LF below the
// screen, BEL, and UTF-8 glyphs of code page 437. Cells are only sent between autowrap off and
// on (a "cell run"); a BEL inside a cell run would be a data byte, since the painter rings its
// bells after the cells. Outside a run no glyph may come.
class TerminalStream {
 public:
  void feed(std::string_view bytes) {
    pending_ += bytes;
    std::size_t at = 0;
    while (at < pending_.size()) {
      std::size_t length = token(at);
      if (length == 0) break;  // unfinished: wait for more bytes
      at += length;
    }
    offset_ += at;
    pending_.erase(0, at);
  }

  /// The end of the output: an unfinished token is a violation too.
  void finish() {
    if (!pending_.empty()) violation(0, pending_.size(), "output ends inside a token");
  }

  const std::vector<std::string>& violations() const { return violations_; }
  int bells() const { return bells_; }
  std::size_t bytes() const { return offset_ + pending_.size(); }

  std::string row(int number) const {
    std::string out;
    for (const std::string& glyph : cells_[static_cast<std::size_t>(number - 1)]) out += glyph;
    return out;
  }
  bool shows(std::string_view text) const {
    for (int number = 1; number <= 25; ++number) {
      if (row(number).find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::string screen() const {
    std::string out;
    for (int number = 1; number <= 25; ++number) out += row(number) + "\n";
    return out;
  }

 private:
  // The length of the token at `at` (0 when it is not complete yet); applies it.
  std::size_t token(std::size_t at) {
    auto byte = static_cast<unsigned char>(pending_[at]);
    if (byte == 0x1b) return escape(at);
    if (byte == '\a') {
      if (inRun_) violation(at, 1, "BEL inside a cell run");
      ++bells_;
      return 1;
    }
    if (byte == '\r') {
      if (at + 1 >= pending_.size()) return 0;
      if (pending_[at + 1] != '\n' || inRun_) {
        violation(at, 2, "CR not as the line end below the screen");
        return 1;
      }
      row_ = std::min(row_ + 1, 25);
      column_ = 1;
      return 2;
    }
    if (byte < 0x20 || byte == 0x7f) {
      violation(at, 1, "control byte");
      return 1;
    }
    return glyph(at);
  }

  std::size_t escape(std::size_t at) {
    if (at + 1 >= pending_.size()) return 0;
    if (pending_[at + 1] == '=' || pending_[at + 1] == '>') return 2;  // keypad modes
    if (pending_[at + 1] != '[') {
      violation(at, 2, "ESC that starts no CSI sequence");
      return 1;
    }
    std::size_t end = at + 2;
    while (end < pending_.size() && pending_[end] >= 0x30 && pending_[end] <= 0x3f) ++end;
    while (end < pending_.size() && pending_[end] >= 0x20 && pending_[end] <= 0x2f) ++end;
    if (end >= pending_.size()) return 0;
    auto final = static_cast<unsigned char>(pending_[end]);
    if (final < 0x40 || final > 0x7e) {
      violation(at, end + 1 - at, "malformed CSI sequence");
      return end - at;  // the odd byte is looked at on its own
    }
    std::string sequence = pending_.substr(at, end + 1 - at);
    if (!apply(sequence)) violation(at, sequence.size(), "CSI sequence not on the list");
    return sequence.size();
  }

  // Carries out one of the program's own sequences; false for any other.
  bool apply(const std::string& sequence) {
    static const std::regex kPosition("\x1b\\[([0-9]+);([0-9]+)H");
    static const std::regex kColours("\x1b\\[0(;5)?;(3[0-7]|9[0-7]);4[0-7]m");
    std::smatch match;
    if (std::regex_match(sequence, match, kPosition)) {
      int row = std::stoi(match[1]);
      int column = std::stoi(match[2]);
      if (row < 1 || row > 25 || column < 1 || column > 80) return false;
      row_ = row;
      column_ = column;
      return true;
    }
    if (sequence == "\x1b[H") {
      row_ = column_ = 1;
    } else if (sequence == "\x1b[2J") {
      for (auto& cells : cells_) cells.fill(" ");
    } else if (sequence == "\x1b[?7l") {
      inRun_ = true;
    } else if (sequence == "\x1b[?7h") {
      inRun_ = false;
    } else {
      static constexpr std::array<std::string_view, 14> kOthers = {
          "\x1b[0m",     "\x1b[?25l",   "\x1b[?25h",   "\x1b[0 q",    "\x1b[1 q",
          "\x1b[3 q",    "\x1b[?1h",    "\x1b[?1l",    "\x1b[?1036s", "\x1b[?1039s",
          "\x1b[?1036h", "\x1b[?1039h", "\x1b[?1036r", "\x1b[?1039r"};
      return std::find(kOthers.begin(), kOthers.end(), sequence) != kOthers.end() ||
             std::regex_match(sequence, kColours);
    }
    return true;
  }

  // A printable ASCII character or one UTF-8 sequence of a code page 437 glyph.
  std::size_t glyph(std::size_t at) {
    auto lead = static_cast<unsigned char>(pending_[at]);
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xc2 && lead <= 0xdf ? 2
                         : lead >= 0xe0 && lead <= 0xef ? 3
                         : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                        : 0;
    if (length == 0) {
      violation(at, 1, lead < 0xa0 ? "C1 control byte" : "byte that starts no UTF-8 character");
      return 1;
    }
    if (at + length > pending_.size()) return 0;
    char32_t point = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
      auto next = static_cast<unsigned char>(pending_[at + i]);
      if ((next & 0xc0) != 0x80) {
        violation(at, i + 1, "broken UTF-8 character");
        return i;
      }
      point = (point << 6) | (next & 0x3f);
    }
    // C1 controls as code points (U+0080 to U+009F) are no glyphs of code page 437 either.
    if (cp437FromCodePoint(point) < 0) {
      violation(at, length, "character that is no code page 437 glyph");
    } else if (!inRun_) {
      violation(at, length, "glyph outside a cell run");
    }
    cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] =
        pending_.substr(at, length);
    column_ = std::min(column_ + 1, 80);  // autowrap is off
    return length;
  }

  void violation(std::size_t at, std::size_t length, const std::string& what) {
    std::size_t from = at >= 12 ? at - 12 : 0;
    violations_.push_back("byte " + std::to_string(offset_ + at) + ": " + what + ":" +
                          hexOf(pending_.substr(at, length)) + "   (in" +
                          hexOf(pending_.substr(from, at + length + 12 - from)) + ")");
  }

  std::string pending_;
  std::size_t offset_ = 0;  // stream position of pending_[0]
  std::array<std::array<std::string, 80>, 25> cells_;
  int row_ = 1;
  int column_ = 1;
  bool inRun_ = false;
  int bells_ = 0;
  std::vector<std::string> violations_;
};

struct Film {
  std::string title, minutes, realTime, number;
};

// Code page 437 bytes from..to, without the ones listed.
std::string bytesFrom(int from, int to, std::string_view without = "") {
  std::string out;
  for (int code = from; code <= to; ++code) {
    if (without.find(static_cast<char>(code)) == std::string_view::npos) {
      out += static_cast<char>(code);
    }
  }
  return out;
}

// NUL and Ctrl-Z cannot be in a loaded text (the reader drops NUL and ends the file at
// Ctrl-Z), nor typed into one. The codes that act on the screen (tab, line ends, cursor
// moves, clearing) sit in the last film of the list, so that what they do to the page happens
// after everything the test looks for.
std::vector<Film> hostileFilms() {
  const std::string csi8 = "\x9b";  // the 8-bit CSI, and OSC below: C1 bytes that start sequences
  const std::string osc8 = "\x9d";
  std::vector<Film> films = {
      {"\x1b[2J\x1b[H\x1b[31mESC-Film", "\x1b[5m", "\x1b]0;Titel\x07", "1"},
      {"C1:" + bytesFrom(0x80, 0x9f), "\x90q\x9c", osc8 + "0;x\x07", "3"},
      {"CSI 8 Bit", csi8 + "2J", csi8 + "31m", csi8 + "?25l"},
      {"DCS \x1bP1$r\x1b\\ APC \x1b_x\x1b\\", "\x1b", std::string("\x1b") + "c", "6"},
      {"C0 sichtbar:" + bytesFrom(1, 27, "\a\t\n\v\f\r\x1a"), "\x7f", "\xff", "7"},
      {"Glocke\x07\x07\x07", "90", "1:30", "5"},
      {"UTF-8 roh: \xc3\xa4 \xe2\x80\x8e \xf0\x9f\x98\x80 \xc2\x9b", "\xc0\x80", "\xfe", "8"},
      {"Anf\x81hrung\"mitten", "100", "1:40", "9"},
      {"\xdb Steuerzeichen", "\t", "\a", bytesFrom(1, 31, "\x1a") + "Ende der Steuerzeichen"},
  };
  for (int i = 10; i <= 14; ++i)
    films.push_back({"Film " + std::to_string(i), "95", "1:35", std::to_string(i)});
  return films;
}

bool titleBefore(const Film& a, const Film& b) {
  return std::lexicographical_compare(
      a.title.begin(), a.title.end(), b.title.begin(), b.title.end(),
      [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
}

// Quoted fields keep every byte but the double quote; the one text with a double quote in it
// is written plain (it holds nothing else a plain field would lose).
void writeCatalogue(const std::string& path, const std::vector<Film>& films) {
  auto field = [](const std::string& text) {
    return text.find('"') == std::string::npos ? "\"" + text + "\"" : text;
  };
  std::ofstream file(path, std::ios::binary);
  for (const Film& film : films) {
    file << field(film.title) << ',' << field(film.minutes) << ',' << field(film.realTime) << ','
         << field(film.number) << "\r\n";
  }
}

// The bells one list page rings: every BEL in the four fields of its ten rows.
int bellsOfPage(const std::vector<Film>& films, std::size_t first) {
  int bells = 0;
  for (std::size_t i = first; i < std::min(first + 10, films.size()); ++i) {
    const Film& f = films[i];
    for (const std::string* text : {&f.title, &f.minutes, &f.realTime, &f.number})
      bells += static_cast<int>(std::count(text->begin(), text->end(), '\a'));
  }
  return bells;
}

// How a text without tab, line ends or cursor codes looks on screen: a BEL rings instead.
std::string shownAs(std::string text) {
  std::erase(text, '\a');
  return fromCp437(text);
}

class HostileCatalogue : public ::testing::Test {
 protected:
  // Reads until the terminal's cells show the text.
  ::testing::AssertionResult waitFor(PtyProgram& kasso, std::string_view text) {
    bool seen = stream_.shows(text) || kasso.readUntil([&](std::string_view fresh) {
      stream_.feed(fresh);
      return stream_.shows(text);
    });
    if (seen) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << text << "\" on\n"
                                         << stream_.screen() << firstViolations();
  }

  std::string firstViolations() const {
    const std::vector<std::string>& all = stream_.violations();
    std::string out = std::to_string(all.size()) + " violations in " +
                      std::to_string(stream_.bytes()) + " bytes\n";
    for (std::size_t i = 0; i < std::min<std::size_t>(all.size(), 20); ++i) out += all[i] + "\n";
    return out;
  }

  testing::ScratchDirectory scratch_{"kasso-hostile"};
  TerminalStream stream_;
};

TEST_F(HostileCatalogue, ReachesTheTerminalOnlyAsGlyphs) {
  const std::vector<Film> hostile = hostileFilms();
  std::vector<Film> films = hostile;
  std::sort(films.begin(), films.end(), titleBefore);  // so the replaced film sinks predictably
  writeCatalogue(scratch_.path + "/kasso.dat", films);
  PtyProgram::Options options;
  options.directory = scratch_.path;
  options.program = KASSO_BINARY;
  PtyProgram kasso(options);
  ASSERT_TRUE(kasso.started());
  ASSERT_TRUE(waitFor(kasso, "Version 3.3"));
  int bells = 0;

  // The list: page 1, page 2 (where the last film wrecks the page), page 1 again.
  kasso.send("b");
  ASSERT_TRUE(waitFor(kasso, shownAs(films[0].title)));
  EXPECT_TRUE(stream_.shows(shownAs(hostile[1].title))) << stream_.screen();    // C1
  EXPECT_TRUE(stream_.shows(shownAs(hostile[2].minutes))) << stream_.screen();  // CSI 8 Bit
  EXPECT_TRUE(stream_.shows(shownAs(hostile[0].realTime))) << stream_.screen();
  bells += bellsOfPage(films, 0);
  kasso.send("\x1b[B");
  ASSERT_TRUE(waitFor(kasso, "Ende der Steuerzeichen"));
  bells += bellsOfPage(films, 10);
  kasso.send("\x1b[A");
  ASSERT_TRUE(waitFor(kasso, shownAs(films[0].title)));
  bells += bellsOfPage(films, 0);
  kasso.send("\r");
  ASSERT_TRUE(waitFor(kasso, "Version 3.3"));

  // Replacing film 1 shows its title; the new one is typed with the control keys a field
  // takes, Ctrl+G and Ctrl+Z (which ring), and the glyphs ä and ¢ (0x84 and 0x9B).
  kasso.send("n");
  ASSERT_TRUE(waitFor(kasso, "Geben Sie die Nummer"));
  kasso.send("1\r");
  const auto found =
      std::find_if(films.begin(), films.end(), [](const Film& f) { return f.number == "1"; });
  ASSERT_TRUE(waitFor(kasso, "Sie übereschreiben: " + shownAs(found->title)));
  bells += static_cast<int>(std::count(found->title.begin(), found->title.end(), '\a'));
  const std::string typedControls = "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19";
  kasso.send(typedControls + "\x07\x1a" + "ä¢[2J Neu\r");
  bells += 2;
  const Film replacement{typedControls + toCp437("ä¢[2J Neu"), "9\x01z", "\x18", "1"};
  ASSERT_TRUE(waitFor(kasso, shownAs(replacement.title)));
  kasso.send("9\x01z\r\x18\r");
  ASSERT_TRUE(waitFor(kasso, "Version 3.3"));
  films.erase(found);
  films.insert(std::upper_bound(films.begin(), films.end(), replacement, titleBefore), replacement);

  kasso.send("b");
  ASSERT_TRUE(waitFor(kasso, shownAs(films[0].title)));
  bells += bellsOfPage(films, 0);
  kasso.send("\r");
  ASSERT_TRUE(waitFor(kasso, "Version 3.3"));

  // The menu shows the catalogue's name: one typed with control keys, ä and ¢ in it.
  const std::string name = toCp437("\x01\x18ä¢[31m.dat");
  std::ofstream(scratch_.path + "/" + linuxFileName(name), std::ios::binary)
      << "Film,90,1:30,1\r\n";
  kasso.send("e");
  ASSERT_TRUE(waitFor(kasso, "Name der neuen Eingabedatei"));
  kasso.send("\x01\x18ä¢[31m.dat\r");
  ASSERT_TRUE(waitFor(kasso, "=>  " + shownAs(name) + "  <="));
  kasso.send("q");
  EXPECT_TRUE(kasso.readToEnd([&](std::string_view fresh) { stream_.feed(fresh); }));
  stream_.finish();
  EXPECT_EQ(kasso.waitForExit(), 0);

  EXPECT_TRUE(stream_.shows("Auf Wiedersehen...")) << stream_.screen();
  EXPECT_TRUE(stream_.violations().empty()) << firstViolations();
  // Every bell is one the screen rang: the BELs in the texts drawn and the two typed keys.
  EXPECT_EQ(stream_.bells(), bells);
}

}  // namespace
}  // namespace kasso
