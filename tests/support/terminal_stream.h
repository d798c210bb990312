#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace kasso::testing {

/// The terminal's side of kasso's output on an 80x25 terminal: a strict tokenizer for
/// everything the screen painter and the terminal's leaving send, and the cells, colours and
/// cursor those tokens leave. Anything else is a violation, reported with its place.
///
/// The forms: cursor position (CUP, CHA, VPA, CUU, CUD, CUF, CUB, CR, BS, and LF after CR or
/// LF), clear, erase to the end of the row and of the screen, delete and insert one character,
/// SGR colours (a reset first, then blink, foreground and background, each only once), cursor
/// shown, hidden and shaped, autowrap off and on, CR LF below the screen, BEL, and UTF-8 glyphs
/// of code page 437. A glyph in column 80 must come while autowrap is off, so that it can
/// neither wrap nor scroll; the cursor then stands in column 80 or, on a wider terminal, past
/// it, so nothing but CR or a column by number may follow it on that row. LF on the last row
/// would scroll: it is only the line end below the screen, after the terminal is handed back
/// (autowrap on, the cursor shown). The painter rings its bells after the cells, so a BEL while
/// autowrap is off would be a data byte. Erasing and the blank an insert makes take the current
/// colours. The terminal may be wider than 80 columns, by any number: a delete brings into column
/// 80 a blank in the current colours on a terminal of 80 columns, and on a wider one what lies
/// right of it. Unless that is known to be blanks of the current background (erased so, and no
/// other cell pushed there by an insert since), column 80 holds kUnknownGlyph, which shows no
/// model's cell.
///
/// A Latin-1 terminal takes the glyphs as ISO-8859-1 bytes instead, and switches to xterm's
/// line-drawing set and back (ESC ( 0, ESC ( B); a byte that is no glyph there, such as a
/// C1 control, is a violation too.
class TerminalStream {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr std::string_view kUnknownGlyph = "\xef\xbf\xbd";

  enum class Charset { Utf8, Latin1 };
  explicit TerminalStream(Charset charset = Charset::Utf8) : charset_(charset) {}

  /// One cell as the terminal holds it: the glyph (UTF-8) and its SGR colours (30-37 and
  /// 90-97 for the foreground, 40-47 for the background; 39 and 49 for the defaults).
  struct Cell {
    std::string glyph = " ";
    int foreground = 39;
    int background = 49;
    bool blink = false;
  };

  void feed(std::string_view bytes);
  /// The end of the output: an unfinished token is a violation too.
  void finish();

  const std::vector<std::string>& violations() const { return violations_; }
  int bells() const { return bells_; }
  std::size_t bytes() const { return offset_ + pending_.size(); }

  const Cell& cell(int row, int column) const {
    return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  /// False after a glyph in column 80, until CR or a column by number.
  bool cursorColumnKnown() const { return columnKnown_; }
  bool cursorShown() const { return cursorShown_; }
  /// The shape last asked for; nothing: the terminal's own.
  std::optional<CursorShape> cursorShape() const { return shape_; }
  const Cell& colours() const { return style_; }
  bool autowrap() const { return autowrap_; }
  /// The line-drawing set is on (Latin-1 only).
  bool lineDrawing() const { return lineDrawing_; }

  /// Row N (from 1) as text, glyph by glyph.
  std::string row(int number) const;
  bool shows(std::string_view text) const;
  /// All rows as text, each ended by '\n'.
  std::string screen() const;
  /// Where the terminal differs from the screen model, one line each (a blank's foreground
  /// and blink do not show, so they are not compared): cells, the cursor and its shape,
  /// autowrap left off. Empty when it shows the model.
  std::string differencesFrom(const Screen& screen) const;
  /// Whether the cell shows the model's cell: its glyph and background, and unless it is a
  /// blank its foreground and blink.
  bool showsCell(int row, int column, const kasso::Cell& model) const;
  /// The first violations, with their count, for a failure message.
  std::string firstViolations() const;

 private:
  std::size_t token(std::size_t at);
  std::size_t escape(std::size_t at);
  bool apply(const std::string& sequence);
  bool colours(const std::string& sequence);
  bool move(char final, int count);
  void erase(int row, int fromColumn);
  void deleteCell();
  void insertCell();
  std::size_t glyph(std::size_t at);
  std::size_t latin1Glyph(std::size_t at);
  void put(std::size_t at, std::size_t length, std::string glyph);
  void violation(std::size_t at, std::size_t length, const std::string& what);

  Charset charset_;
  bool lineDrawing_ = false;
  std::string pending_;
  std::size_t offset_ = 0;  // stream position of pending_[0]
  std::array<std::array<Cell, kColumns>, kRows> cells_;
  /// Per row, the background of the blanks right of column 80 on a wider terminal; 0: not
  /// known to be blanks of one background.
  std::array<int, kRows> pastEnd_{};
  Cell style_;  // the colours of the next glyph (its glyph unused)
  int row_ = 1;
  int column_ = 1;
  bool columnKnown_ = true;
  std::optional<CursorShape> shape_;
  bool autowrap_ = true;
  bool cursorShown_ = true;
  bool afterCarriageReturn_ = false;
  int bells_ = 0;
  std::vector<std::string> violations_;
};

}  // namespace kasso::testing
