/*
 * Writes the table of films as HTML text, one row per film, with a note beside a title that stands
 * on other tapes too. A catalogue is known by its index in the span, here and in the tapes of each
 * TitleOnTapes, so the statistics must come from the same catalogues in the same order. Film texts
 * are code page 437 and pass fromCp437 before htmlText.
 */
#include "printout/html_films.h"

#include <algorithm>

#include "base/cp437.h"
#include "base/message.h"
#include "printout/html_tapes.h"
#include "printout/html_text.h"

namespace kasso {
namespace {

// "also on tape 12", "also on tapes 5, 12 (b.dat)": the tapes the title stands on but its own;
// "" when it stands on no other.
std::string otherTapes(const std::vector<TitleOnTapes>& several, const FilmRow& film,
                       std::size_t catalogue, std::span<const PageCatalogue> catalogues) {
  // Titles are compared as stored, in code page 437, before any conversion.
  const auto found = std::find_if(several.begin(), several.end(),
                                  [&](const TitleOnTapes& t) { return t.title == film.title; });
  if (found == several.end()) return "";
  std::string list;
  for (const TapeOf& tape : found->tapes) {
    // Catalogue and number must both match, as another catalogue may have a tape of the same
    // number.
    if (tape == TapeOf{catalogue, film.number}) continue;
    if (!list.empty()) list += ", ";
    list += tapeNumberShown(tape.number);
    if (tape.catalogue != catalogue) list += " (" + catalogues[tape.catalogue].name + ")";
  }
  // Counts on the film's own tape being in the list once: with three tapes two are left, which
  // chooses the plural.
  const std::size_t others = found->tapes.size() - 1;
  return "<span class=\"also\">" +
         htmlText(formatted(_n("also on tape %s", "also on tapes %s", others), {list})) + "</span>";
}

std::string cell(std::string_view text, bool number = false) {
  return std::string(number ? "<td class=\"n\">" : "<td>") + htmlText(text) + "</td>";
}

// The heading for the catalogue and the cell for it in filmsSection hang on the same condition.
// They must change together, because the script takes a row's sort key from the cell at the
// heading's position.
std::string headRow(bool several) {
  std::string row = "<tr><th scope=\"col\">" + htmlText(_("Title")) +
                    "</th><th scope=\"col\" class=\"n\">" + htmlText(_("Minutes")) +
                    "</th><th scope=\"col\" class=\"n\">" + htmlText(_("Real time")) +
                    "</th><th scope=\"col\">" + htmlText(_("Tape")) + "</th>";
  if (several) row += "<th scope=\"col\">" + htmlText(_("Catalogue")) + "</th>";
  return row + "</tr>\n";
}

}  // namespace

std::string filmsSection(std::span<const PageCatalogue> catalogues, int films,
                         const std::vector<TitleOnTapes>& several) {
  std::string html = "<section aria-labelledby=\"films-heading\">\n<h2 id=\"films-heading\">" +
                     htmlText(_("Films")) + "</h2>\n<table id=\"films\">\n<caption>" +
                     htmlText(counted("%s film", "%s films", films)) + "</caption>\n<thead>\n" +
                     headRow(catalogues.size() > 1) + "</thead>\n<tbody>\n";
  for (std::size_t index = 0; index < catalogues.size(); ++index) {
    const FilmTable& table = *catalogues[index].table;
    for (int row = 0; row < table.filmCount(); ++row) {
      const FilmRow& film = table[row];
      // The title has a span of its own so that search and sorting read it without the note that
      // follows.
      html += "<tr><th scope=\"row\"><span class=\"title\">" + htmlText(fromCp437(film.title)) +
              "</span>" + otherTapes(several, film, index, catalogues) + "</th>" +
              cell(fromCp437(film.minutes), true) + cell(fromCp437(film.realTime), true) +
              cell(fromCp437(film.number));
      if (catalogues.size() > 1) html += cell(catalogues[index].name);
      html += "</tr>\n";
    }
  }
  return html + "</tbody>\n</table>\n</section>\n";
}

}  // namespace kasso
