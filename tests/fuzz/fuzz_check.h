// What the fuzz targets share: a check that reports the case and aborts, so that libFuzzer keeps
// the input, and the comparison of two results of the number entry.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace kolibra::fuzz {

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

[[noreturn]] inline void Fail(const std::string& message) {
  std::fprintf(stderr, "\n*** %s\n", message.c_str());
  std::abort();
}

inline void Check(bool condition, const std::string& message) {
  if (!condition) Fail(message);
}

}  // namespace kolibra::fuzz
