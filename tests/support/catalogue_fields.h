#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/failure.h"
#include "catalogue/catalogue_channel.h"
#include "catalogue/catalogue_file.h"
#include "support/fake_file_system.h"

namespace kasso::testing {

/// The fields of a file as the reader gives them up to its end, the file read at most
/// readChunk bytes at a time; "!N" as the last one where a read fails with N.
inline std::vector<std::string> fieldsOf(const std::string& bytes, std::size_t readChunk = 4096) {
  FakeFileSystem files;
  files.readChunk = readChunk;
  files.files["f"] = bytes;
  CatalogueChannel channel(files);
  channel.openForReading("f");
  std::vector<std::string> fields;
  try {
    while (!catalogueAtEnd(channel)) fields.push_back(readCatalogueField(channel));
  } catch (const Failure& failure) {
    fields.push_back("!" + std::to_string(failure.number));
  }
  return fields;
}

}  // namespace kasso::testing
