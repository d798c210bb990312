#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/files.h"

namespace kasso::testing {

/// A text quoted for the shell.
std::string shellQuote(std::string_view text);
/// Runs a shell command line and returns its standard output.
std::string runShell(const std::string& command);
/// The bytes in hex, each after a blank: " 1b 5b 41".
std::string hexOf(std::string_view bytes);
/// Row N (from 1) of a captured pane, without its line end; empty past the last row.
std::string paneRow(const std::string& capture, int row);

/// How long any wait of the end-to-end tests may take.
inline constexpr std::chrono::milliseconds kWait{10000};
/// Polls until the condition holds or the time is up; the last look decides.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kWait);

/// One cell of a captured pane: its glyph (UTF-8) and its SGR colours (30-37 and 90-97 for the
/// foreground, 40-47 for the background; 39 and 49 for the terminal's defaults).
struct PaneCell {
  std::string glyph;
  int foreground = 39;
  int background = 49;
  bool blink = false;
};

/// A program (by default the kasso binary) running in a detached tmux session of 80x25 with a
/// tmux server of its own, for end-to-end tests. The server and the session's private files
/// go away with the object.
///
///     TmuxSession::Options options;             // kasso in a fresh directory...
///     options.before = "cp " KASSO_SOURCE_DIR "/demo/kasso.dat .";  // ...with a catalogue
///     TmuxSession kasso(options);
///     ASSERT_TRUE(waitForMenu(kasso));          // a failure shows the pane
///     kasso.sendKeys("q");
///     EXPECT_EQ(kasso.waitForExit(), 0);
///
/// Every wait is a bounded poll of the pane. Keys sent one after another may reach the program
/// in one read: before a key that could join the one before it (Esc and then a letter make
/// Alt+letter), wait for the screen to show the first one's effect.
class TmuxSession {
 public:
  static constexpr std::chrono::milliseconds kWait = testing::kWait;

  struct Options {
    /// Working directory of the program; empty: a fresh one, removed at the end.
    std::string directory;
    /// "NAME=value" settings added to the program's environment.
    std::vector<std::string> environment;
    /// The program as a shell command line (it may redirect); by default the kasso binary.
    std::string command = shellQuote(KASSO_BINARY);
    /// Shell commands run in the pane, in the working directory, right before and right after
    /// the program (for example "stty -g > before").
    std::string before;
    std::string after;
    int rows = 25;
    int columns = 80;
  };

  TmuxSession() : TmuxSession(Options{}) {}
  explicit TmuxSession(Options options);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  /// tmux key names separated by blanks: "q", "M-x", "Enter", "Escape", "Up", "F1", "C-Left".
  void sendKeys(std::string_view keys);
  /// The text as typed, character by character (UTF-8).
  void sendText(std::string_view text);
  /// Raw bytes, unchanged, as if the terminal had sent them.
  void sendBytes(std::string_view bytes);
  /// Sends a signal to the program (not to the shell around it).
  void signal(int number);
  /// Gives the window a new size; the program gets SIGWINCH.
  void resize(int rows, int columns);

  /// The pane's rows as text, each ended by '\n', trailing blanks removed.
  std::string capture() const;
  /// The same with the colours as SGR sequences (capture-pane -e).
  std::string captureWithColours() const;
  /// The pane's cells with their colours, row by row from the top (rows end after their last
  /// non-blank cell).
  std::vector<std::vector<PaneCell>> cells() const;
  /// The pane as it looks, row by row: the glyphs, with their colours wherever these change;
  /// a blank gives only its background (its foreground and blink do not show), and the blanks
  /// at a row's end are left out.
  std::string appearance() const;
  /// The pane's cursor as (row, column), from 1.
  std::pair<int, int> cursor() const;
  /// Whether the pane shows its cursor.
  bool cursorShown() const;
  /// The terminal modes of the pane as `stty -g` gives them, taken from outside.
  std::string ttyModes() const;

  /// Waits until the pane shows the text; a failure when it did not within the time, with
  /// the pane as it was last seen.
  ::testing::AssertionResult waitFor(std::string_view text,
                                     std::chrono::milliseconds timeout = kWait) const;
  /// Waits until the pane no longer shows the text.
  ::testing::AssertionResult waitForGone(std::string_view text,
                                         std::chrono::milliseconds timeout = kWait) const;
  /// Waits until the pane's row (from 1) reads exactly the text (trailing blanks removed).
  ::testing::AssertionResult waitForRow(int row, std::string_view text,
                                        std::chrono::milliseconds timeout = kWait) const;
  /// Waits until the whole capture is exactly these rows.
  ::testing::AssertionResult waitForScreen(std::string_view rows,
                                           std::chrono::milliseconds timeout = kWait) const;
  /// The program's exit status once it has ended (the pane stays for capturing), or nothing
  /// when it did not end within the time.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout = kWait) const;

  const std::string& directory() const { return directory_; }

 private:
  std::string tmux(const std::string& arguments) const;
  std::string readPrivate(const std::string& name) const;
  // Waits until the capture meets the condition; the failure names what was awaited.
  ::testing::AssertionResult waitForPane(const std::function<bool(const std::string&)>& condition,
                                         const std::string& awaited,
                                         std::chrono::milliseconds timeout) const;

  std::string socket_;
  std::string socketPath_;
  ScratchDirectory private_;  // the session's own files: script, pid, status
  std::optional<ScratchDirectory> ownDirectory_;
  std::string directory_;  // the program's working directory
};

}  // namespace kasso::testing
