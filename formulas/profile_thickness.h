// Airfoil thickness from wing loading: thickness [%] = sqrt(mass [g] / area [dm^2]) * 1.75.
#pragma once

namespace kolibra::formulas {

// Indices of the area unit box: 0 mm^2, 1 dm^2, 2 m^2; any other index (-1 for none) counts as dm^2.
inline constexpr int kAreaSquareMillimetres = 0;
inline constexpr int kAreaSquareMetres = 2;
// Indices of the mass unit box: 0 g, 1 kg; any other index counts as g.
inline constexpr int kMassKilograms = 1;

// Converts both values to dm^2 and g by unit index, then evaluates the formula, each step in the
// program's floating-point regime. Throws fp::FloatingPointFault for division by zero (area 0),
// invalid operations (0/0, inf/inf, the root of a negative quotient) and overflow (a converted
// value beyond the double range).
double ProfileThickness(double area, int area_unit_index, double mass, int mass_unit_index);

}  // namespace kolibra::formulas
