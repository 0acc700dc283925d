#include "formulas/min_re.h"

#include <cmath>

#include "fp/extended.h"

namespace kolibra::formulas {
namespace {
__extension__ using Wide = unsigned __int128;  // holds the 67-bit exact product
constexpr Wide kFactor = 10000;  // the empirical factor, see min_re.h
}  // namespace

std::int64_t MinReEstimate(double thickness_percent) {
  if (!std::isfinite(thickness_percent)) throw fp::FloatingPointFault(fp::Fault::kInvalidOperation);
  // thickness = m * 2^e with |m| < 2^53, so m * 10000 fits in 67 bits and the product is exact.
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(thickness_percent), &exponent);
  const auto significand = static_cast<Wide>(std::ldexp(fraction, 53));
  const int shift = exponent - 53;  // |thickness| = significand * 2^shift
  const Wide product = significand * kFactor;
  constexpr Wide kLimit = static_cast<Wide>(1) << 63;
  // |thickness| >= 2^52 puts the product beyond 2^63.
  if (shift >= 0) throw fp::FloatingPointFault(fp::Fault::kInvalidOperation);
  const int right = -shift;
  Wide rounded = 0;  // a product shifted right by 100 bits or more lies far below one half
  if (right < 100) {
    const Wide whole = product >> right;
    const Wide rest = product - (whole << right);
    const Wide half = static_cast<Wide>(1) << (right - 1);
    rounded = whole;
    if (rest > half || (rest == half && (whole & 1u) != 0)) ++rounded;
  }
  if (rounded >= kLimit) throw fp::FloatingPointFault(fp::Fault::kInvalidOperation);
  const auto magnitude = static_cast<std::int64_t>(rounded);
  return std::signbit(thickness_percent) ? -magnitude : magnitude;
}

}  // namespace kolibra::formulas
