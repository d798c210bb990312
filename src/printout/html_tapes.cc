#include "printout/html_tapes.h"

#include <vector>

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/recordings.h"
#include "printout/html_text.h"

namespace kasso {
namespace {

// "Abendrot über Lübeck (1:34)": the title, and the real time as the table has it (or the
// minutes where it has none).
std::string filmItem(const FilmRow& film) {
  std::string text = fromCp437(film.title);
  const std::string& length =
      film.realTime.find_first_not_of(' ') == std::string::npos ? film.minutes : film.realTime;
  if (length.find_first_not_of(' ') != std::string::npos) text += " (" + fromCp437(length) + ")";
  return "<li>" + htmlText(text) + "</li>";
}

// "194 of 240 minutes, 46 left", and the bar of the fill; `id` names the bar.
std::string fill(const Recording& recording, std::int64_t length, const std::string& id) {
  const std::int64_t used = recording.minutes, left = length - used;
  std::string text =
      formatted(_n("%s of %s minute", "%s of %s minutes", static_cast<unsigned long>(length)),
                {std::to_string(used), std::to_string(length)});
  if (!recording.unknown.empty())
    text += ", " + counted("%s film of unknown length", "%s films of unknown length",
                           recording.unknown.size());
  const std::string rest = left >= 0 ? formatted(_("%s left"), {std::to_string(left)})
                                     : formatted(_("%s over"), {std::to_string(-left)});
  return "<p class=\"fill\"><label for=\"" + id + "\">" + htmlText(text) + ", " +
         (left >= 0 ? htmlText(rest) : "<span class=\"over\">" + htmlText(rest) + "</span>") +
         "</label><meter id=\"" + id + "\" min=\"0\" max=\"" + std::to_string(length) +
         "\" value=\"" + std::to_string(std::min(used, length)) + "\"></meter></p>";
}

std::string tapeItem(const FilmTable& table, const Recording& recording, const PageSetting& setting,
                     const std::string& id, int level) {
  const std::string heading = "h" + std::to_string(level);
  const std::string number =
      recording.number.empty() ? _("(no number)") : fromCp437(recording.number);
  std::string html = "<li class=\"tape\"><" + heading + ">" +
                     htmlText(formatted(_("Tape %s"), {number})) + "</" + heading + ">" +
                     fill(recording, setting.tapeLength, id) + "<ul>";
  for (int row = 0; row < table.filmCount(); ++row) {
    if (table[row].number == recording.number) html += filmItem(table[row]);
  }
  return html + "</ul></li>\n";
}

std::string tapeList(const PageCatalogue& catalogue, std::size_t index, const PageSetting& setting,
                     int level) {
  std::string html = "<ul class=\"tapes\">\n";
  int tape = 0;
  for (const Recording& recording : recordings(*catalogue.table)) {
    const std::string id = "fill-" + std::to_string(index) + "-" + std::to_string(tape++);
    html += tapeItem(*catalogue.table, recording, setting, id, level);
  }
  return html + "</ul>\n";
}

}  // namespace

std::string tapesSection(std::span<const PageCatalogue> catalogues, const PageSetting& setting) {
  std::string html = "<section aria-labelledby=\"tapes-heading\">\n<h2 id=\"tapes-heading\">" +
                     htmlText(_("Tapes")) + "</h2>\n";
  const bool several = catalogues.size() > 1;
  for (std::size_t index = 0; index < catalogues.size(); ++index) {
    if (several) html += "<h3>" + htmlText(catalogues[index].name) + "</h3>\n";
    html += tapeList(catalogues[index], index, setting, several ? 4 : 3);
  }
  return html + "</section>\n";
}

}  // namespace kasso
