/*
 * Turns failure numbers into texts and raises them as exceptions. One table holds, for each known
 * number, the German text for the screens and the English one for the commands, and both lookups
 * go through it. What is thrown carries only the number, the operation and a place; the text is
 * looked up when it is asked for.
 */
#include "base/failure.h"

#include <array>

#include "base/cp437.h"
#include "base/message.h"

namespace kasso {
namespace {

// A failure number with its two texts: the German message of the screens, and the English
// text of the commands' messages (translated where it is used).
struct FailureTexts {
  failure::Number number;
  // In UTF-8 as in this source; Failure::message converts it, so each character must exist in code
  // page 437.
  std::string_view message;
  const char* description;
};

// Searched from the top, so the order is free, but a number must stand here only once: a second
// entry would never be found.
constexpr auto kFailures = std::to_array<FailureTexts>({
    {failure::kIllegalCall, "Unzulässiger Funktionsaufruf",
     N_("a text too long for its printed column")},
    {failure::kDeviceTimeout, "Laufzeitfehler am Gerät", N_("the printer is not ready")},
    {failure::kDeviceFault, "Gerätefehler", N_("printer write fault")},
    {failure::kOutOfPaper, "Papier zu Ende", N_("out of paper")},
    {failure::kBadFileName, "Falscher Dateiname oder Dateinummer", N_("empty file name")},
    {failure::kFileNotFound, "Datei nicht gefunden",
     N_("no such file, or not a regular file")},  // FIFOs and devices too
    {failure::kDeviceIoError, "Geräte-E/A-Fehler", N_("device input/output error")},
    {failure::kDiskFull, "Diskette/Festplatte voll", N_("disk full")},
    {failure::kInputPastEnd, "Eingabe nach Dateiende",
     N_("input past end of file (the last record has fewer than 4 fields)")},
    {failure::kIllegalFileName, "Unzulässiger Dateiname", N_("not a valid file name")},
    {failure::kTooManyFiles, "Zu viele Dateien", N_("cannot create the file")},
    {failure::kDeviceUnavailable, "Gerät nicht verfügbar", N_("device not available")},
    {failure::kPermissionDenied, "Zugriff nicht gestattet",
     N_("permission denied (locked or write-protected)")},
    {failure::kDiskNotReady, "Diskette nicht bereit", N_("disk not ready")},
    {failure::kMediaError, "Datenträgerfehler", N_("media error")},
    {failure::kPathFileAccess, "Pfad-/Datei-Zugriffsfehler", N_("access denied")},
    {failure::kPathNotFound, "Pfad nicht gefunden", N_("no such directory")},
});

const FailureTexts* textsOf(int number) {
  for (const FailureTexts& texts : kFailures) {
    if (texts.number == number) return &texts;
  }
  return nullptr;
}

std::string_view operationName(Operation operation) {
  switch (operation) {
    case Operation::Load:
      return "loadCatalogue";
    case Operation::Save:
      return "saveCatalogue";
    case Operation::Screen:
      return "screen";
    case Operation::Keyboard:
      return "keyboard";
    case Operation::Print:
      break;
  }
  // The name for Print, and a result for a value outside the enumerators.
  return "printer";
}

}  // namespace

std::string Failure::message() const {
  const FailureTexts* texts = textsOf(number);
  // A number without an entry still gets a message, such as "Fehler 99".
  return texts ? toCp437(texts->message) : "Fehler " + std::to_string(number);
}

const char* failureDescription(int number) {
  const FailureTexts* texts = textsOf(number);
  return texts ? texts->description : nullptr;
}

void raiseFailure(int number, Operation operation, std::string_view where) {
  // The place is copied into the exception, so the caller's text need not outlive the throw.
  throw Failure{number, operation, std::string(where)};
}

void raiseFailure(int number, Operation operation) {
  raiseFailure(number, operation, operationName(operation));
}

}  // namespace kasso
