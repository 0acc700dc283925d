// Recorded vectors: a deterministic list of inputs to the formulas, the number entry and the
// display, and the one-line outcome of each. The outcomes are recorded on x86-64 with the x87 FPU
// doing the formulas' arithmetic (record.cpp, into tests/vectors/expected.txt); every platform
// replays them with the program's own arithmetic.
//
// The inputs come from std::mt19937_64 and plain bit operations only (no standard distribution,
// whose results differ between standard libraries), so that every platform makes the same list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formulas/units.h"

namespace kolibra::vectors {

enum class Kind { kMinRe, kProfileThickness, kReynolds, kTextToNumber, kFormatFixed, kFormatWhole };

struct Case {
  Kind kind = Kind::kTextToNumber;
  double x = 0;    // thickness, area, chord, or the displayed value
  double y = 0;    // mass or speed
  int x_unit = 0;  // the index of the unit box, as the page reads it (-1 for none)
  int y_unit = 0;
  int decimals = 0;
  int width = 0;
  char separator = '.';  // decimal separator of the display, thousands separator of the entry
  std::int64_t whole = 0;
  std::string text;
};

std::vector<Case> AllCases();

// The inputs of a case, for a mismatch report.
std::string Describe(const Case& c);

// The units a case's box indices select, by the pages' rule (kept here free of Qt).
formulas::AreaUnit AreaUnitAt(int index);
formulas::MassUnit MassUnitAt(int index);
formulas::ChordUnit ChordUnitAt(int index);
formulas::SpeedUnit SpeedUnitAt(int index);

// The formulas' arithmetic a case's outcome comes from. Each function throws
// fp::FloatingPointFault as the formula does.
struct Arithmetic {
  std::int64_t (*min_re)(double thickness);
  double (*profile_thickness)(double area, formulas::AreaUnit, double mass, formulas::MassUnit);
  double (*reynolds)(double chord, formulas::ChordUnit, double speed, formulas::SpeedUnit);
};
// The program's own: the formulas of formulas/ on the software x87 format.
extern const Arithmetic kProgramArithmetic;

// What a case gives: the double's bits in hex and the page's result text, a fault's name, the
// entry's double or "rejected", or the display text in brackets. The formulas' arithmetic is
// `arithmetic`'s; the entry and the display are the program's.
std::string Outcome(const Case& c, const Arithmetic& arithmetic = kProgramArithmetic);

}  // namespace kolibra::vectors
