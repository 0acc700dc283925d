#include "entry/text_to_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kolibra::entry {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Accepted {
  const char* text;
  double value;
};

// Texts accepted under every thousands separator that does not occur in them.
const Accepted kAccepted[] = {
    {"10,5", 10.5},
    {"10.5", 10.5},
    {" 10.5 ", 10.5},
    {"1.000", 1.0},
    {"11,7", 11.7},
    {"11.7", 11.7},
    {"0", 0.0},
    {"-2", -2.0},
    {"+3", 3.0},
    {".", 0.0},
    {"e5", 0.0},
    {"5e+", 5.0},
    {"5e-", 5.0},
    {"5E3", 5000.0},
    {"2.5e-3", 0.0025},
    {",25", 0.25},
    {"7.", 7.0},
    {"\t42\n", 42.0},
    {"\r\n 3 \x01", 3.0},
    {"000000000000000000000000000012.5000000000000000000000", 12.5},
    {"1e-400", 0.0},
    {"1e5000", kInf},
    {"-1e5000", -kInf},
    {"Inf", kInf},
    {"-inf", -kInf},
    {"+INF", kInf},
    {"1e+0000000000000000000000000000002", 100.0},
    {"0.1", 0.1},
    {"9007199254740993", 9007199254740992.0},                         // a tie, to even
    {"9007199254740993.0000000000000000000001", 9007199254740994.0},  // just above the tie
    {"4.9406564584124654e-324", 4.9406564584124654e-324},             // smallest denormal
    {"2.4703282292062328e-324", 4.9406564584124654e-324},             // just above half of it
    {"2.4703282292062327e-324", 0.0},                                 // just below half of it
    {"1.7976931348623157e308", 1.7976931348623157e308},
    {"1e99999999999999999999999999", kInf},
    {"1e-99999999999999999999999999", 0.0},
};

TEST(TextToNumber, AcceptsAndRoundsToNearest) {
  for (const char separator : {',', '.', ' ', '\''}) {
    for (const auto& row : kAccepted) {
      const std::string text = row.text;
      if (separator != ',' && text.find(separator) != std::string::npos) continue;
      const auto value = TextToNumber(text, separator);
      ASSERT_TRUE(value.has_value()) << '"' << text << "\" separator '" << separator << "'";
      EXPECT_EQ(*value, row.value) << '"' << text << '"';
      EXPECT_EQ(std::signbit(*value), std::signbit(row.value)) << '"' << text << '"';
    }
  }
}

TEST(TextToNumber, NegativeZeroKeepsItsSign) {
  for (const char* text : {"-.", "-0", "-0,000", "-e7", "-1e-999"}) {
    const auto value = TextToNumber(text, ',');
    ASSERT_TRUE(value.has_value()) << text;
    EXPECT_EQ(*value, 0.0);
    EXPECT_TRUE(std::signbit(*value)) << text;
  }
}

TEST(TextToNumber, NanWhateverTheSign) {
  for (const char* text : {"Nan", "NaN", "nan", "-nan", "+NAN", " nan\t"}) {
    const auto value = TextToNumber(text, ',');
    ASSERT_TRUE(value.has_value()) << text;
    EXPECT_TRUE(std::isnan(*value)) << text;
  }
}

TEST(TextToNumber, Rejects) {
  const char* const kRejected[] = {
      "",
      "   ",
      "abc",
      "5 5",
      "0x10",
      "$10",
      "--5",
      "- 5",
      "5e",
      "5e ",
      "1e400",
      "-1e400",
      "1.000,5",
      "1,2,3",
      "+",
      "-",
      "Infinity",
      "in",
      "nanx",
      "5e+x",
      "5ex",
      "1.5.",
      "1e5.5",
      "e",
      "+e",
      ".e",
      "5e--3",
      "1 000",
      "10\xc2\xa0",
      "\xc2\xa0"
      "10",
      "1\xe2\x80\xaf"
      "000",
      "\xef\xbc\x95",  // non-breaking spaces, fullwidth 5
      "1.7976931348623159e308",
      "1e4932",
      "1.1e4932",
      "5-",
      "5+",
      "e5e5",
      "1e5 0",
      "5!",
      "!5",  // the byte after the blank: only blanks and control characters are trimmed
  };
  for (const char separator : {',', '.', ' ', '\''}) {
    for (const char* text : kRejected) {
      EXPECT_FALSE(TextToNumber(text, separator).has_value()) << '"' << text << "\" separator '" << separator << "'";
    }
  }
}

TEST(TextToNumber, ExtendedRangeDecidesBetweenRejectionAndInfinity) {
  // Above the largest double but inside the x87 extended range: rejected.
  EXPECT_FALSE(TextToNumber("1.18973149535723176e4932", ',').has_value());
  // Beyond the extended range (largest about 1.18973149535723176502e4932): infinity.
  EXPECT_EQ(TextToNumber("1.18973149535723177e4932", ','), kInf);
  EXPECT_EQ(TextToNumber("1.2e4932", ','), kInf);
  EXPECT_EQ(TextToNumber("-1.2e4932", ','), -kInf);
}

TEST(TextToNumber, ExtendedOverflowIsDecidedExactly) {
  // The threshold 2^16384 - 2^16319 has 4933 digits: texts of its first 20 and 248 digits lie
  // just below it, the same texts one up in the last place just above.
  const std::string digits =
      "118973149535723176505351158982948866796625400469556721895649927756249918185172720476044944290457"
      "046138433056764616744328666255526748948793023632513609765434237723241753648908036202958495124648"
      "56057409281781366112306742190485003818118052078772031072";
  for (const std::size_t length : {std::size_t{20}, std::size_t{248}}) {
    std::string below = digits.substr(0, 1) + "." + digits.substr(1, length - 1) + "e4932";
    ASSERT_LE(below.size(), 255u);
    EXPECT_FALSE(TextToNumber(below, ',').has_value()) << length << " digits";
    std::string above = below;
    ++above[length];  // the last digit, behind the point; none of the two is a 9
    EXPECT_EQ(TextToNumber(above, ','), kInf) << length << " digits";
  }
}

TEST(TextToNumber, ThousandsSeparatorRejectsWhereverItOccurs) {
  // A blank as thousands separator: any blank rejects, leading and trailing ones included.
  EXPECT_FALSE(TextToNumber(" 10", ' ').has_value());
  EXPECT_FALSE(TextToNumber("10 ", ' ').has_value());
  EXPECT_EQ(TextToNumber("\t10\n", ' '), 10.0);
  EXPECT_EQ(TextToNumber(" 10", ','), 10.0);
  // With a point as thousands separator nothing is rejected for it: points are decimal marks.
  EXPECT_EQ(TextToNumber("1.5", '.'), 1.5);
  EXPECT_FALSE(TextToNumber("1'000", '\'').has_value());
  EXPECT_FALSE(TextToNumber("-5", '-').has_value());
}

TEST(TextToNumber, LengthLimitAppliesAfterTrimming) {
  const std::string digits255 = "1" + std::string(254, '0');  // 1e254, 255 characters
  EXPECT_EQ(TextToNumber(digits255, ','), 1e254);
  EXPECT_EQ(TextToNumber("  \t" + digits255 + "\n ", ','), 1e254);
  EXPECT_FALSE(TextToNumber(digits255 + "0", ',').has_value());
  const std::string fraction255 = "0." + std::string(252, '0') + "5";
  EXPECT_EQ(TextToNumber(fraction255, ','), 5e-253);
  EXPECT_FALSE(TextToNumber("0" + fraction255, ',').has_value());
}

}  // namespace
}  // namespace kolibra::entry
