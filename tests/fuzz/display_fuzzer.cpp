// Fuzz target for the fixed-point display: production against the exact reference, and a shown
// text read back by the number entry.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "entry/display.h"
#include "entry/text_to_number.h"
#include "fuzz_check.h"
#include "reference/reference_entry.h"

using kolibra::fuzz::Check;
using kolibra::fuzz::Shown;

namespace {

std::string Case(double x, int decimals, int width, char separator) {
  char text[128];
  std::snprintf(text, sizeof text, "FormatFixed(%.17g (%a), %d, %d, '\\x%02x')", x, x, decimals, width,
                static_cast<unsigned char>(separator));
  return text;
}

// The text read back: accepted, of the same sign, and within half a unit of the last decimal
// shown (exactly x when at least 17 significant digits are shown).
void CheckReadBack(double x, int decimals, const std::string& shown, const std::string& what) {
  const auto back = kolibra::entry::TextToNumber(shown, ',');
  const bool exponent_form = shown.find('E') != std::string::npos;
  if (exponent_form) {
    // Two significant digits; only "1.8E+0308" lies beyond the largest double.
    if (!back) {
      Check(shown.find("1.8E+0308") != std::string::npos || shown.find("1,8E+0308") != std::string::npos,
            what + " = \"" + shown + "\" does not read back");
      return;
    }
    Check(x == 0 ? *back == 0 : std::fabs(*back / x - 1) <= 0.0500001,
          what + " = \"" + shown + "\" reads back as " + Shown(back));
    return;
  }
  Check(back.has_value(), what + " = \"" + shown + "\" does not read back");
  Check(std::signbit(*back) == std::signbit(x), what + " = \"" + shown + "\" reads back with another sign");
  if (x == 0) {
    Check(*back == 0, what + " = \"" + shown + "\" reads back as " + Shown(back));
    return;
  }
  // Significant digits shown: from the leading digit's place (log10 may be one off) to the last decimal.
  const int leading = static_cast<int>(std::floor(std::log10(std::fabs(x))));
  if (leading + 1 + decimals >= 18) {
    Check(*back == x, what + " = \"" + shown + "\" reads back as " + Shown(back));
    return;
  }
  const long double error = std::fabs(static_cast<long double>(*back) - static_cast<long double>(x));
  const long double bound =
      0.5L * std::pow(10.0L, -decimals) * (1 + 1e-12L) + std::fabs(static_cast<long double>(x)) * 0x1p-52L;
  Check(error <= bound, what + " = \"" + shown + "\" reads back as " + Shown(back) + ", too far");
}

}  // namespace

// Input: the double's 8 bytes, then one byte each for the decimals, the width and the separator.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::uint64_t bits = 0;
  std::memcpy(&bits, data, 8);
  const double x = std::bit_cast<double>(bits);
  const std::uint8_t decimals_byte = size > 8 ? data[8] : 2;
  // Mostly the few decimals the pages use, sometimes up to past the 255 characters.
  const int decimals = decimals_byte < 192 ? decimals_byte % 24 : 230 + (decimals_byte - 192);
  const int width = size > 9 ? data[9] % 40 : 0;
  const std::uint8_t separator_byte = size > 10 ? data[10] : 0;
  const char separator =
      separator_byte < 128 ? (separator_byte % 2 == 0 ? '.' : ',') : static_cast<char>(separator_byte & 0x7f);

  const std::string what = Case(x, decimals, width, separator);
  const std::string actual = kolibra::entry::FormatFixed(x, decimals, width, separator);
  const std::string expected = kolibra::reference::FormatFixed(x, decimals, width, separator);
  Check(actual == expected, what + " gives \"" + actual + "\", expected \"" + expected + "\"");

  // Padded on the left with blanks to the width, never cut.
  const std::size_t first = actual.find_first_not_of(' ');
  Check(first != std::string::npos && (first == 0 || actual.size() == static_cast<std::size_t>(width)),
        what + " = \"" + actual + "\" is padded wrongly");
  const std::string shown = actual.substr(first);
  Check(shown.size() <= 255, what + " is longer than 255 characters");
  if (std::isnan(x)) {
    Check(shown == "Nan", what + " = \"" + shown + "\"");
  } else if (std::isinf(x)) {
    Check(shown == (x > 0 ? "+Inf" : "-Inf"), what + " = \"" + shown + "\"");
  } else if (separator == '.' || separator == ',') {
    CheckReadBack(x, decimals, shown, what);
  }
  return 0;
}
