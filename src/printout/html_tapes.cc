/*
 * Builds the HTML section that lists the tapes of each catalogue. tapesSection hands each
 * catalogue with its index to tapeList, which numbers the tapes that shelvedTapes gives and has
 * tapeItem join the heading, the bar of the fill, the shelf's facts and the films into one list
 * item. The helpers return finished HTML, with every text already through htmlText; only
 * tapeNumberShown returns plain text, which its caller still has to escape. Titles, times and
 * numbers are in code page 437 and are converted before they are escaped.
 */
#include "printout/html_tapes.h"

#include <algorithm>
#include <vector>

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/shelved_tapes.h"
#include "printout/html_text.h"

namespace kasso {
namespace {

// "Abendrot über Lübeck (1:34)": the title, and the real time as the table has it (or the
// minutes where it has none).
std::string filmItem(const FilmRow& film) {
  // True for an empty text as well as one of spaces alone, since the search finds nothing in
  // either.
  auto blank = [](const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
  };
  std::string text = fromCp437(film.title);
  // When both fields are blank, `length` is the blank minutes and the title stands without
  // parentheses.
  const std::string& length = blank(film.realTime) ? film.minutes : film.realTime;
  if (!blank(length)) text += " (" + fromCp437(length) + ")";
  return "<li>" + htmlText(text) + "</li>";
}

// "194 of 240 minutes, 46 left", and the bar of the fill; `id` names the bar.
std::string fill(const Recording& recording, std::int64_t length, const std::string& id) {
  // Signed, so that an overfull tape gives a negative rest: 250 minutes on a tape of 240 leave
  // -10, shown as "10 over".
  const std::int64_t used = recording.minutes, left = length - used;
  // The plural follows the tape's length, not the minutes used: "1 of 240 minutes".
  std::string text =
      formatted(_n("%s of %s minute", "%s of %s minutes", static_cast<unsigned long>(length)),
                {std::to_string(used), std::to_string(length)});
  if (!recording.unknown.empty())
    text += ", " + counted("%s film of unknown length", "%s films of unknown length",
                           recording.unknown.size());
  const std::string rest = left >= 0 ? formatted(_("%s left"), {std::to_string(left)})
                                     : formatted(_("%s over"), {std::to_string(-left)});
  // The value is clamped because a meter cannot show more than its max; the label still tells the
  // true minutes. std::clamp needs a length that is not negative.
  return "<p class=\"fill\"><label for=\"" + id + "\">" + htmlText(text) + ", " +
         (left >= 0 ? htmlText(rest) : "<span class=\"over\">" + htmlText(rest) + "</span>") +
         "</label><meter id=\"" + id + "\" min=\"0\" max=\"" + std::to_string(length) +
         "\" value=\"" + std::to_string(std::clamp<std::int64_t>(used, 0, length)) +
         "\"></meter></p>";
}

// A date as an element that keeps it on one line.
std::string dateHtml(const std::optional<Date>& date) {
  if (!date) return "";
  const std::string text = dateText(*date);
  return "<time datetime=\"" + text + "\">" + text + "</time>";
}

// "Lent to Anna on 2027-01-03, due 2027-02-01", marked when it is overdue. The message and
// the name are escaped each, and the dates put in as elements.
std::string loan(const ShelvedTape& shelved, const Date& today) {
  const Tape& tape = shelved.tape;
  const std::string to = htmlText(tape.lentTo), on = dateHtml(tape.lentOn),
                    due = dateHtml(tape.due);
  std::string text;
  if (tape.lentOn && tape.due) {
    // The message is escaped before the dates go in; escaping the finished sentence would turn
    // their time elements into visible text. The numbered places let a translation change the
    // order.
    text = formatted(htmlText(_("Lent to %1$s on %2$s, due %3$s")), {to, on, due});
  } else if (tape.lentOn) {
    text = formatted(htmlText(_("Lent to %1$s on %2$s")), {to, on});
  } else if (tape.due) {
    text = formatted(htmlText(_("Lent to %1$s, due %2$s")), {to, due});
  } else {
    text = formatted(htmlText(_("Lent to %s")), {to});
  }
  std::string html = "<p class=\"loan\">" + text;
  if (shelved.overdue(today))
    html += " <strong class=\"over\">" + htmlText(_("overdue")) + "</strong>";
  return html + "</p>";
}

// What the shelf knows of the tape beside its films: place, loan, note.
std::string shelfFacts(const ShelvedTape& shelved, const Date& today) {
  std::string html;
  if (!shelved.tape.place.empty())
    html += "<p>" + htmlText(formatted(_("Place: %s"), {shelved.tape.place})) + "</p>";
  if (shelved.lent()) html += loan(shelved, today);
  if (!shelved.tape.note.empty())
    html += "<p>" + htmlText(formatted(_("Note: %s"), {shelved.tape.note})) + "</p>";
  return html;
}

std::string tapeItem(const FilmTable& table, const ShelvedTape& shelved, const PageSetting& setting,
                     const std::string& id, int level) {
  const std::string heading = "h" + std::to_string(level);
  const std::string& number = shelved.recording.number;
  // The setting's tape length goes along for a tape whose shelf knows none; the result is
  // dereferenced unchecked, so length() has to give a value here.
  std::string html = "<li class=\"tape\"><" + heading + ">" +
                     htmlText(formatted(_("Tape %s"), {tapeNumberShown(number)})) + "</" + heading +
                     ">" + fill(shelved.recording, *shelved.length(setting.tapeLength), id) +
                     shelfFacts(shelved, setting.today);
  // A blank tape closes its item here, so that no empty film list is written.
  if (shelved.blank()) return html + "<p>" + htmlText(_("No films on it yet")) + "</p></li>\n";
  html += "<ul>";
  // Goes through the whole table for each tape, which keeps the films in the catalogue's order.
  // The numbers are compared as raw bytes, before any conversion.
  for (int row = 0; row < table.filmCount(); ++row) {
    if (table[row].number == number) html += filmItem(table[row]);
  }
  return html + "</ul></li>\n";
}

std::string tapeList(const PageCatalogue& catalogue, std::size_t index, const PageSetting& setting,
                     int level) {
  std::string html = "<ul class=\"tapes\">\n";
  int count = 0;
  for (const ShelvedTape& tape : shelvedTapes(*catalogue.table, *catalogue.shelf)) {
    // The catalogue's index keeps the ids apart between catalogues, as `count` begins at 0 in
    // each: the third tape of the second catalogue gets "fill-1-2".
    const std::string id = "fill-" + std::to_string(index) + "-" + std::to_string(count++);
    html += tapeItem(*catalogue.table, tape, setting, id, level);
  }
  return html + "</ul>\n";
}

}  // namespace

std::string tapeNumberShown(std::string_view number) {
  return number.empty() ? _("(no number)") : fromCp437(number);
}

std::string tapesSection(std::span<const PageCatalogue> catalogues, const PageSetting& setting) {
  std::string html = "<section aria-labelledby=\"tapes-heading\">\n<h2 id=\"tapes-heading\">" +
                     htmlText(_("Tapes")) + "</h2>\n";
  // A single catalogue shows no name, and its tapes take h3 right below the section's h2. With
  // several, the names take h3 and the tapes h4, so no heading level is skipped.
  const bool several = catalogues.size() > 1;
  for (std::size_t index = 0; index < catalogues.size(); ++index) {
    if (several) html += "<h3>" + htmlText(catalogues[index].name) + "</h3>\n";
    html += tapeList(catalogues[index], index, setting, several ? 4 : 3);
  }
  return html + "</section>\n";
}

}  // namespace kasso
