// How the randomized tests and the fuzz targets compare results of the number entry and report a
// case: texts with their unprintable bytes escaped, doubles to the last bit; and the seed of a
// randomized run.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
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

// A new seed on every run, or the one KOLIBRA_SEED gives, so that a failing run can be repeated.
inline std::uint64_t SeedForThisRun() {
  if (const char* fixed = std::getenv("KOLIBRA_SEED")) return std::strtoull(fixed, nullptr, 10);
  return (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
}

inline std::string SeedNote(std::uint64_t seed) {
  return "seed " + std::to_string(seed) + " (repeat with KOLIBRA_SEED=" + std::to_string(seed) + ")";
}

}  // namespace kolibra::reference
