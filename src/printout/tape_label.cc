#include "printout/tape_label.h"

#include <algorithm>
#include <optional>

#include "base/message.h"
#include "catalogue/recordings.h"

namespace kasso {
namespace {

constexpr double kTolerance = 1e-6;
// A probe with a capital's height and a descender: the height of a line of text.
constexpr std::string_view kLineProbe = "Ag";
// The number of a spine takes at most this share of its width, the titles the rest.
constexpr double kSpineNumberShare = 0.4;
// A film's real time takes at most this share of its column.
constexpr double kTimeShare = 0.4;
// The most columns a card sets its films in.
constexpr int kMostColumns = 3;

class Setter {
 public:
  Setter(LabelBox box, const LabelType& type, const Measure& measure)
      : box_(box), type_(type), measure_(measure) {}

  double lineHeight(double size) const { return measure_(kLineProbe, {size, false}).height; }
  double width(std::string_view text, const TextStyle& style) const {
    return measure_(text, style).width;
  }
  bool fits(std::string_view text, const TextStyle& style, double room) const {
    return width(text, style) <= room + kTolerance;
  }
  // The size, or a smaller one down to the smallest, whose line fits the box's height.
  double withinHeight(double size) const {
    while (size - type_.step >= type_.smallest - kTolerance && lineHeight(size) > box_.height)
      size -= type_.step;
    return size;
  }
  FittedText fit(std::string_view text, const TextStyle& style, double room) const {
    return fitText(text, room, style, std::min(type_.smallest, style.size), type_.step, measure_,
                   type_.ellipsis);
  }
  std::string cut(std::string_view text, const TextStyle& style, double room) const {
    return cutToFit(text, room, style, measure_, type_.ellipsis);
  }

  LabelBox box() const { return box_; }
  const LabelType& type() const { return type_; }

 private:
  LabelBox box_;
  const LabelType& type_;
  const Measure& measure_;
};

std::string joined(const std::vector<LabelFilm>& films, std::size_t count,
                   std::string_view separator) {
  std::string text;
  for (std::size_t index = 0; index < count; ++index)
    text += (index == 0 ? "" : std::string(separator)) + films[index].title;
  return text;
}

std::string restCounted(std::size_t rest) {
  return "+" + std::to_string(rest);
}

// The titles of a spine in one line of the given width: all of them in the largest size they
// fit; else at the smallest size as many as fit and the rest counted; else the first one cut.
FittedText spineTitles(const Setter& set, const std::vector<LabelFilm>& films, double room) {
  const LabelType& type = set.type();
  const std::string all = joined(films, films.size(), type.separator);
  TextStyle style{set.withinHeight(type.textSize), false};
  for (; style.size >= type.smallest - kTolerance; style.size -= type.step) {
    if (set.fits(all, style, room)) return {all, style};
  }
  style.size = std::min(type.smallest, set.withinHeight(type.textSize));
  // More titles are wider: the first that does not fit ends the search.
  std::optional<std::string> most;
  for (std::size_t shown = 1; shown < films.size(); ++shown) {
    std::string text =
        joined(films, shown, type.separator) + type.separator + restCounted(films.size() - shown);
    if (!set.fits(text, style, room)) break;
    most = std::move(text);
  }
  if (most) return {std::move(*most), style};
  const std::string rest =
      films.size() > 1 ? type.separator + restCounted(films.size() - 1) : std::string();
  return {set.cut(films.front().title, style, room - set.width(rest, style)) + rest, style};
}

// The text in the middle of the box's height.
PlacedText centred(const Setter& set, double x, FittedText fitted) {
  const double height = set.lineHeight(fitted.style.size);
  return {x, std::max(0.0, (set.box().height - height) / 2), fitted.style, std::move(fitted.text)};
}

FittedText spineNumber(const Setter& set, const LabelTape& tape) {
  const TextStyle style{set.withinHeight(set.type().numberSize), true};
  return set.fit(tape.number, style, set.box().width * kSpineNumberShare);
}

std::vector<PlacedText> spine(const Setter& set, const LabelTape& tape) {
  const LabelType& type = set.type();
  FittedText number = spineNumber(set, tape);
  const double numberWidth = std::max(set.width(number.text, number.style), type.numberRoom);
  std::vector<PlacedText> texts{centred(set, 0, std::move(number))};
  if (tape.films.empty()) return texts;
  const double x = numberWidth + set.width(type.gap, {type.textSize, false});
  texts.push_back(centred(set, x, spineTitles(set, tape.films, set.box().width - x)));
  return texts;
}

// "3:14 of 4:00, 0:46 left", "Total 3:14", or "" for a blank tape of unknown length.
std::string summary(const LabelTape& tape, const LabelWords& words) {
  if (tape.films.empty() && !tape.length) return "";
  std::string used = timeText(tape.minutes);
  if (tape.unknownFilms > 0)
    used = formatted(words.unknown, {used, words.films(tape.unknownFilms)});
  if (!tape.length) return formatted(words.total, {used});
  const std::int64_t left = *tape.length - tape.minutes;
  return formatted(left >= 0 ? words.left : words.over,
                   {used, timeText(*tape.length), timeText(left >= 0 ? left : -left)});
}

// The texts of a face or a card, top to bottom.
struct Stack {
  std::string headingLeft, headingRight;  ///< the card's: catalogue and date
  std::string number;
  const std::vector<LabelFilm>* films;
  std::vector<std::string> below;  ///< the summary and the place
};

// How a stack is set: the size of its texts, the columns of its films and how many of them are
// shown (the rest counted).
struct StackForm {
  double size;
  int columns;
  std::size_t shown;
};

// The texts of a stack set in a form, and whether they fit the box's height (which the form
// alone decides, before a text is fitted).
class StackSetter {
 public:
  StackSetter(const Setter& set, const Stack& stack) : set_(set), stack_(stack) {}

  bool fits(const StackForm& form) const {
    const LabelType& type = set_.type();
    double height = heading() ? set_.lineHeight(type.headingSize) : 0;
    height += set_.lineHeight(set_.withinHeight(type.numberSize));
    height += static_cast<double>(rows(form)) * set_.lineHeight(form.size);
    for (const std::string& text : stack_.below) {
      if (!text.empty()) height += set_.lineHeight(form.size);
    }
    return height <= set_.box().height + kTolerance;
  }

  std::vector<PlacedText> texts(const StackForm& form) {
    texts_.clear();
    y_ = 0;
    if (heading()) setHeading();
    const LabelType& type = set_.type();
    line(stack_.number, {set_.withinHeight(type.numberSize), true});
    films({form.size, false}, form.columns, form.shown);
    for (const std::string& text : stack_.below) {
      if (!text.empty()) line(text, {form.size, false});
    }
    return std::move(texts_);
  }

 private:
  bool heading() const { return !stack_.headingLeft.empty() || !stack_.headingRight.empty(); }
  // The films' lines: as many as the shown films and their count take in each column.
  std::size_t rows(const StackForm& form) const {
    const std::size_t entries = form.shown + (form.shown < stack_.films->size() ? 1 : 0);
    const auto columns = static_cast<std::size_t>(form.columns);
    return (entries + columns - 1) / columns;
  }

  void setHeading() {
    const TextStyle style{set_.type().headingSize, false};
    const double width = set_.box().width;
    const std::string date = set_.cut(stack_.headingRight, style, width / 2);
    const double dateWidth = set_.width(date, style);
    const double gap = set_.width(set_.type().gap, style);
    place(0, set_.cut(stack_.headingLeft, style, width - dateWidth - gap), style);
    place(width - dateWidth, date, style);
    y_ += set_.lineHeight(style.size);
  }

  void line(std::string_view text, const TextStyle& style) {
    FittedText fitted = set_.fit(text, style, set_.box().width);
    place(0, std::move(fitted.text), fitted.style);
    y_ += set_.lineHeight(style.size);
  }

  // The films column by column, each title with its real time at the column's right.
  void films(const TextStyle& style, int columns, std::size_t shown) {
    const std::vector<LabelFilm>& all = *stack_.films;
    const std::size_t entries = shown + (shown < all.size() ? 1 : 0);
    if (entries == 0) return;
    const std::size_t rows = this->rows({style.size, columns, shown});
    const double gap = set_.width(set_.type().gap, style);
    const double width = (set_.box().width - gap * (columns - 1)) / columns;
    const double height = set_.lineHeight(style.size);
    for (std::size_t entry = 0; entry < entries; ++entry) {
      const double x = static_cast<double>(entry / rows) * (width + gap);
      const double top = y_ + static_cast<double>(entry % rows) * height;
      if (entry == shown) {
        texts_.push_back({x, top, style, set_.cut(restCounted(all.size() - shown), style, width)});
        continue;
      }
      const std::string time = set_.cut(all[entry].realTime, style, width * kTimeShare);
      const double timeWidth = set_.width(time, style);
      const double room = width - timeWidth - (time.empty() ? 0 : gap);
      FittedText title = set_.fit(all[entry].title, style, room);
      texts_.push_back({x, top, title.style, std::move(title.text)});
      if (!time.empty()) texts_.push_back({x + width - timeWidth, top, style, time});
    }
    y_ += static_cast<double>(rows) * height;
  }

  void place(double x, std::string text, const TextStyle& style) {
    if (!text.empty()) texts_.push_back({x, y_, style, std::move(text)});
  }

  const Setter& set_;
  const Stack& stack_;
  std::vector<PlacedText> texts_;
  double y_ = 0;
};

// A face or a card: all its texts in the largest size they fit, in one column (a card in up to
// three); else at the smallest size as many films as fit, the rest counted; else what fits of
// the texts from the top.
std::vector<PlacedText> stacked(const Setter& set, const Stack& stack, int mostColumns) {
  const LabelType& type = set.type();
  StackSetter setter(set, stack);
  const std::size_t films = stack.films->size();
  for (int columns = 1; columns <= mostColumns; ++columns) {
    for (double size = type.textSize; size >= type.smallest - kTolerance; size -= type.step) {
      if (setter.fits({size, columns, films})) return setter.texts({size, columns, films});
    }
  }
  const double smallest = std::min(type.smallest, type.textSize);
  for (std::size_t shown = films; shown-- > 0;) {
    const StackForm form{smallest, mostColumns, shown};
    if (setter.fits(form)) return setter.texts(form);
  }
  // A box too small for the number and the count: what fits of it is kept.
  return setter.texts({smallest, 1, films});
}

std::vector<PlacedText> chosen(const Setter& set, LabelKind kind, const LabelTape& tape,
                               const LabelWords& words) {
  if (kind == LabelKind::Spine) return spine(set, tape);
  Stack stack{"", "", tape.number, &tape.films, {summary(tape, words), tape.place}};
  if (kind == LabelKind::Face) return stacked(set, stack, 1);
  stack.headingLeft = words.catalogue;
  stack.headingRight = words.date;
  return stacked(set, stack, kMostColumns);
}

}  // namespace

double spineNumberRoom(const std::vector<LabelTape>& tapes, LabelBox box, const LabelType& type,
                       const Measure& measure) {
  const Setter set(box, type, measure);
  double room = 0;
  for (const LabelTape& tape : tapes) {
    const FittedText number = spineNumber(set, tape);
    room = std::max(room, set.width(number.text, number.style));
  }
  return room;
}

std::vector<PlacedText> layOutLabel(LabelKind kind, const LabelTape& tape, LabelBox box,
                                    const LabelType& type, const LabelWords& words,
                                    const Measure& measure) {
  const Setter set(box, type, measure);
  std::vector<PlacedText> texts = chosen(set, kind, tape, words);
  // Even the smallest type can be too large for a tiny label: what would cross its edge stays
  // off it.
  std::erase_if(texts, [&](const PlacedText& text) {
    const TextExtent extent = measure(text.text, text.style);
    return text.x + extent.width > box.width + kTolerance ||
           text.y + extent.height > box.height + kTolerance;
  });
  return texts;
}

}  // namespace kasso
