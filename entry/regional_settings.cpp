/*
 * Turns each separator text of a locale into one char: ReduceSeparator() picks a single character
 * by position, then MapCharacter() folds it to ASCII or gives the caller's fallback.
 */
#include "entry/regional_settings.h"

namespace kolibra::entry {
namespace {

bool IsSpaceLike(char32_t c) {
  switch (c) {
    case U'\u0020':
    case U'\u00A0':
    case U'\u2002':
    case U'\u2003':
    case U'\u2009':
    case U'\u202F': return true;
    default: return false;
  }
}

char MapCharacter(char32_t c, char fallback) {
  if (IsSpaceLike(c)) return ' ';
  if (c < 0x80) return static_cast<char>(c);
  switch (c) {
    case U'\u00B7': return '.';
    case U'\u02D9':
    case U'\u066C':
    case U'\u2396': return '\'';
    case U'\u066B': return ',';
    case U'\u2014': return '-';
    default: return fallback;
  }
}

}  // namespace

char ReduceSeparator(std::optional<std::u32string_view> setting, char fallback) {
  if (!setting || setting->empty() || setting->size() > 3) return fallback;
  // Stopping at the last character keeps the index below in range, and lets a text of blanks alone
  // give a blank: U+202F U+0020 stops at index 1 and yields ' '.
  std::size_t pos = 0;
  while (pos + 1 < setting->size() && IsSpaceLike((*setting)[pos])) ++pos;
  return MapCharacter((*setting)[pos], fallback);
}

RegionalSettings ReduceSettings(std::optional<std::u32string_view> decimal_separator,
                                std::optional<std::u32string_view> thousands_separator) {
  return {ReduceSeparator(decimal_separator, kDecimalSeparatorFallback),
          ReduceSeparator(thousands_separator, kThousandsSeparatorFallback)};
}

}  // namespace kolibra::entry
