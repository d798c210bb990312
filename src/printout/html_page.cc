#include "printout/html_page.h"

#include "base/message.h"
#include "catalogue/recordings.h"
#include "printout/html_assets.h"
#include "printout/html_films.h"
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
  const std::string_view style = pageStyle(), script = pageScript();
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
  return "<header>\n<h1>" + htmlText(formatted(_("Films of %s"), {names(catalogues)})) +
         "</h1>\n<p class=\"about\"><time datetime=\"" + htmlAttribute(setting.today) + "\">" +
         htmlText(formatted(_("As of %s"), {setting.today})) +
         "</time></p>\n<div class=\"search\" id=\"search\" role=\"search\" hidden>"
         "<label for=\"search-text\">" +
         htmlText(_("Search titles")) +
         "</label><input id=\"search-text\" type=\"search\" autocomplete=\"off\">"
         "<output id=\"shown\" for=\"search-text\" aria-live=\"polite\" data-pattern=\"" +
         htmlAttribute(
             formatted(_n("{n} of %s film", "{n} of %s films", films), {std::to_string(films)})) +
         "\"></output></div>\n</header>\n";
}

std::string summarySection(std::span<const PageCatalogue> catalogues, int films) {
  std::size_t tapes = 0;
  for (const PageCatalogue& catalogue : catalogues) tapes += recordings(*catalogue.table).size();
  return "<section aria-labelledby=\"summary-heading\">\n<h2 id=\"summary-heading\">" +
         htmlText(_("Summary")) + "</h2>\n<dl>\n<dt>" + htmlText(_("Films")) + "</dt><dd>" +
         std::to_string(films) + "</dd>\n<dt>" + htmlText(_("Tapes")) + "</dt><dd>" +
         std::to_string(tapes) + "</dd>\n</dl>\n</section>\n";
}

}  // namespace

std::string htmlPage(std::span<const PageCatalogue> catalogues, const PageSetting& setting) {
  const int films = filmsIn(catalogues);
  return "<!DOCTYPE html>\n<html lang=\"" + htmlAttribute(setting.language) + "\">\n" +
         head(catalogues) + "<body>\n" + header(catalogues, setting, films) + "<main>\n" +
         filmsSection(catalogues) + tapesSection(catalogues, setting) +
         summarySection(catalogues, films) + "</main>\n<script>" + std::string(pageScript()) +
         "</script>\n</body>\n</html>\n";
}

}  // namespace kasso
