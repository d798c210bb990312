#include "commands/export.h"

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/charset.h"
#include "catalogue/csv.h"

namespace kasso {
namespace {

// "U+263A '☺'": the character that begins the text.
std::string firstCharacter(std::string_view utf8) {
  std::size_t pos = 0;
  const std::optional<char32_t> code = takeUtf8(utf8, pos);
  return code ? describeCodePoint(*code) : hexByte(static_cast<unsigned char>(utf8[0]));
}

}  // namespace

ExitStatus runExport(const CommandArguments& arguments, CommandPorts& ports) {
  const auto [given, name] = catalogueOperand(arguments, 0, ports.err);
  if (!name) return exit_status::kUsage;
  const std::string charset = arguments.value("--encoding").value_or("UTF-8");
  if (!charsetKnown(charset, ports.err)) return exit_status::kUsage;
  FilmTable table;
  const std::optional<int> records = loadForCommand(given, *name, table, ports);
  if (!records) return exit_status::kFailed;
  // All of it is converted before a byte goes out: a film the character set cannot hold
  // refuses the export.
  std::string csv = csvHeaderLine();
  // Records after an end marker are part of the file too, and go out as they stand.
  for (int row = 0; row < *records; ++row) {
    std::vector<std::string> fields = exportedFields(table[row], arguments.has("--raw"));
    for (std::string& field : fields) {
      Converted converted = fromUtf8(field, charset);
      if (converted.failedAt) {
        ports.err << "kasso: " << escaped(given) << ": "
                  << formatted(
                         _("film %1$s '%2$s': %3$s has no character %4$s"),
                         {std::to_string(row + 1), escaped(fromCp437(table[row].title)),
                          escaped(charset),
                          firstCharacter(std::string_view(field).substr(*converted.failedAt))})
                  << "\n";
        return exit_status::kFailed;
      }
      field = std::move(converted.text);
    }
    csv += csvLine(fields);
  }
  ports.out << csv;
  return finishOutput(ports);
}

}  // namespace kasso
