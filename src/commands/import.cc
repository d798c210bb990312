#include "commands/import.h"

#include <algorithm>
#include <array>
#include <span>

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/charset.h"
#include "catalogue/csv.h"
#include "commands/import_append.h"

namespace kasso {
namespace {

// Why the catalogue must not be written, or "" when it may: a file is there and --force was
// not given, or the name is one the program can neither read nor replace (a directory).
std::string targetProblem(FileSystem& files, const std::string& name, bool force) {
  const Opened<InputFile> opened = files.openForReading(name);
  if (opened.file) return force ? "" : _("the file exists; --force replaces it");
  const int number = opened.failure.number();
  if (number == failure::kFileNotFound || number == failure::kPathNotFound) return "";
  return fileFailureText(files, name, number);
}

// The file's bytes in UTF-8, read in the character set given; nothing after saying on err
// where they are not text of that set.
std::optional<std::string> inUtf8(std::string bytes, const std::optional<std::string>& charset,
                                  std::string_view given, std::ostream& err) {
  if (!charset) return bytes;
  Converted converted = toUtf8(bytes, *charset);
  if (!converted.failedAt) return std::move(converted.text);
  const std::size_t at = *converted.failedAt;
  const auto line = 1 + std::count(bytes.begin(), bytes.begin() + static_cast<long>(at), '\n');
  reportLineProblems(
      given,
      {{static_cast<std::size_t>(line),
        formatted(_("the byte %1$s is no character of %2$s"),
                  {hexByte(static_cast<unsigned char>(bytes[at])), escaped(*charset)})}},
      err);
  return std::nullopt;
}

// The catalogue `name` made of the films, replacing one that is there only when `force`.
ExitStatus importNew(const ImportedFilms& imported, std::string_view csvGiven,
                     const CatalogueFile& file, bool force, CommandPorts& ports) {
  reportLineProblems(csvGiven, imported.problems, ports.err);
  if (!imported.problems.empty()) return exit_status::kFailed;
  const std::optional<Locked> locked = lockForCommand(file, ports);
  if (!locked) return exit_status::kFailed;
  if (const std::string problem = targetProblem(ports.files, file.name, force); !problem.empty()) {
    ports.err << "kasso: " << escaped(file.given) << ": " << problem << "\n";
    return exit_status::kFailed;
  }
  // Nothing of the file is known: a file that is there is kept as a backup.
  FilmTable table = tableOf(imported.films);
  CatalogueEdits edits{std::nullopt};
  return saveForCommand(file, table, edits, ports) ? exit_status::kDone : exit_status::kFailed;
}

}  // namespace

ExitStatus runImport(const CommandArguments& arguments, CommandPorts& ports) {
  const std::string csvGiven = arguments.operands.at(0);
  const std::optional<CatalogueFile> csvFile = catalogueFile(csvGiven, ports.err);
  const std::optional<CatalogueFile> file = catalogueOperand(arguments, ports.err);
  if (!csvFile || !file) return exit_status::kUsage;
  if (arguments.has("--dry-run") && !arguments.has("--append")) {
    ports.err << "kasso import: " << _("option '--dry-run' goes with '--append'") << "\n"
              << _("Try 'kasso --help'.") << "\n";
    return exit_status::kUsage;
  }
  const std::optional<std::string> charset = arguments.value("--encoding");
  if (charset && !charsetKnown(*charset, ports.err)) return exit_status::kUsage;
  // The reading stops where the films are known (at the film past 200), from the bytes read so
  // far in UTF-8: a beginning that ends inside a character of another set is not enough yet.
  const KnownFrom known = [&charset](std::string_view bytes) {
    if (!charset) return filmsKnownFrom(bytes);
    const Converted converted = toUtf8(bytes, *charset);
    return !converted.failedAt && filmsKnownFrom(converted.text);
  };
  std::optional<std::string> csv = readUntilKnown(*csvFile, ports, known);
  if (csv) csv = inUtf8(std::move(*csv), charset, csvGiven, ports.err);
  if (!csv) return exit_status::kFailed;
  const ImportedFilms imported = filmsFromCsv(*csv, arguments.has("--keep-times"));
  const ExitStatus status =
      arguments.has("--append")
          ? appendImported(imported, csvGiven, *file, arguments.has("--force"),
                           arguments.has("--dry-run"), ports)
          : importNew(imported, csvGiven, *file, arguments.has("--force"), ports);
  if (status != exit_status::kDone || arguments.has("--dry-run")) return status;
  if (const int times = imported.timesTakenBack; times > 0) {
    ports.err << "kasso: " << escaped(csvGiven) << ": "
              << counted(
                     "%s real time written as a time of day taken back as h:mm "
                     "(--keep-times keeps them)",
                     "%s real times written as a time of day taken back as h:mm "
                     "(--keep-times keeps them)",
                     times)
              << "\n";
  }
  return exit_status::kDone;
}

}  // namespace kasso
