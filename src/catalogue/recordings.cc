/*
 * Reads lengths from the films' text fields, orders recording numbers and groups the films by
 * number. The readers give nothing for text they do not accept, and filmLength() uses that to fall
 * back from the real time to the minutes. recordings() keys a map with numberBefore(), so its
 * result comes out already sorted.
 */
#include "catalogue/recordings.h"

#include <algorithm>
#include <map>

namespace kasso {
namespace {

constexpr std::size_t kMostDigits = 9;

bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Without the zeros in front: "007" as "7", "000" as "".
std::string_view significant(std::string_view digits) {
  // For zeros alone the search gives npos; the minimum turns that into the size, as substr()
  // throws beyond the end.
  return digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
}

}  // namespace

std::optional<std::int64_t> readMinutes(std::string_view text) {
  // Nine digits cannot overflow the sum. Zeros in front do not count, so "0000000104" reads as
  // 104.
  if (!allDigits(text) || significant(text).size() > kMostDigits) return std::nullopt;
  std::int64_t value = 0;
  for (char digit : text) value = value * 10 + (digit - '0');
  return value;
}

std::optional<std::int64_t> readHoursMinutes(std::string_view text) {
  const std::size_t colon = text.find(':');
  // Demands exactly two characters after the first colon: "1:44" has 4 - 1 = 3, while "1:4" is
  // refused.
  if (colon == std::string_view::npos || text.size() - colon != 3) return std::nullopt;
  const std::optional<std::int64_t> hours = readMinutes(text.substr(0, colon));
  const std::optional<std::int64_t> minutes = readMinutes(text.substr(colon + 1));
  if (!hours || !minutes || *minutes >= 60) return std::nullopt;
  return *hours * 60 + *minutes;
}

std::optional<std::int64_t> readTime(std::string_view text) {
  if (std::optional<std::int64_t> time = readHoursMinutes(text)) return time;
  return readMinutes(text);
}

std::string timeText(std::int64_t minutes) {
  const std::int64_t rest = minutes % 60;
  return std::to_string(minutes / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

std::optional<std::int64_t> filmLength(const FilmRow& film) {
  if (std::optional<std::int64_t> time = readHoursMinutes(film.realTime)) return time;
  return readMinutes(film.minutes);
}

bool numberBefore(std::string_view a, std::string_view b) {
  const bool aNumber = allDigits(a), bNumber = allDigits(b);
  if (aNumber != bNumber) return aNumber;
  if (aNumber) {
    const std::string_view x = significant(a), y = significant(b);
    // Without zeros in front the longer number is the greater, so "9" precedes "10" and numbers of
    // any length compare without conversion.
    if (x.size() != y.size()) return x.size() < y.size();
    if (x != y) return x < y;
  }
  // Comparing the texts keeps "007" and "7" apart; if they tied, the map in recordings() would
  // merge them into one recording.
  return titleBefore(a, b);
}

std::vector<Recording> recordings(const FilmTable& table) {
  struct Before {
    bool operator()(const std::string& a, const std::string& b) const { return numberBefore(a, b); }
  };
  std::map<std::string, Recording, Before> byNumber;
  const int films = table.filmCount();
  for (int row = 0; row < films; ++row) {
    // The first film with a number creates its entry; later ones add to it.
    Recording& recording = byNumber[table[row].number];
    recording.number = table[row].number;
    ++recording.films;
    if (const std::optional<std::int64_t> length = filmLength(table[row])) {
      recording.minutes += *length;
    } else {
      recording.unknown.push_back(row);
    }
  }
  std::vector<Recording> all;
  for (auto& [number, recording] : byNumber) all.push_back(std::move(recording));
  return all;
}

}  // namespace kasso
