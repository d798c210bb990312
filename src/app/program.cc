/*
 * Drives the program as a loop over screen ids: each screen returns the id of the next, and the
 * loop ends at End. Every step goes through a guard that turns a failure into a next screen while
 * the trap is ready for it. What the guard lets through is printed on the screen and then thrown
 * on.
 */
#include "app/program.h"

#include "base/exit_status.h"
#include "base/failure.h"
#include "screens/failure_trap.h"
#include "screens/list_screen.h"
#include "screens/main_menu.h"
#include "screens/print_job.h"
#include "screens/replace_film.h"
#include "screens/switch_catalogue.h"

namespace kasso {
namespace {

// The failure's message and where it happened, on a line of its own.
void reportUnhandled(const Failure& failure, Screen& screen) {
  if (screen.cursorColumn() != 1) screen.lineEnd();
  screen.setColour(7);
  screen.printLine(failure.message() + " in " + failure.where);
}

}  // namespace

ScreenId runGuarded(ScreenId id, Context& ctx) {
  try {
    return runScreen(id, ctx);
  } catch (const Failure& failure) {
    // A trap already running is not given a second failure, so handling does not nest here; the
    // bare throw passes on the same exception.
    if (!ctx.trap.armed || ctx.trap.running) throw;
    // A failure inside the trap leaves this handler and ends the program.
    return FailureTrap(failure, ctx);
  }
}

ScreenId runScreen(ScreenId id, Context& ctx) {
  switch (id) {
    case ScreenId::StartUp:
      return StartUp(ctx);
    case ScreenId::MainMenu:
      return MainMenu(ctx);
    case ScreenId::ReplaceFilm:
      return ReplaceFilm(ctx);
    case ScreenId::ListScreen:
      return ListScreen(ctx);
    case ScreenId::PrintJob:
      return PrintJob(ctx);
    case ScreenId::SwitchCatalogue:
      return SwitchCatalogue(ctx);
    case ScreenId::QuitAndSave:
      return QuitAndSave(ctx);
    case ScreenId::AbortWithoutSave:
      return AbortWithoutSave(ctx);
    case ScreenId::End:
      break;
  }
  // Reached for End or a value outside the enumerators; runProgram stops before it would pass End.
  return ScreenId::MainMenu;
}

ExitStatus runProgram(Context& ctx) {
  try {
    for (ScreenId next = ScreenId::StartUp; next != ScreenId::End;) next = runGuarded(next, ctx);
  } catch (const Failure& failure) {
    reportUnhandled(failure, ctx.screen);
    throw;
  }
  return exit_status::kDone;
}

}  // namespace kasso
