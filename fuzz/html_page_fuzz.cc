// Builds the web page from arbitrary films and an arbitrary shelf file: the fields of the
// films one a line (four to a film, in code page 437), then a NUL and the bytes of the shelf
// file. Beyond not crashing: no text of them makes markup, so every `<` of the page opens one
// of the page's own elements and every `&` one of its own references; there is one script and
// one style; and nothing that would act on the text around it (a control or a bidirectional
// override) reaches the page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "catalogue/shelf_file.h"
#include "printout/html_page.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

const std::set<std::string, std::less<>> kElements = {
    "!DOCTYPE", "html",    "head",  "meta",  "title",  "style",  "body", "header",  "h1",
    "p",        "time",    "div",   "label", "input",  "output", "main", "section", "h2",
    "table",    "caption", "thead", "tr",    "th",     "tbody",  "td",   "span",    "ul",
    "li",       "h3",      "h4",    "meter", "strong", "dl",     "dt",   "dd",      "script"};

const std::vector<std::string_view> kReferences = {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"};

kasso::FilmTable filmsOf(std::string_view text) {
  kasso::FilmTable table;
  table.markAllEnded();
  std::vector<std::string> fields;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    fields.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  for (std::size_t film = 0; film < 200 && 4 * film + 3 < fields.size(); ++film) {
    const int row = static_cast<int>(film);
    table[row] = {fields[4 * film], fields[4 * film + 1], fields[4 * film + 2],
                  fields[4 * film + 3]};
    if (table[row].isEndMarker()) table[row].title = "z";
  }
  return table;
}

void checkMarkup(const std::string& page) {
  for (std::size_t pos = page.find('<'); pos != std::string::npos; pos = page.find('<', pos + 1)) {
    std::size_t start = pos + 1 + (page.compare(pos + 1, 1, "/") == 0);
    const std::size_t end = page.find_first_of(" >", start);
    check(end != std::string::npos && kElements.contains(page.substr(start, end - start)));
  }
  for (std::size_t pos = page.find('&'); pos != std::string::npos; pos = page.find('&', pos + 1)) {
    bool known = false;
    for (std::string_view reference : kReferences)
      known = known || page.compare(pos, reference.size(), reference) == 0;
    check(known);
  }
}

// Whether the page is UTF-8 with no control but the line end, no bidirectional mark or control
// and no line or paragraph separator.
void checkCharacters(const std::string& page) {
  for (std::size_t pos = 0; pos < page.size();) {
    const std::optional<char32_t> point = kasso::takeUtf8(page, pos);
    check(point.has_value());
    check(*point == '\n' ||
          (*point >= 0x20 && *point != 0x7F && !(*point >= 0x80 && *point < 0xA0)));
    check(*point != 0x061C && *point != 0x200E && *point != 0x200F);
    check(!(*point >= 0x2028 && *point <= 0x202E) && !(*point >= 0x2066 && *point <= 0x2069));
  }
}

int count(const std::string& text, std::string_view part) {
  int found = 0;
  for (std::size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1))
    ++found;
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = std::min(bytes.find('\0'), bytes.size());
  const kasso::FilmTable table = filmsOf(bytes.substr(0, split));
  const kasso::ShelfReading shelf =
      kasso::readShelf(split < bytes.size() ? bytes.substr(split + 1) : std::string_view());
  const std::vector<kasso::PageCatalogue> catalogues = {{"kasso.dat", &table, &shelf.shelf},
                                                        {"b.dat", &table, &shelf.shelf}};
  const std::string page = kasso::htmlPage(catalogues, {"en", {2027, 1, 3}, 240});
  checkMarkup(page);
  checkCharacters(page);
  check(count(page, "<script") == 1 && count(page, "</script>") == 1);
  check(count(page, "<style") == 1 && count(page, "</style>") == 1);
  return 0;
}
