// Minimum Reynolds number estimate: Min_Re_WY = thickness [%] * 10000, a rough empirical bound.
// The factor 10000 is empirical: XFoil runs of several airfoils at falling Reynolds numbers, until
// the lift curve frayed, as the page's text tells.
#pragma once

#include <cstdint>

namespace kolibra::formulas {

// The exact product thickness * 10000 of the stored double (never rounded to a double first),
// rounded to the nearest whole number with an exact half going to the even neighbour.
// Throws fp::FloatingPointFault (invalid operation) when the product is infinite, NaN or the
// rounded value has a magnitude of 2^63 or more, as forming the 64-bit integer would.
std::int64_t MinReEstimate(double thickness_percent);

}  // namespace kolibra::formulas
