#include "console/failure.h"

#include <array>
#include <utility>

#include "console/cp437.h"

namespace kasso {
namespace {

constexpr std::array<std::pair<int, std::string_view>, 17> kMessages = {{
    {5, "Unzulässiger Funktionsaufruf"},
    {24, "Laufzeitfehler am Gerät"},
    {25, "Gerätefehler"},
    {27, "Papier zu Ende"},
    {52, "Falscher Dateiname oder Dateinummer"},
    {53, "Datei nicht gefunden"},
    {57, "Geräte-E/A-Fehler"},
    {61, "Diskette/Festplatte voll"},
    {62, "Eingabe nach Dateiende"},
    {64, "Unzulässiger Dateiname"},
    {67, "Zu viele Dateien"},
    {68, "Gerät nicht verfügbar"},
    {70, "Zugriff nicht gestattet"},
    {71, "Diskette nicht bereit"},
    {72, "Datenträgerfehler"},
    {75, "Pfad-/Datei-Zugriffsfehler"},
    {76, "Pfad nicht gefunden"},
}};

}  // namespace

std::string failureMessage(int number) {
  for (const auto& [known, text] : kMessages) {
    if (known == number) return toCp437(text);
  }
  return "Fehler " + std::to_string(number);
}

std::string Failure::message() const {
  return failureMessage(number);
}

void raiseFailure(int number, std::string_view where) {
  throw Failure{number, std::string(where)};
}

}  // namespace kasso
