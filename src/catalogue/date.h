#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace kasso {

/// A day of the calendar, as a loan's dates are kept.
struct Date {
  int year = 0;
  int month = 0;  ///< 1 to 12
  int day = 0;    ///< 1 to the month's last
  friend auto operator<=>(const Date&, const Date&) = default;
};

/// The date of a text YYYY-MM-DD (four, two and two ASCII digits), a day the calendar has;
/// nothing for any other text.
std::optional<Date> readDate(std::string_view text);

/// "2027-02-01"
std::string dateText(const Date& date);

/// Where today's date comes from: the local date of the system, or a fixed one in tests.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date today() const = 0;
};

}  // namespace kasso
