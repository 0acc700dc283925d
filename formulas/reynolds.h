// Reynolds number of a wing section in air: Re = chord [m] * speed [m/s] * 69930.
// 69930 s/m² is the density of air over its dynamic viscosity, 1 / ν with a kinematic viscosity
// ν = 1.430·10⁻⁵ m²/s, air at about 11.6 °C (standard air at 15 °C would give about 68 460).
#pragma once

#include "formulas/units.h"

namespace kolibra::formulas {

// Converts both values to m and m/s, then computes speed * chord * 69930 in that order, each step
// in the program's floating-point regime. Throws fp::FloatingPointFault for overflow (Re beyond
// the double range) and invalid operation (an infinite value times 0).
double ReynoldsNumber(double chord, ChordUnit chord_unit, double speed, SpeedUnit speed_unit);

}  // namespace kolibra::formulas
