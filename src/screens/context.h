#pragma once

#include <string>

#include "catalogue/catalogue_channel.h"
#include "catalogue/film_table.h"
#include "console/keyboard.h"
#include "console/printer_channel.h"
#include "console/screen.h"

namespace kasso {

/// Whether the failure trap takes failures, and whether it is running now.
struct TrapState {
  bool armed = false;
  bool running = false;
};

/// Everything the screens share, each object existing once for the whole run.
struct Context {
  FilmTable& table;
  ProgramState& state;
  Screen& screen;
  Keyboard& keyboard;
  CatalogueChannel& catalogue;
  TrapState& trap;
  PrinterChannel& printer;
  /// The catalogue that start-up loads.
  std::string startCatalogue = std::string(kDefaultCatalogue);
};

}  // namespace kasso
