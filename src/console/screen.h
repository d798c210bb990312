#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kasso {

/// One character cell: a code page 437 code and its colour attribute
/// (bits 0-3 foreground, bits 4-6 background, bit 7 blink).
struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape : std::uint8_t { Underline, LowerHalf };

/// The 80x25 colour text screen: cells, cursor and current colour, with the placement rules
/// (fit rule, deferred wrap at column 81, line ends and scrolling of rows 1-24) that the
/// screens rely on. Positions are (row, column), counted from 1.
class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kViewportRows = 24;  ///< rows that line ends scroll; row 25 never scrolls

  Screen();

  void clearScreen();
  /// Raises failure 5 for a row outside 1-25 or a column outside 1-80.
  void locate(int row, int column);
  /// Foreground 0-31 (16-31 blink); raises failure 5 otherwise.
  void setColour(int foreground);
  void printText(std::string_view text);
  void printLine(std::string_view text);

  /// One character by the character rules, without the fit rule.
  void writeChar(std::uint8_t code);
  void lineEnd();
  void cursorBack();
  void showCursor(CursorShape shape);
  void hideCursor();
  void beep();

  const Cell& cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }  ///< 81 while a wrap is pending
  bool cursorVisible() const { return cursorVisible_; }
  CursorShape cursorShape() const { return cursorShape_; }
  int colour() const { return foreground_; }
  /// Bells sounded so far; the terminal sounds the new ones when it paints.
  unsigned long bellCount() const { return bells_; }

  /// The codes of one row, as bytes.
  std::string rowBytes(int row) const;
  /// One row as UTF-8 glyphs, for tests and diagnostics.
  std::string rowText(int row) const;
  /// All 25 rows as UTF-8 without their trailing blanks, each ended by '\n'.
  std::string toString() const;

 private:
  void put(std::uint8_t code);
  /// Puts characters that writeChar would put, each as put does.
  void putRun(std::string_view codes);
  void scrollViewport();
  void blankRows(int first, int last);
  std::uint8_t attribute() const;

  std::array<std::array<Cell, kColumns>, kRows> cells_;
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  bool cursorVisible_ = false;
  CursorShape cursorShape_ = CursorShape::Underline;
  unsigned long bells_ = 0;
};

}  // namespace kasso
