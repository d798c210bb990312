#include "screens/switch_catalogue.h"

#include <string>

#include "catalogue/catalogue_save.h"
#include "console/field_input.h"
#include "screens/rule.h"

namespace kasso {
namespace {

std::string askForName(Context& ctx) {
  Screen& screen = ctx.screen;
  screen.clearScreen();
  drawRule(screen, 4, 10, 62);
  screen.locate(3, 11);
  return readField(screen, ctx.keyboard, "Name der neuen Eingabedatei: (z.B. kasso.dat) ",
                   QuestionMark::Yes);
}

}  // namespace

ScreenId SwitchCatalogue(Context& ctx) {
  const std::string newFile = askForName(ctx);
  if (newFile.empty()) return ScreenId::MainMenu;
  ProgramState& state = ctx.state;
  // After a failed load the table is not the file's any more: saving it would spoil the file.
  if (state.maySave()) {
    saveLocked(ctx.catalogue, state.catalogueFile, ctx.table, state);
    state.previousFile = state.catalogueFile;
  }
  state.lastLoadFailed = state_text::kNo;
  ctx.table.blankDetails();
  state.pageNumber = 0;
  state.catalogueFile = newFile;
  loadLocked(ctx.catalogue, state.catalogueFile, ctx.table, state);
  return ScreenId::MainMenu;
}

}  // namespace kasso
