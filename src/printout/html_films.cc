#include "printout/html_films.h"

#include <map>
#include <set>
#include <utility>

#include "base/cp437.h"
#include "base/message.h"
#include "printout/html_text.h"

namespace kasso {
namespace {

// A tape: the catalogue it belongs to (its index) and its number (code page 437).
using Tape = std::pair<std::size_t, std::string>;

// Every title (code page 437) and the tapes it stands on.
std::map<std::string, std::set<Tape>> tapesOfTitles(std::span<const PageCatalogue> catalogues) {
  std::map<std::string, std::set<Tape>> tapes;
  for (std::size_t index = 0; index < catalogues.size(); ++index) {
    const FilmTable& table = *catalogues[index].table;
    for (int row = 0; row < table.filmCount(); ++row)
      tapes[table[row].title].insert({index, table[row].number});
  }
  return tapes;
}

// "also on tape 12", "also on tapes 5, 12 (b.dat)": the other tapes the title stands on; ""
// when there are none.
std::string otherTapes(const std::set<Tape>& tapes, const Tape& own,
                       std::span<const PageCatalogue> catalogues) {
  std::string list;
  for (const Tape& tape : tapes) {
    if (tape == own) continue;
    if (!list.empty()) list += ", ";
    list += fromCp437(tape.second);
    if (tape.first != own.first) list += " (" + catalogues[tape.first].name + ")";
  }
  if (list.empty()) return "";
  return "<span class=\"also\">" +
         htmlText(formatted(_n("also on tape %s", "also on tapes %s", tapes.size() - 1), {list})) +
         "</span>";
}

std::string cell(std::string_view text, bool number = false) {
  return std::string(number ? "<td class=\"n\">" : "<td>") + htmlText(text) + "</td>";
}

std::string headRow(bool several) {
  std::string row = "<tr><th scope=\"col\">" + htmlText(_("Title")) +
                    "</th><th scope=\"col\" class=\"n\">" + htmlText(_("Minutes")) +
                    "</th><th scope=\"col\" class=\"n\">" + htmlText(_("Real time")) +
                    "</th><th scope=\"col\">" + htmlText(_("Tape")) + "</th>";
  if (several) row += "<th scope=\"col\">" + htmlText(_("Catalogue")) + "</th>";
  return row + "</tr>\n";
}

}  // namespace

int filmsIn(std::span<const PageCatalogue> catalogues) {
  int films = 0;
  for (const PageCatalogue& catalogue : catalogues) films += catalogue.table->filmCount();
  return films;
}

std::string filmsSection(std::span<const PageCatalogue> catalogues) {
  const bool several = catalogues.size() > 1;
  const auto tapes = tapesOfTitles(catalogues);
  std::string html = "<section aria-labelledby=\"films-heading\">\n<h2 id=\"films-heading\">" +
                     htmlText(_("Films")) + "</h2>\n<table id=\"films\">\n<caption>" +
                     htmlText(counted("%s film", "%s films", filmsIn(catalogues))) +
                     "</caption>\n<thead>\n" + headRow(several) + "</thead>\n<tbody>\n";
  for (std::size_t index = 0; index < catalogues.size(); ++index) {
    const FilmTable& table = *catalogues[index].table;
    for (int row = 0; row < table.filmCount(); ++row) {
      const FilmRow& film = table[row];
      html += "<tr><th scope=\"row\"><span class=\"title\">" + htmlText(fromCp437(film.title)) +
              "</span>" + otherTapes(tapes.at(film.title), {index, film.number}, catalogues) +
              "</th>" + cell(fromCp437(film.minutes), true) + cell(fromCp437(film.realTime), true) +
              cell(fromCp437(film.number));
      if (several) html += cell(catalogues[index].name);
      html += "</tr>\n";
    }
  }
  return html + "</tbody>\n</table>\n</section>\n";
}

}  // namespace kasso
