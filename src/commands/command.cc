#include "commands/command.h"

#include <array>
#include <cstdlib>
#include <span>
#include <utility>

#include "catalogue/catalogue_file.h"
#include "catalogue/csv.h"
#include "console/cp437.h"
#include "console/failure.h"
#include "console/message.h"

namespace kasso {
namespace {

constexpr std::array<std::pair<int, const char*>, 17> kTexts = {{
    {failure::kIllegalCall, N_("a text too long for its printed column")},
    {failure::kDeviceTimeout, N_("the printer is not ready")},
    {failure::kDeviceFault, N_("printer write fault")},
    {failure::kOutOfPaper, N_("out of paper")},
    {failure::kBadFileName, N_("empty file name")},
    {failure::kFileNotFound, N_("no such file, or not a regular file")},  // FIFOs and devices too
    {failure::kDeviceIoError, N_("device input/output error")},
    {failure::kDiskFull, N_("disk full")},
    {failure::kInputPastEnd,
     N_("input past end of file (the last record has fewer than 4 fields)")},
    {failure::kIllegalFileName, N_("not a valid file name")},
    {failure::kTooManyFiles, N_("cannot create the file")},
    {failure::kDeviceUnavailable, N_("device not available")},
    {failure::kPermissionDenied, N_("permission denied (locked or write-protected)")},
    {failure::kDiskNotReady, N_("disk not ready")},
    {failure::kMediaError, N_("media error")},
    {failure::kPathFileAccess, N_("access denied")},
    {failure::kPathNotFound, N_("no such directory")},
}};

}  // namespace

std::optional<std::string> CommandPorts::systemEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string cp437Lack(std::string_view given, char32_t missing) {
  for (std::size_t pos = 0; missing == U'\uFFFD' && pos < given.size();) {
    if (!takeUtf8(given, pos)) return _("the bytes are not UTF-8 text");
  }
  return formatted(_("code page 437 has no character %s"), {describeCodePoint(missing)});
}

std::optional<std::string> catalogueName(std::string_view given, std::ostream& err) {
  if (given.empty()) {
    err << "kasso: " << _("the file name is empty") << "\n";
    return std::nullopt;
  }
  Cp437Text name = utf8ToCp437(given);
  if (name.missing) {
    err << "kasso: " << escaped(given) << ": "
        << formatted(_("%s; kasso cannot show or type this file name"),
                     {cp437Lack(given, *name.missing)})
        << "\n";
    return std::nullopt;
  }
  // The file system takes the bytes below 0x80 of a name as themselves, so the glyphs that
  // code page 437 has only at a control character's code (U+263A and U+00A7 at 0x01 and 0x15,
  // U+2302 at 0x7F) would open another file: one with that control character in its name.
  for (std::size_t pos = 0; pos < given.size();) {
    const char32_t point = *takeUtf8(given, pos);
    const auto code = static_cast<unsigned char>(cp437FromCodePoint(point));
    if (point < 0x80 || code >= 0x80) continue;
    err << "kasso: " << escaped(given) << ": "
        << formatted(_("kasso cannot open a file name with %s: code page 437 has it only as the "
                       "control character %s"),
                     {describeCodePoint(point), hexByte(code)})
        << "\n";
    return std::nullopt;
  }
  return std::move(name.bytes);
}

std::optional<int> loadForCommand(std::string_view given, const std::string& name, FilmTable& table,
                                  CommandPorts& ports, bool missingIsEmpty) {
  CatalogueChannel channel(ports.files);
  ProgramState state;
  try {
    const int records = loadCatalogue(channel, name, table, state);
    closeCatalogue(channel);
    return records;
  } catch (const Failure& failure) {
    // Not found at the open: there is no file, so nothing of one can be lost.
    if (missingIsEmpty && failure.number == failure::kFileNotFound &&
        channel.state() == CatalogueChannel::State::Closed) {
      table.markAllEnded();
      return 0;
    }
    reportLoadFailure(given, failure, channel, ports.err);
    return std::nullopt;
  }
}

bool saveForCommand(std::string_view given, const std::string& name, const FilmTable& table,
                    CommandPorts& ports) {
  CatalogueChannel channel(ports.files);
  try {
    saveCatalogue(channel, name, table);
    return true;
  } catch (const Failure& failure) {
    ports.err << "kasso: " << escaped(given) << ": " << failureText(failure.number) << "\n";
    return false;
  }
}

void reportLoadFailure(std::string_view given, const Failure& failure,
                       const CatalogueChannel& channel, std::ostream& err) {
  // The load refuses a file of more than 200 records with the number of an access error.
  const bool tooMany =
      channel.state() == CatalogueChannel::State::Reading && failure.number == kTooManyRecords;
  err << "kasso: " << escaped(given) << ": "
      << (tooMany ? _("more than 200 records; kasso holds at most 200 films")
                  : failureText(failure.number))
      << "\n";
}

std::optional<std::string> readWholeFile(std::string_view given, const std::string& name,
                                         CommandPorts& ports) {
  Opened<InputFile> opened = ports.files.openForReading(name);
  FileFailure failure = opened.failure;
  std::string bytes;
  std::array<char, 4096> buffer{};
  while (failure == kFileOk) {
    const InputFile::Result result = opened.file->read(buffer);
    if (result.count == 0 && result.failure == kFileOk) return bytes;
    bytes.append(buffer.data(), result.count);
    failure = result.failure;
  }
  ports.err << "kasso: " << escaped(given) << ": " << failureText(failure.number()) << "\n";
  return std::nullopt;
}

void reportLineProblems(std::string_view given, const std::vector<LineProblem>& problems,
                        std::ostream& err) {
  for (const LineProblem& problem : problems)
    err << escaped(given) << ":" << problem.line << ": " << problem.message << "\n";
}

int finishOutput(CommandPorts& ports) {
  ports.out.flush();
  if (ports.out) return exit_status::kDone;
  ports.err << "kasso: " << _("cannot write to standard output") << "\n";
  return exit_status::kRefused;
}

std::string failureText(int number) {
  for (const auto& [known, text] : kTexts) {
    if (known == number) return _(text);
  }
  return formatted(_("failure %s"), {std::to_string(number)});
}

}  // namespace kasso
