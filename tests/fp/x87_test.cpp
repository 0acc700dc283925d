// The x87 rules a first attempt easily gets wrong, as fixed cases that every platform runs; the
// FPU itself checks the same code on random operands in x87_oracle_test.cpp.
#include "fp/x87.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace kolibra::fp {
namespace {

constexpr std::uint64_t kOne = 0x8000000000000000u;
constexpr X87 kPlusOne{0x3FFF, kOne};
constexpr X87 kPlusZero{0x0000, 0};
constexpr X87 kMinusZero{0x8000, 0};
constexpr X87 kPlusInf{0x7FFF, kOne};
constexpr X87 kSmallestNormal{0x0001, kOne};
constexpr X87 kLargest{0x7FFE, ~std::uint64_t{0}};
constexpr X87 kQuietNan{0x7FFF, 0xC000000000000123u};
constexpr X87 kSignallingNan{0x7FFF, 0x8000000000000456u};

struct BinaryCase {
  const char* hazard;
  X87Result<X87> (*operation)(X87, X87);
  X87 a;
  X87 b;
  X87 expected;
  unsigned flags;
};

TEST(X87, BinaryOperationsFollowTheFpu) {
  const BinaryCase kCases[] = {
      {"x - x is +0", X87Subtract, kPlusOne, kPlusOne, kPlusZero, 0},
      {"-0 + -0 stays -0", X87Add, kMinusZero, kMinusZero, kMinusZero, 0},
      {"-0 + +0 is +0", X87Add, kMinusZero, kPlusZero, kPlusZero, 0},
      {"tie to even, down: 1 + 2^-64", X87Add, kPlusOne, X87{0x3FFF - 64, kOne}, kPlusOne, kX87Inexact},
      {"tie to even, up: (1 + 2^-63) + 2^-64", X87Add, X87{0x3FFF, kOne | 1}, X87{0x3FFF - 64, kOne},
       X87{0x3FFF, kOne | 2}, kX87Inexact},
      {"just above a tie rounds up", X87Add, kPlusOne, X87{0x3FFF - 64, kOne | 1}, X87{0x3FFF, kOne | 1}, kX87Inexact},
      {"cancellation is exact", X87Subtract, X87{0x3FFF, kOne | 1}, kPlusOne, X87{0x3FFF - 63, kOne}, 0},
      {"inf - inf is the default NaN", X87Subtract, kPlusInf, kPlusInf, kX87DefaultNan, kX87Invalid},
      {"0 * inf is the default NaN", X87Multiply, kPlusZero, kPlusInf, kX87DefaultNan, kX87Invalid},
      {"0 / 0 is the default NaN", X87Divide, kPlusZero, kMinusZero, kX87DefaultNan, kX87Invalid},
      {"1 / -0 divides by zero", X87Divide, kPlusOne, kMinusZero, X87{0xFFFF, kOne}, kX87DivisionByZero},
      {"inf / 0 is no division by zero", X87Divide, kPlusInf, kPlusZero, kPlusInf, 0},
      {"largest * 2 overflows", X87Multiply, kLargest, X87{0x4000, kOne}, kPlusInf, kX87Overflow | kX87Inexact},
      {"a quiet NaN wins over a signalling one", X87Add, kSignallingNan, kQuietNan, kQuietNan, kX87Invalid},
      {"a signalling NaN comes out quieted", X87Multiply, kPlusOne, kSignallingNan, X87{0x7FFF, 0xC000000000000456u},
       kX87Invalid},
      {"of two quiet NaNs the larger significand", X87Add, kQuietNan, X87{0xFFFF, 0xC000000000000124u},
       X87{0xFFFF, 0xC000000000000124u}, 0},
      {"exact denormal product: no underflow", X87Multiply, kSmallestNormal, X87{0x3FFE, kOne}, X87{0x0000, kOne >> 1},
       0},
      {"inexact denormal product: underflow", X87Multiply, X87{0x0001, kOne | 1}, X87{0x3FFE, kOne},
       X87{0x0000, kOne >> 1}, kX87Underflow | kX87Inexact},
      // (1 - 2^-63) × (1 + 2^-63) = 1 - 2^-126 at the smallest normal: tiny before rounding only.
      {"tininess after rounding", X87Multiply, X87{0x3FFE, ~std::uint64_t{0} - 1}, X87{0x0001, kOne | 1},
       kSmallestNormal, kX87Inexact},
      // Exactly (2^65 - 1) * 2^-16447, just below the smallest normal: to 64 bits with an unbounded
      // exponent a tie that carries up into it, so not tiny after rounding. Random operands never
      // land on it.
      {"a tie carries into the smallest normal: no underflow", X87Multiply, X87{0x20C3, 0xF800000000000000u},
       X87{0x1F3C, 0x8421084210842108u}, kSmallestNormal, kX87Inexact},
      {"division keeps its sticky bit", X87Divide, kPlusOne, X87{0x4000, 0xC000000000000000u},
       X87{0x3FFD, 0xAAAAAAAAAAAAAAABu}, kX87Inexact},
  };
  for (const BinaryCase& c : kCases) {
    const X87Result<X87> result = c.operation(c.a, c.b);
    EXPECT_EQ(result.value, c.expected) << c.hazard;
    EXPECT_EQ(result.flags, c.flags) << c.hazard;
  }
}

TEST(X87, SquareRoot) {
  EXPECT_EQ(X87Sqrt(kMinusZero).value, kMinusZero);
  EXPECT_EQ(X87Sqrt(X87{0x4001, kOne}).value, (X87{0x4000, kOne}));  // sqrt(4) = 2, exact
  EXPECT_EQ(X87Sqrt(X87{0x4001, kOne}).flags, 0u);
  const X87Result<X87> two = X87Sqrt(X87{0x4000, kOne});
  EXPECT_EQ(two.value, (X87{0x3FFF, 0xB504F333F9DE6484u}));  // sqrt(2) to 64 bits
  EXPECT_EQ(two.flags, kX87Inexact);
  EXPECT_EQ(X87Sqrt(X87{0x8001, kOne}).value, kX87DefaultNan);
  EXPECT_EQ(X87Sqrt(X87{0x8001, kOne}).flags, kX87Invalid);
  EXPECT_EQ(X87Sqrt(X87{0x0000, 2}).value, (X87{0x3FFF - 8222, kOne}));  // of the denormal 2^-16444
}

TEST(X87, FromAndToDouble) {
  EXPECT_EQ(X87FromDouble(1.0).value, kPlusOne);
  EXPECT_EQ(X87FromDouble(5e-324).value, (X87{0x3C01 - 52, kOne}));  // a denormal double is normal here
  EXPECT_EQ(X87FromDouble(-0.0).value, kMinusZero);
  const X87Result<X87> signalling = X87FromDouble(std::bit_cast<double>(0x7FF0000000000001u));
  EXPECT_EQ(signalling.value, (X87{0x7FFF, 0xC000000000000800u}));
  EXPECT_EQ(signalling.flags, kX87Invalid);

  // 1 + 2^-53 is a tie between 1 and the next double: to even, down.
  EXPECT_EQ(X87ToDouble(X87{0x3FFF, kOne | 0x400}).value, 1.0);
  EXPECT_EQ(X87ToDouble(X87{0x3FFF, kOne | 0xC00}).value, 1.0 + 0x1p-51);
  EXPECT_EQ(X87ToDouble(X87{0x43FF, kOne}).value, std::numeric_limits<double>::infinity());
  EXPECT_EQ(X87ToDouble(X87{0x43FF, kOne}).flags, kX87Overflow | kX87Inexact);
  // Half the smallest denormal is a tie to even: 0, tiny and inexact.
  const X87Result<double> half = X87ToDouble(X87{0x3C01 - 53, kOne});
  EXPECT_EQ(std::bit_cast<std::uint64_t>(half.value), 0u);
  EXPECT_EQ(half.flags, kX87Underflow | kX87Inexact);
  // Just below the smallest normal, rounding up into it: not tiny after rounding.
  EXPECT_EQ(X87ToDouble(X87{0x3C00, ~std::uint64_t{0}}).value, 0x1p-1022);
  EXPECT_EQ(X87ToDouble(X87{0x3C00, ~std::uint64_t{0}}).flags, kX87Inexact);
}

TEST(X87, ToInt64) {
  struct Case {
    X87 value;
    std::int64_t expected;
    unsigned flags;
  };
  constexpr std::int64_t kIndefinite = std::numeric_limits<std::int64_t>::min();
  const Case kCases[] = {
      {X87{0x3FFE, kOne}, 0, kX87Inexact},                         // 0.5 to even
      {X87{0x3FFF, 0xC000000000000000u}, 2, kX87Inexact},          // 1.5 to even
      {X87{0xC000, 0xA000000000000000u}, -2, kX87Inexact},         // -2.5 to even
      {X87{0x403E, kOne}, kIndefinite, kX87Invalid},               // 2^63: out of range, not inexact
      {X87{0xC03E, kOne}, kIndefinite, 0},                         // -2^63 fits
      {X87{0x403D, ~std::uint64_t{0}}, kIndefinite, kX87Invalid},  // 2^63 - 0.5 rounds out of range
      {kPlusInf, kIndefinite, kX87Invalid},
      {kQuietNan, kIndefinite, kX87Invalid},
      {kMinusZero, 0, 0},
  };
  for (const Case& c : kCases) {
    const X87Result<std::int64_t> result = X87ToInt64(c.value);
    EXPECT_EQ(result.value, c.expected) << std::hex << c.value.sign_exponent << ':' << c.value.significand;
    EXPECT_EQ(result.flags, c.flags) << std::hex << c.value.sign_exponent << ':' << c.value.significand;
  }
}

}  // namespace
}  // namespace kolibra::fp
