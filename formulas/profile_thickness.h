// Airfoil thickness from wing loading: thickness [%] = sqrt(mass [g] / area [dm^2]) * 1.75.
// The rule and its factor 1.75 are empirical, from the flying-wing literature the page cites.
#pragma once

#include "formulas/units.h"

namespace kolibra::formulas {

// Converts both values to dm^2 and g, then evaluates the formula, each step in the program's
// floating-point regime. Throws fp::FloatingPointFault for division by zero (area 0), invalid
// operations (0/0, inf/inf, the root of a negative quotient) and overflow (a converted value
// beyond the double range).
double ProfileThickness(double area, AreaUnit area_unit, double mass, MassUnit mass_unit);

}  // namespace kolibra::formulas
