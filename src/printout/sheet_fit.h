#pragma once

#include <string>

namespace kasso {

/// The sheet that a spooler's text filter sets the printed list on: the narrower and the shorter
/// of A4 and US Letter, with the margins kasso asks for, all in points (1/72 inch).
struct Sheet {
  int width = 595, height = 792;
  int left = 18, right = 18, top = 36, bottom = 36;
};

/// The characters and lines to an inch that fit the printed list on the sheet: its widest line
/// (the printer's line width) in the sheet's width, and a page of it in less than the sheet's
/// height, so that the form feed after each page never comes after a full sheet, which would
/// leave the next sheet empty.
struct SheetFit {
  int charactersPerInch;
  int linesPerInch;
};
SheetFit sheetFit(const Sheet& sheet = {});

/// The options of CUPS's `lp` that set the printed list on the sheet through its text filter:
/// "-o cpi=13 -o lpi=7 -o page-left=18 ...".
std::string spoolerSheetOptions(const Sheet& sheet = {});

}  // namespace kasso
