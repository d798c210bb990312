#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/screen.h"
#include "vt/glyph_encoder.h"

namespace kasso {

/// Turns the screen model into the bytes that bring a terminal up to date with it: only the
/// cells that changed since the last frame, each as its code page 437 glyph in the terminal's
/// character set (so no cell can ever send a control sequence), the PC colours mapped to ANSI
/// on the model's background, blink, the cursor and new bells. A colour change names only what
/// changes from the colours the terminal has. Between changed cells it takes the shortest way:
/// the unchanged cells sent again, CR LF, a relative move, a row or column by number or an
/// absolute cursor move; a row's blank tail is erased to its end, and the blank end of the screen
/// at once, where that is shorter. A row whose cells from its first change on moved by one (a
/// character deleted or inserted) is shifted by the terminal where that is shorter. No frame takes
/// more bytes than clearing and drawing it whole. Autowrap is switched off only around a write to
/// column 80, so that no write can scroll and no frame leaves it off.
///
/// Erasing, and the cells that come in with a shift, rely on the terminal filling them with
/// the current background colour, as xterm, VTE, tmux and the Linux console do.
class ScreenPainter {
 public:
  ScreenPainter() = default;
  explicit ScreenPainter(TerminalCharset charset) : glyphs_(std::move(charset)) {}

  /// The bytes for the next frame; empty when nothing changed.
  std::string paint(const Screen& screen);
  /// The terminal's contents are unknown (start, resize, resume): the next frame clears it and
  /// sends every cell that is not blank.
  void invalidate();
  /// The bytes that leave the cursor at (row, column) when the program ends or stops; the next
  /// frame paints everything anew.
  std::string leave(int row, int column);
  /// The bytes that undo what painting changes on the terminal: colours and cursor shape reset,
  /// autowrap on, the cursor shown.
  static std::string handBack();
  /// The bytes that show one line of text alone on a cleared terminal, without a cursor, in
  /// place of the cells; the painter must be invalidated, as the cells shown before are gone.
  static std::string notice(std::string_view text);

  /// The SGR sequence for a cell attribute from colours not known, e.g. "\x1b[0;34;40m" for
  /// PC blue.
  static std::string attributeSequence(std::uint8_t attribute);
  /// The shortest SGR sequence from the colours `from` (-1: not known) to `to`: only what
  /// changes ("\x1b[32m"), from a reset where blink must go off; empty when nothing does.
  static std::string colourChange(int from, std::uint8_t to);

 private:
  /// Where the terminal's cursor stands. A row of 0: not known; a column of 0: on the row,
  /// but in a column not known (after a write to column 80).
  struct Position {
    int row = 0;
    int column = 0;
  };

  std::string paintFrame(const Screen& screen, bool clearFirst);
  void clear(std::string& out);
  bool drawsAwayFromCursor(const Screen& screen) const;
  void paintCells(const Screen& screen, std::string& out);
  Position firstChangeOfBlankEnd(const Screen& screen) const;
  bool eraseBelow(const Screen& screen, int row, int column, std::string& out);
  void paintRow(const Screen& screen, int row, std::string& out);
  std::size_t cost(const std::string& bytes, const Screen& screen) const;
  bool shiftHelps(const Screen& screen, int row, int column, int by) const;
  bool shiftRow(int by, int row, int column, std::string& out);
  void rewriteRow(const Screen& screen, int row, int fromColumn, int toColumn, std::string& out);
  static int blankTailOf(const Screen& screen, int row);
  bool eraseTail(const Screen& screen, int row, int column, std::string& out);
  void markErased(int row, int column, int lastRow);
  void writeCell(const Cell& cell, int row, int column, std::string& out);
  void paintCursor(const Screen& screen, std::string& out);
  void moveTo(int row, int column, std::string& out);
  std::string route(Position from, int row, int column) const;
  std::string alongRow(int from, int row, int column) const;
  bool showsAlike(const Cell& shown) const;
  void setAttribute(std::uint8_t attribute, std::string& out);
  void setCursorShown(bool shown, std::string& out);

  GlyphEncoder glyphs_;
  std::array<std::array<Cell, Screen::kColumns>, Screen::kRows> shown_{};
  /// Per row, the background of the blanks right of column 80 on a terminal wider than the
  /// screen; nothing: not known (a shift pushed a cell there).
  std::array<std::optional<int>, Screen::kRows> pastRowEnd_{};
  bool valid_ = false;
  unsigned long bellsSounded_ = 0;
  // What the terminal has now. An attribute of -1: the colours are not known.
  Position cursor_;
  int attribute_ = -1;
  bool wrapOff_ = false;             ///< autowrap is off until the end of this frame's cells
  std::optional<bool> cursorShown_;  ///< nothing: not known
  /// The shape last sent; nothing when none was ever sent (none needs resetting at the end).
  std::optional<CursorShape> shape_;
};

}  // namespace kasso
