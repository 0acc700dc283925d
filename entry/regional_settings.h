// Regional settings: the decimal separator (used only for display) and the thousands separator
// (used only by the number entry's rejection test), one ASCII character each.
#pragma once

#include <optional>
#include <string_view>

namespace kolibra::entry {

struct RegionalSettings {
  char decimal_separator = '.';
  char thousands_separator = ',';
};

inline constexpr char kDecimalSeparatorFallback = '.';
inline constexpr char kThousandsSeparatorFallback = ',';

// Reduces one setting text to the character the program uses.
// Unreadable (nullopt), empty or longer than three characters: `fallback`. One character: that
// character. Two or three: leading space-like characters (U+0020, U+00A0, U+2002, U+2003, U+2009,
// U+202F) are skipped while another character follows, and the first other one is taken.
// The chosen character is then mapped: ASCII stays itself, the space-like ones become " ",
// U+00B7 ".", U+02D9, U+066C and U+2396 an apostrophe, U+066B ",", U+2014 "-"; any other
// character gives `fallback`.
char ReduceSeparator(std::optional<std::u32string_view> setting, char fallback);

// Both settings at once, each with its own fallback.
RegionalSettings ReduceSettings(std::optional<std::u32string_view> decimal_separator,
                                std::optional<std::u32string_view> thousands_separator);

}  // namespace kolibra::entry
