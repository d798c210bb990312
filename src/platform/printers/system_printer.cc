/*
 * Forwards bytes, page ends and run ends to one printer object, which the first byte creates.
 * Calls to that object go through guarded: a Failure discards the printer and travels on to the
 * caller, so the next byte chooses afresh. The failed byte is not sent again here.
 */
#include "platform/printers/system_printer.h"

#include <utility>

#include "base/failure.h"
#include "platform/printers/linux_printer.h"

namespace kasso {

SystemPrinter::SystemPrinter(DeviceWait wait, CommandWait commandWait, Choose choose)
    : wait_(std::move(wait)), commandWait_(std::move(commandWait)), choose_(std::move(choose)) {}

PrinterChoice SystemPrinter::defaultChoice() {
  return choosePrinter(printerLookupFromEnvironment());
}

void SystemPrinter::writeByte(std::uint8_t byte) {
  if (!printer_) {
    choice_ = choose_();
    if (choice_->kind == PrinterChoice::Kind::Command) {
      auto command = std::make_unique<CommandPrinter>(choice_->target, commandWait_);
      command_ = command.get();
      printer_ = std::move(command);
    } else {
      LinuxPrinter::BeforeWrite beforeWrite;
      if (wait_) {
        beforeWrite = [wait = wait_](int fd) {
          pollfd device{fd, POLLOUT, 0};
          wait({&device, 1});
        };
      }
      printer_ = std::make_unique<LinuxPrinter>(choice_->target, std::move(beforeWrite));
    }
  }
  guarded([&] { printer_->writeByte(byte); });
}

void SystemPrinter::pageEnd() {
  // With no printer there is no page to end, and none is chosen for it.
  if (printer_) guarded([&] { printer_->pageEnd(); });
}

void SystemPrinter::finishRun() {
  if (!printer_) return;
  guarded([&] { printer_->finishRun(); });
  // Reached only if finishRun succeeded, so choice_ still holds a value; after a failure guarded
  // has already emptied it.
  if (choice_->kind == PrinterChoice::Kind::Command) drop();
}

// A printer that failed is left, and what a command said about it is told.
void SystemPrinter::guarded(const std::function<void()>& step) {
  try {
    step();
  } catch (const Failure&) {
    // Must come before drop, which destroys the object command_ points to.
    if (command_ && said_ && !command_->lastSaid().empty()) said_(command_->lastSaid());
    drop();
    throw;
  }
}

void SystemPrinter::drop() {
  command_ = nullptr;
  printer_.reset();
  choice_.reset();
}

}  // namespace kasso
