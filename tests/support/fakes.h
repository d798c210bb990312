#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "catalogue/catalogue_channel.h"
#include "catalogue/film_table.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "console/printer_channel.h"
#include "console/screen.h"
#include "screens/context.h"
#include "support/fake_file_system.h"
#include "support/recording_printer.h"

namespace kasso::testing {

/// The number of the failure that the call raises; 0 when it returns normally.
template <typename Call>
int failureNumber(Call call) {
  try {
    call();
  } catch (const Failure& failure) {
    return failure.number;
  }
  return 0;
}

/// `count` catalogue records "Film N,90,1:30,N" from N = 0 on, each ended by CR LF.
inline std::string catalogueRecords(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i)
    bytes += "Film " + std::to_string(i) + ",90,1:30," + std::to_string(i) + "\r\n";
  return bytes;
}

/// Thrown when a screen waits for a key after the script has run out.
struct ScriptEnded {};

/// Keys from a script. Waiting for input once the script is used up ends the run.
class ScriptedKeys : public KeySource {
 public:
  ScriptedKeys() = default;
  explicit ScriptedKeys(std::string_view keys) { add(keys); }

  void add(std::string_view keys) {
    for (const KeyEvent& key : parseKeys(keys)) pending_.push_back(key);
  }
  std::optional<KeyEvent> nextKey() override {
    if (pending_.empty()) return std::nullopt;
    KeyEvent key = pending_.front();
    pending_.pop_front();
    ++consumed_;
    return key;
  }
  void waitForInput() override {
    ++waits_;
    if (pending_.empty()) throw ScriptEnded{};
  }
  int consumed() const { return consumed_; }
  int waits() const { return waits_; }
  std::size_t left() const { return pending_.size(); }

 private:
  std::deque<KeyEvent> pending_;
  int consumed_ = 0;
  int waits_ = 0;
};

/// One of each shared object, wired into a Context as the program does it.
struct World {
  FilmTable table;
  ProgramState state;
  Screen screen;
  ScriptedKeys keys;
  Keyboard keyboard{keys};
  FakeFileSystem files;
  CatalogueChannel catalogue{files};
  TrapState trap;
  RecordingPrinter printerDevice;
  PrinterChannel printer{printerDevice};
  Context ctx{table, state, screen, keyboard, catalogue, trap, printer};

  /// The same objects with another keyboard or printer channel.
  Context with(Keyboard& other) { return {table, state, screen, other, catalogue, trap, printer}; }
  Context with(PrinterChannel& other) {
    return {table, state, screen, keyboard, catalogue, trap, other};
  }
};

}  // namespace kasso::testing
