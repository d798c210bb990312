/*
 * Merges three versions of a shelf file and writes the result over ours. runMerge comes here when
 * isShelfFile finds the shelf header at the start of ours; mergeShelfFiles then locks ours, loads
 * each version through loadVersion, merges, saves and reports the conflicts.
 */
#include "commands/merge_shelf.h"

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/shelf_merge.h"
#include "catalogue/shelf_store.h"
#include "commands/shelf_command.h"

namespace kasso {
namespace {

// The shelf file of the operand, or nothing after saying on err why it cannot be merged.
std::optional<LoadedShelf> loadVersion(const CatalogueFile& version, CommandPorts& ports,
                                       bool force) {
  // The operand is itself the shelf file here, so its name is used as it stands.
  const ShelfOperand shelf{version.given, version.name};
  std::optional<LoadedShelf> loaded = loadShelfForCommand(shelf, ports);
  // With --force the findings are ignored. Otherwise one finding is enough to refuse the file, and
  // only the first is shown; the message names the command that shows the rest.
  if (!loaded || force || loaded->reading.findings.empty()) return loaded;
  reportLineProblems(version.given, {loaded->reading.findings.front()}, ports.err);
  ports.err << "kasso: " << escaped(version.given) << ": "
            << formatted(_("not merged, as the reader misreads the file ('kasso check %s' shows "
                           "how); --force merges it all the same"),
                         {escaped(version.given)})
            << "\n";
  return std::nullopt;
}

// The line of the tape as the shelf file holds it, or that it has none.
std::string lineText(const std::optional<Tape>& tape) {
  if (!tape) return _("theirs took it out");
  // Writing a shelf of this one tape gives the line in the file's own format. The first line is
  // then cut off; without a line break, find gives npos, npos + 1 is 0, and the whole text stays.
  Shelf alone;
  alone.tapes.push_back(*tape);
  std::string text = shelfText(alone);
  text = text.substr(text.find('\n') + 1);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return formatted(_("theirs has %s"), {escaped(text)});
}

}  // namespace

bool isShelfFile(FileSystem& files, const std::string& name) {
  return loadShelf(files, name).bytes.starts_with(kShelfHeader);
}

ExitStatus mergeShelfFiles(const CatalogueFile& base, const CatalogueFile& ours,
                           const CatalogueFile& theirs, CommandPorts& ports, bool force) {
  // Taken before ours is read and kept in scope past the save, so that the version merged is still
  // the one being replaced.
  const std::optional<Locked> locked = lockForCommand(ours, ports);
  if (!locked) return exit_status::kFailed;
  const std::optional<LoadedShelf> baseShelf = loadVersion(base, ports, force);
  const std::optional<LoadedShelf> oursShelf = loadVersion(ours, ports, force);
  const std::optional<LoadedShelf> theirsShelf = loadVersion(theirs, ports, force);
  // Tested only after all three loads, so that one run reports the problems of every version.
  if (!baseShelf || !oursShelf || !theirsShelf) return exit_status::kFailed;
  const ShelfMerge merge =
      mergeShelves(baseShelf->reading.shelf, oursShelf->reading.shelf, theirsShelf->reading.shelf);
  const SavedShelf saved = saveShelf(ports.files, ours.name, merge.shelf, *oursShelf);
  // Returns before the conflicts are reported, since those messages speak of a result that was
  // written.
  if (saved.failure) {
    ports.err << "kasso: " << escaped(ours.given) << ": "
              << fileFailureText(ports.files, ours.name, saved.failure.number()) << "\n";
    return exit_status::kFailed;
  }
  for (const ShelfConflict& conflict : merge.conflicts) {
    ports.err << "kasso merge: " << escaped(ours.given) << ": "
              << formatted(_("tape %1$s: both changed its line; ours is kept, %2$s"),
                           {escaped(fromCp437(conflict.number)), lineText(conflict.theirs)})
              << "\n";
  }
  // The merged shelf is already saved at this point; a conflict changes only the exit status.
  return merge.conflicts.empty() ? exit_status::kDone : exit_status::kFailed;
}

}  // namespace kasso
