#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/date.h"
#include "catalogue/shelved_tapes.h"

namespace kasso {

/// A tape's line as tapes writes it: "31: 2 films, 194 minutes, 46 left, lent to Anna". The
/// minutes left (or over) are of its own length, else of `length` when one is given.
std::string tapeLine(const ShelvedTape& tape, std::optional<std::int64_t> length,
                     const Date& today);

/// "lent to Anna on 2027-01-03, due 2027-02-01, overdue"; the name escaped.
std::string loanText(const Tape& tape, const Date& today);

/// The tape's number as the lines show it: "(no number)" for the empty one.
std::string tapeNumberText(const std::string& number);

}  // namespace kasso
