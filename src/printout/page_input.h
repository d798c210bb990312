#pragma once

#include <cstdint>
#include <string>

#include "catalogue/date.h"
#include "catalogue/film_table.h"
#include "catalogue/shelf_file.h"

namespace kasso {

/// One catalogue on the web page: its name as the user gave it (UTF-8), its films and the
/// shelf beside it (empty where it has none).
struct PageCatalogue {
  std::string name;
  const FilmTable* table = nullptr;
  const Shelf* shelf = nullptr;
};

/// What the web page says beside the catalogues.
struct PageSetting {
  std::string language = "en";    ///< the page's lang: the language of its texts
  Date today;                     ///< the date in its heading, and what a due date is after
  std::int64_t tapeLength = 240;  ///< the length of a tape whose shelf knows none
};

}  // namespace kasso
