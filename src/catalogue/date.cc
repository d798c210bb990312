/*
 * Converts between Date values and their ten-character text. Reading checks the length and both
 * dashes first, so the digit reader stays inside the text, then checks the ranges. Writing pads
 * each part with zeros.
 */
#include "catalogue/date.h"

#include <array>

namespace kasso {
namespace {

bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysIn(int year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// The number of the digits text[from, from + count), or -1 when one is no digit.
int digitsAt(std::string_view text, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t at = from; at < from + count; ++at) {
    if (text[at] < '0' || text[at] > '9') return -1;
    value = value * 10 + (text[at] - '0');
  }
  return value;
}

void appendDigits(std::string& text, int value, std::size_t count) {
  std::string digits = std::to_string(value);
  // Pads but never cuts: 12345 with a count of 4 stays five digits.
  if (digits.size() < count) text.append(count - digits.size(), '0');
  text += digits;
}

}  // namespace

std::optional<Date> readDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const Date date{digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2)};
  // The month's range must be tested before daysIn(), which indexes its array with month - 1. A -1
  // from digitsAt() fails these tests too. "2027-02-29" is refused, as daysIn() gives 28.
  if (date.year < 0 || date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > daysIn(date.year, date.month))
    return std::nullopt;
  return date;
}

std::string dateText(const Date& date) {
  std::string text;
  appendDigits(text, date.year, 4);
  text += '-';
  appendDigits(text, date.month, 2);
  text += '-';
  appendDigits(text, date.day, 2);
  return text;
}

}  // namespace kasso
