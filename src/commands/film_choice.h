#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "catalogue/film_table.h"

namespace kasso {

/// What the user named a film by on the command line: its title (UTF-8) and, to choose among
/// films of that title, its number.
struct FilmNamed {
  std::string title;
  std::optional<std::string> number;
};

/// The row of the film whose title is exactly the one named (and whose number is the one
/// named), as remove and change pick it. Films alike in every field are one film twice: the
/// first is picked. Nothing after saying on err, each line after `prefix`, why no film is
/// picked, listing the films in question: none of that title (those that find would find
/// when case is ignored), none on that number, or several that differ (`differ` is the
/// message for them, marked with N_: "%s films %s; ..." of the count and the film named).
std::optional<int> pickFilm(const FilmTable& table, const FilmNamed& named,
                            const std::string& prefix, const char* differ, std::ostream& err);

}  // namespace kasso
