/*
 * Words the messages about a single film: its full name, and three warnings that go to err after
 * the caller's prefix. None of them changes a film or the table, and a warning that does not apply
 * writes nothing.
 */
#include "commands/film_report.h"

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/recordings.h"

namespace kasso {

std::string filmName(const FilmRow& film) {
  // The places are numbered so that a translation can put them in another order.
  return formatted(_("\"%1$s\" (%2$s, %3$s, number %4$s)"),
                   {escaped(fromCp437(film.title)), escaped(fromCp437(film.minutes)),
                    escaped(fromCp437(film.realTime)), escaped(fromCp437(film.number))});
}

bool namesEndMarker(std::string_view title, const std::string& prefix, std::ostream& err) {
  if (utf8ToCp437(title).bytes != kEndMarker) return false;
  err << prefix << _("\"zz\" marks the end of the list and is no film") << "\n";
  return true;
}

void reportSharedNumber(const FilmTable& table, int row, const std::string& prefix,
                        std::ostream& err) {
  std::string others;
  const int films = table.filmCount();
  for (int other = 0; other < films; ++other) {
    // Numbers are compared as texts, so "7" and "07" count as different; the film itself is passed
    // over by its row.
    if (other == row || table[other].number != table[row].number) continue;
    others += (others.empty() ? "" : ", ") + ("\"" + escaped(fromCp437(table[other].title)) + "\"");
  }
  if (others.empty()) return;
  err << prefix
      << formatted(_("number %s also holds %s"), {escaped(fromCp437(table[row].number)), others})
      << "\n";
}

void reportSwapped(const FilmRow& film, const std::string& prefix, std::ostream& err) {
  // Both fields must read as the other kind; if either does not, nothing is said.
  if (!readHoursMinutes(film.minutes) || !readMinutes(film.realTime)) return;
  err << prefix
      << formatted(_("the minutes '%1$s' read as a real time and the real time '%2$s' as "
                     "minutes: the two look swapped (the film is kept as given)"),
                   {escaped(fromCp437(film.minutes)), escaped(fromCp437(film.realTime))})
      << "\n";
}

}  // namespace kasso
