/*
 * Checks the Reynolds number computed from chord and speed in either unit of each, by its display
 * text without decimals and by the faults raised for unusable products. Since there is no root, a
 * negative chord simply gives a negative result. Some rows sit on a rounding edge, so that a less
 * precise intermediate step would show in the text.
 */
#include "formulas/reynolds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "entry/display.h"
#include "fp/extended.h"

namespace kolibra::formulas {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr ChordUnit kMm = ChordUnit::kMillimetres, kM = ChordUnit::kMetres;
constexpr SpeedUnit kMs = SpeedUnit::kMetresPerSecond, kKmh = SpeedUnit::kKilometresPerHour;

struct ReynoldsCase {
  const char* name;
  double chord;
  ChordUnit chord_unit;
  double speed;
  SpeedUnit speed_unit;
  const char* shown;  // no decimals, width 8
};

// The rows fit chord in metres times speed in metres per second times 69930: 0.3 * (50 / 3.6) *
// 69930 = 291375. The width of 8 only pads, so longer results are shown whole. The row with 538
// metres comes to exactly 333271228.5, which the display rounds away from zero.
const ReynoldsCase kReynolds[] = {
    {"StartValues", 300, kMm, 50, kKmh, "  291375"},
    {"MetresAndMetresPerSecond", 0.3, kM, 13.8889, kMs, "  291375"},
    {"SlowSmall", 200, kMm, 10, kMs, "  139860"},
    {"NegativeChord", -300, kMm, 50, kKmh, " -291375"},
    {"ZeroSpeed", 300, kMm, 0, kMs, "       0"},
    {"NegativeZero", -0.0, kMm, 5, kMs, "      -0"},
    {"MoreThanEightDigits", 100, kM, 100, kMs, "699300000"},
    {"InfiniteChord", kInf, kM, 10, kMs, "    +Inf"},
    {"InfiniteNegative", -kInf, kMm, 10, kKmh, "    -Inf"},
    {"NanSpeed", 1, kM, std::nan(""), kMs, "     Nan"},
    {"Exponent", 1e300, kM, 1e-48, kMs, "7.0E+0256"},
    {"NegativeExponent", -1e300, kM, 1e-48, kMs, "-7.0E+0256"},
    // km/h divided by the extended 3.6: the double 3.6 would give 333271228.
    {"KilometresPerHourByTheExtended3_6", 538, kM, 31.89, kKmh, "333271229"},
    // Re is 50946749752.5 exactly, a display half: the last bit of every step decides the text.
    {"SixtyFourBitIntermediates", 4802.5, kM, 546.12, kKmh, "50946749753"},
};

TEST(ReynoldsNumber, Table) {
  for (const auto& row : kReynolds) {
    const double re = ReynoldsNumber(row.chord, row.chord_unit, row.speed, row.speed_unit);
    EXPECT_EQ(entry::FormatFixed(re, 0, 8, '.'), row.shown) << row.name;
  }
}

// Finite inputs overflow when the product exceeds the double range, as 1e300 * 1e10 does; infinity
// times zero is invalid in either order.
TEST(ReynoldsNumber, Faults) {
  struct Case {
    double chord;
    ChordUnit chord_unit;
    double speed;
    SpeedUnit speed_unit;
    fp::Fault fault;
  } const cases[] = {
      {1e300, kM, 1e10, kMs, fp::Fault::kOverflow},        {-1e300, kM, 1e10, kMs, fp::Fault::kOverflow},
      {1e300, kMm, 1e300, kKmh, fp::Fault::kOverflow},     {kInf, kM, 0, kMs, fp::Fault::kInvalidOperation},
      {0, kMm, -kInf, kKmh, fp::Fault::kInvalidOperation},
  };
  for (const auto& row : cases) {
    EXPECT_THROW(
        {
          try {
            ReynoldsNumber(row.chord, row.chord_unit, row.speed, row.speed_unit);
          } catch (const fp::FloatingPointFault& fault) {
            EXPECT_EQ(fault.fault(), row.fault) << row.chord << " " << row.speed;
            // Passes the same exception on after its code is checked; without this EXPECT_THROW
            // would see no exception and fail.
            throw;
          }
        },
        fp::FloatingPointFault);
  }
}

}  // namespace
}  // namespace kolibra::formulas
