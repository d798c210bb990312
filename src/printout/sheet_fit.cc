#include "printout/sheet_fit.h"

#include "printout/printed_list.h"

namespace kasso {
namespace {

constexpr int kPointsPerInch = 72;

}  // namespace

SheetFit sheetFit(const Sheet& sheet) {
  const int width = sheet.width - sheet.left - sheet.right;
  const int height = sheet.height - sheet.top - sheet.bottom;
  // The filter fits width * cpi / 72 characters to a line and height * lpi / 72 lines to a
  // sheet, each rounded down: the least whole cpi that gives the line width, the least whole
  // lpi that gives one line more than a page.
  auto atLeast = [](int wanted, int points) {
    return (wanted * kPointsPerInch + points - 1) / points;
  };
  return {atLeast(kPrintedLineWidth, width), atLeast(kPrintedPageLines + 1, height)};
}

std::string spoolerSheetOptions(const Sheet& sheet) {
  const SheetFit fit = sheetFit(sheet);
  return "-o cpi=" + std::to_string(fit.charactersPerInch) +
         " -o lpi=" + std::to_string(fit.linesPerInch) +
         " -o page-left=" + std::to_string(sheet.left) +
         " -o page-right=" + std::to_string(sheet.right) +
         " -o page-top=" + std::to_string(sheet.top) +
         " -o page-bottom=" + std::to_string(sheet.bottom);
}

}  // namespace kasso
