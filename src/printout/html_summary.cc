/*
 * Writes the collection's statistics as a definition list. The figures come ready from
 * CollectionStats, and the helpers here only turn them into text. Most lines go through entry,
 * which takes plain text and passes it to htmlText, so markup must not be handed to it.
 */
#include "printout/html_summary.h"

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/recordings.h"
#include "printout/html_tapes.h"
#include "printout/html_text.h"

namespace kasso {
namespace {

std::string entry(std::string_view term, std::string_view value) {
  return "<dt>" + htmlText(term) + "</dt><dd>" + htmlText(value) + "</dd>\n";
}

std::string number(std::int64_t value) {
  return std::to_string(value);
}

// Makes the unsigned number that the choice of singular or plural takes. The value must not be
// negative: -1 would become a huge count.
unsigned long count(std::int64_t value) {
  return static_cast<unsigned long>(value);
}

// "Der Fährmann: 4, 12", or over several catalogues "Der Fährmann: kasso.dat 4, b.dat 12", as
// the statistics name them.
std::string titleOnTapes(const TitleOnTapes& title, std::span<const PageCatalogue> catalogues) {
  std::string text = fromCp437(title.title) + ": ";
  for (std::size_t i = 0; i < title.tapes.size(); ++i) {
    const TapeOf& tape = title.tapes[i];
    if (i > 0) text += ", ";
    // With several catalogues the name stands before each number, also when two tapes in a row
    // share it.
    if (catalogues.size() > 1) text += catalogues[tape.catalogue].name + " ";
    text += tapeNumberShown(tape.number);
  }
  return "<li>" + htmlText(text) + "</li>";
}

// "1:23 of 7:00 on 2 tapes, 19%", or that no tape's length is known.
std::string fill(const CollectionStats& stats) {
  // With no tape measured there is no whole to take a share of, so a sentence replaces the
  // figures.
  if (stats.measuredTapes == 0) return _("no tape's length is known");
  // The number of measured tapes chooses the plural form. The numbered places let a translation
  // reorder the values, and %% stands for one percent sign.
  return formatted(_n("%1$s of %2$s on %3$s tape, %4$s%%", "%1$s of %2$s on %3$s tapes, %4$s%%",
                      count(stats.measuredTapes)),
                   {timeText(stats.measuredUsed), timeText(stats.measuredLength),
                    number(stats.measuredTapes), number(stats.fillPercent())});
}

}  // namespace

std::string summarySection(const CollectionStats& stats,
                           std::span<const PageCatalogue> catalogues) {
  // The running time shows one value twice, so 90 minutes read "1:30 (90 minutes)"; its pattern
  // holds no words and is not translated. The last term is written by hand instead of through
  // entry, because its value may be a list with tags.
  std::string html =
      "<section aria-labelledby=\"summary-heading\">\n<h2 id=\"summary-heading\">" +
      htmlText(_("Summary")) + "</h2>\n<dl>\n" + entry(_("Films"), number(stats.films)) +
      entry(_("Tapes"), formatted(_("%1$s (%2$s with films, %3$s blank)"),
                                  {number(stats.tapes), number(stats.tapesWithFilms),
                                   number(stats.blankTapes())})) +
      entry(_("Running time"),
            formatted("%1$s (%2$s)", {timeText(stats.minutes),
                                      counted("%s minute", "%s minutes", count(stats.minutes))})) +
      entry(_("Films of unknown length"), number(stats.filmsOfUnknownLength)) +
      entry(_("Fill of the tapes of known length"), fill(stats)) +
      entry(_("Lent"), formatted(_("%1$s, %2$s overdue"),
                                 {counted("%s tape", "%s tapes", count(stats.lentTapes)),
                                  number(stats.overdueTapes)})) +
      "<dt>" + htmlText(_("Titles on more than one tape")) + "</dt><dd>";
  // Both ways out must close the same dd, dl and section; this one writes a word so that no empty
  // list is left.
  if (stats.titlesOnSeveralTapes.empty())
    return html + htmlText(_("none")) + "</dd>\n</dl>\n</section>\n";
  html += "<ul>";
  for (const TitleOnTapes& title : stats.titlesOnSeveralTapes)
    html += titleOnTapes(title, catalogues);
  return html + "</ul></dd>\n</dl>\n</section>\n";
}

}  // namespace kasso
