#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"

namespace kasso::testing {

/// One film of the demo-like catalogue, its texts in UTF-8.
struct DemoLikeFilm {
  std::string title, minutes, realTime, number;
};

/// 200 films like the demo's, with titles that differ from row to row as in a real catalogue.
inline std::vector<DemoLikeFilm> demoLikeFilms() {
  static constexpr std::array<std::string_view, 10> kFirst = {
      "Abenteuer", "Die Rückkehr", "Der Schatten", "Im Auftrag", "Das Geheimnis",
      "Die Jagd",  "Der Fluch",    "Die Reise",    "Der Kampf",  "Das Erbe"};
  static constexpr std::array<std::string_view, 10> kSecond = {
      "im Weltall",  "des Kommissars", "der Wüste",   "von Atlantis",  "am Nil",
      "der Piraten", "im Eis",         "des Drachen", "aus der Tiefe", "der Zeit"};
  std::vector<DemoLikeFilm> films;
  for (int number = 1; number <= 200; ++number) {
    films.push_back({std::string(kFirst[number % 10]) + " " +
                         std::string(kSecond[(number / 10 + number * 3) % 10]) + ", Teil " +
                         std::to_string(number / 7 + 1),
                     std::to_string(80 + number % 60), "1:" + std::to_string(10 + number % 50),
                     std::to_string(number)});
  }
  return films;
}

/// The catalogue file of those films: titles quoted, CR LF records, code page 437.
inline std::string demoLikeCatalogue() {
  std::string bytes;
  for (const DemoLikeFilm& film : demoLikeFilms())
    bytes += '"' + toCp437(film.title) + "\"," + film.minutes + ',' + film.realTime + ',' +
             film.number + "\r\n";
  return bytes;
}

}  // namespace kasso::testing
