/*
 * Tests the way of the film table from a file into memory and back, on a fake file system that can
 * refuse opens and fail at a given byte. A load fills the table's rows through the channel and
 * leaves the channel open for reading; a save writes the records and leaves it closed, whether it
 * succeeds or fails. The tests pin down what survives a failure: the rows read so far after a
 * broken load, the old file after a broken save. They also fix the text written for each field, so
 * that what is saved reads back the same.
 */
#include "catalogue/catalogue_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/failure.h"
#include "support/fake_file_system.h"
#include "support/fakes.h"

namespace kasso {
namespace {

using State = CatalogueChannel::State;
using Fault = testing::FakeFileSystem::Fault;

// Fresh for each test. The channel works on the fake file system it is given, so files must stay
// declared before it: members are constructed in the order of their declaration.
struct CatalogueFileTest : ::testing::Test {
  testing::FakeFileSystem files;
  CatalogueChannel channel{files};
  FilmTable table;
  ProgramState state;

  // The failure number that a load raises, 0 when it ends normally.
  int load(const std::string& name) {
    return testing::failureNumber([&] { loadCatalogue(channel, name, table, state); });
  }
  int save(const std::string& name) {
    return testing::failureNumber([&] { saveCatalogue(channel, name, table); });
  }
  // Marks the whole table as ended first, so the row after the last film given ends the list; with
  // an empty list the table has no films. The length is not checked here, so pass no more films
  // than the table has rows.
  void setFilms(const std::vector<FilmRow>& films) {
    table.markAllEnded();
    for (std::size_t i = 0; i < films.size(); ++i) table[static_cast<int>(i)] = films[i];
  }
};

TEST_F(CatalogueFileTest, LoadFillsRowsInFileOrderAndEndsTheRest) {
  // Row 100 lies beyond the 37 records to be loaded; the value shows below that the load ends such
  // a row without clearing its other fields.
  table[100].minutes = " ";
  files.files["kasso.dat"] = testing::catalogueRecords(37);
  EXPECT_EQ(load("kasso.dat"), 0);
  EXPECT_EQ(table.filmCount(), 37);
  EXPECT_EQ(table[0], (FilmRow{"Film 0", "90", "1:30", "0"}));
  EXPECT_EQ(table[36], (FilmRow{"Film 36", "90", "1:30", "36"}));
  for (int row = 37; row < FilmTable::kRows; ++row) EXPECT_TRUE(table[row].isEndMarker()) << row;
  EXPECT_EQ(table[100].minutes, " ");  // rows without a record keep their other fields
  EXPECT_EQ(state.failureContext, "datei");
  EXPECT_EQ(channel.state(), State::Reading);
  EXPECT_EQ(files.openFiles, 1);
}

TEST_F(CatalogueFileTest, LoadOfEmptyAndFullFiles) {
  files.files["empty"] = "";
  EXPECT_EQ(load("empty"), 0);
  EXPECT_EQ(table.filmCount(), 0);
  files.files["full"] = testing::catalogueRecords(200);
  EXPECT_EQ(load("full"), 0);
  EXPECT_EQ(table.filmCount(), 200);
  EXPECT_EQ(table[199].title, "Film 199");
  EXPECT_EQ(files.openFiles, 1);  // the load closed the file before it opened the next
}

TEST_F(CatalogueFileTest, MoreThan200RecordsAreRefusedAfterTheFirst200) {
  // One record too many is noticed only once the table is full, so the caller gets the failure
  // together with 200 usable rows.
  files.files["big"] = testing::catalogueRecords(201);
  EXPECT_EQ(load("big"), kTooManyRecords);
  EXPECT_EQ(table.filmCount(), 200);
  EXPECT_EQ(table[199].title, "Film 199");
  EXPECT_EQ(channel.state(), State::Reading);
  EXPECT_EQ(state.failureContext, "datei");
}

TEST_F(CatalogueFileTest, FailedOpenLeavesTheTableAndTheChannelClosed) {
  for (int number : {53, 64, 70, 75, 76}) {
    table[0].title = "kept";
    state.failureContext = "drucker";
    files.refused["x"] = number;
    EXPECT_EQ(load("x"), number);
    EXPECT_EQ(table[0].title, "kept");
    // The row still has its empty title and is no end marker: the file is opened before any row of
    // the table is touched.
    EXPECT_EQ(table[1].title, "");
    EXPECT_EQ(channel.state(), State::Closed);
    EXPECT_EQ(state.failureContext, "datei");
  }
  EXPECT_EQ(load("missing"), 53);
}

TEST_F(CatalogueFileTest, FailureWhileReadingKeepsTheRowsReadAndTheChannelOpen) {
  table[1].minutes = "old";
  // The blank line gives an empty title for the second record, and the file ends before its
  // minutes, which raises 62. The row keeps the minutes it had.
  files.files["blank line"] = "A,1,2,3\r\n\r\n";
  EXPECT_EQ(load("blank line"), 62);
  EXPECT_EQ(table[0], (FilmRow{"A", "1", "2", "3"}));
  EXPECT_EQ(table[1].title, "");  // a title read already makes the row a film
  EXPECT_EQ(table[1].minutes, "old");
  EXPECT_EQ(table.filmCount(), 2);
  EXPECT_EQ(channel.state(), State::Reading);

  files.files["device error"] = "A,1,2,3\r\nB,4,5,6\r\n";
  // The first record takes 9 bytes, "B" is byte 9 and its comma byte 10, so byte 11 is the "4".
  files.readFault = Fault{11, 57};  // in the minutes of the second record
  EXPECT_EQ(load("device error"), 57);
  EXPECT_EQ(table[0], (FilmRow{"A", "1", "2", "3"}));
  EXPECT_EQ(table[1].title, "B");
  EXPECT_EQ(table[1].minutes, "old");
  EXPECT_EQ(channel.state(), State::Reading);
  EXPECT_EQ(files.openFiles, 1);
}

TEST_F(CatalogueFileTest, EndMarkerRecordEndsTheFilmsButTheSaveKeepsEveryRecordRead) {
  // The film count stops at the "zz" in row 1, yet the rows behind it are loaded too. A save that
  // stopped at the marker would lose three of the four records.
  const std::string bytes = "A,1,2,3\r\nzz,4,5,6\r\nB,7,8,9\r\nZZ,1,1,1\r\n";
  files.files["f"] = bytes;
  EXPECT_EQ(load("f"), 0);
  EXPECT_EQ(table.filmCount(), 1);
  EXPECT_EQ(table[2].title, "B");
  EXPECT_EQ(save("f"), 0);
  EXPECT_EQ(files.files["f"], bytes);

  // The next load starts afresh: a shorter file gets back only its own record.
  files.files["g"] = "C,1,2,3\r\n";
  EXPECT_EQ(load("g"), 0);
  EXPECT_EQ(save("g"), 0);
  EXPECT_EQ(files.files["g"], "C,1,2,3\r\n");
}

TEST_F(CatalogueFileTest, SaveWritesFourFieldsPerFilmWithCrLf) {
  // "ZZ Top" only begins like an end marker and is saved as a film. A row of four empty fields is
  // a film as well and gives ",,,". The list ends at row 3, so the title put into row 4 is not
  // written.
  setFilms({{"Abendrot", "94", "1:34", "12"}, {"ZZ Top", "", "", "7"}, {"", "", "", ""}});
  table[4].title = "after the end marker";
  EXPECT_EQ(save("kasso.dat"), 0);
  EXPECT_EQ(files.files["kasso.dat"], "Abendrot,94,1:34,12\r\nZZ Top,,,7\r\n,,,\r\n");
  EXPECT_EQ(channel.state(), State::Closed);
  EXPECT_EQ(files.openFiles, 0);
}

TEST_F(CatalogueFileTest, SaveOfAnEmptyTableGivesAnEmptyFile) {
  files.files["kasso.dat"] = testing::catalogueRecords(3);
  setFilms({});
  EXPECT_EQ(save("kasso.dat"), 0);
  EXPECT_EQ(files.files["kasso.dat"], "");
  // The file is replaced by an empty one; the save is not skipped for want of films.
  EXPECT_EQ(files.saved, (std::vector<std::string>{"kasso.dat"}));
}

TEST_F(CatalogueFileTest, SaveOfAFullTableWithoutEndMarker) {
  files.files["f"] = testing::catalogueRecords(200);
  EXPECT_EQ(load("f"), 0);
  // Emptied first, so that the 200 records found afterwards can only come from the save.
  files.files["f"] = "";
  EXPECT_EQ(save("f"), 0);
  EXPECT_EQ(files.files["f"], testing::catalogueRecords(200));
}

TEST_F(CatalogueFileTest, TextsThatWouldNotReadBackAreQuoted) {
  struct Case {
    std::string text;
    std::string written;
  };
  // Quotes go around a text with a comma, a line end, a blank or tab in front or a blank at the
  // end, since the reader would split or trim it. It keeps a trailing tab, so that one needs none.
  const Case cases[] = {
      {"Abendrot", "Abendrot"},
      {"", ""},
      {"Dick, Doof", "\"Dick, Doof\""},
      {" lead", "\" lead\""},
      {"\tlead", "\"\tlead\""},
      {"trail ", "\"trail \""},
      {" ", "\" \""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"lf\nonly", "\"lf\nonly\""},
      {"inner \"quote\" is plain", "inner \"quote\" is plain"},
      {"trailing tab\t", "trailing tab\t"},
      {"1:34", "1:34"},
      // A quoted field ends at the next quote: these cannot come back either way, so their
      // bytes are written as held. Neither typing nor loading produces them.
      {"\"starts with a quote", "\"starts with a quote"},
      {"quote \" and, comma", "quote \" and, comma"},
  };
  for (const Case& c : cases) EXPECT_EQ(catalogueFieldText(c.text), c.written) << c.text;
}

TEST_F(CatalogueFileTest, SaveWritesTheWholeFileInOneCall) {
  // Each record has 100 bytes: 88 for the title, 7 for the other three fields, 3 commas and CR LF.
  // Thirteen of them must arrive as a single write of 1300.
  std::vector<FilmRow> films(13, FilmRow{std::string(88, 'x'), "90", "1:30", "1"});
  setFilms(films);
  EXPECT_EQ(save("f"), 0);
  ASSERT_EQ(files.files["f"].size(), 13u * 100u);
  EXPECT_EQ(files.writeSizes, (std::vector<std::size_t>{1300}));
  setFilms({});
  EXPECT_EQ(save("f"), 0);
  EXPECT_EQ(files.files["f"], "");
  EXPECT_EQ(files.writeSizes.size(), 1u) << "an empty file needs no write";
}

TEST_F(CatalogueFileTest, FailedSaveKeepsTheOldFileAndClosesTheChannel) {
  struct Case {
    const char* what;
    std::string name;
    void (*arrange)(testing::FakeFileSystem&);
    int number;
  };
  const Case cases[] = {
      {"empty name", "", [](testing::FakeFileSystem&) {}, 52},
      {"open refused", "kasso.dat", [](testing::FakeFileSystem& f) { f.refused["kasso.dat"] = 75; },
       75},
      {"disk full while writing", "kasso.dat",
       [](testing::FakeFileSystem& f) {
         // Byte 600 lies inside the 1180 bytes that the 60 films take, so part of the new text is
         // written before the disk is full.
         f.writeFault = Fault{600, 61};
       },
       61},
      {"write fault in the first buffer", "kasso.dat",
       [](testing::FakeFileSystem& f) {
         f.writeFault = Fault{0, 57};
       },
       57},
      {"failure at the close", "kasso.dat", [](testing::FakeFileSystem& f) { f.commitFault = 61; },
       61},
  };
  for (const Case& c : cases) {
    // File system and channel are new for each case, but the table is the fixture's; the load
    // below fills it again with 60 films.
    testing::FakeFileSystem fs;
    CatalogueChannel ch(fs);
    fs.files["kasso.dat"] = testing::catalogueRecords(20);
    fs.files["other"] = testing::catalogueRecords(60);
    ProgramState st;
    // Leaves "other" open for reading, so a failing save also has to get rid of that file to end
    // with none open.
    loadCatalogue(ch, "other", table, st);
    st.failureContext = "drucker";
    // The fault is set up after the load, so it strikes only the save.
    c.arrange(fs);
    try {
      saveCatalogue(ch, c.name, table);
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number, c.number) << c.what;
      EXPECT_EQ(failure.operation, Operation::Save) << c.what;
      EXPECT_EQ(failure.where, "saveCatalogue") << c.what;
    }
    EXPECT_EQ(fs.files["kasso.dat"], testing::catalogueRecords(20)) << c.what;
    // Uses count() because operator[] would itself create the entry with the empty name.
    EXPECT_EQ(fs.files.count(""), 0u) << c.what;
    EXPECT_TRUE(fs.saved.empty()) << c.what;
    EXPECT_EQ(ch.state(), State::Closed) << c.what;
    EXPECT_EQ(fs.openFiles, 0) << c.what;
    EXPECT_EQ(st.failureContext, "drucker") << c.what;  // a save never sets it
    EXPECT_EQ(table[59].title, "Film 59") << c.what;
  }
}

TEST_F(CatalogueFileTest, SaveClosesTheFileLeftOpenByTheLoad) {
  files.files["kasso.dat"] = testing::catalogueRecords(2);
  EXPECT_EQ(load("kasso.dat"), 0);
  EXPECT_EQ(save("kasso.dat"), 0);
  EXPECT_EQ(files.files["kasso.dat"], testing::catalogueRecords(2));
  EXPECT_EQ(files.openFiles, 0);
  closeCatalogue(channel);  // closing a closed channel does nothing
  EXPECT_EQ(channel.state(), State::Closed);
}

}  // namespace
}  // namespace kasso
