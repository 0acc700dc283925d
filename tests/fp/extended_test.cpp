#include "fp/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace kolibra::fp {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Runs `expression` and returns the fault it raised, or nothing.
template <typename F>
std::optional<Fault> FaultOf(F expression) {
  try {
    expression();
  } catch (const FloatingPointFault& fault) {
    return fault.fault();
  }
  return std::nullopt;
}

// Values the compiler cannot see through, so that nothing is folded at compile time.
double Opaque(double value) {
  volatile double copy = value;
  return copy;
}

TEST(FloatRegime, FlagsBecomeFaultsWithTheirMessages) {
  EXPECT_EQ(FaultOf([] { Store(Extended(Opaque(1)) / Opaque(0)); }), Fault::kDivisionByZero);
  EXPECT_EQ(FaultOf([] { Store(Extended(Opaque(0)) / Opaque(0)); }), Fault::kInvalidOperation);
  EXPECT_EQ(FaultOf([] { Store(Sqrt(Opaque(-1))); }), Fault::kInvalidOperation);
  EXPECT_EQ(FaultOf([] { Store(Extended(Opaque(kInf)) * Opaque(0)); }), Fault::kInvalidOperation);
  EXPECT_EQ(FaultOf([] { Store(Extended(Opaque(kInf)) - Opaque(kInf)); }), Fault::kInvalidOperation);
  EXPECT_EQ(FaultOf([] { Store(Extended(Opaque(kInf)) + Opaque(-kInf)); }), Fault::kInvalidOperation);
  // The store into a double overflows although the extended intermediate does not.
  EXPECT_EQ(FaultOf([] { Store(Extended(Opaque(1e307)) * 100.0); }), Fault::kOverflow);
  EXPECT_STREQ(FloatingPointFault(Fault::kInvalidOperation).what(), "Invalid floating point operation");
  EXPECT_STREQ(FloatingPointFault(Fault::kDivisionByZero).what(), "Division by zero");
  EXPECT_STREQ(FloatingPointFault(Fault::kOverflow).what(), "Floating point overflow");
}

TEST(FloatRegime, FirstFaultingOperationDecides) {
  // 2000 / -0 divides by zero first; the root of its -inf result would be invalid as well.
  EXPECT_EQ(FaultOf([] { Store(Sqrt(Extended(Opaque(2000)) / Opaque(-0.0))); }), Fault::kDivisionByZero);
}

TEST(FloatRegime, UnderflowInexactAndQuietNanPass) {
  EXPECT_EQ(Store(Extended(Opaque(1e-320)) / 1e10), 0.0);
  EXPECT_EQ(Store(Extended(Opaque(1)) / 3.0), 1.0 / 3.0);
  EXPECT_TRUE(std::isnan(Store(Sqrt(Opaque(std::nan(""))) * 2.0)));
  EXPECT_EQ(Store(Extended(Opaque(kInf)) / Opaque(0)), kInf);  // inf / 0 is no division by zero
}

TEST(FloatRegime, IntermediatesHaveTheExtendedRangeAndPrecision) {
  const double big = Opaque(1e300);
  EXPECT_EQ(Store(Extended(big) * big / big), 1e300);
  // 2^53 + 1 is exact in the extended format, not in a double.
  const double two53 = Opaque(9007199254740992.0);
  EXPECT_EQ((Extended(two53) + 1.0 - two53).bits(), Extended(1.0).bits());
}

TEST(FloatRegime, RoundingToAnIntegerFaultsOnlyOutsideItsRange) {
  EXPECT_EQ(RoundToInt64(Extended(2.5)), 2);  // an exact half to even
  EXPECT_EQ(RoundToInt64(Extended(-3.5)), -4);
  EXPECT_EQ(RoundToInt64(Extended(-9223372036854775808.0)), INT64_MIN);
  EXPECT_EQ(FaultOf([] { RoundToInt64(Extended(9223372036854775808.0)); }), Fault::kInvalidOperation);
  EXPECT_EQ(FaultOf([] { RoundToInt64(Extended(std::nan(""))); }), Fault::kInvalidOperation);
  EXPECT_EQ(FaultOf([] { RoundToInt64(Extended(-kInf)); }), Fault::kInvalidOperation);
}

}  // namespace
}  // namespace kolibra::fp
