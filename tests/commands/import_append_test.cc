/*
 * Runs the import command with --append, which merges the films of a CSV into an existing
 * catalogue, and compares a dry run with the real one. One helper sets up both files, runs the
 * command and returns status, streams, catalogue and number of saves, so a test can feed the
 * result of one run into the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/import.h"
#include "support/command_ports.h"
#include "support/fakes.h"

namespace kasso {
namespace {

const std::string kCatalogue = "Alien,117,1:57,12\r\nDune,137,2:17,3\r\nzz,,,\r\nZorro,3,3,3\r\n";
const std::string kCsv =
    "Titel,Minuten,Echtzeit,Nummer\n"
    "Brazil,132,2:12,7\n"         // new
    "Alien,117,1:57,12\n"         // there
    "Dune,140,2:20,31\n"          // another Dune
    "Brazil,132,2:12,7\n"         // now there
    "Zorro,3,3,3\n"               // a record after the zz
    "\xC3\x84rger,85,1:25,29\n";  // new, sorts last

struct Appended {
  int status;
  std::string out, err, catalogue;
  std::size_t saves;
};

Appended append(const std::string& csv, const std::string& catalogue, bool dryRun) {
  testing::FakeCommandPorts fake;
  fake.files.files["neue.csv"] = csv;
  fake.files.files["kasso.dat"] = catalogue;
  CommandArguments arguments;
  arguments.operands = {"neue.csv"};
  arguments.options.insert("--append");
  if (dryRun) arguments.options.insert("--dry-run");
  const int status = runImport(testing::forCommand("import", arguments), fake.ports);
  // The number of saves is kept beside the bytes, because a save that wrote the same content again
  // would not show in the catalogue.
  return {status, fake.out.str(), fake.err.str(), fake.files.files["kasso.dat"],
          fake.files.saved.size()};
}

TEST(ImportAppend, TheDryRunSaysOfEachRowWhatTheAppendThenDoes) {
  const Appended preview = append(kCsv, kCatalogue, true);
  EXPECT_EQ(preview.status, 0);
  EXPECT_EQ(preview.out,
            "neue.csv:2: \"Brazil\": new\n"
            "neue.csv:3: \"Alien\": already there\n"
            "neue.csv:4: \"Dune\": same title on tape 3\n"
            "neue.csv:5: \"Brazil\": already there\n"
            "neue.csv:6: \"Zorro\": already there\n"
            "neue.csv:7: \"\xC3\x84rger\": new\n");
  EXPECT_EQ(preview.err, "");
  EXPECT_EQ(preview.saves, 0U);

  const Appended real = append(kCsv, kCatalogue, false);
  EXPECT_EQ(real.status, 0);
  EXPECT_EQ(real.out, "");
  // Put in are Brazil, the second Dune and Ärger; skipped are Alien, the repeated Brazil and
  // Zorro. The real run names only the row worth a look.
  EXPECT_EQ(real.err,
            "neue.csv:4: \"Dune\": same title on tape 3\n"
            "kasso import: kasso.dat: 3 films put in, 3 already there skipped\n");
  // The new Dune goes behind the one with the same title, and all new films stay before the zz
  // record, where the list can show them.
  EXPECT_EQ(real.catalogue,
            "Alien,117,1:57,12\r\nBrazil,132,2:12,7\r\nDune,137,2:17,3\r\nDune,140,2:20,31\r\n"
            "\x8Erger,85,1:25,29\r\nzz,,,\r\nZorro,3,3,3\r\n");
  EXPECT_EQ(append(kCsv, real.catalogue, true).out.find(": new\n"), std::string::npos)
      << "a second run finds every film there";
}

TEST(ImportAppend, WritesNothingForARefusedCsvOrFilmsThatWouldNotFit) {
  const Appended refused = append("ok,1,1,1\nzz,3,3,3\n", kCatalogue, false);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "neue.csv:2: the title \"zz\" would end the list of films\n");
  EXPECT_EQ(refused.saves, 0U);
  const Appended previewed = append("ok,1,1,1\nzz,3,3,3\n", kCatalogue, true);
  EXPECT_EQ(previewed.status, 1);
  EXPECT_EQ(previewed.out,
            "neue.csv:1: \"ok\": new\n"
            "neue.csv:2: the title \"zz\" would end the list of films\n");

  // 198 films and 3 new ones make 201, one over the limit of 200. The import does not put in the 2
  // that fit: it takes all or none, and the dry run says so in the same words.
  const std::string full = testing::catalogueRecords(198);
  for (bool dryRun : {false, true}) {
    const Appended tooMany = append("a,1,1,1\nb,2,2,2\nc,3,3,3\n", full, dryRun);
    EXPECT_EQ(tooMany.status, 1) << dryRun;
    EXPECT_EQ(tooMany.err,
              "kasso import: kasso.dat: 3 films would be put in, but only 2 fit beside the 198 "
              "there (200 at most); nothing was written\n")
        << dryRun;
    EXPECT_EQ(tooMany.catalogue, full) << dryRun;
    EXPECT_EQ(tooMany.saves, 0U) << dryRun;
  }
}

}  // namespace
}  // namespace kasso
