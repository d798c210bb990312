#pragma once

#include <cstdint>
#include <string>

#include "catalogue/film_table.h"

namespace kasso {

/// One catalogue on the web page: its name as the user gave it (UTF-8) and its films.
struct PageCatalogue {
  std::string name;
  const FilmTable* table = nullptr;
};

/// What the web page says beside the catalogues.
struct PageSetting {
  std::string language = "en";    ///< the page's lang: the language of its texts
  std::string today;              ///< the date in its heading, YYYY-MM-DD
  std::int64_t tapeLength = 240;  ///< the length of a tape whose own length is not known
};

}  // namespace kasso
