/*
 * Runs the edit command with a scripted text editor in place of a real one. The catalogue goes to
 * the editor as UTF-8 CSV with a header, and what comes back is checked, sorted by title and saved
 * in code page 437. The editor's steps are used up one per opening and its answers one per
 * question, so a test lays out the whole session before calling run. Some steps also write to the
 * catalogue, which stands for another program saving while the editor is open.
 */
#include "commands/edit.h"

#include <gtest/gtest.h>

#include <string>

#include "base/cp437.h"
#include "support/command_ports.h"
#include "support/fake_text_editor.h"

namespace kasso {
namespace {

// UTF-8; the file holds it in code page 437.
const std::string kCatalogue =
    "Alien,117,1:57,12\r\n"
    "Der dritte Man,104,1:44,31\r\n"
    "Dune,137,2:17,3\r\n";
// The text the editor is expected to receive for kCatalogue: a header is added and lines end with
// LF alone.
const std::string kCsv =
    "Titel,Minuten,Echtzeit,Nummer\n"
    "Alien,117,1:57,12\n"
    "Der dritte Man,104,1:44,31\n"
    "Dune,137,2:17,3\n";

// One editing session on a stored catalogue. The ports keep a pointer to the editor member, so an
// Editing must stay where it was built: in a copy the pointer would still lead to the first
// object's editor.
struct Editing {
  testing::FakeCommandPorts fake;
  testing::FakeTextEditor editor;
  Editing() {
    fake.files.files["kasso.dat"] = toCp437(kCatalogue);
    fake.ports.editor = &editor;
  }
  ExitStatus run() { return runEdit(testing::forCommand("edit", CommandArguments{}), fake.ports); }
  /// The catalogue file, in UTF-8.
  std::string catalogue() {
    std::string text;
    // Converts byte by byte and passes CR and LF through unchanged, because code page 437 also has
    // glyphs for control bytes and the result is compared with text that has real line ends.
    for (char byte : fake.files.files["kasso.dat"])
      text += byte == '\r' || byte == '\n' ? std::string(1, byte) : fromCp437({&byte, 1});
    return text;
  }
};

TEST(Edit, SavesAGoodTextWithItsFilmsAtTheirPlaceByTitle) {
  Editing editing;
  // Two films changed: a typo and another tape; the new title goes to its place.
  editing.editor.steps.push_back(
      testing::writes("Titel,Minuten,Echtzeit,Nummer\n"
                      "Alien,117,1:57,14\n"
                      "Der dritte Mann,104,1:44,31\n"
                      "\"Dune, der Wüstenplanet\",137,2:17,3\n"));
  EXPECT_EQ(editing.run(), 0) << editing.fake.err.str();
  EXPECT_EQ(editing.editor.texts, std::vector<std::string>{kCsv});
  EXPECT_EQ(editing.editor.suffixes, std::vector<std::string>{".csv"});
  EXPECT_EQ(editing.fake.files.files["kasso.dat"],
            toCp437("Alien,117,1:57,14\r\nDer dritte Mann,104,1:44,31\r\n"
                    "\"Dune, der Wüstenplanet\",137,2:17,3\r\n"));
  // Three rows differ from the text handed out: Alien has tape 14, and two films have new titles.
  // A film with a new title counts as changed, not as one removed and one added.
  EXPECT_EQ(editing.fake.err.str(), "kasso edit: kasso.dat: saved: 3 films changed\n");
  EXPECT_TRUE(editing.editor.questions.empty());
}

TEST(Edit, AnUnchangedTextWritesNothing) {
  Editing editing;
  // Gives the text back untouched, so not even a rewrite with the same bytes may reach the file.
  editing.editor.steps.push_back([](const std::string& text) { return text; });
  EXPECT_EQ(editing.run(), 0);
  EXPECT_TRUE(editing.fake.files.saved.empty());
  EXPECT_EQ(editing.fake.err.str(), "kasso edit: kasso.dat: not changed; nothing was written\n");
}

TEST(Edit, AProblemIsShownWithItsLineAndTheUserEditsAgainOrDiscards) {
  const std::string bad = kCsv + "zz,1,1,1\n";
  {
    Editing editing;
    editing.editor.steps.push_back(testing::writes(bad));
    // Two answers make two questions: "x" is neither choice and only brings the question back, "d"
    // ends the session.
    editing.editor.answers = {"x", "d"};  // an answer of neither kind is asked again
    EXPECT_EQ(editing.run(), 1);
    EXPECT_TRUE(editing.fake.files.saved.empty());
    EXPECT_EQ(editing.catalogue(), kCatalogue);
    const std::string err = editing.fake.err.str();
    EXPECT_EQ(err.rfind("5: the title \"zz\"", 0), 0u) << err;
    EXPECT_TRUE(err.ends_with("\nkasso edit: kasso.dat: discarded; nothing was written\n")) << err;
    EXPECT_EQ(editing.editor.questions,
              (std::vector<std::string>{"(e)dit again, (d)iscard? ", "(e)dit again, (d)iscard? "}));
  }
  {
    // Edited again, the editor gets the text as the user left it; the end of the input
    // discards.
    Editing editing;
    // Two openings but a single answer: the second question meets the end of the input and must
    // count as discard, or the command would ask forever.
    editing.editor.steps = {testing::writes(bad), testing::writes(bad)};
    editing.editor.answers = {"e"};
    EXPECT_EQ(editing.run(), 1);
    // The second opening gets the bad text, not a fresh one from the catalogue, so the user's work
    // is not lost to one mistake.
    EXPECT_EQ(editing.editor.texts, (std::vector<std::string>{kCsv, bad}));
    EXPECT_TRUE(editing.fake.files.saved.empty());
  }
  {
    Editing editing;
    // The second text drops the bad row and adds Zorro, which shows that an earlier refusal
    // doesn't stop a later good save.
    editing.editor.steps = {testing::writes(bad), testing::writes(kCsv + "Zorro,1,1,1\n")};
    editing.editor.answers = {"e"};
    EXPECT_EQ(editing.run(), 0);
    EXPECT_EQ(editing.catalogue(), kCatalogue + "Zorro,1,1,1\r\n");
    EXPECT_TRUE(editing.fake.err.str().ends_with("kasso edit: kasso.dat: saved: 1 added\n"));
  }
}

TEST(Edit, KeepsWhatAnotherProgramAddedWhileTheEditorRan) {
  Editing editing;
  // Runs inside the command, after the catalogue was read and before it is saved. The edited text
  // knows nothing of Brazil, so saving it as it stands would delete that film.
  editing.editor.steps.push_back([&](const std::string& text) {
    editing.fake.files.files["kasso.dat"] =  // another kasso's add
        "Alien,117,1:57,12\r\nBrazil,132,2:12,7\r\nDer dritte Man,104,1:44,31\r\n"
        "Dune,137,2:17,3\r\n";
    std::string edited = text;
    edited.replace(edited.find("Man,"), 4, "Mann,");
    return std::optional<std::string>(edited);
  });
  EXPECT_EQ(editing.run(), 0) << editing.fake.err.str();
  EXPECT_EQ(editing.catalogue(),
            "Alien,117,1:57,12\r\nBrazil,132,2:12,7\r\nDer dritte Mann,104,1:44,31\r\n"
            "Dune,137,2:17,3\r\n");
  EXPECT_NE(editing.fake.err.str().find("1 film added elsewhere kept"), std::string::npos)
      << editing.fake.err.str();
}

TEST(Edit, AFilmAddedInTheEditorAndOneAddedElsewhereAreBothKept) {
  Editing editing;
  editing.editor.steps.push_back([&](const std::string& text) {
    // Both sides add a film to the same starting list; neither is in the other's version, and
    // neither may be taken for a deletion.
    editing.fake.files.files["kasso.dat"] += "Zorro,1,1,1\r\n";  // another program's add
    return std::optional<std::string>(text + "Brazil,132,2:12,7\n");
  });
  EXPECT_EQ(editing.run(), 0) << editing.fake.err.str();
  const std::string catalogue = editing.catalogue();
  // Looks for the films one at a time, so this test leaves their order open.
  EXPECT_NE(catalogue.find("Brazil,132,2:12,7\r\n"), std::string::npos) << catalogue;
  EXPECT_NE(catalogue.find("Zorro,1,1,1\r\n"), std::string::npos) << catalogue;
  EXPECT_NE(catalogue.find("Der dritte Man,104,1:44,31\r\n"), std::string::npos) << catalogue;
}

TEST(Edit, RefusesWhatItCannotEditWithoutLosingIt) {
  {
    Editing editing;
    // Zorro lies beyond the end marker. The refusal comes before the editor opens, which the empty
    // list of texts shows, so the user doesn't write changes that can't be saved.
    editing.fake.files.files["kasso.dat"] = "Alien,1,1,1\r\nzz,,,\r\nZorro,1,1,1\r\n";
    EXPECT_EQ(editing.run(), 1);
    EXPECT_TRUE(editing.editor.texts.empty());
    EXPECT_NE(editing.fake.err.str().find("follow the end marker"), std::string::npos);
  }
  {
    Editing editing;
    // LF alone after the first film runs it into the next record, so the file is already misread
    // on loading.
    editing.fake.files.files["kasso.dat"] = "Alien,1,1,1\nBrazil,1,1,1\r\n";
    EXPECT_EQ(editing.run(), 1);
    EXPECT_TRUE(editing.editor.texts.empty());
  }
  {
    // An editor that fails changes nothing.
    Editing editing;
    // No step was scripted, so the fake editor has no text to give back and the command has to end
    // with 1.
    EXPECT_EQ(editing.run(), 1);
    EXPECT_TRUE(editing.fake.files.saved.empty());
  }
}

}  // namespace
}  // namespace kasso
