#include "entry/text_to_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace kolibra::entry {
namespace {

constexpr std::size_t kMaxLength = 255;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Lower(text[i]) != word[i]) return false;
  }
  return true;
}

// A decimal number as read by the grammar: significant digits without leading zeros, and the
// power of ten of the digit string's last digit.
struct Decimal {
  bool negative = false;
  std::string digits;
  long long exponent = 0;
};

// Saturates far outside any meaningful exponent, so that texts with thousands of exponent digits
// neither overflow nor change the outcome.
constexpr long long kExponentClamp = 1'000'000;

std::optional<double> Convert(const Decimal& number) {
  const double zero = number.negative ? -0.0 : 0.0;
  const double infinity = number.negative ? -std::numeric_limits<double>::infinity()
                                          : std::numeric_limits<double>::infinity();
  if (number.digits.empty()) return zero;
  // Power of ten of the leading digit: the value lies in [10^lead, 10^(lead+1)).
  const long long lead = number.exponent + static_cast<long long>(number.digits.size()) - 1;
  if (lead < -400) return zero;  // far below half the smallest denormal (about 2.5e-324)
  if (lead > 5000) return infinity;  // far beyond the extended range
  std::string text;
  text.reserve(number.digits.size() + 16);
  if (number.negative) text.push_back('-');
  text += number.digits;
  text.push_back('e');
  text += std::to_string(number.exponent);
  const char* first = text.data();
  const char* last = text.data() + text.size();
  double value = 0;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::scientific);
  if (end != last) return std::nullopt;
  if (error == std::errc{}) return value;
  if (error != std::errc::result_out_of_range) return std::nullopt;
  // from_chars reports underflow and overflow alike; the leading digit tells which.
  if (lead < 0) return zero;
  // Beyond the double range: rejected, unless the extended range overflows too.
  long double wide = 0;
  const auto wide_result = std::from_chars(first, last, wide, std::chars_format::scientific);
  if (wide_result.ec == std::errc::result_out_of_range) return infinity;
  return std::nullopt;
}

}  // namespace

std::optional<double> TextToNumber(std::string_view input, char thousands_separator) {
  std::string text(input);
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  if (thousands_separator != ',' && text.find(thousands_separator) != std::string::npos) return std::nullopt;
  if (const auto comma = text.find(','); comma != std::string::npos) text[comma] = '.';

  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  const std::string_view rest(text.data() + begin, end - begin);
  if (rest.size() > kMaxLength) return std::nullopt;

  std::size_t pos = 0;
  Decimal number;
  if (pos < rest.size() && (rest[pos] == '+' || rest[pos] == '-')) {
    number.negative = rest[pos] == '-';
    ++pos;
  }
  if (pos == rest.size()) return std::nullopt;  // empty, or a sign alone

  const char next = rest[pos];
  if (!IsDigit(next) && next != '.' && next != 'E' && next != 'e') {
    const std::string_view word = rest.substr(pos);
    if (EqualsIgnoringCase(word, "inf")) {
      return number.negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (EqualsIgnoringCase(word, "nan")) return std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
  }

  // Mantissa: digits, then optionally the point and digits.
  auto take_digit = [&number](char c) {
    if (c != '0' || !number.digits.empty()) number.digits.push_back(c);
  };
  while (pos < rest.size() && IsDigit(rest[pos])) {
    take_digit(rest[pos]);
    ++pos;
  }
  if (pos < rest.size() && rest[pos] == '.') {
    ++pos;
    while (pos < rest.size() && IsDigit(rest[pos])) {
      take_digit(rest[pos]);
      --number.exponent;  // every fraction digit shifts the string's last place down
      ++pos;
    }
  }
  // Leading zeros were dropped but still counted as fraction places; that is harmless because
  // the exponent refers to the last digit. Trailing zeros are dropped to keep the digits short.
  while (!number.digits.empty() && number.digits.back() == '0') {
    number.digits.pop_back();
    ++number.exponent;
  }

  if (pos < rest.size() && (rest[pos] == 'E' || rest[pos] == 'e')) {
    ++pos;
    if (pos == rest.size()) return std::nullopt;  // "5e": the exponent needs a character
    bool exponent_negative = false;
    bool signed_exponent = false;
    if (rest[pos] == '+' || rest[pos] == '-') {
      exponent_negative = rest[pos] == '-';
      signed_exponent = true;
      ++pos;
    }
    long long exponent = 0;
    std::size_t exponent_digits = 0;
    while (pos < rest.size() && IsDigit(rest[pos])) {
      if (exponent < kExponentClamp) exponent = exponent * 10 + (rest[pos] - '0');
      ++exponent_digits;
      ++pos;
    }
    if (exponent_digits == 0 && !signed_exponent) return std::nullopt;
    number.exponent += exponent_negative ? -exponent : exponent;
  }
  if (pos != rest.size()) return std::nullopt;
  return Convert(number);
}

}  // namespace kolibra::entry
