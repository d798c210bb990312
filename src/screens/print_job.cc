#include "screens/print_job.h"

#include "base/cp437.h"
#include "printout/printed_list.h"
#include "screens/rule.h"

namespace kasso {
namespace {

void showWaitMessage(Screen& screen) {
  screen.setColour(7);
  screen.locate(4, 9);
  screen.printLine(toCp437("Bitte warten. Der Drucker ist noch mit der Ausgabe beschäftigt."));
  drawRule(screen, 5, 9, 63);
}

}  // namespace

ScreenId PrintJob(Context& ctx) {
  ctx.screen.clearScreen();
  if (!nothingToPrint(ctx.table)) showWaitMessage(ctx.screen);
  // Set at every page: any failure from here on is the printer's.
  printList(ctx.printer, ctx.table, ctx.state.pageNumber,
            [&state = ctx.state] { state.failureContext = state_text::kPrinter; });
  return ScreenId::MainMenu;
}

}  // namespace kasso
