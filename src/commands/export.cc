#include "commands/export.h"

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/charset.h"
#include "catalogue/csv.h"

namespace kasso {
namespace {

// The records as CSV after a header, in UTF-8; nothing after saying on err which film has a
// character the set lacks.
std::optional<std::string> csvOf(const FilmTable& table, int records, bool raw,
                                 const std::string& charset, std::string_view given,
                                 std::ostream& err) {
  std::string csv = csvHeaderLine();
  // Records after an end marker are part of the file too, and go out as they stand.
  for (int row = 0; row < records; ++row) {
    const std::vector<std::string> fields = exportedFields(table[row], raw);
    for (const std::string& field : fields) {
      const std::optional<char32_t> lacking = firstLacking(field, charset);
      if (!lacking) continue;
      err << "kasso: " << escaped(given) << ": "
          << formatted(_("film %1$s '%2$s': %3$s has no character %4$s"),
                       {std::to_string(row + 1), escaped(fromCp437(table[row].title)),
                        escaped(charset), describeCodePoint(*lacking)})
          << "\n";
      return std::nullopt;
    }
    csv += csvLine(fields);
  }
  return csv;
}

}  // namespace

ExitStatus runExport(const CommandArguments& arguments, CommandPorts& ports) {
  const std::optional<CatalogueFile> file = catalogueOperand(arguments, ports.err);
  if (!file) return exit_status::kUsage;
  const std::string charset = arguments.value("--encoding").value_or("UTF-8");
  if (!charsetKnown(charset, ports.err)) return exit_status::kUsage;
  FilmTable table;
  const std::optional<int> records = loadForCommand(*file, table, ports);
  if (!records) return exit_status::kFailed;
  // All of it is converted before a byte goes out: a film the character set cannot hold
  // refuses the export.
  const std::optional<std::string> csv =
      csvOf(table, *records, arguments.has("--raw"), charset, file->given, ports.err);
  if (!csv) return exit_status::kFailed;
  // The whole text through one converter: one byte order mark where the set has one, and the
  // commas and line ends in the set too (UTF-16 has no ASCII bytes).
  const Converted converted = fromUtf8(*csv, charset);
  if (converted.failedAt) {
    ports.err << "kasso: "
              << formatted(_("%1$s has no character %2$s"),
                           {escaped(charset), describeCodePoint(*firstLacking(*csv, charset))})
              << "\n";
    return exit_status::kFailed;
  }
  ports.out << converted.text;
  return finishOutput(ports);
}

}  // namespace kasso
