#include "reference/reference_entry.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace kolibra::reference {
namespace {

// ---------------------------------------------------------------------------------------------
// Rounding an exact positive fraction to a binary floating-point format.

struct BinaryFormat {
  int precision;     // significand bits, the leading one included
  int min_exponent;  // exponent of the leading bit of the smallest normal number
  int max_exponent;  // exponent of the leading bit of the largest finite number
};

constexpr BinaryFormat kDouble{53, -1022, 1023};
constexpr BinaryFormat kExtended{64, -16382, 16383};  // the x87 80-bit format

struct Rounded {
  bool overflow = false;
  BigNatural significand;  // the value is significand × 2^exponent
  int exponent = 0;
};

// numerator / denominator >= 2^exponent?
bool AtLeastPowerOfTwo(const BigNatural& numerator, const BigNatural& denominator, int exponent) {
  BigNatural left = numerator;
  BigNatural right = denominator;
  if (exponent >= 0) {
    right.ShiftLeft(exponent);
  } else {
    left.ShiftLeft(-exponent);
  }
  return Compare(left, right) >= 0;
}

// numerator / denominator (both non-zero) rounded to the nearest number of `format`, an exact
// half to the even significand; numbers below the normal range lose bits as denormals do.
Rounded RoundToBinary(const BigNatural& numerator, const BigNatural& denominator, BinaryFormat format) {
  // The exponent of the value's leading bit: the value lies in (2^(b-1), 2^(b+1)) for the
  // difference b of the bit lengths, so it is b or b - 1.
  int leading = numerator.BitLength() - denominator.BitLength();
  if (!AtLeastPowerOfTwo(numerator, denominator, leading)) --leading;

  // The weight of the last significand bit; fixed at the bottom of the normal range.
  Rounded result;
  result.exponent = std::max(leading, format.min_exponent) - (format.precision - 1);

  // quotient = floor(value / 2^exponent) < 2^precision, by plain long division.
  BigNatural dividend = numerator;
  BigNatural divisor = denominator;
  if (result.exponent < 0) {
    dividend.ShiftLeft(-result.exponent);
  } else {
    divisor.ShiftLeft(result.exponent);
  }
  BigNatural quotient;
  BigNatural step = divisor;  // divisor × 2^bit
  step.ShiftLeft(format.precision);
  for (int bit = format.precision; bit >= 0; --bit, step.ShiftRight(1)) {
    quotient.ShiftLeft(1);
    if (Compare(dividend, step) >= 0) {
      dividend.Subtract(step);
      quotient.Add(1u);
    }
  }
  assert(Compare(dividend, divisor) < 0);
  assert(quotient.BitLength() <= format.precision);

  // Round on twice the remainder against the divisor.
  dividend.ShiftLeft(1);
  const int against_half = Compare(dividend, divisor);
  if (against_half > 0 || (against_half == 0 && quotient.IsOdd())) quotient.Add(1u);
  if (quotient.BitLength() > format.precision) {  // carried into a new bit: 2^precision
    quotient.ShiftRight(1);
    ++result.exponent;
  }
  result.overflow = !quotient.IsZero() && result.exponent + quotient.BitLength() - 1 > format.max_exponent;
  result.significand = quotient;
  return result;
}

// ---------------------------------------------------------------------------------------------
// Number entry.

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// An exponent's digits as a number, held at a bound far beyond any that can matter: with at most
// 255 mantissa digits, a power of ten of a million is out of every range either way.
constexpr long kExponentBound = 1000000;

long ExponentValue(const std::string& digits) {
  long value = 0;
  for (const char digit : digits) value = std::min(kExponentBound, value * 10 + (digit - '0'));
  return value;
}

// 10^n, kept once made: the same large powers come up again and again in a long random run.
const BigNatural& PowerOfTen(long n) {
  static std::vector<BigNatural> powers{BigNatural(1)};
  while (static_cast<long>(powers.size()) <= n) {
    BigNatural next = powers.back();
    next.MultiplyBy(10);
    powers.push_back(std::move(next));
  }
  return powers[static_cast<std::size_t>(n)];
}

double WithSign(bool negative, double magnitude) { return negative ? -magnitude : magnitude; }

}  // namespace

std::optional<double> TextToNumber(std::string_view input, char thousands_separator) {
  std::string text(input);

  // 1. Points become commas.
  std::replace(text.begin(), text.end(), '.', ',');
  // 2. A thousands separator other than the comma may not occur at all.
  if (thousands_separator != ',' && text.find(thousands_separator) != std::string::npos) return std::nullopt;
  // 3. The first comma is the decimal point; from here on "." stands for it.
  if (const std::size_t comma = text.find(','); comma != std::string::npos) text[comma] = '.';
  // 4. Codes 0 to 32 trimmed from both ends, then at most 255 characters.
  const auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && trimmed(text[begin])) ++begin;
  while (end > begin && trimmed(text[end - 1])) --end;
  text = text.substr(begin, end - begin);
  if (text.size() > 255) return std::nullopt;

  // 5. The grammar.
  std::size_t pos = 0;
  const auto at_end = [&] { return pos == text.size(); };
  bool negative = false;
  if (!at_end() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  if (at_end()) return std::nullopt;
  const char first = text[pos];
  if (!IsDigit(first) && first != '.' && first != 'E' && first != 'e') {
    const std::string_view word = std::string_view(text).substr(pos);
    if (EqualsIgnoringAsciiCase(word, "inf")) return WithSign(negative, std::numeric_limits<double>::infinity());
    if (EqualsIgnoringAsciiCase(word, "nan")) return std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
  }
  std::string mantissa;  // integer and fraction digits together
  int fraction_digits = 0;
  while (!at_end() && IsDigit(text[pos])) mantissa.push_back(text[pos++]);
  if (!at_end() && text[pos] == '.') {
    ++pos;
    while (!at_end() && IsDigit(text[pos])) {
      mantissa.push_back(text[pos++]);
      ++fraction_digits;
    }
  }
  std::string exponent_digits;
  bool exponent_negative = false;
  if (!at_end() && (text[pos] == 'E' || text[pos] == 'e')) {
    ++pos;
    if (at_end()) return std::nullopt;
    const bool has_sign = text[pos] == '+' || text[pos] == '-';
    if (has_sign) exponent_negative = text[pos++] == '-';
    while (!at_end() && IsDigit(text[pos])) exponent_digits.push_back(text[pos++]);
    if (!has_sign && exponent_digits.empty()) return std::nullopt;
  }
  if (!at_end()) return std::nullopt;

  // 6. The value mantissa × 10^power, rounded to the nearest double.
  mantissa.erase(0, std::min(mantissa.find_first_not_of('0'), mantissa.size()));
  if (mantissa.empty()) return WithSign(negative, 0.0);
  const long exponent = exponent_negative ? -ExponentValue(exponent_digits) : ExponentValue(exponent_digits);
  const long power = exponent - fraction_digits;
  // The value lies in [10^leading, 10^(leading + 1)). Far from the boundaries the decimal
  // exponent alone decides; only near them is the exact fraction formed.
  const long leading = static_cast<long>(mantissa.size()) - 1 + power;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  if (leading >= 4933) return WithSign(negative, kInf);        // >= 1e4933, past the extended range
  if (leading <= -326) return WithSign(negative, 0.0);         // < 1e-325, below half the smallest denormal
  if (leading >= 309 && leading <= 4931) return std::nullopt;  // beyond the double, inside the extended range

  BigNatural numerator = BigNatural::FromDecimal(mantissa);
  BigNatural denominator(1);
  if (power >= 0) {
    numerator = numerator * PowerOfTen(power);
  } else {
    denominator = PowerOfTen(-power);
  }
  // From 1e309 on the double overflows for certain; only the extended range is left to decide.
  const Rounded as_double = leading >= 309 ? Rounded{true, {}, 0} : RoundToBinary(numerator, denominator, kDouble);
  if (as_double.overflow) {
    if (RoundToBinary(numerator, denominator, kExtended).overflow) return WithSign(negative, kInf);
    return std::nullopt;
  }
  // significand < 2^53 and the scaling is by a power of two in range: ldexp is exact here.
  return WithSign(negative, std::ldexp(static_cast<double>(as_double.significand.Low64()), as_double.exponent));
}

// ---------------------------------------------------------------------------------------------
// Fixed-point display.

namespace {

// digits × 10^-scale, with digits[0] != '0' unless the value is 0 ("0").
struct Decimal {
  std::string digits;
  int scale = 0;
  bool IsZero() const { return digits.find_first_not_of('0') == std::string::npos; }
};

// Adds one to the decimal digit string, growing it on a carry out of the top.
void Increment(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

void StripLeadingZeros(Decimal& value) {
  const std::size_t first = value.digits.find_first_not_of('0');
  value.digits.erase(0, first == std::string::npos ? value.digits.size() - 1 : first);
}

Decimal ExactDecimalOf(BigNatural mantissa, int exponent) {
  Decimal value;
  if (exponent >= 0) {
    mantissa.ShiftLeft(exponent);
  } else {
    // m / 2^k = m × 5^k / 10^k
    mantissa = mantissa * BigNatural::PowerOf(5, -exponent);
    value.scale = -exponent;
  }
  value.digits = mantissa.ToDecimal();
  return value;
}

constexpr int kMaxSignificantDigits = 21;

// The decimal exponent of the leading digit of a non-zero value.
int LeadingExponent(const Decimal& value) { return static_cast<int>(value.digits.size()) - 1 - value.scale; }

// Rounded to 21 significant digits, an exact half to even, the dropped places kept as zeros.
void RoundToSignificantDigits(Decimal& value) {
  const std::size_t keep = kMaxSignificantDigits;
  if (value.digits.size() <= keep) return;
  std::string kept = value.digits.substr(0, keep);
  const std::string rest = value.digits.substr(keep);
  const bool beyond_half_digit = rest.find_first_not_of('0', 1) != std::string::npos;
  const bool up = rest[0] > '5' || (rest[0] == '5' && (beyond_half_digit || (kept.back() - '0') % 2 == 1));
  if (up) Increment(kept);
  value.digits = kept + std::string(rest.size(), '0');
}

// Rounded to `decimals` places, a half (or more) away from zero.
void RoundToDecimals(Decimal& value, int decimals) {
  if (value.scale > decimals) {
    const std::size_t dropped = static_cast<std::size_t>(value.scale - decimals);
    // At least one digit before the dropped ones, so that a carry has somewhere to go.
    if (value.digits.size() <= dropped) value.digits.insert(0, dropped + 1 - value.digits.size(), '0');
    std::string kept = value.digits.substr(0, value.digits.size() - dropped);
    if (value.digits[kept.size()] >= '5') Increment(kept);
    value.digits = kept;
    value.scale = decimals;
  }
  value.digits.append(static_cast<std::size_t>(decimals - value.scale), '0');
  value.scale = decimals;
  StripLeadingZeros(value);
}

std::string FixedText(const Decimal& value, bool minus, char separator) {
  std::string digits = value.digits;
  const std::size_t scale = static_cast<std::size_t>(value.scale);
  if (digits.size() <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
  std::string text = minus ? "-" : "";
  text += digits.substr(0, digits.size() - scale);
  if (scale > 0) text += separator + digits.substr(digits.size() - scale);
  return text;
}

// d<sep>dE+dddd: two significant digits of the exact value, a half away from zero.
std::string ExponentText(const Decimal& value, bool minus, char separator) {
  std::string head = "00";
  int exponent = 0;
  if (!value.IsZero()) {
    exponent = LeadingExponent(value);
    head = value.digits.substr(0, 2);
    if (head.size() < 2) head.push_back('0');
    if (value.digits.size() > 2 && value.digits[2] >= '5') Increment(head);
    if (head.size() > 2) {  // 99 became 100
      head.pop_back();
      ++exponent;
    }
  }
  std::string text = minus ? "-" : "";
  text += head[0];
  text += separator;
  text += head[1];
  text += 'E';
  text += exponent < 0 ? '-' : '+';
  std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);  // an int, not the conversion
  text += std::string(4 - std::min<std::size_t>(4, magnitude.size()), '0') + magnitude;
  return text;
}

}  // namespace

std::string ExactDecimal(const BigNatural& mantissa, int exponent) {
  return FixedText(ExactDecimalOf(mantissa, exponent), false, '.');
}

std::string FormatFixed(double x, int decimals, int min_width, char decimal_separator) {
  std::string text;
  if (std::isnan(x)) {
    text = "Nan";
  } else if (std::isinf(x)) {
    text = x > 0 ? "+Inf" : "-Inf";
  } else {
    // The binary value: sign, 11 exponent bits, 52 fraction bits.
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const bool sign = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074;  // denormals and zero
    if (biased != 0) {
      mantissa |= std::uint64_t{1} << 52;
      exponent = biased - 1075;
    }
    // Trailing zero bits only make the expansion longer.
    while (mantissa != 0 && mantissa % 2 == 0 && exponent < 0) {
      mantissa /= 2;
      ++exponent;
    }
    const Decimal exact = ExactDecimalOf(BigNatural(mantissa), exponent);
    // Rounded once, on the exact value: at the requested place, or at the 21st significant digit
    // when the requested places would need more digits than that.
    Decimal rounded = exact;
    if (!exact.IsZero() && LeadingExponent(exact) + 1 + decimals > kMaxSignificantDigits) {
      RoundToSignificantDigits(rounded);
    }
    RoundToDecimals(rounded, decimals);  // after the 21 digits: drops only zeros, or pads
    text = FixedText(rounded, sign, decimal_separator);
    if (text.size() > 255) text = ExponentText(exact, x < 0, decimal_separator);
  }
  if (static_cast<int>(text.size()) < min_width) text.insert(0, static_cast<std::size_t>(min_width) - text.size(), ' ');
  return text;
}

}  // namespace kolibra::reference
