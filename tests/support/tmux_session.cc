/*
 * Runs a program in a pane of a separate tmux server and lets tests type into it and read back
 * what it shows. The constructor writes a shell script into a private directory and starts it as
 * the pane's command; the script leaves the program's pid and exit status there as files, which
 * signal() and waitForExit() poll. Input, resizing and captures go through tmux(), which runs one
 * client process per call and finds the server by its socket name. cells() parses a coloured
 * capture and appearance() builds on it, while the text waits share waitForPane(), which polls
 * capture() through waitUntil().
 */
#include "support/tmux_session.h"

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace kasso::testing {
namespace {

constexpr std::chrono::milliseconds kPollInterval{20};

// The pid keeps test processes running side by side apart, the counter the sessions within one
// process.
std::string uniqueSocketName() {
  static std::atomic<int> counter{0};
  return "kasso-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// A lead byte of 0xE2 gives 3. ASCII and stray continuation bytes give 1, so a caller stepping by
// the result moves on in any case.
std::size_t utf8Length(unsigned char lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Applies the SGR sequence at text[start] to the style; returns the index after it.
std::size_t applySgr(const std::string& text, std::size_t start, PaneCell& style) {
  std::size_t end = text.find('m', start);
  // An unfinished sequence swallows the rest of the text, which ends the caller's loop.
  if (end == std::string::npos) return text.size();
  // The offset 2 skips ESC and the bracket: for ESC [31;44m the stream holds "31;44".
  std::istringstream parameters(text.substr(start + 2, end - start - 2));
  std::string parameter;
  while (std::getline(parameters, parameter, ';')) {
    int value = parameter.empty() ? 0 : std::stoi(parameter);
    if (value == 0) {
      // Parameters act in order, so "0;5;31" first drops the old style and then sets blink and
      // foreground 31.
      style = PaneCell{};
    } else if (value == 5) {
      style.blink = true;
    } else if (value == 25) {
      style.blink = false;
    } else if ((value >= 30 && value <= 39) || (value >= 90 && value <= 97)) {
      style.foreground = value;
    } else if (value >= 40 && value <= 49) {
      style.background = value;
    }
  }
  return end + 1;
}

}  // namespace

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(kPollInterval);
  }
  // Catches a condition that came true during the last sleep; with a timeout of zero this is the
  // one look taken.
  return condition();
}

std::string hexOf(std::string_view bytes) {
  static constexpr std::string_view kDigits = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would index
    // outside the digits.
    auto byte = static_cast<unsigned char>(c);
    out += {' ', kDigits[byte >> 4], kDigits[byte & 15]};
  }
  return out;
}

std::string paneRow(const std::string& capture, int row) {
  std::istringstream lines(capture);
  std::string line;
  for (int i = 0; i < row; ++i) {
    if (!std::getline(lines, line)) return "";
  }
  return line;
}

std::string shellQuote(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting reopened: it's becomes 'it'\''s'.
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// The command's exit status is dropped, and its stderr is in the result only if the command
// redirects it to stdout.
std::string runShell(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen failed: " + command);
  std::string out;
  std::array<char, 4096> buffer;
  while (std::size_t count = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    out.append(buffer.data(), count);
  }
  pclose(pipe);
  return out;
}

TmuxSession::TmuxSession(Options options)
    : socket_(uniqueSocketName()),
      private_("kasso-tmux"),
      directory_(std::move(options.directory)) {
  // Keeping the fresh directory in ownDirectory_ ties its life to the session; a directory named
  // by the caller is not owned.
  if (directory_.empty()) directory_ = ownDirectory_.emplace("kasso-run").path;
  std::ofstream script(private_.path + "/run.sh");
  script << "cd " << shellQuote(directory_) << " || exit 1\n";
  for (const std::string& setting : options.environment)
    script << "export " << shellQuote(setting) << "\n";
  script << options.before << "\n";
  // The inner shell becomes the program, so its pid is the program's.
  script << "sh -c "
         << shellQuote("echo $$ > " + shellQuote(private_.path + "/pid") + "; exec " +
                       options.command)
         << "\n";
  // The status is saved at once, since the commands that follow would overwrite $?.
  script << "status=$?\n" << options.after << "\n";
  // Writing to another name and renaming it means a poller sees either no status file or a
  // complete one.
  script << "echo $status > " << shellQuote(private_.path + "/status.part") << " && mv "
         << shellQuote(private_.path + "/status.part") << " "
         << shellQuote(private_.path + "/status") << "\n";
  // The pane's own process has to live on after the program, or tmux would close the pane and
  // nothing could be captured.
  script << "exec sleep 100000\n";
  // Closing flushes the script to disk before tmux starts a shell on it.
  script.close();
  // The command is quoted twice: the inner quotes are for the shell that tmux starts, the outer
  // ones for the shell behind popen.
  tmux("new-session -d -s kasso -x " + std::to_string(options.columns) + " -y " +
       std::to_string(options.rows) + " -c " + shellQuote(directory_) + " " +
       shellQuote("sh " + shellQuote(private_.path + "/run.sh")));
  // Asked while the server runs, because the destructor needs the path after the server has gone.
  socketPath_ = tmux("display-message -p '#{socket_path}'");
  while (!socketPath_.empty() && socketPath_.back() == '\n') socketPath_.pop_back();
}

TmuxSession::~TmuxSession() {
  tmux("kill-server");
  std::error_code ignored;
  // tmux() mixes error messages into its result, so only something that looks like an absolute
  // path is removed. The error_code overload keeps a failed removal from throwing out of the
  // destructor.
  if (socketPath_.starts_with("/")) std::filesystem::remove(socketPath_, ignored);
}

std::string TmuxSession::tmux(const std::string& arguments) const {
  // Unsetting TMUX and reading /dev/null as configuration make the session independent of a tmux
  // the tests run in and of the user's settings.
  return runShell("env -u TMUX tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>&1");
}

std::string TmuxSession::readPrivate(const std::string& name) const {
  return fileBytes(private_.path + "/" + name);
}

void TmuxSession::sendKeys(std::string_view keys) {
  // The keys stay unquoted so that the shell splits them at blanks into separate key names.
  tmux("send-keys -t kasso " + std::string(keys));
}

void TmuxSession::sendText(std::string_view text) {
  // With -l the text is literal: "Enter" is typed as five letters and does not press the key.
  tmux("send-keys -t kasso -l " + shellQuote(text));
}

void TmuxSession::sendBytes(std::string_view bytes) {
  // No blank is needed after -H, as hexOf() puts one before each byte.
  tmux("send-keys -t kasso -H" + hexOf(bytes));
}

void TmuxSession::signal(int number) {
  // The script may not have reached the program yet, so the pid file is awaited. If it still reads
  // empty when the time is up, std::stol throws.
  waitUntil([&] { return !readPrivate("pid").empty(); });
  kill(static_cast<pid_t>(std::stol(readPrivate("pid"))), number);
}

void TmuxSession::resize(int rows, int columns) {
  tmux("resize-window -t kasso -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

std::string TmuxSession::capture() const {
  return tmux("capture-pane -p -t kasso");
}

std::string TmuxSession::captureWithColours() const {
  return tmux("capture-pane -p -e -t kasso");
}

std::string TmuxSession::appearance() const {
  std::string out;
  for (std::vector<PaneCell> row : cells()) {
    // tmux leaves out cleared cells at a row's end but keeps blanks written there.
    while (!row.empty() && row.back().glyph == " ") row.pop_back();
    // Starting each row with no style makes its first cell state its colours. "A B" in the default
    // colours reads [49;39]A[49] [49;39]B.
    std::string style;
    for (const PaneCell& cell : row) {
      std::string looks = "[" + std::to_string(cell.background);
      if (cell.glyph != " ")
        looks += ";" + std::to_string(cell.foreground) + (cell.blink ? ";5]" : "]");
      else
        looks += "]";
      if (looks != style) out += looks;
      style = looks;
      out += cell.glyph;
    }
    out += "\n";
  }
  return out;
}

std::vector<std::vector<PaneCell>> TmuxSession::cells() const {
  std::vector<std::vector<PaneCell>> rows(1);
  // Declared outside the loop because colours set in one row stay in force in the next until a
  // sequence changes them.
  PaneCell style;
  std::string text = captureWithColours();
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\n') {
      rows.emplace_back();
      ++i;
    } else if (text[i] == '\x1b') {
      i = applySgr(text, i, style);
    } else {
      std::size_t length = utf8Length(static_cast<unsigned char>(text[i]));
      PaneCell cell = style;
      cell.glyph = text.substr(i, length);
      rows.back().push_back(cell);
      i += length;
    }
  }
  // The newline that ends the last row has opened one row too many.
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

std::string TmuxSession::ttyModes() const {
  std::string tty = tmux("display-message -p -t kasso '#{pane_tty}'");
  while (!tty.empty() && tty.back() == '\n') tty.pop_back();
  return runShell("stty -g -F " + shellQuote(tty));
}

std::pair<int, int> TmuxSession::cursor() const {
  std::istringstream position(tmux("display-message -p -t kasso '#{cursor_y} #{cursor_x}'"));
  int row = -1;
  int column = -1;
  position >> row >> column;
  // tmux counts from 0, so its "0 0" becomes (1, 1).
  return {row + 1, column + 1};
}

bool TmuxSession::cursorShown() const {
  return tmux("display-message -p -t kasso '#{cursor_flag}'") == "1\n";
}

::testing::AssertionResult TmuxSession::waitForPane(
    const std::function<bool(const std::string&)>& condition, const std::string& awaited,
    std::chrono::milliseconds timeout) const {
  // The condition stores each capture here, so a failure shows the very pane that was judged last.
  std::string pane;
  if (waitUntil([&] { return condition(pane = capture()); }, timeout)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "waited in vain for " << awaited << "; the pane:\n"
                                       << pane;
}

namespace {

// The text in double quotes, for a wait's description.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

}  // namespace

::testing::AssertionResult TmuxSession::waitFor(std::string_view text,
                                                std::chrono::milliseconds timeout) const {
  return waitForPane([&](const std::string& pane) { return pane.find(text) != std::string::npos; },
                     quoted(text), timeout);
}

::testing::AssertionResult TmuxSession::waitForGone(std::string_view text,
                                                    std::chrono::milliseconds timeout) const {
  return waitForPane([&](const std::string& pane) { return pane.find(text) == std::string::npos; },
                     quoted(text) + " to go", timeout);
}

::testing::AssertionResult TmuxSession::waitForRow(int row, std::string_view text,
                                                   std::chrono::milliseconds timeout) const {
  return waitForPane([&](const std::string& pane) { return paneRow(pane, row) == text; },
                     "row " + std::to_string(row) + " to read " + quoted(text), timeout);
}

::testing::AssertionResult TmuxSession::waitForScreen(std::string_view rows,
                                                      std::chrono::milliseconds timeout) const {
  return waitForPane([&](const std::string& pane) { return pane == rows; },
                     "the pane to read\n" + std::string(rows), timeout);
}

// The status is the shell's $?, so a program ended by a signal gives 128 plus its number, such as
// 143 for SIGTERM.
std::optional<int> TmuxSession::waitForExit(std::chrono::milliseconds timeout) const {
  if (!waitUntil([&] { return !readPrivate("status").empty(); }, timeout)) return std::nullopt;
  return std::stoi(readPrivate("status"));
}

}  // namespace kasso::testing
