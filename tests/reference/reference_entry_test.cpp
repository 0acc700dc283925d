// The reference on its own, on worked examples and on values whose answer is known by other
// means; a reference that were wrong would make every differential comparison worthless.
#include "reference/reference_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "reference/big_natural.h"

namespace kolibra::reference {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(BigNatural, ArithmeticAndDecimalDigits) {
  BigNatural value = BigNatural::FromDecimal("000123456789012345678901234567890");
  EXPECT_EQ(value.ToDecimal(), "123456789012345678901234567890");
  value.ShiftLeft(100);
  value.ShiftRight(100);
  EXPECT_EQ(value.ToDecimal(), "123456789012345678901234567890");
  EXPECT_EQ(BigNatural::PowerOf(2, 100).ToDecimal(), "1267650600228229401496703205376");
  EXPECT_EQ(BigNatural::PowerOf(5, 27).ToDecimal(), "7450580596923828125");
  BigNatural difference = BigNatural::PowerOf(10, 30);
  // The subtraction borrows through every digit: 10^30 - 1 is thirty nines.
  difference.Subtract(BigNatural(1));
  EXPECT_EQ(difference.ToDecimal(), std::string(30, '9'));
  EXPECT_EQ((BigNatural::PowerOf(10, 20) * BigNatural::PowerOf(10, 25)).ToDecimal(), "1" + std::string(45, '0'));
  // 1 / 2^3 is formed as 5^3 / 10^3, so the digits 125 get scale 3 and a padded zero in front; a
  // non-negative exponent leaves no point.
  EXPECT_EQ(ExactDecimal(BigNatural(1), -3), "0.125");
  EXPECT_EQ(ExactDecimal(BigNatural(3), 4), "48");
}

TEST(ReferenceTextToNumber, WorkedExamples) {
  // 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes down to the even
  // significand; ...995 is the next such tie and goes up.
  const struct {
    const char* text;
    double value;
  } kAccepted[] = {
      {"10,5", 10.5},
      {"10.5", 10.5},
      {" 10.5 ", 10.5},
      {"1.000", 1.0},
      {"Inf", kInf},
      {"-inf", -kInf},
      {"1e5000", kInf},
      {".", 0.0},
      {"5e+", 5.0},
      {"e5", 0.0},
      {"0.1", 0.1},
      {"\t7\n", 7.0},
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740995", 9007199254740996.0},
      {"4.9406564584124654e-324", 5e-324},
      {"2.4703282292062328e-324", 5e-324},
      {"2.4703282292062327e-324", 0.0},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"1.18973149535723176508e4932", kInf},
  };
  for (const auto& row : kAccepted) {
    const auto value = TextToNumber(row.text, ',');
    // Stops the test here, since the next line dereferences the optional.
    ASSERT_TRUE(value.has_value()) << row.text;
    EXPECT_EQ(*value, row.value) << row.text;
  }
  // Checked by its sign bit because -0.0 == 0.0 would hide a lost sign in the table above.
  const auto negative_zero = TextToNumber("-.", ',');
  ASSERT_TRUE(negative_zero.has_value());
  EXPECT_TRUE(std::signbit(*negative_zero));
  const auto nan = TextToNumber("-NaN", ',');
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
  // 1e400 lies beyond the double but inside the extended range, so it is rejected, whereas 1e5000
  // above is past both and gives infinity.
  for (const char* text : {"", "abc", "5 5", "0x10", "$10", "--5", "- 5", "5e", "1e400", "1.000,5", "1,2,3", "Infinity",
                           "10\xc2\xa0", "1.7976931348623159e308", "1.18973149535723176502e4932"}) {
    EXPECT_FALSE(TextToNumber(text, ',').has_value()) << text;
  }
  // The separator is looked for before trimming, so even a leading blank rejects the text.
  EXPECT_FALSE(TextToNumber(" 10", ' ').has_value());
  EXPECT_FALSE(TextToNumber(std::string(256, '1'), ',').has_value());
  // 255 characters is the longest text accepted; stripping the zeros empties the mantissa, which
  // gives zero.
  EXPECT_EQ(TextToNumber(std::string(255, '0'), ','), 0.0);
}

TEST(ReferenceFormatFixed, WorkedExamples) {
  EXPECT_EQ(FormatFixed(10.552931, 2, 5, '.'), "10.55");
  EXPECT_EQ(FormatFixed(0.005, 2, 5, '.'), " 0.01");
  // The carry runs through all the nines, and the result may exceed the minimum width.
  EXPECT_EQ(FormatFixed(99.995, 2, 5, ','), "100,00");
  EXPECT_EQ(FormatFixed(291375, 0, 8, '.'), "  291375");
  EXPECT_EQ(FormatFixed(1e20, 0, 8, '.'), "100000000000000000000");
  EXPECT_EQ(FormatFixed(kInf, 0, 8, '.'), "    +Inf");
  EXPECT_EQ(FormatFixed(std::nan(""), 2, 5, '.'), "  Nan");
  EXPECT_EQ(FormatFixed(0.125, 2, 0, '.'), "0.13");
  EXPECT_EQ(FormatFixed(-2.5, 0, 0, '.'), "-3");
  // The sign survives rounding to zero.
  EXPECT_EQ(FormatFixed(-0.001, 2, 0, '.'), "-0.00");
  // Plain digits would take 301 characters, over the limit of 255, so the exponent form is used.
  EXPECT_EQ(FormatFixed(1e300, 0, 0, '.'), "1.0E+0300");
  // The leading 99 rounds up to 100, which is cut to 10 with the exponent raised to 301.
  EXPECT_EQ(FormatFixed(9.96e300, 0, 0, ','), "1,0E+0301");
  // 2^70 has 22 digits; rounding to 21 significant ones turns the final 4 into 0.
  EXPECT_EQ(FormatFixed(1180591620717411303424.0, 0, 0, '.'), "1180591620717411303420");
  // 25 places would need 25 significant digits, so the value is rounded at the 21st and padded
  // with four zeros.
  EXPECT_EQ(FormatFixed(0.1, 25, 0, '.'), "0.1000000000000000055510000");
}

}  // namespace
}  // namespace kolibra::reference
