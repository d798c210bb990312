#include <optional>

#include "app/program.h"
#include "catalogue/film_table.h"
#include "console/keyboard.h"
#include "platform/terminal_session.h"

namespace kasso {
namespace {

// The one place where the objects of a run are built and wired into the Context.
int runKasso(Screen& screen, Terminal& terminal, std::optional<Failure>& unhandled) {
  FilmTable table;
  ProgramState state;
  Keyboard keyboard(terminal);
  TrapState trap;
  Context ctx{table, state, screen, keyboard, trap};
  return runProgram(ctx, &unhandled);
}

}  // namespace
}  // namespace kasso

int main() {
  return kasso::runInTerminal(kasso::runKasso);
}
