// Number entry: the one rule by which every page turns an entry field's text into a number.
#pragma once

#include <optional>
#include <string_view>

namespace kolibra::entry {

// Reads `text` (UTF-8) as a decimal number with a point or a comma as the decimal mark.
//
// The rule, as if on a copy of the text (the text is read in place, never copied or changed):
// every "." becomes ","; if `thousands_separator` is not "," and occurs anywhere, the text is
// rejected; the first "," becomes the decimal point (a further one rejects); bytes 0..32 are
// trimmed from both ends; more than 255 remaining characters reject.
// The rest must be [sign] (digits [. digits] [E|e ([sign] digits* | digits+)] | "Inf" | "Nan"),
// the words in any letter case; no mantissa digit is needed ("." and "e5" are 0, "-." is -0).
//
// Returns the value correctly rounded to the nearest double. Magnitudes below the smallest double
// give 0 (or a denormal); above the largest double the text is rejected, unless the magnitude
// also overflows the x87 extended range, which gives infinity: at or beyond 2^16384 - 2^16319
// (about 1.19e4932), the smallest magnitude that rounds to infinity there, decided exactly.
// Returns std::nullopt on rejection. Reads no global state and changes none.
std::optional<double> TextToNumber(std::string_view text, char thousands_separator);

}  // namespace kolibra::entry
