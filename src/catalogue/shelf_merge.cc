/*
 * Merges two shelves tape by tape against their base: it collects the numbers of all three,
 * fetches each shelf's line for a number and compares them. A missing line counts as a value, so
 * adding or removing a tape merges like any other change.
 */
#include "catalogue/shelf_merge.h"

namespace kasso {
namespace {

std::optional<Tape> lineOf(const Shelf& shelf, const std::string& number) {
  const Tape* tape = shelf.find(number);
  return tape ? std::optional(*tape) : std::nullopt;
}

// Every number that one of the shelves knows, once each.
std::vector<std::string> numbersOf(const Shelf& base, const Shelf& ours, const Shelf& theirs) {
  // Shelf::tape adds a number only once and in order, which makes this shelf a sorted set.
  Shelf all;
  for (const Shelf* shelf : {&base, &ours, &theirs}) {
    for (const Tape& tape : shelf->tapes) all.tape(tape.number);
  }
  std::vector<std::string> numbers;
  for (const Tape& tape : all.tapes) numbers.push_back(tape.number);
  return numbers;
}

}  // namespace

ShelfMerge mergeShelves(const Shelf& base, const Shelf& ours, const Shelf& theirs) {
  ShelfMerge merge;
  for (const std::string& number : numbersOf(base, ours, theirs)) {
    const std::optional<Tape> was = lineOf(base, number);
    const std::optional<Tape> mine = lineOf(ours, number);
    const std::optional<Tape> other = lineOf(theirs, number);
    // Where ours equals the base, theirs is taken, changed or not; otherwise ours stands.
    std::optional<Tape> kept = mine == was ? other : mine;
    if (mine != was && other != was && mine != other)
      merge.conflicts.push_back({number, mine, other});
    // With nothing kept, the tape was taken out and stays out.
    if (kept) merge.shelf.tape(number) = std::move(*kept);
  }
  return merge;
}

}  // namespace kasso
