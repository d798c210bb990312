#include "screens/failure_trap.h"

#include <string>

#include "screens/placed_line.h"

namespace kasso {
namespace {

// The key that ends the wait is used up; a key typed ahead ends it at once.
std::string waitForKey(Keyboard& keyboard) {
  for (;;) {
    std::string key = keyboard.pollKey();
    if (!key.empty()) return key;
    keyboard.idle();
  }
}

constexpr PlacedLine kFileFailure[] = {
    {10, 28, "Datei existiert nicht !!!", 12},
    {19, 25, "Achten Sie auf die Dateiendung,"},
    {21, 24, "und überprüfen Sie den Dateinamen."},
};

constexpr PlacedLine kPrinterFailure[] = {
    {10, 25, "Der Drucker ist nicht bereit !!!", 12},
    {19, 23, "Schalten sie den Drucker ein/online."},
    {21, 27, "oder verlassen Sie mit <Esc>"},
};

// After a failed load the table is not the file's any more: the previous name comes back, and
// the next switch must not save over it. A failed save left the table whole, so the name and
// the save stay, and Enter at the prompt and q (or e) try the save again.
ScreenId fileBranch(const Failure& failure, Context& ctx) {
  printLines(ctx.screen, kFileFailure);
  if (failure.operation != Operation::Save) {
    ctx.state.catalogueFile = ctx.state.previousFile;
    ctx.state.lastLoadFailed = state_text::kYes;
  }
  ctx.state.lastKey = waitForKey(ctx.keyboard);
  return ScreenId::SwitchCatalogue;
}

ScreenId printerBranch(Context& ctx) {
  printLines(ctx.screen, kPrinterFailure);
  ctx.state.lastKey = waitForKey(ctx.keyboard);
  return ctx.state.lastKey == "\x1b" ? ScreenId::MainMenu : ScreenId::PrintJob;
}

}  // namespace

void armFailureTrap(Context& ctx) {
  ctx.trap.armed = true;
}

ScreenId FailureTrap(const Failure& failure, Context& ctx) {
  ctx.trap.running = true;
  ScreenId resume;
  if (ctx.state.failureContext == state_text::kFile) {
    resume = fileBranch(failure, ctx);
  } else if (ctx.state.failureContext == state_text::kPrinter) {
    resume = printerBranch(ctx);
  } else {
    throw failure;  // no screen belongs to this context: the failure stays unhandled
  }
  ctx.trap.running = false;
  return resume;
}

}  // namespace kasso
