// How the randomized tests and the fuzz targets compare results of the number entry and report a
// case: texts with their unprintable bytes escaped, doubles to the last bit.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace kolibra::reference {

// The text in quotes, control characters, non-ASCII bytes, quotes and backslashes as \xNN.
inline std::string Escaped(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte >= 127 || c == '"' || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A result of the number entry: "rejected", or the double in decimal and in hexadecimal.
inline std::string Shown(std::optional<double> value) {
  if (!value) return "rejected";
  char text[64];
  std::snprintf(text, sizeof text, "%.17g (%a)", *value, *value);
  return text;
}

// Equal results: both rejected, both NaN, or the same double bit for bit (the sign of zero too).
inline bool Same(std::optional<double> a, std::optional<double> b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  if (std::isnan(*a) || std::isnan(*b)) return std::isnan(*a) && std::isnan(*b);
  return std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b);
}

}  // namespace kolibra::reference
