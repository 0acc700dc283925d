// Production number entry and display against the exact reference, on many random cases.
//
// The seed is new on every run and printed with any failure; KOLIBRA_SEED=<n> repeats a run.
#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "entry/display.h"
#include "entry/text_to_number.h"
#include "reference/big_natural.h"
#include "reference/compare.h"
#include "reference/reference_entry.h"

namespace kolibra {
namespace {

using reference::BigNatural;
using Random = std::mt19937_64;

using reference::SeedForThisRun;
using reference::SeedNote;

// A mismatch report shows at most this many cases, so that one fault does not bury the log.
constexpr int kMaxReported = 10;

using reference::Escaped;
using reference::Same;
using reference::Shown;

int Uniform(Random& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
bool OneIn(Random& random, int n) { return Uniform(random, 1, n) == 1; }
template <typename T>
const T& PickOne(Random& random, const std::vector<T>& items) {
  return items[static_cast<std::size_t>(Uniform(random, 0, static_cast<int>(items.size()) - 1))];
}

std::string Digits(Random& random, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits.push_back(static_cast<char>('0' + Uniform(random, 0, 9)));
  return digits;
}

// ---------------------------------------------------------------------------------------------
// Texts.

// Exact decimals of the values where the rounding of a text changes its answer.
struct Boundary {
  std::string digits;  // significant digits of the exact value
  int power;           // value = digits × 10^power
};

Boundary AsBoundary(const std::string& plain_decimal) {
  Boundary boundary;
  const std::size_t point = plain_decimal.find('.');
  std::string digits = plain_decimal;
  int fraction = 0;
  if (point != std::string::npos) {
    fraction = static_cast<int>(plain_decimal.size() - point - 1);
    digits.erase(point, 1);
  }
  const std::size_t first = digits.find_first_not_of('0');
  boundary.digits = first == std::string::npos ? "0" : digits.substr(first);
  boundary.power = -fraction;
  return boundary;
}

Boundary PowerOfTwoTimes(std::uint64_t factor, int exponent) {
  return AsBoundary(reference::ExactDecimal(BigNatural(factor), exponent));
}

const std::vector<Boundary>& FixedBoundaries() {
  static const std::vector<Boundary> boundaries = [] {
    std::vector<Boundary> list;
    list.push_back(PowerOfTwoTimes((std::uint64_t{1} << 54) - 1, 970));    // where doubles overflow
    list.push_back(PowerOfTwoTimes(1, -1075));                             // half the smallest denormal
    list.push_back(PowerOfTwoTimes(3, -1075));                             // between the two smallest
    list.push_back(PowerOfTwoTimes((std::uint64_t{1} << 53) - 1, -1075));  // denormal into normal
    list.push_back(PowerOfTwoTimes(1, 53));
    // Where the extended format overflows: (2^65 - 1) × 2^16319, its leading digits only.
    BigNatural extended_limit = BigNatural::PowerOf(2, 65);
    extended_limit.Subtract(BigNatural(1));
    extended_limit.ShiftLeft(16319);
    const std::string all = extended_limit.ToDecimal();
    list.push_back({all.substr(0, 300), static_cast<int>(all.size()) - 300});
    return list;
  }();
  return boundaries;
}

// The midpoint between a random finite positive double and the next one up.
Boundary RandomMidpoint(Random& random) {
  const std::uint64_t bits = random() % 0x7fefffffffffffffu;
  const int biased = static_cast<int>(bits >> 52);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  if (OneIn(random, 4)) return PowerOfTwoTimes(mantissa, exponent);  // the double itself
  return PowerOfTwoTimes(2 * mantissa + 1, exponent - 1);
}

// A text for a value just below, on or just above a boundary, written in a random layout.
std::string NearBoundary(Random& random, const Boundary& boundary) {
  std::string digits = boundary.digits;
  int power = boundary.power;
  const int keep = Uniform(random, 1, std::min<int>(240, static_cast<int>(digits.size()) + 3));
  if (keep < static_cast<int>(digits.size())) {
    power += static_cast<int>(digits.size()) - keep;
    digits.resize(static_cast<std::size_t>(keep));  // just below
    if (OneIn(random, 2)) {                         // just above
      const std::size_t length = digits.size();
      BigNatural bigger = BigNatural::FromDecimal(digits);
      bigger.Add(1u);
      digits = bigger.ToDecimal();
      if (digits.size() > length) {  // 999 became 1000
        digits.pop_back();
        ++power;
      }
    }
  } else if (OneIn(random, 3)) {  // exact, with a tail just above or exactly on it
    digits += OneIn(random, 2) ? std::string(static_cast<std::size_t>(Uniform(random, 1, 5)), '0') : "0001";
    power -= static_cast<int>(digits.size() - boundary.digits.size());
  }
  // Split the digits by a point somewhere, zeros before or after, and an exponent that fits.
  const int point = Uniform(random, 0, static_cast<int>(digits.size()));
  const std::string leading_zeros(OneIn(random, 4) ? static_cast<std::size_t>(Uniform(random, 1, 5)) : 0, '0');
  std::string text = leading_zeros + digits.substr(0, static_cast<std::size_t>(point));
  const int exponent = power + static_cast<int>(digits.size()) - point;
  if (point < static_cast<int>(digits.size()) || OneIn(random, 3)) text += PickOne<std::string>(random, {".", ","});
  text += digits.substr(static_cast<std::size_t>(point));
  if (exponent != 0 || OneIn(random, 3)) {
    text += PickOne<std::string>(random, {"e", "E"});
    text += exponent < 0 ? "-" : (OneIn(random, 2) ? "+" : "");
    text += std::to_string(std::abs(exponent));
  }
  return text;
}

std::string RandomExponent(Random& random) {
  std::string text = PickOne<std::string>(random, {"e", "E"});
  text += PickOne<std::string>(random, {"", "", "+", "-"});
  switch (Uniform(random, 0, 5)) {
    case 0: return text + std::to_string(Uniform(random, 0, 30));
    case 1: return text + std::to_string(Uniform(random, 280, 345));
    case 2: return text + std::to_string(Uniform(random, 4900, 4960));
    case 3:
      return text + std::string(static_cast<std::size_t>(Uniform(random, 1, 30)), '0') +
             std::to_string(Uniform(random, 0, 400));
    case 4: return text + Digits(random, Uniform(random, 1, 40));  // of every size
    default: return text;                                          // nothing after the letter or its sign
  }
}

std::string RandomMixedCase(Random& random, std::string word) {
  for (char& c : word) {
    if (OneIn(random, 2) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return word;
}

std::string RandomNumber(Random& random) {
  std::string text;
  if (!OneIn(random, 3))
    text += PickOne<std::string>(random, {"+", "-", "--", "+-"}).substr(0, OneIn(random, 6) ? 2 : 1);
  switch (Uniform(random, 0, 6)) {
    case 0:
    case 1:
      text += Digits(random, Uniform(random, 0, 25));
      if (!OneIn(random, 3)) text += PickOne<std::string>(random, {".", ","}) + Digits(random, Uniform(random, 0, 25));
      if (OneIn(random, 2)) text += RandomExponent(random);
      return text;
    case 2: {  // around 255 characters
      const int length = Uniform(random, 245, 262);
      std::string digits = std::string(static_cast<std::size_t>(Uniform(random, 0, 250)), '0') + Digits(random, 300);
      text += digits.substr(0, static_cast<std::size_t>(std::max(0, length - static_cast<int>(text.size()))));
      if (OneIn(random, 2))
        text.insert(static_cast<std::size_t>(Uniform(random, 0, static_cast<int>(text.size()))), ".");
      if (OneIn(random, 2)) text += RandomExponent(random);
      return text;
    }
    case 3:
      return text + RandomMixedCase(random, PickOne<std::string>(random, {"inf", "nan", "infinity", "in", "na", "nanx",
                                                                          "inff", "i", "n", "nan1", "inf5", "e"}));
    case 4: return text + NearBoundary(random, RandomMidpoint(random));
    case 5: {
      // The extended limit needs numbers of 16000 bits in the reference: chosen less often.
      const auto& boundaries = FixedBoundaries();
      const auto& boundary =
          OneIn(random, 4)
              ? boundaries.back()
              : boundaries[static_cast<std::size_t>(Uniform(random, 0, static_cast<int>(boundaries.size()) - 2))];
      return text + NearBoundary(random, boundary);
    }
    default: {  // a short word of the characters that matter
      static const std::string kAlphabet = "0123456789+-.,eEiInNaAfF \t'x";
      const int length = Uniform(random, 0, 7);
      for (int i = 0; i < length; ++i)
        text += kAlphabet[static_cast<std::size_t>(Uniform(random, 0, static_cast<int>(kAlphabet.size()) - 1))];
      return text;
    }
  }
}

// Disturbs a text: blanks, control characters, non-ASCII bytes, separators anywhere.
void Mutate(Random& random, std::string& text) {
  static const std::vector<std::string> kInserts = {
      " ", "\t", "\n", "\r",       std::string(1, '\0'), "\x01",     "\x1f",         "\x7f", "'",    ",",       ".",
      "-", "+",  "e",  "\xc2\xa0", "\xe2\x80\xaf",       "\xd9\xab", "\xef\xbc\x95", "\xff", "\x80", "\xc3\xa9"};
  const int changes = Uniform(random, 0, 3);
  for (int i = 0; i < changes; ++i) {
    const auto where = static_cast<std::size_t>(Uniform(random, 0, static_cast<int>(text.size())));
    switch (Uniform(random, 0, 3)) {
      case 0: text.insert(where, PickOne(random, kInserts)); break;
      case 1: text.insert(where, 1, static_cast<char>(Uniform(random, 0, 255))); break;
      case 2:
        if (where < text.size()) text.erase(where, 1);
        break;
      default: break;
    }
  }
  // Trimmable characters around it.
  if (OneIn(random, 3)) {
    const int count = Uniform(random, 1, 4);
    for (int i = 0; i < count; ++i) {
      const char c = static_cast<char>(Uniform(random, 0, 32));
      if (OneIn(random, 2)) text.insert(text.begin(), c);
      else text.push_back(c);
    }
  }
}

TEST(Differential, TextToNumberAgreesWithTheExactReference) {
  const std::uint64_t seed = SeedForThisRun();
  SCOPED_TRACE(SeedNote(seed));
  Random random(seed);
  constexpr int kTexts = 40000;
  long compared = 0;
  int reported = 0;
  for (int i = 0; i < kTexts && reported < kMaxReported; ++i) {
    std::string text = RandomNumber(random);
    if (!OneIn(random, 3)) Mutate(random, text);
    // Each thousands separator the reduction of a setting can give, and one ASCII character at random.
    for (const char separator : {',', '.', ' ', '\'', '-', static_cast<char>(Uniform(random, 0, 127))}) {
      const auto expected = reference::TextToNumber(text, separator);
      const auto actual = entry::TextToNumber(text, separator);
      ++compared;
      if (!Same(actual, expected)) {
        ++reported;
        ADD_FAILURE() << "TextToNumber(" << Escaped(text) << ", " << Escaped(std::string(1, separator)) << ") gives "
                      << Shown(actual) << ", expected " << Shown(expected);
      }
    }
  }
  std::printf("[ compared ] %ld texts and separators\n", compared);
}

// ---------------------------------------------------------------------------------------------
// Doubles.

double RandomDouble(Random& random) {
  switch (Uniform(random, 0, 5)) {
    case 0:
    case 1:  // any bit pattern: every exponent, denormals, infinities and NaNs
      return std::bit_cast<double>(random());
    case 2: {  // short binary fractions: exact halves at some decimal place
      const double value =
          std::ldexp(static_cast<double>(random() >> Uniform(random, 11, 63)), -Uniform(random, 0, 12));
      return OneIn(random, 2) ? -value : value;
    }
    case 3: {  // next to a power of ten, where digits are added and exponent form starts
      double value = std::pow(10.0, Uniform(random, -30, 308));
      for (int steps = Uniform(random, -3, 3); steps != 0; steps += steps < 0 ? 1 : -1) {
        value = std::nextafter(value, steps < 0 ? 0.0 : std::numeric_limits<double>::infinity());
      }
      return OneIn(random, 2) ? -value : value;
    }
    case 4: {  // a few decimal digits, as people type them
      const double value = static_cast<double>(Uniform(random, 0, 99999999)) / std::pow(10.0, Uniform(random, 0, 8));
      return OneIn(random, 2) ? -value : value;
    }
    default:
      return PickOne<double>(random, {0.0, -0.0, 5e-324, -5e-324, std::numeric_limits<double>::max(),
                                      std::numeric_limits<double>::min(), 0.5, 0.125, 2.5, -2.5, 99.995, 0.005});
  }
}

TEST(Differential, FormatFixedAgreesWithTheExactReference) {
  const std::uint64_t seed = SeedForThisRun();
  SCOPED_TRACE(SeedNote(seed));
  Random random(seed);
  constexpr int kValues = 50000;
  long compared = 0;
  int reported = 0;
  for (int i = 0; i < kValues && reported < kMaxReported; ++i) {
    const double x = RandomDouble(random);
    const int width = Uniform(random, 0, 12);
    std::vector<int> all_decimals = {0, 2};
    all_decimals.push_back(
        PickOne<int>(random, {1, 3, 4, 6, 8, 10, 15, 17, 20, 21, 25, 40, 100, 251, 252, 253, 254, 255, 300}));
    for (const int decimals : all_decimals) {
      for (const char separator : {'.', ','}) {
        const std::string expected = reference::FormatFixed(x, decimals, width, separator);
        const std::string actual = entry::FormatFixed(x, decimals, width, separator);
        ++compared;
        if (actual != expected) {
          ++reported;
          char shown[64];
          std::snprintf(shown, sizeof shown, "%.17g (%a)", x, x);
          ADD_FAILURE() << "FormatFixed(" << shown << ", " << decimals << ", " << width << ", '" << separator
                        << "') gives \"" << actual << "\", expected \"" << expected << '"';
        }
      }
    }
  }
  std::printf("[ compared ] %ld values, decimals and separators\n", compared);
}

}  // namespace
}  // namespace kolibra
