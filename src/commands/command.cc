/*
 * Carries a catalogue named on the command line from its UTF-8 name to a loaded table and back to
 * disk, and says on stderr why a step failed. A name is first converted to code page 437; the pair
 * of both forms then travels through lock, load, check and save, the given form for messages and
 * the converted one for the file system. Failures thrown by the channel are caught here and become
 * a message plus an empty result, so a caller that gets nothing need not print again. A change
 * needs its steps in order: lock, load, edit, save.
 */
#include "commands/command.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "base/cp437.h"
#include "base/failure.h"
#include "base/message.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/charset.h"
#include "catalogue/check.h"
#include "catalogue/csv.h"
#include "commands/merge_notice.h"

namespace kasso {

std::optional<std::string> CommandPorts::systemEnvironment(const char* name) {
  // getenv gives null only for an unset variable; one set to nothing comes back as an empty
  // string, not as no value.
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string cp437Lack(std::string_view given, char32_t missing) {
  // U+FFFD is ambiguous: it stands for malformed bytes, but may also be typed as a character of
  // its own. Only for it are the bytes decoded again; if all of them decode, the character was
  // really there and is named like any other.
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
  // The conversion comes before the loop below, which dereferences each decoded character
  // unchecked: malformed text has already been refused here through `missing`.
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
    // A character passes if it is ASCII, or if its code is in the upper half. 'A' passes by the
    // first test, U+00E9 (code 0x82) by the second; U+263A has code 0x01, passes neither and is
    // refused.
    if (point < 0x80 || code >= 0x80) continue;
    err << "kasso: " << escaped(given) << ": "
        << formatted(_("kasso cannot open a file name with %s: code page 437 has it only as the "
                       "control character %s"),
                     {describeCodePoint(point), hexByte(code)})
        << "\n";
    return std::nullopt;
  }
  // A member of a local is not moved implicitly on return, so without std::move the bytes would be
  // copied.
  return std::move(name.bytes);
}

std::optional<CatalogueFile> catalogueFile(std::string given, std::ostream& err) {
  std::optional<std::string> name = catalogueName(given, err);
  if (!name) return std::nullopt;
  // `given` may be moved only now, after catalogueName has read it.
  return CatalogueFile{std::move(given), std::move(*name)};
}

std::optional<CatalogueFile> catalogueOperand(const CommandArguments& arguments,
                                              std::ostream& err) {
  return catalogueOperand(arguments, arguments.fileOperand, err);
}

std::optional<CatalogueFile> catalogueOperand(const CommandArguments& arguments, std::size_t index,
                                              std::ostream& err) {
  return catalogueFile(arguments.operand(index, kDefaultCatalogue), err);
}

namespace {

std::string tooLargeText() {
  return formatted(_("the file is larger than %s MB, more than kasso reads (a catalogue of 200 "
                     "films is far smaller)"),
                   {std::to_string(kLargestCatalogue / (1024 * 1024))});
}

// Loads the catalogue `name` on the channel as loadForCommand does, leaving it open after a
// load of a file that is there.
std::optional<int> loadOn(CatalogueChannel& channel, const CatalogueFile& file, FilmTable& table,
                          CommandPorts& ports, bool missingIsEmpty) {
  // Lives only for this load; callers get the table and the record count, not the state.
  ProgramState state;
  try {
    return loadCatalogue(channel, file.name, table, state);
  } catch (const Failure& failure) {
    // Not found at the open: there is no file, so nothing of one can be lost.
    if (missingIsEmpty && failure.number == failure::kFileNotFound &&
        channel.state() == CatalogueChannel::State::Closed) {
      // Leaves the table without films, and the channel closed, by which loadForChange tells a
      // missing file from an empty one.
      table.markAllEnded();
      return 0;
    }
    // Must run before the channel is touched again, since the message depends on the state the
    // failure left it in.
    reportLoadFailure(file, failure, channel, ports);
    return std::nullopt;
  }
}

// The whole of the file `name` as opened, or as much of it as `known` (when given) needs; or
// nothing after saying on err why it cannot be read. Asked each time the bytes have doubled,
// `known` goes over them about twice in all.
std::optional<std::string> readOpened(const CatalogueFile& file, Opened<InputFile> opened,
                                      CommandPorts& ports, const KnownFrom& known = nullptr) {
  const auto& [given, name] = file;
  FileFailure failure = opened.failure;
  std::string bytes;
  std::array<char, 64 * 1024> buffer{};
  // Zero makes the first bytes read be asked about at once. If each read fills the 64 KB buffer,
  // `known` sees 64, 128 and 256 KB: 448 KB in all for 256 KB read.
  std::size_t nextAsked = 0;
  while (failure == kFileOk) {
    if (known && !bytes.empty() && bytes.size() >= nextAsked) {
      if (known(bytes)) return bytes;
      nextAsked = 2 * bytes.size();
    }
    // `opened.file` is used only inside the loop, which a failed open never enters.
    const InputFile::Result result = opened.file->read(buffer);
    // No bytes and no failure is the end of the file. The whole of it is returned even if `known`
    // has not said yes.
    if (result.count == 0 && result.failure == kFileOk) return bytes;
    // Tested before the append, so `bytes` never grows past the limit; a file of exactly
    // kLargestInput bytes is still accepted.
    if (bytes.size() + result.count > kLargestInput) {
      ports.err << "kasso: " << escaped(given) << ": " << tooLargeText() << "\n";
      return std::nullopt;
    }
    bytes.append(buffer.data(), result.count);
    // A failure ends the loop even if bytes came with it: what was read so far is dropped and the
    // error reported, so a caller never gets a partial file as a whole one.
    failure = result.failure;
  }
  ports.err << "kasso: " << escaped(given) << ": "
            << fileFailureText(ports.files, name, failure.number()) << "\n";
  return std::nullopt;
}

// Whether the catalogue `name` loaded on the channel must not be changed (or merged, when
// `merged`), having said on err why: the reader misreads it, or it cannot be read whole. Reads
// on to the file's very end.
bool misread(const CatalogueFile& file, CatalogueChannel& channel, CommandPorts& ports,
             bool merged = false) {
  const auto& [given, name] = file;
  try {
    channel.readOn(true);
  } catch (const Failure& failure) {
    reportLoadFailure(file, failure, channel, ports);
    // A file that cannot be read to its end counts as misread, because nothing can vouch for the
    // rest of it.
    return true;
  }
  // Unbounded columns: how wide a text is never makes a misreading.
  constexpr std::size_t kAnyWidth = static_cast<std::size_t>(-1);
  const CatalogueCheck check =
      checkCatalogue(channel.bytesRead(true), {kAnyWidth, kAnyWidth, kAnyWidth, kAnyWidth});
  // Only a misreading refuses the file; anything else the check finds does not stop a change or a
  // merge.
  if (!check.misreading) return false;
  reportLineProblems(given, {*check.misreading}, ports.err);
  ports.err << "kasso: " << escaped(given) << ": "
            << formatted(merged ? _("not merged, as the reader misreads the file ('kasso check "
                                    "%s' shows how); --force merges it all the same")
                                : _("not changed, as the reader misreads the file ('kasso check "
                                    "%s' shows how); --force changes it all the same"),
                         {escaped(given)})
            << "\n";
  return true;
}

}  // namespace

std::optional<int> loadForCommand(const CatalogueFile& file, FilmTable& table, CommandPorts& ports,
                                  bool missingIsEmpty) {
  CatalogueChannel channel(ports.files);
  return loadOn(channel, file, table, ports, missingIsEmpty);
}

std::optional<LoadedForChange> loadForChange(const CatalogueFile& file, FilmTable& table,
                                             CommandPorts& ports, bool force, bool missingIsEmpty) {
  CatalogueChannel channel(ports.files);
  const std::optional<int> records = loadOn(channel, file, table, ports, missingIsEmpty);
  if (!records) return std::nullopt;
  // A missing file that loaded as no films was never opened.
  if (channel.state() != CatalogueChannel::State::Reading) return LoadedForChange{0, std::nullopt};
  // Copied out because the channel ends with this function, and before misread reads further on
  // the same channel. These bytes later serve as the base when the file has changed before the
  // save.
  LoadedForChange loaded{*records, std::string(channel.bytesRead())};
  // With `force` the check is skipped altogether, so the rest of the file is not read on for it
  // either.
  if (!force && misread(file, channel, ports)) return std::nullopt;
  return loaded;
}

std::optional<int> loadForMerge(const CatalogueFile& file, FilmTable& table, CommandPorts& ports,
                                bool force) {
  CatalogueChannel channel(ports.files);
  // A merge needs each file it names, so a missing one is an error here and not an empty
  // catalogue.
  const std::optional<int> records = loadOn(channel, file, table, ports, false);
  // The order matters: a failed load has already printed its message and must not reach misread,
  // and `force` returns the count without the check. Only a file that loaded and is then found
  // misread falls through to nothing.
  if (!records || force || !misread(file, channel, ports, true)) return records;
  return std::nullopt;
}

bool saveForCommand(const CatalogueFile& file, FilmTable& table, CatalogueEdits& edits,
                    CommandPorts& ports) {
  const auto& [given, name] = file;
  CatalogueChannel channel(ports.files);
  try {
    const SaveOutcome outcome = saveOver(channel, name, table, edits);
    // The file had changed since it was loaded. The save still succeeded, so the notice goes to
    // err and the result stays true.
    if (outcome.changed) {
      for (const std::string& line : changedSaveNotice(given, outcome, fromCp437(outcome.backup)))
        ports.err << "kasso: " << line << "\n";
    }
    return true;
  } catch (const Failure& failure) {
    ports.err << "kasso: " << escaped(given) << ": "
              << fileFailureText(ports.files, name, failure.number) << "\n";
    return false;
  }
}

std::optional<Locked> lockForCommand(const CatalogueFile& file, CommandPorts& ports) {
  const auto& [given, name] = file;
  // Waits for another holder no longer than ports.lockWait. The returned object carries the lock,
  // so the caller has to keep it until its save is done.
  Locked locked = ports.files.lock(name, ports.lockWait);
  if (locked.lock) return locked;
  if (locked.stray) {
    ports.err << "kasso: " << strayLockText(*locked.stray) << "; "
              << formatted(_("nothing was written to %s"), {escaped(given)}) << "\n";
    return std::nullopt;
  }
  ports.err << "kasso: " << escaped(given) << ": ";
  if (locked.held) {
    // The holder's process number is not always known; without a positive one the message leaves
    // it out.
    ports.err << (locked.holder > 0
                      ? formatted(
                            _("another kasso (process %s) is changing it; nothing was written"),
                            {std::to_string(locked.holder)})
                      : _("another kasso is changing it; nothing was written"))
              << "\n";
  } else {
    ports.err << failureText(locked.failure.number()) << "\n";
  }
  return std::nullopt;
}

ExitStatus changeCatalogue(const CatalogueFile& file, CommandPorts& ports,
                           const TableChange& change, bool force, bool missingIsEmpty) {
  // Declared first and so destroyed last: the lock outlives the load, the change and the save, on
  // the early returns too.
  const std::optional<Locked> locked = lockForCommand(file, ports);
  if (!locked) return exit_status::kFailed;
  FilmTable table;
  std::optional<LoadedForChange> loaded = loadForChange(file, table, ports, force, missingIsEmpty);
  if (!loaded) return exit_status::kFailed;
  // What was read: the base of a merge should the file change before the save.
  CatalogueEdits edits{catalogueRecords(table), std::move(loaded->bytes)};
  // Any other status is handed on as it is and the altered table is dropped, leaving the file
  // untouched.
  if (const ExitStatus status = change(table, loaded->records); status != exit_status::kDone)
    return status;
  return saveForCommand(file, table, edits, ports) ? exit_status::kDone : exit_status::kFailed;
}

std::string strayLockText(const StrayLockFile& stray) {
  const std::string name = escaped(fromCp437(stray.name));
  const std::string owner = escaped(stray.owner);
  switch (stray.kind) {
    case StrayLockFile::Kind::OtherUsers:
      // The arguments are numbered because the owner appears twice in the text while being passed
      // once.
      return formatted(stray.unheld ? _("%1$s belongs to %2$s and no kasso holds it; remove it "
                                        "or ask %2$s")
                                    : _("%1$s belongs to %2$s and kasso may not open it; remove "
                                        "it or ask %2$s"),
                       {name, owner});
    case StrayLockFile::Kind::NotRegular:
      return formatted(_("%s is no regular file, so it cannot be the catalogue's lock; remove it"),
                       {name});
    case StrayLockFile::Kind::NotEmpty:
      return formatted(_("%s is not empty, so it is no lock of kasso's; give it another name"),
                       {name});
    case StrayLockFile::Kind::Linked:
      return formatted(_("%s has other names too (hard links), so it cannot be the catalogue's "
                         "lock; remove this name"),
                       {name});
    case StrayLockFile::Kind::ReadOnly:
      // Leaves the switch for the return below, which also gives a text for a value outside the
      // enumeration.
      break;
  }
  return formatted(_("%s may not be written, so it cannot be the catalogue's lock; remove it"),
                   {name});
}

void reportLoadFailure(const CatalogueFile& file, const Failure& failure,
                       const CatalogueChannel& channel, CommandPorts& ports) {
  const auto& [given, name] = file;
  // The load refuses a file of more than 200 records, and one larger than it reads, with the
  // number of an access error.
  const bool tooMany =
      channel.state() == CatalogueChannel::State::Reading && failure.number == kTooManyRecords;
  ports.err << "kasso: " << escaped(given) << ": "
            << (channel.tooLarge() ? tooLargeText()
                : tooMany          ? _("more than 200 records; kasso holds at most 200 films")
                                   : fileFailureText(ports.files, name, failure.number))
            << "\n";
}

std::optional<std::string> readWholeFile(const CatalogueFile& file, CommandPorts& ports) {
  const auto& [given, name] = file;
  return readOpened(file, ports.files.openForReading(name), ports);
}

std::optional<std::string> readUntilKnown(const CatalogueFile& file, CommandPorts& ports,
                                          const KnownFrom& known) {
  const auto& [given, name] = file;
  return readOpened(file, ports.files.openForReading(name), ports, known);
}

void reportLineProblems(std::string_view given, const std::vector<LineProblem>& problems,
                        std::ostream& err) {
  for (const LineProblem& problem : problems) {
    // There is no "kasso: " in front, so the line starts with FILE:LINE, as in "k.dat:12: note:
    // ...".
    err << escaped(given) << ":" << problem.line << ": " << (problem.note ? _("note: ") : "")
        << problem.message << "\n";
  }
}

ExitStatus runWithinMemory(ExitStatus (*run)(const CommandArguments&, CommandPorts&),
                           std::string_view name, const CommandArguments& arguments,
                           CommandPorts& ports) {
  try {
    return run(arguments, ports);
  } catch (const std::bad_alloc&) {
    // By now the command's locals are destroyed and their memory is free again for composing the
    // message. Flushing first puts the output already written ahead of it.
    ports.shown().flush();
    ports.out.flush();
    ports.err << "kasso " << name << ": " << _("out of memory") << "\n";
    return exit_status::kFailed;
  }
}

bool charsetKnown(std::string_view charset, std::ostream& err) {
  if (knownCharset(std::string(charset))) return true;
  // No set has a long name: a longer text is shown by its start, cut where a character ends.
  constexpr std::size_t kShown = 40;
  std::size_t cut = std::min(charset.size(), kShown);
  // Steps back over UTF-8 continuation bytes (10xxxxxx). With a three-byte character at bytes 39
  // to 41 of a longer text, cut goes from 40 to 39 and the character is left out whole. A text of
  // 40 bytes or fewer has cut at its size, so the loop does not run and no "..." is added.
  while (cut < charset.size() && cut > 0 &&
         (static_cast<unsigned char>(charset[cut]) & 0xC0) == 0x80)
    --cut;
  const std::string shown = escaped(charset.substr(0, cut)) + (cut < charset.size() ? "..." : "");
  err << "kasso: " << formatted(_("unknown character set '%s' (iconv -l lists them)"), {shown})
      << "\n";
  return false;
}

ExitStatus finishOutput(CommandPorts& ports) {
  ports.shown().flush();
  ports.out.flush();
  // Tested only after the flushes, since a write error on buffered output, such as a full disk,
  // may not show before them. Both streams are tested because shown() may be a different one from
  // `out`.
  if (ports.out && ports.shown()) return exit_status::kDone;
  ports.err << "kasso: " << _("cannot write to standard output") << "\n";
  return exit_status::kFailed;
}

std::string failureText(int number) {
  // A number without a description gives null and falls back to the bare number, so the user
  // always gets some text.
  if (const char* text = failureDescription(number)) return _(text);
  return formatted(_("failure %s"), {std::to_string(number)});
}

std::string fileFailureText(FileSystem& files, const std::string& name, int number) {
  // The access error has several causes, so the file system is asked about a directory only for
  // that number.
  if (number == failure::kPathFileAccess && files.isDirectory(name)) return _("is a directory");
  return failureText(number);
}

}  // namespace kasso
