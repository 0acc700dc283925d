// The bench table: every bench program prints its rows in this one Markdown form, so that
// `make bench` shows a single table (bench/run-bench.sh prints the header).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace kolibra::bench {

// The value at fraction `q` (0..1) of the sorted values, by the nearest rank.
inline double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return std::nan("");
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// The median; the mean of the two middle values for an even count.
inline double Median(std::vector<double> values) {
  if (values.empty()) return std::nan("");
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline std::string Fixed(double value, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
  return buffer;
}

// "median (min–max)".
inline std::string Spread(const std::vector<double>& values, int digits) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return Fixed(Median(values), digits) + " (" + Fixed(*low, digits) + "–" + Fixed(*high, digits) + ")";
}

inline void Row(const std::string& measure, const std::string& kolibra, const std::string& reference,
                const std::string& ratio, const std::string& target, std::optional<bool> holds) {
  const char* verdict = !holds ? "" : *holds ? "yes" : "**no**";
  std::printf("| %s | %s | %s | %s | %s | %s |\n", measure.c_str(), kolibra.c_str(), reference.c_str(), ratio.c_str(),
              target.c_str(), verdict);
  std::fflush(stdout);
}

}  // namespace kolibra::bench
