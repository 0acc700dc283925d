#include "formulas/min_re.h"

#include "fp/extended.h"

namespace kolibra::formulas {
namespace {
constexpr double kFactor = 10000;  // the empirical factor, see min_re.h
}  // namespace

std::int64_t MinReEstimate(double thickness_percent) {
  // Exact in the extended format: 10000 = 625 · 2^4, and the 53 significant bits of a double
  // times the 10 of 625 fit the 64-bit significand; the exponent range holds any double's product.
  return fp::RoundToInt64(fp::Extended(thickness_percent) * kFactor);
}

}  // namespace kolibra::formulas
