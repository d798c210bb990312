#include "catalogue/film_fields.h"

#include <array>

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/catalogue_channel.h"
#include "catalogue/catalogue_file.h"

namespace kasso {
namespace {

// TRANSLATORS: the names of a film's four fields, as the messages about a field name them.
constexpr std::array<const char*, 4> kFieldNames = {N_("title"), N_("minutes"), N_("real time"),
                                                    N_("number")};

// Why a field's bytes (UTF-8 when utf8, else code page 437) cannot become a text of the
// catalogue, the field named `field`, or "" when they can; the text in code page 437 goes to
// `text`.
std::string fieldProblem(std::string_view bytes, bool utf8, const std::string& field,
                         std::string& text) {
  for (char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (code == '\r' || code == '\n') return formatted(_("the %s holds a line end"), {field});
    if (code < 0x20 || code == 0x7F)
      return formatted(_("the %1$s holds the control character %2$s"), {field, hexByte(code)});
  }
  if (utf8) {
    Cp437Text converted = utf8ToCp437(bytes);
    if (converted.missing && !isUtf8(bytes))
      return formatted(_("the %s is not UTF-8 text"), {field});
    if (converted.missing)
      return formatted(_("the %1$s holds %2$s, which code page 437 lacks"),
                       {field, describeCodePoint(*converted.missing)});
    text = std::move(converted.bytes);
    // The glyph of Ctrl-Z stands for the byte that ends a catalogue file.
    if (text.find(kCtrlZ) != std::string::npos)
      return formatted(_("the %s holds → (code 0x1A), which would end the catalogue file there"),
                       {field});
  } else {
    text = std::string(bytes);
  }
  if (text.size() > kLongestField)
    return formatted(_("the %1$s is %2$s characters long; at most 255 are kept"),
                     {field, std::to_string(text.size())});
  if (!catalogueKeeps(text))
    return formatted(_("the %s has a double quote that the catalogue file cannot keep together "
                       "with a comma, a blank at either end or a quote at its start"),
                     {field});
  return "";
}

}  // namespace

std::string fieldName(std::size_t index) {
  return _(kFieldNames.at(index));
}

std::string titleProblem(std::string_view title) {
  // Blanks alone are no title, as the menu's field input takes them.
  if (title.find_first_not_of(' ') == std::string_view::npos) return _("the title is empty");
  if (title == kEndMarker) return _("the title \"zz\" would end the list of films");
  return "";
}

std::vector<std::string> fieldProblems(std::span<const std::string> fields, bool utf8,
                                       FilmRow& film) {
  const std::array<std::string*, 4> texts = {&film.title, &film.minutes, &film.realTime,
                                             &film.number};
  std::vector<std::string> problems;
  for (std::size_t i = 0; i < fields.size() && i < texts.size(); ++i) {
    std::string problem = fieldProblem(fields[i], utf8, fieldName(i), *texts[i]);
    if (!problem.empty()) problems.push_back(std::move(problem));
  }
  return problems;
}

}  // namespace kasso
