// Feeds arbitrary bytes to the shelf file's reader. Beyond not crashing: its findings lie on
// lines of the file, its tapes are in the order of their numbers with each number once, and
// the shelf it gives is written as a file that reads back to the same shelf, without a
// finding where the bytes had none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "catalogue/recordings.h"
#include "catalogue/shelf_file.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const kasso::ShelfReading reading = kasso::readShelf(bytes);
  std::size_t lines = 1;
  for (char byte : bytes) lines += byte == '\n';
  for (const kasso::LineProblem& finding : reading.findings)
    check(finding.line >= 1 && finding.line <= lines && !finding.message.empty());
  const auto& tapes = reading.shelf.tapes;
  for (std::size_t i = 1; i < tapes.size(); ++i)
    check(kasso::numberBefore(tapes[i - 1].number, tapes[i].number));

  const std::string written = kasso::shelfText(reading.shelf);
  const kasso::ShelfReading back = kasso::readShelf(written);
  check(back.shelf == reading.shelf);
  if (reading.findings.empty()) check(back.findings.empty());
  check(kasso::shelfText(back.shelf) == written);
  return 0;
}
