#include "platform/terminal/crash_handler.h"

#include <string>

#include "console/screen.h"

namespace kasso {
namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};

TerminalModes* gModes = nullptr;
// Made before any crash: the handler only writes it.
std::string gBelowScreen;
// A stack overflow leaves no stack for the handler: it runs on this one.
alignas(16) char gStack[64 * 1024];

extern "C" void onCrash(int signal) {
  if (TerminalModes* modes = gModes) modes->handBack(gBelowScreen, true);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  // A fault would come again on return; a signal sent from outside would not.
  raise(signal);
}

}  // namespace

CrashHandler::CrashHandler(TerminalModes& modes) {
  gBelowScreen = "\x1b[" + std::to_string(Screen::kRows) + ";1H";
  gModes = &modes;
  stack_t stack{};
  stack.ss_sp = gStack;
  stack.ss_size = sizeof gStack;
  sigaltstack(&stack, &previousStack_);
  struct sigaction action {};
  action.sa_handler = onCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK;
  for (int signal : kCrashSignals) handlers_.install(signal, action);
}

CrashHandler::~CrashHandler() {
  handlers_.restore();
  sigaltstack(&previousStack_, nullptr);
  gModes = nullptr;
}

}  // namespace kasso
