#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "printout/label_text.h"

namespace kasso {

/// The three labels of a tape: the cassette's spine, its face, and the insert card of its box.
enum class LabelKind { Spine, Face, Card };

/// A film as its tape's labels show it (UTF-8).
struct LabelFilm {
  std::string title;
  std::string realTime;
};

/// One tape as its labels show it: its number and films (UTF-8, in the catalogue's order), the
/// minutes of the films whose length is known, and what the shelf knows of the tape.
struct LabelTape {
  std::string recording;  ///< the number as the films have it, in code page 437
  std::string number;
  std::vector<LabelFilm> films;
  std::int64_t minutes = 0;
  int unknownFilms = 0;                ///< films whose length is not known
  std::optional<std::int64_t> length;  ///< the tape's length in minutes, where known
  std::string place;                   ///< where it stands; "" when not known
};

/// The words a label adds to the tape's texts, each with `%s` for the times: "Total %s",
/// "%s of %s, %s left", ...; and the card's heading.
struct LabelWords {
  std::string total = "Total %s";
  std::string left = "%s of %s, %s left";
  std::string over = "%s of %s, %s over";
  std::string unknown = "%s and %s of unknown length";  ///< the time, then "1 film"
  /// "1 film", "2 films"
  std::function<std::string(int count)> films = [](int count) {
    return std::to_string(count) + (count == 1 ? " film" : " films");
  };
  std::string catalogue;  ///< the card's heading: the catalogue's name
  std::string date;       ///< and the date it is printed on
};

/// The type of one kind of label: its sizes and the texts that join and cut.
struct LabelType {
  double numberSize = 16;  ///< the tape's number
  double textSize = 10;    ///< titles and the lines below them, before any is set smaller
  double smallest = 6;     ///< the least size a text is set in before it is cut
  double headingSize = 7;  ///< the card's heading
  double step = 0.5;       ///< how much smaller each try is
  std::string ellipsis = "\u2026";
  std::string separator = " \u00B7 ";
  std::string gap = "  ";  ///< between the number and the titles of a spine
  /// The least width a spine's number takes, so that the titles of a run of spines begin at
  /// one place (see spineNumberRoom).
  double numberRoom = 0;
};

/// The room inside a label's margins, in the units of the measure.
struct LabelBox {
  double width = 0;
  double height = 0;
};

/// A text at its place in the box: x from the left, y of the top of its line.
struct PlacedText {
  double x = 0;
  double y = 0;
  TextStyle style;
  std::string text;
  friend bool operator==(const PlacedText&, const PlacedText&) = default;
};

/// What goes on a tape's label of that kind, and where: every text inside the box. A spine is
/// the number and as many titles as fit in one line, the rest counted ("+3"); a face is the
/// number, each title with its real time, the total and what is left, and the place; a card
/// the face's texts under a heading, every film however many (in smaller type, in columns).
/// The width of the widest number of the tapes' spines in the box: the numberRoom that makes
/// their titles begin at one place.
double spineNumberRoom(const std::vector<LabelTape>& tapes, LabelBox box, const LabelType& type,
                       const Measure& measure);

std::vector<PlacedText> layOutLabel(LabelKind kind, const LabelTape& tape, LabelBox box,
                                    const LabelType& type, const LabelWords& words,
                                    const Measure& measure);

}  // namespace kasso
