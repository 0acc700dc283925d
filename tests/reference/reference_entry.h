// A slow, exact second implementation of the number entry and the fixed-point display, written
// apart from entry/ so that the two can be compared on many random cases. Every decision is made
// on exact big integers; no floating-point conversion routine of the library is used.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "reference/big_natural.h"

namespace kolibra::reference {

// The same contract as entry::TextToNumber.
std::optional<double> TextToNumber(std::string_view input, char thousands_separator);

// The same contract as entry::FormatFixed.
std::string FormatFixed(double x, int decimals, int min_width, char decimal_separator);

// The exact value of mantissa × 2^exponent as a plain decimal ("0.000244140625"); for building
// texts that sit exactly on or next to a rounding boundary.
std::string ExactDecimal(const BigNatural& mantissa, int exponent);

}  // namespace kolibra::reference
