#include "entry/text_to_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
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

// Saturates far outside any meaningful exponent, so that texts with thousands of exponent digits
// neither overflow nor change the outcome.
constexpr long long kExponentClamp = 1'000'000;

// The number as the text "[-]digits e exponent" that from_chars converts: significant digits
// without leading or trailing zeros, and the power of ten of the last one. Built on the stack,
// since the digits come from at most 255 characters.
struct Decimal {
  char text[kMaxLength + 32];
  char* digits_begin = text;
  char* digits_end = text;
  long long exponent = 0;
  bool negative = false;

  void SetNegative() {
    negative = true;
    text[0] = '-';
    digits_begin = digits_end = text + 1;
  }
  // Leading zeros are not kept; the exponent refers to the last digit, so that is harmless.
  void TakeDigit(char c) {
    if (c != '0' || digits_end != digits_begin) *digits_end++ = c;
  }
  std::size_t DigitCount() const { return static_cast<std::size_t>(digits_end - digits_begin); }
};

// The smallest magnitude that overflows the x87 extended format when rounded to nearest:
// 2^16384 - 2^16319, halfway between the largest finite value and 2^16384, where the tie goes to
// the even 2^16384. It has 4933 decimal digits, the last one not 0; these are the leading ones a
// text can reach. A number this large needs an exponent of four digits after its "e", so a text of
// kMaxLength characters holds at most kMaxLength - 5 significant digits.
constexpr std::string_view kExtendedOverflowDigits =
    "1189731495357231765053511589829488667966254004695567218956499277562499181851727204760449"
    "4429045704613843305676461674432866625552674894879302363251360976543423772324175364890803"
    "62029584951246485605740928178136611230674219048500381811805207877203107268";
constexpr long long kExtendedOverflowLead = 4932;  // power of ten of its leading digit
static_assert(kExtendedOverflowDigits.size() == kMaxLength - 5);

// Whether digits × 10^(lead - digits + 1), with a nonzero leading digit and the trailing zeros
// dropped, is at or beyond the threshold: an exact comparison of decimal digits.
bool OverflowsExtended(std::string_view digits, long long lead) {
  if (lead != kExtendedOverflowLead) return lead > kExtendedOverflowLead;
  // On an equal prefix the text ends where the threshold still has nonzero digits: below it.
  return digits.compare(kExtendedOverflowDigits.substr(0, digits.size())) > 0;
}

std::optional<double> Convert(Decimal& number) {
  const double zero = number.negative ? -0.0 : 0.0;
  const double infinity =
      number.negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (number.DigitCount() == 0) return zero;
  // Power of ten of the leading digit: the value lies in [10^lead, 10^(lead+1)).
  const long long lead = number.exponent + static_cast<long long>(number.DigitCount()) - 1;
  if (lead < -400) return zero;      // far below half the smallest denormal (about 2.5e-324)
  if (lead > 5000) return infinity;  // far beyond the extended range
  char* last = number.digits_end;
  *last++ = 'e';
  last = std::to_chars(last, number.text + sizeof number.text, number.exponent).ptr;
  const char* first = number.text;
  double value = 0;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::scientific);
  if (end != last) return std::nullopt;
  if (error == std::errc{}) return value;
  if (error != std::errc::result_out_of_range) return std::nullopt;
  // from_chars reports underflow and overflow alike; the leading digit tells which.
  if (lead < 0) return zero;
  // Beyond the double range: rejected, unless the extended range overflows too.
  if (OverflowsExtended(std::string_view(number.digits_begin, number.DigitCount()), lead)) return infinity;
  return std::nullopt;
}

bool IsMark(char c) { return c == '.' || c == ','; }

// The common case in one call: a plain decimal ("-12.5", "+3,75", "1e-7") that from_chars reads
// whole and in range, once a leading "+" (which from_chars does not take) is dropped. from_chars
// is correctly rounded, so it gives the same double as the digits and exponent built below would;
// for anything else (no mantissa digit, a clamped or out-of-range exponent, a second mark) it
// declines and the full reading decides.
std::optional<double> ReadPlain(std::string_view rest) {
  std::size_t pos = rest.front() == '+' || rest.front() == '-' ? 1 : 0;
  if (pos == rest.size() || !(IsDigit(rest[pos]) || IsMark(rest[pos]))) return std::nullopt;  // no words
  if (rest.front() == '+') rest.remove_prefix(1);
  char copy[kMaxLength];
  const char* first = rest.data();
  const std::size_t comma = rest.find(',');
  if (comma != std::string_view::npos && rest.substr(0, comma).find('.') == std::string_view::npos) {
    // The first mark is a comma: from_chars reads only a point.
    std::copy(rest.begin(), rest.end(), copy);
    copy[comma] = '.';
    first = copy;
  }
  const char* last = first + rest.size();
  double value = 0;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (end != last || error != std::errc{}) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> TextToNumber(std::string_view text, char thousands_separator) {
  // Read in place, not on a rewritten copy: once every "." has become ",", a "." separator finds
  // nothing, and a "," separator is not searched for. The first mark, "." or ",", is then the
  // decimal point; a further one would be left a "," that the grammar has no place for.
  if (thousands_separator != ',' && thousands_separator != '.' &&
      text.find(thousands_separator) != std::string_view::npos) {
    return std::nullopt;
  }
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  const std::string_view rest = text.substr(begin, end - begin);
  if (rest.size() > kMaxLength) return std::nullopt;

  if (rest.empty()) return std::nullopt;
  if (const auto plain = ReadPlain(rest)) return plain;

  std::size_t pos = 0;
  Decimal number;
  if (pos < rest.size() && (rest[pos] == '+' || rest[pos] == '-')) {
    if (rest[pos] == '-') number.SetNegative();
    ++pos;
  }
  if (pos == rest.size()) return std::nullopt;  // empty, or a sign alone

  // Up to the point only a sign and digits come first, so a mark met here is the first one.
  const char next = rest[pos];
  if (!IsDigit(next) && !IsMark(next) && next != 'E' && next != 'e') {
    const std::string_view word = rest.substr(pos);
    if (EqualsIgnoringCase(word, "inf")) {
      return number.negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (EqualsIgnoringCase(word, "nan")) return std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
  }

  // Mantissa: digits, then optionally the point and digits.
  while (pos < rest.size() && IsDigit(rest[pos])) {
    number.TakeDigit(rest[pos]);
    ++pos;
  }
  if (pos < rest.size() && IsMark(rest[pos])) {
    ++pos;
    while (pos < rest.size() && IsDigit(rest[pos])) {
      number.TakeDigit(rest[pos]);
      --number.exponent;  // every fraction digit shifts the string's last place down
      ++pos;
    }
  }
  // Trailing zeros are dropped to keep the digits short.
  while (number.digits_end != number.digits_begin && number.digits_end[-1] == '0') {
    --number.digits_end;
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
