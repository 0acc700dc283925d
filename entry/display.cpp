#include "entry/display.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

namespace kolibra::entry {
namespace {

constexpr int kMaxSignificantDigits = 21;
constexpr std::size_t kMaxFixedLength = 255;

// Exact decimal digits of |x| (finite, not zero): all integer digits and all fraction digits up
// to the last non-zero one, with `point` the number of integer digits (it may be 0).
struct ExactDigits {
  std::string digits;
  int point = 0;
};

// Decimal places in the exact expansion of a finite, non-zero magnitude: a double m * 2^e with m
// odd has max(0, -e) of them.
int FractionDigits(double magnitude) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;  // of the significand's last bit, for a denormal
  if (const auto biased = static_cast<int>(bits >> 52); biased != 0) {
    significand |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  return std::max(0, -(exponent + std::countr_zero(significand)));
}

ExactDigits ExpandExactly(double magnitude) {
  // Printing exactly as many places as the expansion has, with to_chars, loses nothing.
  char buffer[1400];  // at most 309 integer digits, or 1074 fraction digits after "0."
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, FractionDigits(magnitude));
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  ExactDigits out;
  const auto dot = text.find('.');
  std::string_view integer = dot == std::string_view::npos ? text : text.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  if (integer == "0") integer = {};
  out.digits.reserve(integer.size() + fraction.size());
  out.digits.append(integer);
  out.digits.append(fraction);
  out.point = static_cast<int>(integer.size());
  return out;
}

// Adds one unit at `digits[last]`, carrying left; returns true when the carry produced a new
// leading digit (which the caller must account for in the point position).
bool IncrementAt(std::string& digits, std::size_t last) {
  for (std::size_t i = last + 1; i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      return false;
    }
  }
  digits.insert(digits.begin(), '1');
  return true;
}

bool AllZeroFrom(const std::string& digits, std::size_t from) {
  return std::all_of(digits.begin() + static_cast<std::ptrdiff_t>(std::min(from, digits.size())), digits.end(),
                     [](char c) { return c == '0'; });
}

// Rounds `number` to `keep_after_point` places after the point (negative: places before it; the
// callers keep at least one digit position, point + keep_after_point >= 0) and pads with zeros
// up to that place. `half_even` picks ties to even, otherwise ties away from zero.
void RoundAtPlace(ExactDigits& number, int keep_after_point, bool half_even) {
  // Index of the first dropped digit in number.digits.
  const auto ucut = static_cast<std::size_t>(number.point + keep_after_point);
  if (ucut >= number.digits.size()) {
    number.digits.append(ucut - number.digits.size(), '0');
    return;
  }
  const char first_dropped = number.digits[ucut];
  bool round_up = false;
  if (first_dropped > '5') {
    round_up = true;
  } else if (first_dropped == '5') {
    if (!half_even || !AllZeroFrom(number.digits, ucut + 1)) {
      round_up = true;
    } else {
      round_up = ucut > 0 && ((number.digits[ucut - 1] - '0') % 2 == 1);
    }
  }
  number.digits.resize(ucut);
  if (round_up) {
    if (ucut == 0) {
      number.digits.assign(1, '1');
      ++number.point;
    } else if (IncrementAt(number.digits, ucut - 1)) {
      ++number.point;
    }
  }
}

std::string Pad(std::string text, int min_width) {
  if (min_width > 0 && text.size() < static_cast<std::size_t>(min_width)) {
    text.insert(0, static_cast<std::size_t>(min_width) - text.size(), ' ');
  }
  return text;
}

// Whether to_chars in fixed format gives this function's digits without the exact expansion.
// It does when at most 21 significant digits are asked for and the exact value does not lie on a
// half of the last place (its expansion does not end exactly one place after it): rounding it
// correctly, as to_chars does, then agrees with rounding a half away from zero. It also does for
// a whole number of at most 21 digits, which neither rule rounds.
bool PlainFixed(double magnitude, int decimals) {
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                            1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21};
  if (decimals > kMaxSignificantDigits || !(magnitude < kPowersOfTen[kMaxSignificantDigits])) return false;
  const int fraction_digits = FractionDigits(magnitude);
  if (fraction_digits == 0) return true;
  return magnitude < kPowersOfTen[kMaxSignificantDigits - decimals] && fraction_digits != decimals + 1;
}

std::string ExponentForm(double x, char decimal_separator) {
  if (x == 0) return std::string("0") + decimal_separator + "0E+0000";  // no digit to lead; "-" only below zero
  const ExactDigits number = ExpandExactly(std::fabs(x));
  // Two significant digits, the second rounded like the fixed form (a half away from zero).
  const std::size_t first_nonzero = number.digits.find_first_not_of('0');
  int decimal_exponent = number.point - 1 - static_cast<int>(first_nonzero);
  ExactDigits two{number.digits.substr(first_nonzero), 1};  // viewed as d.ddd
  RoundAtPlace(two, 1, false);
  if (two.point == 2) {  // 9.96 became 10.0
    ++decimal_exponent;
    two.digits.resize(2);
  }
  std::string text;
  if (x < 0) text.push_back('-');
  text.push_back(two.digits[0]);
  text.push_back(decimal_separator);
  text.push_back(two.digits[1]);
  text.push_back('E');
  text.push_back(decimal_exponent < 0 ? '-' : '+');
  std::string exponent = std::to_string(std::abs(decimal_exponent));
  text.append(4 - std::min<std::size_t>(4, exponent.size()), '0');
  text += exponent;
  return text;
}

}  // namespace

std::string FormatFixed(double x, int decimals, int min_width, char decimal_separator) {
  if (std::isnan(x)) return Pad("Nan", min_width);
  if (std::isinf(x)) return Pad(x < 0 ? "-Inf" : "+Inf", min_width);
  decimals = std::max(decimals, 0);

  std::string text;
  if (std::signbit(x)) text.push_back('-');
  if (x == 0) {
    text.push_back('0');
  } else if (PlainFixed(std::fabs(x), decimals)) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::fixed, decimals);
    std::replace(buffer, result.ptr, '.', decimal_separator);
    text.append(buffer, result.ptr);
    return Pad(std::move(text), min_width);
  } else {
    ExactDigits number = ExpandExactly(std::fabs(x));
    // Significant digits the requested places would need, counted from the first non-zero digit.
    const std::size_t first_nonzero = number.digits.find_first_not_of('0');
    const long long leading_place = static_cast<long long>(number.point) - static_cast<long long>(first_nonzero);
    const long long needed = leading_place + decimals;
    if (needed > kMaxSignificantDigits) {
      RoundAtPlace(number, kMaxSignificantDigits - number.point + static_cast<int>(first_nonzero), true);
      // The places after the 21st significant digit are written as zeros.
      number.digits.resize(static_cast<std::size_t>(number.point + decimals), '0');
    } else {
      RoundAtPlace(number, decimals, false);
    }
    const auto point = static_cast<std::size_t>(number.point);
    if (point == 0) {
      text.push_back('0');
    } else {
      text.append(number.digits, 0, point);
    }
    if (decimals > 0) {
      text.push_back(decimal_separator);
      text.append(number.digits, point, std::string::npos);
    }
    if (text.size() > kMaxFixedLength) return Pad(ExponentForm(x, decimal_separator), min_width);
    return Pad(text, min_width);
  }
  if (decimals > 0) {
    text.push_back(decimal_separator);
    text.append(static_cast<std::size_t>(decimals), '0');
  }
  if (text.size() > kMaxFixedLength) return Pad(ExponentForm(x, decimal_separator), min_width);
  return Pad(text, min_width);
}

std::string FormatWhole(std::int64_t value) { return std::to_string(value); }

}  // namespace kolibra::entry
