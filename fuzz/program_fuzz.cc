// Runs the whole program, from start-up, over the fakes: a catalogue file, a key script and a
// fault plan from one input (fuzz/program_input.h). The run ends with the program, with
// Ctrl+Break, or at the first wait for a key once the script is used up. On the way and at the
// end it checks what a user relies on; each broken rule aborts with a message.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "app/program.h"
#include "base/failure.h"
#include "catalogue/catalogue_file.h"
#include "console/printer_channel.h"
#include "program_input.h"
#include "screens/failure_trap.h"
#include "support/fake_file_system.h"
#include "support/recording_printer.h"

namespace {

using kasso::FilmRow;
using kasso::FilmTable;
using kasso::KeyEvent;
using kasso::Screen;
using kasso::ScreenId;
using kasso::fuzzing::FaultKind;
using kasso::testing::FakeFileSystem;
using kasso::testing::RecordingPrinter;

[[noreturn]] void broken(std::string_view rule) {
  std::fprintf(stderr, "program_fuzz: %.*s\n", static_cast<int>(rule.size()), rule.data());
  std::abort();
}

void check(bool holds, std::string_view rule) {
  if (!holds) broken(rule);
}

void checkCursor(const Screen& screen) {
  check(screen.cursorRow() >= 1 && screen.cursorRow() <= Screen::kRows &&
            screen.cursorColumn() >= 1 && screen.cursorColumn() <= Screen::kColumns + 1,
        "the cursor left the 80x25 screen");
}

// --- keys ---------------------------------------------------------------------------------

/// Thrown by the first wait for a key once the script is used up.
struct KeysRanOut {};

// The script's keys. A key loop that asks again and again without a key coming or a wait in
// between would spin on a real terminal, so it breaks the run.
class ScriptKeys : public kasso::KeySource {
 public:
  ScriptKeys(std::vector<KeyEvent> keys, const Screen& screen)
      : keys_(std::move(keys)), screen_(screen) {}

  std::optional<KeyEvent> nextKey() override {
    waitsInARow_ = 0;
    if (next_ == keys_.size()) {
      check(++emptyPollsInARow_ <= kSpinLimit, "a key loop polls without waiting");
      return std::nullopt;
    }
    emptyPollsInARow_ = 0;
    return keys_[next_++];
  }
  void waitForInput() override {
    checkCursor(screen_);
    emptyPollsInARow_ = 0;
    check(++waitsInARow_ <= kSpinLimit, "a key loop waits without taking the key");
    if (next_ == keys_.size()) throw KeysRanOut{};
  }
  std::size_t taken() const { return next_; }

 private:
  static constexpr int kSpinLimit = 8;
  std::vector<KeyEvent> keys_;
  const Screen& screen_;
  std::size_t next_ = 0;
  int emptyPollsInARow_ = 0;
  int waitsInARow_ = 0;
};

// --- the catalogue file -------------------------------------------------------------------

// Details of a row no load has written: no field that a load reads begins with a double quote.
const std::string kUnread = "\"unread";

struct Loaded {
  FilmTable table;
  int records = 0;  ///< rows the load read
};

// Loads the file as the program does; nothing when the load fails.
std::optional<Loaded> loadAlone(FakeFileSystem& files, const std::string& name) {
  Loaded loaded;
  for (int row = 0; row < FilmTable::kRows; ++row) loaded.table[row].minutes = kUnread;
  kasso::CatalogueChannel channel(files);
  kasso::ProgramState state;
  try {
    kasso::loadCatalogue(channel, name, loaded.table, state);
  } catch (const kasso::Failure&) {
    return std::nullopt;
  }
  while (loaded.records < FilmTable::kRows && loaded.table[loaded.records].minutes != kUnread)
    ++loaded.records;
  return loaded;
}

std::optional<Loaded> loadBytes(const std::string& bytes) {
  FakeFileSystem files;
  files.files["f"] = bytes;
  return loadAlone(files, "f");
}

// The fake file system as the program sees it, watched: each load is done once more beside
// the program's to know whether it succeeds and how many records it reads, and each save that
// completes is loaded back and compared with the table it was made from. Only a save asks
// what the last load did, so that load is done once more when a save comes, before the save
// can change a file.
class WatchedFiles : public kasso::FileSystem {
 public:
  WatchedFiles(FakeFileSystem& files, const FilmTable& table) : files_(files), table_(table) {}

  kasso::Opened<kasso::InputFile> openForReading(const std::string& name) override {
    lastOpened_ = name;
    return files_.openForReading(name);
  }

  kasso::Opened<kasso::OutputFile> createForWriting(const std::string& name) override {
    check(lastLoad().has_value(), "a save while the last load failed");
    kasso::Opened<kasso::OutputFile> opened = files_.createForWriting(name);
    if (opened.file) opened.file = std::make_unique<Output>(std::move(opened.file), *this, name);
    return opened;
  }

 private:
  class Output : public kasso::OutputFile {
   public:
    Output(std::unique_ptr<kasso::OutputFile> file, WatchedFiles& owner, std::string name)
        : file_(std::move(file)), owner_(owner), name_(std::move(name)) {}
    kasso::FileFailure write(std::string_view bytes) override { return file_->write(bytes); }
    kasso::FileFailure commit() override {
      owner_.lastLoad();
      const kasso::FileFailure failure = file_->commit();
      if (failure == kasso::kFileOk) owner_.checkSaved(owner_.files_.files.at(name_));
      return failure;
    }

   private:
    std::unique_ptr<kasso::OutputFile> file_;
    WatchedFiles& owner_;
    std::string name_;
  };

  // The records the last load read, or nothing when it failed.
  std::optional<int> lastLoad() {
    if (lastOpened_) lastLoad_ = recordsOfLoad(*lastOpened_);
    lastOpened_.reset();
    return lastLoad_;
  }

  // The records a load of the file reads now, or nothing when it fails. The faults stay as
  // planned for the whole run, so the outcome follows from the name and the file's bytes; a
  // file loaded again as it was is not read once more.
  std::optional<int> recordsOfLoad(const std::string& name) {
    const auto file = files_.files.find(name);
    LoadKey key{
        name, file == files_.files.end() ? std::nullopt : std::optional<std::string>(file->second)};
    auto known = outcomes_.find(key);
    if (known == outcomes_.end()) {
      const std::optional<Loaded> loaded = loadAlone(files_, name);
      known =
          outcomes_
              .emplace(std::move(key), loaded ? std::optional<int>(loaded->records) : std::nullopt)
              .first;
    }
    return known->second;
  }

  // The table holds the records of the last load (replacing a film keeps their count); the
  // save must give back every one of them as it is, the end marker and the rows after it too.
  void checkSaved(const std::string& bytes) {
    const std::optional<Loaded> back = loadBytes(bytes);
    check(back.has_value(), "a save wrote a file that does not load");
    check(back->records == *lastLoad_, "a save did not write back every record");
    for (int row = 0; row < back->records; ++row)
      check(back->table[row] == table_[row], "a saved record does not load back as it was");
  }

  // A file by its name and its bytes, nothing for a file that does not exist.
  using LoadKey = std::pair<std::string, std::optional<std::string>>;

  FakeFileSystem& files_;
  const FilmTable& table_;
  std::optional<int> lastLoad_;            ///< the records of the last load, nothing when it failed
  std::optional<std::string> lastOpened_;  ///< a file opened since lastLoad_ was known
  std::map<LoadKey, std::optional<int>> outcomes_;
};

// --- the printed list ---------------------------------------------------------------------

// Taken from the golden printout of the demo catalogue (its first seven lines), not from the
// print job, so that the check does not take the program's word for its own layout; the
// tests' update switch writes that file anew when the header changes.
const std::vector<std::string>& header() {
  static const std::vector<std::string> lines = [] {
    std::ifstream golden(KASSO_SOURCE_DIR "/tests/data/print/demo.prn", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(golden), {}};
    std::vector<std::string> header;
    for (std::size_t at = 0, end;
         header.size() < 7 && (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
      header.push_back(bytes.substr(at, end - at));
    if (header.size() < 7) {
      std::fprintf(stderr, "program_fuzz: no printout header in tests/data/print/demo.prn\n");
      std::abort();
    }
    return header;
  }();
  return lines;
}

constexpr std::string_view kFooter = "                                  Seite: ";
constexpr int kSlotsPerPage = 25;

bool hasControlBytes(const FilmRow& film) {
  for (const std::string* field : {&film.title, &film.minutes, &film.realTime, &film.number})
    for (char c : *field)
      if (static_cast<unsigned char>(c) < 32) return true;
  return false;
}

// Printer bytes read from the front. Film lines may be broken anywhere by the printer's fit
// and wrap rules; the frame of a page never is.
class Printout {
 public:
  explicit Printout(std::string_view bytes) : bytes_(bytes) {}

  bool take(std::string_view text) {
    if (!bytes_.substr(at_).starts_with(text)) return false;
    at_ += text.size();
    return true;
  }
  // The text, with line ends before any of its bytes.
  bool takeBroken(std::string_view text) {
    for (char c : text) {
      while (at_ < bytes_.size() && bytes_[at_] != c && bytes_.substr(at_).starts_with("\r\n"))
        at_ += 2;
      if (at_ == bytes_.size() || bytes_[at_] != c) return false;
      ++at_;
    }
    return true;
  }
  int lineEnds() {
    int count = 0;
    while (take("\r\n")) ++count;
    return count;
  }
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// A field, then the blanks to the end of its column; a longer field is followed by one blank.
bool takeField(Printout& out, const std::string& field, std::size_t width) {
  return out.takeBroken(field) &&
         out.takeBroken(std::string(field.size() <= width ? width - field.size() : 1, ' '));
}

bool takeFilmLine(Printout& out, const FilmRow& film) {
  return out.takeBroken("  ") && takeField(out, film.title, 41) &&
         takeField(out, film.minutes, 11) && takeField(out, film.realTime, 15) &&
         out.takeBroken(film.number);
}

// One page: the header, its films, the filler slots, two empty lines and the footer. The
// line after a film line may be doubled when the film line filled the printer's width.
bool takePage(Printout& out, const FilmTable& table, int& row, int films, long page,
              bool brokenLine) {
  for (std::string_view line : header()) {
    if (brokenLine) {
      out.take("\r\n");  // a line a failed job left unfinished
      if (!out.take(line) || !out.take("\r\n")) return false;
      out.take("\r\n");
      brokenLine = false;
    } else if (!out.take(line) || !out.take("\r\n")) {
      return false;
    }
  }
  for (int slot = 0; slot < kSlotsPerPage && row < films; ++slot) {
    if (!takeFilmLine(out, table[row])) return false;
    ++row;
    const int fillers = row == films ? kSlotsPerPage - 1 - slot : 0;
    const int expected = 2 + (row == films || slot == kSlotsPerPage - 1 ? 2 * fillers + 2 : 0);
    const int ends = out.lineEnds();
    if (ends != expected && ends != expected + 1) return false;
  }
  return out.take(kFooter) && out.take(kasso::numberText(page)) && out.take("\r\n");
}

// The bytes of a print job that ran to its end: whole pages of the films, numbered on from
// the page before the job.
void checkPrintout(std::string_view bytes, const FilmTable& table, long pageBefore,
                   bool brokenLine) {
  const int films = table.filmCount();
  for (int row = 0; row < films; ++row)
    // Control bytes move the printer's column by rules of their own, which the printer
    // channel's tests cover; such a printout is not read here.
    if (hasControlBytes(table[row])) return;
  Printout out(bytes);
  long page = pageBefore;
  for (int row = 0; row < films; brokenLine = false)
    check(takePage(out, table, row, films, ++page, brokenLine),
          "a printed page is not one of the printed list");
  check(out.atEnd(), "a print job sent more than its pages");
}

// --- replacing ----------------------------------------------------------------------------

bool sortsBefore(const FilmRow& a, const FilmRow& b) {
  return std::lexicographical_compare(
      a.title.begin(), a.title.end(), b.title.begin(), b.title.end(),
      [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
}

std::vector<FilmRow> filmsOf(const FilmTable& table) {
  std::vector<FilmRow> films;
  for (int row = 0; row < table.filmCount(); ++row) films.push_back(table[row]);
  return films;
}

bool rowLess(const FilmRow& a, const FilmRow& b) {
  return std::tie(a.title, a.minutes, a.realTime, a.number) <
         std::tie(b.title, b.minutes, b.realTime, b.number);
}

// Rows taken out and put in by one replace, as sorted lists.
std::vector<FilmRow> without(std::vector<FilmRow> rows, std::vector<FilmRow> others) {
  std::sort(rows.begin(), rows.end(), rowLess);
  std::sort(others.begin(), others.end(), rowLess);
  std::vector<FilmRow> left;
  std::set_difference(rows.begin(), rows.end(), others.begin(), others.end(),
                      std::back_inserter(left), rowLess);
  return left;
}

// A replace swaps one film for one with the same number; a table sorted by title stays so,
// and no row outside the films changes.
void checkReplace(const FilmTable& before, const FilmTable& after) {
  check(before.filmCount() == after.filmCount(), "a replace changed the number of films");
  for (int row = after.filmCount(); row < FilmTable::kRows; ++row)
    check(before[row] == after[row], "a replace changed a row after the films");
  const std::vector<FilmRow> old = filmsOf(before), now = filmsOf(after);
  // The rows both lists begin and end with cancel out, and a replace touches few.
  const auto [oldEnd, nowEnd] = std::mismatch(old.rbegin(), old.rend(), now.rbegin(), now.rend());
  const auto [oldBegin, nowBegin] =
      std::mismatch(old.begin(), oldEnd.base(), now.begin(), nowEnd.base());
  const std::vector<FilmRow> gone = without({oldBegin, oldEnd.base()}, {nowBegin, nowEnd.base()});
  const std::vector<FilmRow> added = without({nowBegin, nowEnd.base()}, {oldBegin, oldEnd.base()});
  check(gone.size() == added.size() && gone.size() <= 1, "a replace changed more than one film");
  if (!gone.empty())
    check(gone[0].number == added[0].number, "a replaced film did not keep its number");
  if (std::is_sorted(old.begin(), old.end(), sortsBefore))
    check(std::is_sorted(now.begin(), now.end(), sortsBefore),
          "a replace left a table sorted by title unsorted");
}

// --- the run ------------------------------------------------------------------------------

void planFault(const kasso::fuzzing::Fault& fault, FakeFileSystem& files,
               RecordingPrinter& printer) {
  const FakeFileSystem::Fault byteFault{fault.count, fault.number};
  switch (fault.kind) {
    case FaultKind::PrinterFailsAt:
      printer.failAt(fault.count, fault.number);
      break;
    case FaultKind::PrinterRefuses:
      printer.refuseOpens(static_cast<int>(fault.count % 8));
      break;
    case FaultKind::WriteFailsAfter:
      files.writeFault = byteFault;
      break;
    case FaultKind::CommitFails:
      files.commitFault = fault.number;
      break;
    case FaultKind::Refused:
      files.refused["kasso.dat"] = fault.number;
      break;
    case FaultKind::ReadFailsAfter:
      files.readFault = byteFault;
      break;
    case FaultKind::ShortReads:
      files.readChunk = std::max(1u, fault.count % 600);
      break;
    case FaultKind::None:
    case FaultKind::kCount:
      break;
  }
}

struct Run {
  explicit Run(const kasso::fuzzing::ProgramInput& input)
      : keys(input.keys, screen), watched(files, table) {
    files.files["kasso.dat"] = input.catalogue;
    for (const kasso::fuzzing::Fault& fault : input.faults) planFault(fault, files, printerDevice);
  }

  FilmTable table;
  kasso::ProgramState state;
  Screen screen;
  ScriptKeys keys;
  kasso::Keyboard keyboard{keys};
  FakeFileSystem files;
  WatchedFiles watched;
  kasso::CatalogueChannel catalogue{watched};
  kasso::TrapState trap;
  RecordingPrinter printerDevice;
  kasso::PrinterChannel printer{printerDevice};
  kasso::Context ctx{table, state, screen, keyboard, catalogue, trap, printer};
};

// One screen as the program loop runs it (runGuarded), with the checks that belong to it.
// The trap runs here rather than in runGuarded, to tell a screen that ended from one that
// failed.
ScreenId runChecked(ScreenId id, Run& run) {
  const bool emptyTable = run.table[0].isEndMarker();
  const std::size_t requestsBefore = run.printerDevice.requests();
  const std::size_t printedBefore = run.printerDevice.bytes().size();
  const bool brokenLine = run.printer.printerColumn() != 0;
  const auto pageBefore = static_cast<long>(run.state.pageNumber);
  std::optional<FilmTable> before;
  if (id == ScreenId::ReplaceFilm) before = run.table;

  ScreenId next;
  try {
    next = kasso::runScreen(id, run.ctx);
  } catch (const kasso::Failure& failure) {
    if (!run.trap.armed || run.trap.running) throw;
    return kasso::FailureTrap(failure, run.ctx);
  }
  if (id == ScreenId::PrintJob) {
    check(!emptyTable || run.printerDevice.requests() == requestsBefore,
          "printing an empty table asked the printer for something");
    checkPrintout(std::string_view(run.printerDevice.bytes()).substr(printedBefore), run.table,
                  pageBefore, brokenLine);
  }
  if (before) checkReplace(*before, run.table);
  return next;
}

// Every file either loads or holds the bytes of the catalogue at start (a copy kept of it
// included).
void checkFiles(const FakeFileSystem& files, const std::string& catalogue) {
  for (const auto& [name, bytes] : files.files)
    check(bytes == catalogue || loadBytes(bytes).has_value(),
          "a catalogue file neither loads nor is as it was");
}

void runProgram(Run& run) {
  // Screens in a row that take no key: start-up, the menu, a print job and a failing load
  // lead at most through a handful before a key is read.
  constexpr int kScreensWithoutKey = 8;
  int screensWithoutKey = 0;
  std::size_t taken = 0;
  for (ScreenId next = ScreenId::StartUp; next != ScreenId::End;) {
    next = runChecked(next, run);
    checkCursor(run.screen);
    screensWithoutKey = run.keys.taken() == taken ? screensWithoutKey + 1 : 0;
    taken = run.keys.taken();
    check(screensWithoutKey <= kScreensWithoutKey, "screens follow each other without a key");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Longer inputs add nothing that shorter ones cannot reach, and keep every run quick.
  if (size > 8192) return 0;
  const kasso::fuzzing::ProgramInput input =
      kasso::fuzzing::decodeInput({reinterpret_cast<const char*>(data), size});
  Run run(input);
  try {
    runProgram(run);
  } catch (const KeysRanOut&) {
  } catch (const kasso::BreakSignal&) {
  } catch (const kasso::Failure& failure) {
    broken("failure " + std::to_string(failure.number) + " in " + failure.where +
           " escaped the trap");
  } catch (const std::exception& e) {
    broken(std::string("exception: ") + e.what());
  }
  checkCursor(run.screen);
  checkFiles(run.files, input.catalogue);
  return 0;
}
