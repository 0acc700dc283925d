#include "entry/display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kolibra::entry {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct FixedCase {
  const char* name;
  double value;
  int decimals;
  int width;
  const char* text;  // with "." as separator
};

const FixedCase kFixed[] = {
    {"TwoDecimals", 10.552931, 2, 5, "10.55"},
    {"HalfUpFromBinaryAbove", 0.005, 2, 5, " 0.01"},  // 0.005 is stored slightly above
    {"CarryIntoNewDigit", 99.995, 2, 5, "100.00"},
    {"NoDecimalsWidth8", 291375, 0, 8, "  291375"},
    {"TwentyOneDigits", 1e20, 0, 8, "100000000000000000000"},
    {"InfinityPadded", kInf, 0, 8, "    +Inf"},
    {"MinusInfinity", -kInf, 2, 5, " -Inf"},
    {"NanPadded", std::nan(""), 2, 5, "  Nan"},
    {"ExactHalfAwayFromZero", 0.125, 2, 0, "0.13"},
    {"ExactHalfIntegral", 2.5, 0, 0, "3"},
    {"ExactHalfNegative", -2.5, 0, 0, "-3"},
    {"ExactHalfBelowOne", 0.5, 0, 0, "1"},
    {"QuarterTwoDecimals", 0.375, 2, 0, "0.38"},
    {"StoredBelowHalf", 1.005, 2, 0, "1.00"},  // 1.00499999999999989...
    {"StoredBelowHalf2", 2.675, 2, 0, "2.67"},
    {"NegativeRoundsToZero", -0.001, 2, 5, "-0.00"},
    {"NegativeZero", -0.0, 2, 5, "-0.00"},
    {"NegativeZeroNoDecimals", -0.0, 0, 0, "-0"},
    {"Zero", 0.0, 2, 5, " 0.00"},
    {"SmallDenormal", 4.9406564584124654e-324, 2, 5, " 0.00"},
    {"FivePadded", 5.0, 2, 5, " 5.00"},
    {"WidthNeverCuts", 123456.789, 2, 3, "123456.79"},
    {"Negative", -291375.4, 0, 8, " -291375"},
    // Exactly 21 significant digits with an exact half after the last: still a half away from zero.
    {"TwentyOneDigitsExactHalf", 10000000000000.00390625, 7, 0, "10000000000000.0039063"},
    // More than 21 significant digits: rounded to 21, later places written as zeros.
    {"TwoToThe70", 1180591620717411303424.0, 0, 0, "1180591620717411303420"},
    {"TwoToThe70TwoDecimals", 1180591620717411303424.0, 2, 0, "1180591620717411303420.00"},
    {"TwentyOneDigitsRoundUp", 999999999999999999999999.0, 0, 0, "999999999999999983223000"},  // ...83222784
    {"TwentyDigitsTwoDecimals", 12345678901234567890.0, 2, 0, "12345678901234567168.00"},
    {"ExactlyTwoToThe64", 18446744073709551616.0, 0, 0, "18446744073709551616"},
    {"ExponentForm", 1e300, 0, 8, "1.0E+0300"},
    {"ExponentFormNegative", -1e300, 2, 5, "-1.0E+0300"},
    {"ExponentFormRoundsSecondDigit", 1.96e300, 0, 0, "2.0E+0300"},
    {"ExponentFormCarries", 9.96e300, 0, 0, "1.0E+0301"},
    {"ExponentFormHalfAway", 1.25e300, 0, 0, "1.3E+0300"},  // 1.25e300 is stored above 1.25e300
    {"LargestDouble", 1.7976931348623157e308, 0, 0, "1.8E+0308"},
};

TEST(FormatFixed, Table) {
  for (const auto& row : kFixed) {
    EXPECT_EQ(FormatFixed(row.value, row.decimals, row.width, '.'), row.text) << row.name;
    std::string with_comma = row.text;
    for (char& c : with_comma) {
      if (c == '.') c = ',';
    }
    EXPECT_EQ(FormatFixed(row.value, row.decimals, row.width, ','), with_comma) << row.name;
  }
}

TEST(FormatFixed, SwitchesToExponentFormPast255Characters) {
  // The double nearest 1e255 lies just below it: 255 digits, still written in full.
  const std::string near_1e255 = FormatFixed(1e255, 0, 8, '.');
  EXPECT_EQ(near_1e255.size(), 255u);
  EXPECT_EQ(near_1e255.substr(0, 21), "999999999999999988453");  // rounded to 21 digits
  EXPECT_EQ(near_1e255.find_first_not_of('0', 21), std::string::npos);
  // The next double up has 256 digits.
  EXPECT_EQ(FormatFixed(std::nextafter(1e255, kInf), 0, 8, '.'), "1.0E+0255");
  // Negative: the sign counts, so 255 digits and "-" switch, 254 digits and "-" do not.
  EXPECT_EQ(FormatFixed(-std::nextafter(1e254, kInf), 0, 8, '.'), "-1.0E+0254");
  EXPECT_EQ(FormatFixed(-1e254, 0, 8, '.').size(), 255u);  // the double nearest 1e254 is below it
  // Two decimals take three more characters.
  EXPECT_EQ(FormatFixed(1e252, 2, 5, ','), "1,0E+0252");
  EXPECT_EQ(FormatFixed(1e251, 2, 5, ',').size(), 255u);
  // Zero too: 254 decimals make 256 characters. "-" only for values below zero.
  EXPECT_EQ(FormatFixed(0.0, 253, 0, '.').size(), 255u);
  EXPECT_EQ(FormatFixed(0.0, 254, 0, '.'), "0.0E+0000");
  EXPECT_EQ(FormatFixed(-0.0, 253, 12, ','), "   0,0E+0000");
}

TEST(FormatWhole, DigitsAndSign) {
  EXPECT_EQ(FormatWhole(0), "0");
  EXPECT_EQ(FormatWhole(117000), "117000");
  EXPECT_EQ(FormatWhole(-20000), "-20000");
  EXPECT_EQ(FormatWhole(3000000000), "3000000000");
  EXPECT_EQ(FormatWhole(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

}  // namespace
}  // namespace kolibra::entry
