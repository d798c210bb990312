/*
 * Puts the whole page together from the sections. The statistics are worked out once in htmlPage;
 * their film count goes to the header and the films section, their shared titles to the film rows,
 * and the whole to the summary.
 */
#include "printout/html_page.h"

#include <vector>

#include "base/message.h"
#include "catalogue/collection_stats.h"
#include "printout/html_assets.h"
#include "printout/html_films.h"
#include "printout/html_summary.h"
#include "printout/html_tapes.h"
#include "printout/html_text.h"

namespace kasso {
namespace {

// "kasso.dat, filme.dat"
std::string names(std::span<const PageCatalogue> catalogues) {
  std::string text;
  for (const PageCatalogue& catalogue : catalogues)
    text += (text.empty() ? "" : ", ") + catalogue.name;
  return text;
}

std::string head(std::span<const PageCatalogue> catalogues) {
  // The same two views feed the policy here and the page's elements, with nothing added between
  // the tags.
  const std::string_view style = pageStyle(), script = pageScript();
  // A policy in a meta element governs only what comes after it, so it has to stand before the
  // style.
  return "<head>\n<meta charset=\"utf-8\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
         htmlAttribute(contentPolicy(style, script)) +
         "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         htmlText(formatted(_("Films of %s"), {names(catalogues)})) + "</title>\n<style>" +
         std::string(style) + "</style>\n</head>\n";
}

// The heading with the catalogues' names and the date, and the search box that the script
// shows.
std::string header(std::span<const PageCatalogue> catalogues, const PageSetting& setting,
                   int films) {
  // One text serves both the sentence and the datetime attribute, so it must have a form that HTML
  // accepts there, such as year-month-day.
  const std::string today = dateText(setting.today);
  // The search box starts hidden, so a reader without scripts sees no dead field. The {n} in the
  // pattern is left for the script: of 120 films, 7 matches give "7 of 120 films". Translations
  // have to keep it.
  return "<header>\n<h1>" + htmlText(formatted(_("Films of %s"), {names(catalogues)})) +
         "</h1>\n<p class=\"about\"><time datetime=\"" + htmlAttribute(today) + "\">" +
         htmlText(formatted(_("As of %s"), {today})) +
         "</time></p>\n<div class=\"search\" id=\"search\" role=\"search\" hidden>"
         "<label for=\"search-text\">" +
         htmlText(_("Search titles")) +
         "</label><input id=\"search-text\" type=\"search\" autocomplete=\"off\">"
         "<output id=\"shown\" for=\"search-text\" aria-live=\"polite\" data-pattern=\"" +
         htmlAttribute(
             formatted(_n("{n} of %s film", "{n} of %s films", films), {std::to_string(films)})) +
         "\"></output></div>\n</header>\n";
}

}  // namespace

std::string htmlPage(std::span<const PageCatalogue> catalogues, const PageSetting& setting) {
  // Filled in the order of the span, so that a catalogue index in the statistics also fits
  // catalogues. Each table and shelf pointer must be set, as both are dereferenced.
  std::vector<ShelvedCatalogue> shelved;
  for (const PageCatalogue& catalogue : catalogues)
    shelved.push_back({*catalogue.table, *catalogue.shelf});
  const CollectionStats stats = collectionStats(shelved, setting.today);
  // The script comes after the main part because it looks for the table and the search box as soon
  // as it runs.
  return "<!DOCTYPE html>\n<html lang=\"" + htmlAttribute(setting.language) + "\">\n" +
         head(catalogues) + "<body>\n" + header(catalogues, setting, stats.films) + "<main>\n" +
         filmsSection(catalogues, stats.films, stats.titlesOnSeveralTapes) +
         tapesSection(catalogues, setting) + summarySection(stats, catalogues) +
         "</main>\n<script>" + std::string(pageScript()) + "</script>\n</body>\n</html>\n";
}

}  // namespace kasso
