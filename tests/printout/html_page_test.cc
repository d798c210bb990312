/*
 * Builds small film tables, renders them with htmlPage and compares the resulting HTML with
 * literal text, so a change of markup, wording or order shows up here. Tables are written in UTF-8
 * and converted to code page 437 on the way in; the page is then cut up by searching for its tags.
 * A page takes catalogues as a name with pointers to a table and a shelf, so both must outlive the
 * call. Language, today's date and the default tape length are passed in, which keeps the output
 * independent of the clock.
 */
#include "printout/html_page.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "base/base64.h"
#include "base/cp437.h"
#include "base/sha256.h"
#include "printout/html_text.h"

namespace kasso {
namespace {

// A table of these films (UTF-8 texts), the end marker after them.
FilmTable tableOf(const std::vector<FilmRow>& films) {
  // Every row is marked as ended before the films are written over the first ones, so the row
  // after the last film still ends the table. Marking afterwards would wipe the films. The films
  // must fit into the table.
  FilmTable table;
  table.markAllEnded();
  for (std::size_t row = 0; row < films.size(); ++row) {
    const FilmRow& film = films[row];
    table[static_cast<int>(row)] = {toCp437(film.title), toCp437(film.minutes),
                                    toCp437(film.realTime), toCp437(film.number)};
  }
  return table;
}

// Fixed settings for tests that don't depend on them: English, 3 January 2027 as today, and 240
// minutes for a tape without a length of its own.
std::string pageOf(const std::vector<PageCatalogue>& catalogues) {
  return htmlPage(catalogues, {"en", {2027, 1, 3}, 240});
}

// The text between the first `open` and the `close` after it.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
  // A missing opening text gives an empty string, the same as an empty section, so callers that
  // need the section must check for it. If only the closing text is missing, substr cuts the
  // oversized length down and the rest of the text comes back.
  const std::size_t start = text.find(open);
  if (start == std::string::npos) return "";
  const std::size_t end = text.find(close, start + open.size());
  return text.substr(start + open.size(), end - start - open.size());
}

// Moves on by one character after a hit, so overlapping hits count as well.
int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1))
    ++count;
  return count;
}

// Shared by the tests whose tapes have no length, place or loan recorded.
const Shelf kNoShelf;

// Two films share tape 12 but no title repeats, so no row carries an "also on tape" note.
const FilmTable kThree = tableOf({{"Alien", "117", "1:57", "12"},
                                  {"Brazil", "132", "2:12", "7"},
                                  {"Casablanca", "102", "1:42", "12"}});

TEST(HtmlPage, AllowsExactlyItsOwnStyleAndScriptAndReachesNothingOutside) {
  const std::string page = pageOf({{"kasso.dat", &kThree, &kNoShelf}});
  // The value is read raw up to the first double quote, still escaped, which is why the expected
  // policy goes through htmlAttribute before the comparison.
  const std::string policy =
      between(page, "<meta http-equiv=\"Content-Security-Policy\" content=\"", "\"");
  const std::string script = between(page, "<script>", "</script>");
  const std::string style = between(page, "<style>", "</style>");
  // Without these two checks a page lacking its script or style could still match, with the hash
  // of an empty string.
  ASSERT_FALSE(script.empty());
  ASSERT_FALSE(style.empty());
  EXPECT_EQ(policy, htmlAttribute("default-src 'none'; style-src 'sha256-" + base64(sha256(style)) +
                                  "'; script-src 'sha256-" + base64(sha256(script)) +
                                  "'; base-uri 'none'; form-action 'none'"));
  // The policy stands before anything it governs; one style, one script, nothing loaded.
  EXPECT_LT(page.find("Content-Security-Policy"), page.find("<style>"));
  // Searching without the closing bracket also finds tags that carry attributes. The hashes cover
  // just the first element of each kind, so a second one would be blocked by the browser.
  EXPECT_EQ(occurrences(page, "<script"), 1);
  EXPECT_EQ(occurrences(page, "<style"), 1);
  // The leading space in " style=" picks out inline style attributes, which the hash of the style
  // element does not permit.
  for (const char* loading : {"src=", "href=", "url(", "@import", " style="})
    EXPECT_EQ(page.find(loading), std::string::npos) << loading;
  EXPECT_FALSE(std::regex_search(page, std::regex("<[^>]*\\son[a-z]+=")));  // no handler
}

TEST(HtmlPage, HasItsLanguageHeadingSectionsAndTheFilmsInTableOrder) {
  // The language goes into the lang attribute, while the headings checked below stay English even
  // with "de".
  const std::string page = htmlPage(std::vector<PageCatalogue>{{"kasso.dat", &kThree, &kNoShelf}},
                                    {"de", {2027, 1, 3}, 240});
  EXPECT_TRUE(
      page.starts_with("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">"));
  EXPECT_NE(page.find("<title>Films of kasso.dat</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>Films of kasso.dat</h1>"), std::string::npos);
  EXPECT_NE(page.find("<time datetime=\"2027-01-03\">As of 2027-01-03</time>"), std::string::npos);
  EXPECT_NE(page.find("<caption>3 films</caption>"), std::string::npos);
  // Captures the part of the id before "-heading", so comparing the vectors checks the order of
  // the sections as well as their presence.
  const std::regex section("<section aria-labelledby=\"([a-z]+)-heading\">");
  std::vector<std::string> sections;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), section);
       it != std::sregex_iterator(); ++it)
    sections.push_back((*it)[1]);
  EXPECT_EQ(sections, (std::vector<std::string>{"films", "tapes", "summary"}));
  const std::string rows = between(page, "<tbody>\n", "</tbody>");
  EXPECT_EQ(rows,
            "<tr><th scope=\"row\"><span class=\"title\">Alien</span></th><td class=\"n\">117</td>"
            "<td class=\"n\">1:57</td><td>12</td></tr>\n"
            "<tr><th scope=\"row\"><span class=\"title\">Brazil</span></th><td class=\"n\">132</td>"
            "<td class=\"n\">2:12</td><td>7</td></tr>\n"
            "<tr><th scope=\"row\"><span class=\"title\">Casablanca</span></th><td class=\"n\">102"
            "</td><td class=\"n\">1:42</td><td>12</td></tr>\n");
}

TEST(HtmlPage, MarksATitleOnMoreThanOneTapeAndNamesTheCatalogueOfEachFilm) {
  const FilmTable first = tableOf({{"Alien", "117", "1:57", "12"}, {"Alien", "117", "1:57", "3"}});
  const FilmTable second =
      tableOf({{"Alien", "117", "1:57", "12"}, {"Brazil", "132", "2:12", "7"}});
  // With one catalogue, each copy names the other's tape: the one on 12 points to 3 and the one on
  // 3 points to 12. No catalogue column appears.
  const std::string alone = pageOf({{"a.dat", &first, &kNoShelf}});
  EXPECT_NE(alone.find("Alien</span><span class=\"also\">also on tape 3</span>"),
            std::string::npos);
  EXPECT_NE(alone.find("Alien</span><span class=\"also\">also on tape 12</span>"),
            std::string::npos);
  EXPECT_EQ(alone.find("Catalogue"), std::string::npos);

  // The same title now stands in two catalogues. For the copy on tape 12 of a.dat, tape 3 of its
  // own catalogue is named plainly and tape 12 of the other one with the file name behind it. The
  // ampersand in the name must come out escaped wherever the name is shown.
  const std::string both = pageOf({{"a.dat", &first, &kNoShelf}, {"b&c.dat", &second, &kNoShelf}});
  EXPECT_NE(both.find("<h1>Films of a.dat, b&amp;c.dat</h1>"), std::string::npos);
  EXPECT_NE(both.find("<th scope=\"col\">Catalogue</th></tr>"), std::string::npos);
  EXPECT_NE(both.find("<span class=\"also\">also on tapes 3, 12 (b&amp;c.dat)</span></th><td "
                      "class=\"n\">117</td><td class=\"n\">1:57</td><td>12</td><td>a.dat</td>"),
            std::string::npos)
      << both;
  EXPECT_NE(both.find("<span class=\"title\">Brazil</span></th><td class=\"n\">132</td><td "
                      "class=\"n\">2:12</td><td>7</td><td>b&amp;c.dat</td>"),
            std::string::npos);
  // Two films from each catalogue give four rows; looking inside tbody keeps the header row out of
  // the count.
  EXPECT_EQ(occurrences(between(both, "<tbody>", "</tbody>"), "<tr>"), 4);
  // The title is listed once with all its tapes, sorted by number within a catalogue: 3 comes
  // before 12 although the table has them the other way round.
  EXPECT_NE(both.find("<dt>Titles on more than one tape</dt><dd><ul><li>Alien: a.dat 3, a.dat 12, "
                      "b&amp;c.dat 12</li></ul></dd>"),
            std::string::npos);
  // Each catalogue's tapes under its name.
  EXPECT_NE(
      both.find("<h3>b&amp;c.dat</h3>\n<ul class=\"tapes\">\n<li class=\"tape\"><h4>Tape 7</h4>"),
      std::string::npos);
}

TEST(HtmlPage, ShowsEachTapeWithItsFilmsAndItsFill) {
  // The tapes first appear as 12, 7, 3 and must come out as 3, 7, 12, which is numeric order;
  // sorted as text, 12 would come first. Casablanca has no running time in hours, so its minutes
  // are shown instead, and Dune has neither.
  const FilmTable table = tableOf({{"Alien", "117", "1:57", "12"},
                                   {"Brazil", "132", "2:12", "12"},
                                   {"Casablanca", "102", "", "7"},
                                   {"Dune", "?", "?", "7"},
                                   {"Eisblumen", "92", "1:32", "3"}});
  const std::string page = pageOf({{"kasso.dat", &table, &kNoShelf}});
  // Each tape holds a list of its own, so the search must end at the list that is followed by the
  // end of the section.
  const std::string tapes = between(page, "<ul class=\"tapes\">\n", "</ul>\n</section>");
  // Tape 3 leaves 240 - 92 = 148 minutes. On tape 7 only the 102 known minutes count and Dune is
  // reported separately. Tape 12 holds 117 + 132 = 249, 9 too many, so its meter stops at the
  // maximum of 240 while the label gives the true sum.
  EXPECT_EQ(
      tapes,
      "<li class=\"tape\"><h3>Tape 3</h3><p class=\"fill\"><label for=\"fill-0-0\">92 of 240 "
      "minutes, 148 left</label><meter id=\"fill-0-0\" min=\"0\" max=\"240\" value=\"92\">"
      "</meter></p><ul><li>Eisblumen (1:32)</li></ul></li>\n"
      "<li class=\"tape\"><h3>Tape 7</h3><p class=\"fill\"><label for=\"fill-0-1\">102 of 240 "
      "minutes, 1 film of unknown length, 138 left</label><meter id=\"fill-0-1\" min=\"0\" "
      "max=\"240\" value=\"102\"></meter></p><ul><li>Casablanca (102)</li><li>Dune (?)</li>"
      "</ul></li>\n"
      "<li class=\"tape\"><h3>Tape 12</h3><p class=\"fill\"><label for=\"fill-0-2\">249 of 240 "
      "minutes, <span class=\"over\">9 over</span></label><meter id=\"fill-0-2\" min=\"0\" "
      "max=\"240\" value=\"240\"></meter></p><ul><li>Alien (1:57)</li><li>Brazil (2:12)</li>"
      "</ul></li>\n");
}

TEST(HtmlPage, ShowsWhatTheShelfKnowsOfEachTape) {
  const FilmTable table = tableOf({{"Alien", "117", "1:57", "12"}, {"Brazil", "132", "2:12", "7"}});
  Shelf shelf;
  // The values are number, length in minutes, place, borrower, date lent, date due and note. Due
  // on 2 January with the page dated the 3rd, this tape is overdue.
  shelf.tape(toCp437("7")) = {
      toCp437("7"),    180, "Regal 2", "Anna & Ben", Date{2026, 12, 1}, Date{2027, 1, 2},
      "<b>Kratzer</b>"};
  shelf.tape(toCp437("12")) = {toCp437("12"), std::nullopt,     "", "Carl",
                               std::nullopt,  Date{2027, 1, 3}, ""};
  // No film in the table is on this tape, yet it must be shown, with 0 of its 240 minutes used.
  shelf.tape(toCp437("99")) = {toCp437("99"), 240, "Keller", "", {}, {}, ""};
  const std::string page = htmlPage(std::vector<PageCatalogue>{{"kasso.dat", &table, &shelf}},
                                    {"en", {2027, 1, 3}, 300});
  const std::string tapes = between(page, "<ul class=\"tapes\">\n", "</ul>\n</section>");
  EXPECT_EQ(
      tapes,
      "<li class=\"tape\"><h3>Tape 7</h3><p class=\"fill\"><label for=\"fill-0-0\">132 of 180 "
      "minutes, 48 left</label><meter id=\"fill-0-0\" min=\"0\" max=\"180\" value=\"132\">"
      "</meter></p><p>Place: Regal 2</p><p class=\"loan\">Lent to Anna &amp; Ben on "
      "<time datetime=\"2026-12-01\">2026-12-01</time>, due <time datetime=\"2027-01-02\">"
      "2027-01-02</time> <strong class=\"over\">overdue</strong></p><p>Note: "
      "&lt;b&gt;Kratzer&lt;/b&gt;</p><ul><li>Brazil (2:12)</li></ul></li>\n"
      // No length on the shelf: the one given; due today is not yet overdue.
      "<li class=\"tape\"><h3>Tape 12</h3><p class=\"fill\"><label for=\"fill-0-1\">117 of 300 "
      "minutes, 183 left</label><meter id=\"fill-0-1\" min=\"0\" max=\"300\" value=\"117\">"
      "</meter></p><p class=\"loan\">Lent to Carl, due <time "
      "datetime=\"2027-01-03\">2027-01-03</time></p><ul><li>Alien (1:57)"
      "</li></ul></li>\n"
      "<li class=\"tape\"><h3>Tape 99</h3><p class=\"fill\"><label for=\"fill-0-2\">0 of 240 "
      "minutes, 240 left</label><meter id=\"fill-0-2\" min=\"0\" max=\"240\" value=\"0\">"
      "</meter></p><p>Place: Keller</p><p>No films on it yet</p></li>\n");
  // Running time is 117 + 132 = 249 minutes, or 4:09. The fill counts only tapes whose length the
  // shelf records, 7 and 99: 132 of 180 + 240 = 420 minutes, rounded to 31%. Tape 12 is left out
  // because its 300 minutes are merely the default.
  const std::string summary = between(page, "<dl>\n", "</dl>");
  EXPECT_EQ(summary,
            "<dt>Films</dt><dd>2</dd>\n"
            "<dt>Tapes</dt><dd>3 (2 with films, 1 blank)</dd>\n"
            "<dt>Running time</dt><dd>4:09 (249 minutes)</dd>\n"
            "<dt>Films of unknown length</dt><dd>0</dd>\n"
            "<dt>Fill of the tapes of known length</dt><dd>2:12 of 7:00 on 2 tapes, 31%</dd>\n"
            "<dt>Lent</dt><dd>2 tapes, 1 overdue</dd>\n"
            "<dt>Titles on more than one tape</dt><dd>none</dd>\n");
}

TEST(HtmlPage, ShowsHostileTextsAsTheirText) {
  const std::vector<std::string> hostile = {"<script>alert(1)</script>",
                                            "\"><img src=x onerror=alert(1)>", "</script>",
                                            "javascript:alert(1)", "'><svg/onload=alert(1)>"};
  std::vector<FilmRow> films;
  // Each text fills all four fields, so it passes through the title, minutes, running time and
  // tape number; the second one also serves as the catalogue name and reaches the headings.
  for (const std::string& title : hostile) films.push_back({title, title, title, title});
  const FilmTable table = tableOf(films);
  const std::string page = pageOf({{hostile[1], &table, &kNoShelf}});
  // Nothing of the texts makes an element: the page's own elements are all there are.
  EXPECT_EQ(occurrences(page, "<script"), 1);
  EXPECT_EQ(occurrences(page, "<img"), 0);
  EXPECT_EQ(occurrences(page, "<svg"), 0);
  // A closing tag taken over unescaped from a text would raise this count.
  EXPECT_EQ(occurrences(page, "</script>"), 1);
  for (const std::string& text : hostile) {
    // The counts above would also hold if the texts were dropped, so this makes sure they are
    // still shown, escaped. The plain td below is the tape number, as the cells for minutes and
    // running time carry a class.
    EXPECT_NE(page.find("<span class=\"title\">" + htmlText(text) + "</span>"), std::string::npos)
        << text;
    EXPECT_NE(page.find("<td>" + htmlText(text) + "</td>"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace kasso
