#pragma once

#include <string>
#include <string_view>

#include "base/failure.h"
#include "catalogue/catalogue_channel.h"
#include "catalogue/film_table.h"

namespace kasso {

/// Failure of a load that finds more than 200 records: the file is refused like an unreadable
/// one, so that no later save can silently drop the records after the 200th.
inline constexpr int kTooManyRecords = failure::kPathFileAccess;

/// True when the channel, open for reading, is at the end of the file (no byte left, or the
/// next byte is Ctrl-Z). Consumes nothing.
bool catalogueAtEnd(CatalogueChannel& channel);

/// Reads one field by the reading rules. A field that would begin at the end of the file is
/// failure 62 (input past end of file).
std::string readCatalogueField(CatalogueChannel& channel);

/// Fills the table from the file name and leaves the channel open for reading. Sets the
/// failure context to "datei" before it opens. Returns the number of records read.
int loadCatalogue(CatalogueChannel& channel, const std::string& name, FilmTable& table,
                  ProgramState& state);

/// The records of the file open on the channel, from where it stands, into the table, as
/// loadCatalogue reads them. Returns the number of records read.
int readCatalogueRecords(CatalogueChannel& channel, FilmTable& table);

/// Writes the films of the table to the file name, all at once, and closes the channel. The
/// records that the last load read after a "zz" record in mid-file, and that one, are written
/// back as well: the list ends at the first of them, but the file keeps them.
void saveCatalogue(CatalogueChannel& channel, const std::string& name, const FilmTable& table);

/// Closes the channel if it is open.
void closeCatalogue(CatalogueChannel& channel);

/// Whether a text comes back unchanged from a save and a load. Not so for a text with a NUL
/// or Ctrl-Z byte, nor for one with a double quote that would need quotes.
bool catalogueKeeps(std::string_view text);

/// A text as it is written in a record: quoted when it would not read back unchanged
/// otherwise and quoting can carry it (it holds no double quote); else its bytes as held.
std::string catalogueFieldText(std::string_view text);

}  // namespace kasso
