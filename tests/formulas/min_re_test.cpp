/*
 * Checks that a thickness times 10000, rounded to a 64-bit integer, gives the expected estimate,
 * and that a product with no such integer raises a fault. One table serves two tests: a plain
 * pass, and a pass that puts other inputs and a faulting call between repeated evaluations.
 */
#include "formulas/min_re.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>

#include "fp/extended.h"

namespace kolibra::formulas {
namespace {

struct EstimateCase {
  const char* name;
  double thickness;
  std::int64_t estimate;
};

// Exact halves go to the even neighbour: 0.03125 gives 312.5 and so 312, 0.09375 gives 937.5 and
// so 938. The largest rows give 9223372036854775000, just inside the limit of 9223372036854775807.
const EstimateCase kEstimates[] = {
    {"Ten", 10, 100000},
    {"ClarkY", 11.7, 117000},
    {"Naca2415", 15, 150000},
    {"Zero", 0, 0},
    {"NegativeZero", -0.0, 0},
    {"Negative", -2, -20000},
    {"ExactHalfToEvenDown", 0.03125, 312},
    {"ExactHalfToEvenUp", 0.09375, 938},
    {"ExactHalfNegative", -0.03125, -312},
    {"ExactProductAboveHalf", 0.12345, 1235},    // a product rounded to double first gives 1234
    {"ExactProductAboveHalfSmall", 0.00025, 3},  // ... and 2
    {"BelowHalf", 0.00004, 0},
    {"Denormal", 4.9406564584124654e-324, 0},
    {"BeyondThirtyTwoBits", 300000, 3000000000},
    {"Largest", 922337203685477.5, 9223372036854775000},
    {"LargestNegative", -922337203685477.5, -9223372036854775000},
};

TEST(MinReEstimate, Table) {
  for (const auto& row : kEstimates) EXPECT_EQ(MinReEstimate(row.thickness), row.estimate) << row.name;
}

// Nothing carries over from one call to the next: each row again after another row's input and
// after a call that faults.
TEST(MinReEstimate, SameResultWithOtherInputsInBetween) {
  const std::size_t rows = std::size(kEstimates);
  for (std::size_t i = 0; i < rows; ++i) {
    const EstimateCase& row = kEstimates[i];
    // The result is dropped on purpose: only what the call might leave behind matters. The modulo
    // pairs the last row with the first.
    MinReEstimate(kEstimates[(i + 1) % rows].thickness);
    EXPECT_EQ(MinReEstimate(row.thickness), row.estimate) << row.name << " after another input";
    EXPECT_THROW(MinReEstimate(1e300), fp::FloatingPointFault);
    EXPECT_EQ(MinReEstimate(row.thickness), row.estimate) << row.name << " after a fault";
  }
}

TEST(MinReEstimate, InvalidOperationBeyondSixtyFourBits) {
  // The nearest double to 922337203685477.6 ends in .625, so its product is 9223372036854776250,
  // beyond the 64-bit limit.
  const double cases[] = {std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::nan(""),
                          922337203685477.6,
                          -922337203685477.6,
                          1e15,
                          1e300};
  for (const double thickness : cases) {
    try {
      MinReEstimate(thickness);
      // Reached only when the call returns normally.
      ADD_FAILURE() << thickness << " gave no fault";
    } catch (const fp::FloatingPointFault& fault) {
      EXPECT_EQ(fault.fault(), fp::Fault::kInvalidOperation) << thickness;
      EXPECT_STREQ(fault.what(), "Invalid floating point operation");
    }
  }
}

}  // namespace
}  // namespace kolibra::formulas
