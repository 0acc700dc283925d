// Result display: the two rules by which the pages write their results.
#pragma once

#include <cstdint>
#include <string>

namespace kolibra::entry {

// Fixed-point text of `x` with `decimals` decimals (0 or more), padded on the left with blanks to
// `min_width` characters (a longer text is never cut), `decimal_separator` between integer and
// fraction digits.
//
// Exact on the double's binary value: it is rounded to `decimals` places with an exact half going
// away from zero. At most 21 significant digits are produced: a value needing more is first
// rounded to 21 significant digits (an exact half to even) and the places after the 21st are
// written as "0". In fixed-point form negative values and negative zero carry a "-", also when the
// rounded value is zero. Infinities are "+Inf" and "-Inf", a NaN is "Nan". A text that would be
// longer than 255 characters is written in exponent form instead: d<sep>dE+dddd (1e300 gives
// "1.0E+0300"); there only negative values carry a "-", so negative zero with more than 253
// decimals gives "0.0E+0000".
std::string FormatFixed(double x, int decimals, int min_width, char decimal_separator);

// Whole-number text: the decimal digits, "-" before a negative value, no blanks, no grouping.
std::string FormatWhole(std::int64_t value);

}  // namespace kolibra::entry
