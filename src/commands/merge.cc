#include "commands/merge.h"

#include <utility>

#include "base/message.h"
#include "catalogue/catalogue_merge.h"
#include "commands/merge_notice.h"
#include "commands/merge_shelf.h"

namespace kasso {
namespace {

constexpr std::string_view kPrefix = "kasso merge: ";

// The records of a version that the merge reads, or nothing after saying on err why not.
std::optional<std::vector<FilmRow>> versionRecords(const CatalogueFile& version,
                                                   CommandPorts& ports, bool force) {
  FilmTable table;
  if (!loadForMerge(version, table, ports, force)) return std::nullopt;
  return catalogueRecords(table);
}

// Says on err what the merge could not decide: the films both changed differently, and those
// of theirs (`theirsGiven`) that found no room.
void reportConflicts(const CatalogueMerge& merge, const std::string& prefix,
                     const std::string& theirsGiven, std::ostream& err) {
  for (const MergeConflict& conflict : merge.conflicts)
    err << prefix << conflictText(conflict, MergeSides::Files) << "\n";
  if (merge.leftOut.empty()) return;
  err << prefix
      << formatted(_n("%1$s film of %2$s found no room in 200:",
                      "%1$s films of %2$s found no room in 200:", merge.leftOut.size()),
                   {std::to_string(merge.leftOut.size()), escaped(theirsGiven)})
      << " " << mergedFilmNames(merge.leftOut) << "\n";
}

// Merges `theirs` into the catalogue `ours` against `base`, under its lock, and says what it
// could not decide; `theirsGiven` names theirs. The exit status goes to `status`: exit 1 on a
// conflict, the merge being saved all the same. Nothing when the catalogue was not changed.
std::optional<CatalogueMerge> mergeInto(const CatalogueFile& ours, const std::vector<FilmRow>& base,
                                        const std::vector<FilmRow>& theirs,
                                        const std::string& theirsGiven, CommandPorts& ports,
                                        bool force, ExitStatus& status) {
  CatalogueMerge merge;
  status = changeCatalogue(
      ours, ports,
      [&](FilmTable& table, int) {
        merge = mergeCatalogues(base, catalogueRecords(table), theirs);
        table = merge.table;
        return exit_status::kDone;
      },
      force, false);
  if (status != exit_status::kDone) return std::nullopt;
  reportConflicts(merge, std::string(kPrefix) + escaped(ours.given) + ": ", theirsGiven, ports.err);
  if (merge.conflicted()) status = exit_status::kFailed;
  return merge;
}

// "kasso merge: missing argument (usage: kasso merge BASE OURS THEIRS)", as the command line
// says it.
ExitStatus usageError(const std::vector<std::string>& operands, std::size_t most,
                      std::string_view usage, std::ostream& err) {
  err << kPrefix
      << (operands.size() > most ? formatted(_("unexpected argument '%s' (usage: %s)"),
                                             {escaped(operands[most]), usage})
                                 : formatted(_("missing argument (usage: %s)"), {usage}))
      << "\n"
      << _("Try 'kasso --help'.") << "\n";
  return exit_status::kUsage;
}

// What the union put into the catalogue.
std::string unionText(unsigned long count, const std::string& otherGiven) {
  if (count == 0) return formatted(_("it has every film of %s already"), {escaped(otherGiven)});
  return formatted(_n("%1$s film of %2$s put in (a film that one of them had taken out is back: "
                      "remove it if it should go)",
                      "%1$s films of %2$s put in (a film that one of them had taken out is back: "
                      "remove it if it should go)",
                      count),
                   {std::to_string(count), escaped(otherGiven)});
}

// kasso merge --union OTHER [FILE]
ExitStatus runUnion(const std::string& otherGiven, const CommandArguments& arguments,
                    CommandPorts& ports, bool force) {
  if (arguments.operands.size() > 1)
    return usageError(arguments.operands, 1, "kasso merge --union OTHER [FILE]", ports.err);
  const std::optional<CatalogueFile> other = catalogueFile(otherGiven, ports.err);
  const std::optional<CatalogueFile> file = catalogueOperand(arguments, 0, ports.err);
  if (!other || !file) return exit_status::kUsage;
  const std::optional<std::vector<FilmRow>> records = versionRecords(*other, ports, force);
  if (!records) return exit_status::kFailed;
  ExitStatus status = exit_status::kDone;
  const std::optional<CatalogueMerge> merge =
      mergeInto(*file, {}, *records, otherGiven, ports, force, status);
  if (merge) {
    ports.err << kPrefix << escaped(file->given) << ": "
              << unionText(static_cast<unsigned long>(merge->fromTheirs), otherGiven) << "\n";
  }
  return status;
}

}  // namespace

ExitStatus runMerge(const CommandArguments& arguments, CommandPorts& ports) {
  const bool force = arguments.has("--force");
  if (const std::optional<std::string> other = arguments.value("--union"))
    return runUnion(*other, arguments, ports, force);
  if (arguments.operands.size() != 3)
    return usageError(arguments.operands, 3, "kasso merge BASE OURS THEIRS", ports.err);
  const std::optional<CatalogueFile> base = catalogueOperand(arguments, 0, ports.err);
  const std::optional<CatalogueFile> ours = catalogueOperand(arguments, 1, ports.err);
  const std::optional<CatalogueFile> theirs = catalogueOperand(arguments, 2, ports.err);
  if (!base || !ours || !theirs) return exit_status::kUsage;
  if (isShelfFile(ports.files, ours->name))
    return mergeShelfFiles(*base, *ours, *theirs, ports, force);
  const std::optional<std::vector<FilmRow>> baseRecords = versionRecords(*base, ports, force);
  if (!baseRecords) return exit_status::kFailed;
  const std::optional<std::vector<FilmRow>> theirsRecords = versionRecords(*theirs, ports, force);
  if (!theirsRecords) return exit_status::kFailed;
  ExitStatus status = exit_status::kDone;
  mergeInto(*ours, *baseRecords, *theirsRecords, theirs->given, ports, force, status);
  return status;
}

}  // namespace kasso
