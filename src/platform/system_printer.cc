/*
 * Chooses a printer when a byte arrives and none is held, then passes bytes and run ends to it. A
 * Failure from either call drops the printer and is rethrown, so the caller learns of it and the
 * next byte starts with a new choice.
 */
#include "platform/system_printer.h"

#include <utility>

#include "console/failure.h"
#include "platform/printer_device.h"

namespace kasso {

SystemPrinter::SystemPrinter(DeviceWait wait, Choose choose)
    : wait_(std::move(wait)), choose_(std::move(choose)) {}

PrinterChoice SystemPrinter::defaultChoice() {
  return choosePrinter(printerLookupFromEnvironment());
}

void SystemPrinter::writeByte(std::uint8_t byte) {
  if (!printer_) {
    choice_ = choose_();
    if (choice_->kind == PrinterChoice::Kind::Command) {
      printer_ = std::make_unique<CommandPrinter>(choice_->target, wait_);
    } else {
      LinuxPrinter::BeforeWrite beforeWrite;
      if (wait_) {
        beforeWrite = [wait = wait_](int fd) {
          // The device is waited on for output only, with the same wait function a command
          // receives whole.
          pollfd device{fd, POLLOUT, 0};
          wait({&device, 1});
        };
      }
      printer_ = std::make_unique<LinuxPrinter>(choice_->target, std::move(beforeWrite));
    }
  }
  try {
    printer_->writeByte(byte);
  } catch (const Failure&) {
    drop();
    throw;
  }
}

void SystemPrinter::finishRun() {
  if (!printer_) return;
  try {
    printer_->finishRun();
  } catch (const Failure&) {
    drop();
    throw;
  }
  // Ending the run destroys the command object, so the next byte starts a new job.
  if (choice_->kind == PrinterChoice::Kind::Command) drop();
}

void SystemPrinter::drop() {
  printer_.reset();
  choice_.reset();
}

}  // namespace kasso
