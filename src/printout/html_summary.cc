#include "printout/html_summary.h"

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/recordings.h"
#include "printout/html_text.h"

namespace kasso {
namespace {

std::string entry(std::string_view term, std::string_view value) {
  return "<dt>" + htmlText(term) + "</dt><dd>" + htmlText(value) + "</dd>\n";
}

std::string number(std::int64_t value) {
  return std::to_string(value);
}

// "Der Fährmann: 4, 12 (b.dat)"; the catalogue named where there are several.
std::string titleOnTapes(const TitleOnTapes& title, std::span<const PageCatalogue> catalogues) {
  std::string text = fromCp437(title.title) + ": ";
  for (std::size_t i = 0; i < title.tapes.size(); ++i) {
    const TapeOf& tape = title.tapes[i];
    text += (i > 0 ? ", " : "") + fromCp437(tape.number);
    if (catalogues.size() > 1) text += " (" + catalogues[tape.catalogue].name + ")";
  }
  return "<li>" + htmlText(text) + "</li>";
}

}  // namespace

std::string summarySection(const CollectionStats& stats,
                           std::span<const PageCatalogue> catalogues) {
  std::string html =
      "<section aria-labelledby=\"summary-heading\">\n<h2 id=\"summary-heading\">" +
      htmlText(_("Summary")) + "</h2>\n<dl>\n" + entry(_("Films"), number(stats.films)) +
      entry(_("Tapes"), formatted(_("%1$s (%2$s with films, %3$s blank)"),
                                  {number(stats.tapes), number(stats.tapesWithFilms),
                                   number(stats.blankTapes())})) +
      entry(_("Running time"), formatted(_n("%1$s (%2$s minute)", "%1$s (%2$s minutes)",
                                            static_cast<unsigned long>(stats.minutes)),
                                         {timeText(stats.minutes), number(stats.minutes)}));
  if (stats.filmsOfUnknownLength > 0)
    html += entry(_("Films of unknown length"), number(stats.filmsOfUnknownLength));
  if (stats.measuredTapes > 0)
    html += entry(
        _("Fill of the tapes of known length"),
        formatted(_n("%1$s%% of %2$s minutes on %3$s tape", "%1$s%% of %2$s minutes on %3$s tapes",
                     static_cast<unsigned long>(stats.measuredTapes)),
                  {number(stats.fillPercent()), number(stats.measuredLength),
                   number(stats.measuredTapes)}));
  html += entry(_("Lent tapes"), formatted(_("%1$s (%2$s overdue)"),
                                           {number(stats.lentTapes), number(stats.overdueTapes)}));
  if (!stats.titlesOnSeveralTapes.empty()) {
    html += "<dt>" + htmlText(_("Titles on more than one tape")) + "</dt><dd><ul>";
    for (const TitleOnTapes& title : stats.titlesOnSeveralTapes)
      html += titleOnTapes(title, catalogues);
    html += "</ul></dd>\n";
  }
  return html + "</dl>\n</section>\n";
}

}  // namespace kasso
