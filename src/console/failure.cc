/*
 * Throws failures as a bare number plus the place that raised them, and looks up the German text
 * in a table when the message is asked for.
 */
#include "console/failure.h"

#include <array>
#include <utility>

#include "console/cp437.h"

namespace kasso {
namespace {

// The texts stand here in UTF-8, so each character needs a code page 437 counterpart. The array
// size must grow with the list: a count too large would leave entries of number 0 with an empty
// text.
constexpr std::array<std::pair<int, std::string_view>, 17> kMessages = {{
    {failure::kIllegalCall, "Unzulässiger Funktionsaufruf"},
    {failure::kDeviceTimeout, "Laufzeitfehler am Gerät"},
    {failure::kDeviceFault, "Gerätefehler"},
    {failure::kOutOfPaper, "Papier zu Ende"},
    {failure::kBadFileName, "Falscher Dateiname oder Dateinummer"},
    {failure::kFileNotFound, "Datei nicht gefunden"},
    {failure::kDeviceIoError, "Geräte-E/A-Fehler"},
    {failure::kDiskFull, "Diskette/Festplatte voll"},
    {failure::kInputPastEnd, "Eingabe nach Dateiende"},
    {failure::kIllegalFileName, "Unzulässiger Dateiname"},
    {failure::kTooManyFiles, "Zu viele Dateien"},
    {failure::kDeviceUnavailable, "Gerät nicht verfügbar"},
    {failure::kPermissionDenied, "Zugriff nicht gestattet"},
    {failure::kDiskNotReady, "Diskette nicht bereit"},
    {failure::kMediaError, "Datenträgerfehler"},
    {failure::kPathFileAccess, "Pfad-/Datei-Zugriffsfehler"},
    {failure::kPathNotFound, "Pfad nicht gefunden"},
}};

// The German message of a failure number, in code page 437.
std::string failureMessage(int number) {
  for (const auto& [known, text] : kMessages) {
    if (known == number) return toCp437(text);
  }
  // A number without an entry still gives a readable text; it is plain ASCII and needs no
  // conversion.
  return "Fehler " + std::to_string(number);
}

}  // namespace

std::string Failure::message() const {
  return failureMessage(number);
}

// The place is copied into the exception, since the viewed characters may be gone once the stack
// unwinds.
void raiseFailure(int number, std::string_view where) {
  throw Failure{number, std::string(where)};
}

}  // namespace kasso
