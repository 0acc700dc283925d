/*
 * Checks the thickness computed from area and mass, from unit conversion through division and
 * square root to the returned double. Results are compared as display text, which tells -0.00 from
 * 0.00 and lets a NaN match, where comparing doubles would not. A second table lists inputs that
 * must raise a fault, with its code and message, and a last test stays just inside the limits that
 * the overflow rows cross.
 */
#include "formulas/profile_thickness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "entry/display.h"
#include "fp/extended.h"

namespace kolibra::formulas {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr AreaUnit kMm2 = AreaUnit::kSquareMillimetres, kDm2 = AreaUnit::kSquareDecimetres,
                   kM2 = AreaUnit::kSquareMetres;
constexpr MassUnit kG = MassUnit::kGrams, kKg = MassUnit::kKilograms;

struct ThicknessCase {
  const char* name;
  double area;
  AreaUnit area_unit;
  double mass;
  MassUnit mass_unit;
  const char* shown;  // with 2 decimals, width 5, "." as separator
};

// The finite rows follow 1.75 times the root of grams per square decimetre: 400 / 49 has the root
// 2.857, which gives 5.00. The first three rows are one wing in different units, 0.55 square
// metres and 550000 square millimetres both being 55 square decimetres. Two negative inputs cancel
// in the quotient. A zero mass over a negative area gives -0, whose root is again -0.
const ThicknessCase kThickness[] = {
    {"StartValues", 55, kDm2, 2000, kG, "10.55"},
    {"SquareMetresAndKilograms", 0.55, kM2, 2, kKg, "10.55"},
    {"SquareMillimetres", 550000, kMm2, 2000, kG, "10.55"},
    {"PaddedBelowTen", 49, kDm2, 400, kG, " 5.00"},
    {"MassZero", 55, kDm2, 0, kG, " 0.00"},
    {"BothNegative", -55, kDm2, -2000, kG, "10.55"},
    {"InfiniteMass", 55, kDm2, kInf, kG, " +Inf"},
    {"InfiniteMassOverZeroArea", 0, kDm2, kInf, kG, " +Inf"},
    {"FiniteMassOverInfiniteArea", kInf, kDm2, 2000, kG, " 0.00"},
    {"NanArea", std::nan(""), kDm2, 2000, kG, "  Nan"},
    {"NanMass", 55, kDm2, std::nan(""), kKg, "  Nan"},
    {"ZeroMassOverNegativeArea", -55, kDm2, 0, kG, "-0.00"},
    // The quotient leaves the double range but not the extended one.
    {"QuotientBeyondDoubleRange", 1e-300, kDm2, 4e300, kG, "3.5E+0300"},
};

TEST(ProfileThickness, Table) {
  for (const auto& row : kThickness) {
    const double thickness = ProfileThickness(row.area, row.area_unit, row.mass, row.mass_unit);
    EXPECT_EQ(entry::FormatFixed(thickness, 2, 5, '.'), row.shown) << row.name;
  }
}

TEST(ProfileThickness, StartValuesWithComma) {
  EXPECT_EQ(entry::FormatFixed(ProfileThickness(55, kDm2, 2000, kG), 2, 5, ','), "10,55");
}

struct FaultCase {
  const char* name;
  double area;
  AreaUnit area_unit;
  double mass;
  MassUnit mass_unit;
  fp::Fault fault;
  const char* message;
};

// The first operation that faults decides: 2000 / -0 is a division by zero before any root is
// taken, while 0 / 0 is already invalid. Opposite signs divide without a fault and fail at the
// root of the negative quotient. 1e-320 square millimetres become 1e-324 square decimetres, which
// is less than half the smallest denormal double and so turns into zero.
const FaultCase kFaults[] = {
    {"AreaZero", 0, kDm2, 2000, kG, fp::Fault::kDivisionByZero, "Division by zero"},
    {"AreaNegativeZero", -0.0, kM2, 2000, kG, fp::Fault::kDivisionByZero, "Division by zero"},
    {"AreaUnderflowsToZero", 1e-320, kMm2, 5, kG, fp::Fault::kDivisionByZero, "Division by zero"},
    {"ZeroOverZero", 0, kDm2, 0, kG, fp::Fault::kInvalidOperation, "Invalid floating point operation"},
    {"OppositeSigns", -55, kDm2, 2000, kG, fp::Fault::kInvalidOperation, "Invalid floating point operation"},
    {"OppositeSignsMass", 55, kDm2, -2000, kKg, fp::Fault::kInvalidOperation, "Invalid floating point operation"},
    {"BothInfinite", kInf, kDm2, kInf, kG, fp::Fault::kInvalidOperation, "Invalid floating point operation"},
    {"InfiniteMassNegativeArea", -55, kDm2, kInf, kG, fp::Fault::kInvalidOperation, "Invalid floating point operation"},
    {"NegativeInfiniteMass", 55, kDm2, -kInf, kG, fp::Fault::kInvalidOperation, "Invalid floating point operation"},
    {"AreaBeyondRange", 1.8e306, kM2, 2000, kG, fp::Fault::kOverflow, "Floating point overflow"},
    {"NegativeAreaBeyondRange", -1.8e306, kM2, 2000, kG, fp::Fault::kOverflow, "Floating point overflow"},
    {"MassBeyondRange", 55, kDm2, 1.8e305, kKg, fp::Fault::kOverflow, "Floating point overflow"},
};

TEST(ProfileThickness, Faults) {
  for (const auto& row : kFaults) {
    try {
      ProfileThickness(row.area, row.area_unit, row.mass, row.mass_unit);
      ADD_FAILURE() << row.name << " gave no fault";
    } catch (const fp::FloatingPointFault& fault) {
      EXPECT_EQ(fault.fault(), row.fault) << row.name;
      EXPECT_STREQ(fault.what(), row.message) << row.name;
    }
  }
}

// The conversions to square decimetres and grams give 1.7e308 here, below the largest double of
// about 1.798e308; the overflow rows above reach 1.8e308.
TEST(ProfileThickness, JustInsideTheRangeIsNoFault) {
  EXPECT_NO_THROW(ProfileThickness(1.7e306, kM2, 2000, kG));
  EXPECT_NO_THROW(ProfileThickness(55, kDm2, 1.7e305, kKg));
}

}  // namespace
}  // namespace kolibra::formulas
