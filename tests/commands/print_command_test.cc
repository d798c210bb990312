/*
 * Checks the printout of a catalogue as raw printer bytes and as UTF-8. Each test puts a kasso.dat
 * into fake ports, calls the print helper and compares the captured output, with a golden file or
 * with a text built from the raw bytes. The UTF-8 form has to differ from the raw one in two ways
 * only: each byte becomes its glyph, and a form feed ends a page. Two more tests cover a terminal
 * as output and a catalogue that is not there.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/cp437.h"
#include "commands/print.h"
#include "support/command_ports.h"
#include "support/files.h"
#include "support/golden.h"

namespace kasso {
namespace {

std::string source(const std::string& path) {
  return testing::fileBytes(KASSO_SOURCE_DIR "/" + path);
}

// The golden printouts; each test that makes one writes it anew in update mode.
const std::string kPrintouts = KASSO_SOURCE_DIR "/tests/data/print/";
using testing::golden;

int print(testing::FakeCommandPorts& fake, bool utf8 = false) {
  CommandArguments arguments;
  if (utf8) arguments.options.insert("--utf8");
  return runPrint(testing::forCommand("print", arguments), fake.ports);
}

TEST(PrintCommand, GivesThePrintoutOfTheFirstRun) {
  testing::FakeCommandPorts fake;
  fake.files.files["kasso.dat"] = source("demo/kasso.dat");
  EXPECT_EQ(print(fake), 0) << fake.err.str();
  const std::string expected = golden(kPrintouts + "demo.prn", fake.out.str());
  // An empty printout would equal an empty golden file, so this stops the test from passing on
  // nothing.
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(fake.out.str() == expected) << "the demo printout differs";
  EXPECT_EQ(fake.err.str(), "");
}

TEST(PrintCommand, Utf8GivesEachByteAsItsGlyphAndKeepsTheLineEnds) {
  testing::FakeCommandPorts fake;
  fake.files.files["kasso.dat"] = "\x84\x01 Film,90,1:30,\xE1\r\n";
  EXPECT_EQ(print(fake, true), 0);
  const std::string out = fake.out.str();
  // The title is 7 characters long in code page 437, and 34 blanks fill its column of 41. In UTF-8
  // it takes 10 bytes, so padding that counted bytes after the conversion would come out too
  // short.
  EXPECT_NE(out.find("\r\n  \xC3\xA4\xE2\x98\xBA Film" + std::string(34, ' ') + "90"),
            std::string::npos);
  EXPECT_NE(out.find("\xC3\x9F\r\n"), std::string::npos);
  // Without --utf8 the same run gives the code page 437 bytes; as glyphs they are the UTF-8,
  // and the one page ends with a form feed.
  testing::FakeCommandPorts raw;
  raw.files.files["kasso.dat"] = fake.files.files["kasso.dat"];
  EXPECT_EQ(print(raw), 0);
  std::string glyphs;
  for (char byte : raw.out.str())
    glyphs += byte == '\r' || byte == '\n' ? std::string(1, byte) : fromCp437({&byte, 1});
  EXPECT_EQ(out, glyphs + "\f");
}

TEST(PrintCommand, Utf8StartsEachPageOnASheetOfItsOwn) {
  testing::FakeCommandPorts fake;
  fake.files.files["kasso.dat"] = source("demo/kasso.dat");
  EXPECT_EQ(print(fake, true), 0) << fake.err.str();
  // Read with source and not golden, so this test uses the printout but does not write it in
  // update mode.
  std::string expected = printerGlyphs(source("tests/data/print/demo.prn"));
  for (const std::string footer : {"Seite:  1 \r\n", "Seite:  2 \r\n"}) {
    // Has to stop the test here: npos plus the footer's length would wrap round to a small number,
    // and the form feed would land near the start of the text.
    ASSERT_NE(expected.find(footer), std::string::npos);
    expected.insert(expected.find(footer) + footer.size(), "\f");
  }
  EXPECT_EQ(fake.out.str(), expected);
}

TEST(PrintCommand, WritesPrinterBytesToATerminalOnlyAsUtf8) {
  for (const bool utf8 : {false, true}) {
    testing::FakeCommandPorts fake;
    fake.ports.outIsTerminal = true;
    // The title holds a sequence that sets a terminal's window title. Raw output is refused with
    // status 2 and prints nothing; with --utf8 the film is printed, but its escape byte must not
    // come through as such.
    fake.files.files["kasso.dat"] = "\x1B]0;x\x07,90,1:30,1\r\n";
    EXPECT_EQ(print(fake, utf8), utf8 ? 0 : 2);
    EXPECT_EQ(fake.out.str().find('\x1B'), std::string::npos);
    EXPECT_EQ(fake.out.str().empty(), !utf8);
    const std::string err = fake.err.str();
    // The refusal has to name both ways out, --utf8 and a redirect. With --utf8 the message must
    // not appear.
    EXPECT_EQ(err.find("--utf8") != std::string::npos && err.find("redirect") != std::string::npos,
              !utf8)
        << err;
  }
}

TEST(PrintCommand, AFilmTooWideForItsColumnIsPrintedWhole) {
  testing::FakeCommandPorts fake;
  // 42 characters, one more than the title column holds.
  fake.files.files["kasso.dat"] = std::string(41, 'T') + "!,102,1:42,7\r\n";
  EXPECT_EQ(print(fake), 0) << fake.err.str();
  EXPECT_EQ(fake.out.str(), golden(kPrintouts + "title_42.prn", fake.out.str()));
}

TEST(PrintCommand, AFileThatCannotBeLoadedPrintsNothing) {
  testing::FakeCommandPorts fake;
  EXPECT_EQ(print(fake), 1);
  EXPECT_EQ(fake.out.str(), "");
  EXPECT_EQ(fake.err.str(), "kasso: kasso.dat: no such file, or not a regular file\n");
}

}  // namespace
}  // namespace kasso
