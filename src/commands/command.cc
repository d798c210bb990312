#include "commands/command.h"

#include <array>
#include <new>
#include <span>
#include <utility>

#include "catalogue/catalogue_file.h"
#include "catalogue/check.h"
#include "catalogue/csv.h"
#include "console/cp437.h"
#include "console/failure.h"

namespace kasso {
namespace {

constexpr std::array<std::pair<int, std::string_view>, 17> kTexts = {{
    {failure::kIllegalCall, "a text too long for its printed column"},
    {failure::kDeviceTimeout, "the printer is not ready"},
    {failure::kDeviceFault, "printer write fault"},
    {failure::kOutOfPaper, "out of paper"},
    {failure::kBadFileName, "empty file name"},
    {failure::kFileNotFound, "no such file, or not a regular file"},  // FIFOs and devices too
    {failure::kDeviceIoError, "device input/output error"},
    {failure::kDiskFull, "disk full"},
    {failure::kInputPastEnd, "input past end of file (the last record has fewer than 4 fields)"},
    {failure::kIllegalFileName, "not a valid file name"},
    {failure::kTooManyFiles, "cannot create the file"},
    {failure::kDeviceUnavailable, "device not available"},
    {failure::kPermissionDenied, "permission denied (locked or write-protected)"},
    {failure::kDiskNotReady, "disk not ready"},
    {failure::kMediaError, "media error"},
    {failure::kPathFileAccess, "access denied"},
    {failure::kPathNotFound, "no such directory"},
}};

}  // namespace

std::string cp437Lack(std::string_view given, char32_t missing) {
  for (std::size_t pos = 0; missing == U'\uFFFD' && pos < given.size();) {
    if (!takeUtf8(given, pos)) return "the bytes are not UTF-8 text";
  }
  return "code page 437 has no character " + describeCodePoint(missing);
}

std::optional<std::string> catalogueName(std::string_view given, std::ostream& err) {
  if (given.empty()) {
    err << "kasso: the file name is empty\n";
    return std::nullopt;
  }
  Cp437Text name = utf8ToCp437(given);
  if (name.missing) {
    err << "kasso: " << given << ": " << cp437Lack(given, *name.missing)
        << "; kasso cannot show or type this file name\n";
    return std::nullopt;
  }
  // The file system takes the bytes below 0x80 of a name as themselves, so the glyphs that
  // code page 437 has only at a control character's code (U+263A and U+00A7 at 0x01 and 0x15,
  // U+2302 at 0x7F) would open another file: one with that control character in its name.
  for (std::size_t pos = 0; pos < given.size();) {
    const char32_t point = *takeUtf8(given, pos);
    const auto code = static_cast<unsigned char>(cp437FromCodePoint(point));
    if (point < 0x80 || code >= 0x80) continue;
    err << "kasso: " << given << ": kasso cannot open a file name with " << describeCodePoint(point)
        << ": code page 437 has it only as the control character " << hexByte(code) << "\n";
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
    reportLoadFailure(given, name, failure, channel, ports);
    return std::nullopt;
  }
}

namespace {

// Whether the existing file `name` must not be changed, having said on err why: the reader
// misreads it, or it cannot be read whole.
bool misread(std::string_view given, const std::string& name, CommandPorts& ports) {
  if (!ports.files.openForReading(name).file) return false;  // the load says why, or makes it
  const std::optional<std::string> bytes = readWholeFile(given, name, ports);
  if (!bytes) return true;
  // Unbounded columns: how wide a text is never makes a misreading.
  constexpr std::size_t kAnyWidth = static_cast<std::size_t>(-1);
  const CatalogueCheck check = checkCatalogue(*bytes, {kAnyWidth, kAnyWidth, kAnyWidth, kAnyWidth});
  if (!check.misreading) return false;
  ports.err << given << ":" << check.misreading->line << ": " << check.misreading->message
            << "\nkasso: " << given
            << ": not changed, as the reader misreads the file ('kasso check " << given
            << "' shows how); --force changes it all the same\n";
  return true;
}

}  // namespace

std::optional<int> loadForChange(std::string_view given, const std::string& name, FilmTable& table,
                                 CommandPorts& ports, bool force, bool missingIsEmpty) {
  const std::optional<int> records = loadForCommand(given, name, table, ports, missingIsEmpty);
  if (!records || force || !misread(given, name, ports)) return records;
  return std::nullopt;
}

bool saveForCommand(std::string_view given, const std::string& name, const FilmTable& table,
                    CommandPorts& ports) {
  CatalogueChannel channel(ports.files);
  try {
    saveCatalogue(channel, name, table);
    return true;
  } catch (const Failure& failure) {
    ports.err << "kasso: " << given << ": " << fileFailureText(ports.files, name, failure.number)
              << "\n";
    return false;
  }
}

void reportLoadFailure(std::string_view given, const std::string& name, const Failure& failure,
                       const CatalogueChannel& channel, CommandPorts& ports) {
  // The load refuses a file of more than 200 records with the number of an access error.
  const bool tooMany =
      channel.state() == CatalogueChannel::State::Reading && failure.number == kTooManyRecords;
  ports.err << "kasso: " << given << ": "
            << (tooMany ? "more than 200 records; kasso holds at most 200 films"
                        : fileFailureText(ports.files, name, failure.number))
            << "\n";
}

std::optional<std::string> readWholeFile(std::string_view given, const std::string& name,
                                         CommandPorts& ports) {
  Opened<InputFile> opened = ports.files.openForReading(name);
  FileFailure failure = opened.failure;
  std::string bytes;
  std::array<char, 64 * 1024> buffer{};
  while (failure == kFileOk) {
    const InputFile::Result result = opened.file->read(buffer);
    if (result.count == 0 && result.failure == kFileOk) return bytes;
    if (bytes.size() + result.count > kLargestInput) {
      ports.err << "kasso: " << given << ": the file is larger than "
                << kLargestInput / (1024 * 1024)
                << " MB, more than kasso reads (a catalogue of 200 films is far smaller)\n";
      return std::nullopt;
    }
    bytes.append(buffer.data(), result.count);
    failure = result.failure;
  }
  ports.err << "kasso: " << given << ": " << fileFailureText(ports.files, name, failure.number())
            << "\n";
  return std::nullopt;
}

int runWithinMemory(int (*run)(const CommandArguments&, CommandPorts&), std::string_view name,
                    const CommandArguments& arguments, CommandPorts& ports) {
  try {
    return run(arguments, ports);
  } catch (const std::bad_alloc&) {
    ports.out.flush();
    ports.err << "kasso " << name << ": out of memory\n";
    return exit_status::kRefused;
  }
}

int finishOutput(CommandPorts& ports) {
  ports.out.flush();
  if (ports.out) return exit_status::kDone;
  ports.err << "kasso: cannot write to standard output\n";
  return exit_status::kRefused;
}

std::string failureText(int number) {
  for (const auto& [known, text] : kTexts) {
    if (known == number) return std::string(text);
  }
  return "failure " + std::to_string(number);
}

std::string fileFailureText(FileSystem& files, const std::string& name, int number) {
  if (number == failure::kPathFileAccess && files.isDirectory(name)) return "is a directory";
  return failureText(number);
}

}  // namespace kasso
