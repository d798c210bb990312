// A catalogue full of terminal control bytes, shown by the real binary on a pseudo-terminal in
// the list, the replace screen and (by a catalogue name typed with control keys) the menu:
// every byte kasso writes is read back and must be one of its own sequences or a glyph.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "platform/files/posix_file_system.h"
#include "support/files.h"
#include "support/painted_run.h"
#include "support/pty_program.h"
#include "support/terminal_stream.h"
#include "support/wait_for_menu.h"

namespace kasso {
namespace {

using testing::PtyProgram;
using testing::TerminalStream;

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
std::string catalogueBytes(const std::vector<Film>& films) {
  auto field = [](const std::string& text) {
    return text.find('"') == std::string::npos ? "\"" + text + "\"" : text;
  };
  std::string bytes;
  for (const Film& film : films) {
    bytes += field(film.title) + ',' + field(film.minutes) + ',' + field(film.realTime) + ',' +
             field(film.number) + "\r\n";
  }
  return bytes;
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
  ::testing::AssertionResult waitForMenu(PtyProgram& kasso) {
    return testing::waitForMenu([&](std::string_view text) { return waitFor(kasso, text); });
  }

  std::string firstViolations() const { return stream_.firstViolations(); }

  testing::ScratchDirectory scratch_{"kasso-hostile"};
  TerminalStream stream_;
};

TEST_F(HostileCatalogue, ReachesTheTerminalOnlyAsGlyphs) {
  const std::vector<Film> hostile = hostileFilms();
  std::vector<Film> films = hostile;
  std::sort(films.begin(), films.end(), titleBefore);  // so the replaced film sinks predictably
  std::ofstream(scratch_.path + "/kasso.dat", std::ios::binary) << catalogueBytes(films);
  PtyProgram::Options options;
  options.directory = scratch_.path;
  options.program = KASSO_BINARY;
  PtyProgram kasso(options);
  ASSERT_TRUE(kasso.started());
  ASSERT_TRUE(waitForMenu(kasso));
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
  ASSERT_TRUE(waitForMenu(kasso));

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
  ASSERT_TRUE(waitForMenu(kasso));
  films.erase(found);
  films.insert(std::upper_bound(films.begin(), films.end(), replacement, titleBefore), replacement);

  kasso.send("b");
  ASSERT_TRUE(waitFor(kasso, shownAs(films[0].title)));
  bells += bellsOfPage(films, 0);
  kasso.send("\r");
  ASSERT_TRUE(waitForMenu(kasso));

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

// The same catalogue in process, painted frame by frame on the terminal model: after every
// frame the terminal shows the screen cell for cell, the pages the last film wrecks included.
TEST(HostileCatalogueInProcess, EveryFrameShowsItsScreen) {
  const testing::PaintedRun run(catalogueBytes(hostileFilms()),
                                "b <Down> <Up> <Down> <Enter> n 1 <Enter> <C-a> x <BS> <Enter>");
  ASSERT_GT(run.keys.frames().size(), 8u);
  EXPECT_EQ(run.framesNotShowingTheirScreens(), "");
}

}  // namespace
}  // namespace kasso
