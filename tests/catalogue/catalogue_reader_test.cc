/*
 * Tests how the bytes of a catalogue file are cut into fields. A large table gives bytes and the
 * fields expected from them; the other tests drive a channel by hand to see how it looks ahead, in
 * what blocks it reads and where it stops. Reading ends at the end of the file or at the first
 * Ctrl-Z, whichever comes first. A failed read leaves the channel open at its place, and a
 * catalogue above the size limit is refused by the load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/failure.h"
#include "catalogue/catalogue_file.h"
#include "support/catalogue_fields.h"
#include "support/fake_file_system.h"
#include "support/fakes.h"

namespace kasso {
namespace {

using namespace std::string_literals;

using testing::fieldsOf;

// An entry "!62" in fields is no text of the file: it says that reading the next field raised
// failure 62.
struct ReaderCase {
  const char* rule;
  std::string bytes;
  std::vector<std::string> fields;
};

// Cases with NUL bytes need the s suffix, as a plain literal would end at the first NUL. One
// literal is split after \x1a because the hex escape would otherwise take in the "a" that follows.
// Compare ",,," with "a,   ": after the last comma nothing is left, so no field is begun, but the
// blanks are bytes that begin a field, and the file ends before it has any text.
const ReaderCase kReaderCases[] = {
    {"empty file", "", {}},
    {"one record", "Abendrot,94,1:34,12\r\n", {"Abendrot", "94", "1:34", "12"}},
    {"last line without line end", "a,b\r\nc,d", {"a", "b", "c", "d"}},
    {"blanks around an unquoted field", "  a b  ,   c  \r\n", {"a b", "c"}},
    {"leading tabs go, trailing tabs stay", "\t x \t ,\tb", {"x \t", "b"}},
    {"blanks only", "   ,\t\t\r\n", {"", ""}},
    {"empty fields", ",,,\r\n", {"", "", "", ""}},
    {"quoted field keeps commas and line ends", "\"a,b\r\nc\",x", {"a,b\r\nc", "x"}},
    {"quoted field keeps its blanks", "  \" x y \"  ,z", {" x y ", "z"}},
    {"quoted field ended by CR LF", "\"a\"  \r\nb", {"a", "b"}},
    {"quoted field ended by CR alone", "\"a\"\rb", {"a", "b"}},
    {"byte after a closing quote begins the next field", "\"a\"b,c", {"a", "b", "c"}},
    {"quote never closed", "\"open, to the end\r\n", {"open, to the end\r\n"}},
    {"quoted field at the end of the file", "\"a\"", {"a"}},
    {"empty quoted fields", "\"\",\"\"\r\n", {"", ""}},
    {"quote after a tab: the text between the quotes", "\t\"ab\"cd,e", {"ab", "e"}},
    {"quote after a tab, never closed", "\t \"ab  \r\n", {"ab  "}},
    {"quote inside an unquoted field is plain", "a \"b\" c,d", {"a \"b\" c", "d"}},
    {"lone LF is dropped", "a\nb,c", {"ab", "c"}},
    {"CRs after a lone LF are dropped", "a\n\r\r\rb,c", {"ab", "c"}},
    {"CR alone ends a field", "a\rb", {"a", "b"}},
    {"LF after CR LF is dropped", "a\r\n\nb", {"a", "b"}},
    {"CR CR LF gives an empty field", "a\r\r\nb", {"a", "", "b"}},
    {"LF-only lines run into each other",
     "a,b,c,d\ne,f,g,h\n",
     {"a", "b", "c", "de", "f", "g", "h"}},
    {"NUL dropped everywhere", "a\0b,\0\"c\0d\"\0,\0 e"s, {"ab", "cd", "e"}},
    {"NUL between CR and LF", "a\r\0\nb"s, {"a", "b"}},
    {"NULs at the end are bytes, no field", "a\r\n\0\0"s, {"a", "!62"}},
    {"Ctrl-Z ends the file", "a,b\x1a,c\r\n", {"a", "b"}},
    {"Ctrl-Z after the last line end", "a,b\r\n\x1a junk,x\r\n", {"a", "b"}},
    {"Ctrl-Z inside a quoted field", "\"a\x1a b\",c", {"a"}},
    {"Ctrl-Z as the first byte",
     "\x1a"
     "a,b",
     {}},
    {"end of file during blanks", "a,   ", {"a", "!62"}},
    {"end of file right after a comma", ",,,", {"", "", ""}},
    {"empty line after the last record", "a,b,c,d\r\n\r\n", {"a", "b", "c", "d", ""}},
    {"code page 437 bytes pass", "Fr\x81hling,\xDB\xB0", {"Fr\x81hling", "\xDB\xB0"}},
};

TEST(CatalogueReader, ReadsFieldsByTheRules) {
  for (const ReaderCase& c : kReaderCases) {
    // Short reads must not change a thing: the same bytes one at a time and in whole buffers.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{4096}})
      EXPECT_EQ(fieldsOf(c.bytes, chunk), c.fields) << c.rule << ", reads of " << chunk;
  }
}

TEST(CatalogueReader, FieldsHaveNoLengthLimit) {
  const std::string longText(300000, 'x');
  // The commas stand inside quotes, so a million of them are still one field.
  const std::string quoted = "\"" + std::string(1 << 20, ',') + "\"";
  EXPECT_EQ(fieldsOf(longText + ",y", 4096), (std::vector<std::string>{longText, "y"}));
  EXPECT_EQ(fieldsOf(quoted, 4096), (std::vector<std::string>{std::string(1 << 20, ',')}));
}

TEST(CatalogueReader, AtEndLooksWithoutConsuming) {
  testing::FakeFileSystem files;
  // The Ctrl-Z is still there as a byte after "x", but for the reader the file is over.
  files.files["f"] = "x\x1a";
  CatalogueChannel channel(files);
  channel.openForReading("f");
  EXPECT_FALSE(catalogueAtEnd(channel));
  EXPECT_FALSE(catalogueAtEnd(channel));
  EXPECT_EQ(channel.peekByte(), 'x');
  EXPECT_EQ(readCatalogueField(channel), "x");
  EXPECT_TRUE(catalogueAtEnd(channel));
  EXPECT_TRUE(catalogueAtEnd(channel));
  try {
    // The reader does not return an empty field at the end, since that could not be told from a
    // real one; callers have to ask catalogueAtEnd() first.
    readCatalogueField(channel);
    ADD_FAILURE() << "a field past the end was read";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number, 62);
    EXPECT_EQ(failure.operation, Operation::Load);
    EXPECT_EQ(failure.where, "loadCatalogue");
  }
  // The failure does not close the channel; that is left to the caller.
  EXPECT_EQ(channel.state(), CatalogueChannel::State::Reading);
}

TEST(CatalogueReader, ReadsInLargeBlocksAndKeepsItsPlaceOnAReadError) {
  testing::FakeFileSystem files;
  files.files["f"] = std::string(12000, 'a') + ",b";
  files.readFault = testing::FakeFileSystem::Fault{11000, 57};
  CatalogueChannel channel(files);
  channel.openForReading("f");
  try {
    readCatalogueField(channel);
    ADD_FAILURE() << "the read error was not raised";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number, 57);
  }
  // Each read asks for a whole block; this file system gives 4096 bytes at most, then 2808
  // up to the fault, then fails.
  EXPECT_EQ(files.readSizes, std::vector<std::size_t>(4, CatalogueChannel::kReadBlock));
  // The channel stays open; once the device recovers, reading goes on where it stopped.
  EXPECT_EQ(channel.state(), CatalogueChannel::State::Reading);
  files.readFault.reset();
  // The first 11000 bytes went with the failed call, so this field holds only the remaining 1000
  // before the comma.
  EXPECT_EQ(readCatalogueField(channel), std::string(12000 - 11000, 'a'));
  EXPECT_EQ(readCatalogueField(channel), "b");
}

TEST(CatalogueReader, StopsReadingAtCtrlZ) {
  testing::FakeFileSystem files;
  // The Ctrl-Z is byte 5 and comes with the first block, while the 20000 bytes behind it would
  // need further reads.
  files.files["f"] = "a,b\r\n\x1a" + std::string(20000, 'x');
  CatalogueChannel channel(files);
  channel.openForReading("f");
  EXPECT_EQ(readCatalogueField(channel), "a");
  EXPECT_EQ(readCatalogueField(channel), "b");
  EXPECT_TRUE(catalogueAtEnd(channel));
  EXPECT_EQ(files.readSizes.size(), 1u) << "nothing after the Ctrl-Z is read";
}

TEST(CatalogueReader, ReadsNoMoreThanTheLargestCatalogueUpToWhereItsFileEnds) {
  const std::string record = ",1,2,3\r\n";
  // One valid record, its title padded so that the whole file has exactly the largest size
  // allowed.
  const std::string whole = std::string(kLargestCatalogue - record.size(), 'a') + record;
  struct Case {
    const char* what;
    std::string bytes;
    bool refused;
  };
  // The byte put in front only lengthens the title, so nothing but the size can cause the refusal.
  // The long field has no record end at all: the limit has to act while a field is still being
  // read. What follows a Ctrl-Z does not count, even if the file as a whole is larger than the
  // limit.
  const Case cases[] = {
      {"as large as it may be", whole, false},
      {"one byte more", "b" + whole, true},
      {"one long field", std::string(kLargestCatalogue + 5 * CatalogueChannel::kReadBlock, 'a'),
       true},
      {"more only after its Ctrl-Z", whole + kCtrlZ + "more", false},
  };
  for (const Case& c : cases) {
    testing::FakeFileSystem files;
    files.files["f"] = c.bytes;
    // Lets a read return a whole block; with the smaller pieces the fake gives otherwise, the
    // bound on the number of reads below would not hold.
    files.readChunk = CatalogueChannel::kReadBlock;
    CatalogueChannel channel(files);
    FilmTable table;
    ProgramState state;
    const int number = testing::failureNumber([&] { loadCatalogue(channel, "f", table, state); });
    EXPECT_EQ(number, c.refused ? CatalogueChannel::kTooLarge : 0) << c.what;
    EXPECT_EQ(channel.tooLarge(), c.refused) << c.what;
    // The reading stops at the block that goes past the limit.
    EXPECT_LE(files.readSizes.size(), kLargestCatalogue / CatalogueChannel::kReadBlock + 2)
        << c.what;
  }
}

}  // namespace
}  // namespace kasso
