// Feeds arbitrary bytes to the catalogue load. Beyond not crashing, every table that loads must
// save and load back to the same films: nothing that loading produces may be lost on a save.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/failure.h"
#include "catalogue/catalogue_file.h"
#include "support/fake_file_system.h"

namespace {

using kasso::CatalogueChannel;
using kasso::FilmTable;
using kasso::ProgramState;

void check(bool condition) {
  if (!condition) std::abort();
}

bool loads(CatalogueChannel& channel, FilmTable& table) {
  ProgramState state;
  try {
    kasso::loadCatalogue(channel, "f", table, state);
  } catch (const kasso::Failure& failure) {
    // Only these can come from bytes alone: input past the end, more than 200 records.
    check(failure.number == 62 || failure.number == kasso::kTooManyRecords);
    check(channel.state() == CatalogueChannel::State::Reading);
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every case of the reading rules fits in 256 bytes, and short inputs keep the rate high: only
  // the first 256 count. Refills in mid-field still happen, with the short reads below. Files
  // of more than 200 records, which need more bytes, are left to the tests and the
  // whole-program target.
  size = std::min<std::size_t>(size, 256);
  // The file system and the tables serve every run, which spares building them (1,600 texts)
  // each time: a load writes every field of the rows it reads and the title of every other
  // row, and only those are compared; what the file system records is forgotten here.
  static kasso::testing::FakeFileSystem files;
  static FilmTable table, again;
  files.readSizes.clear();
  files.writeSizes.clear();
  files.saved.clear();
  files.files["f"].assign(reinterpret_cast<const char*>(data), size);
  // Odd read sizes cross the buffer boundaries at different places.
  files.readChunk = size % 7 == 0 ? 1 : 512;
  CatalogueChannel channel(files);
  if (!loads(channel, table)) return 0;

  kasso::saveCatalogue(channel, "f", table);
  check(loads(channel, again));
  const int films = table.filmCount();
  check(again.filmCount() == films);
  for (int row = 0; row < films; ++row) check(again[row] == table[row]);
  return 0;
}
