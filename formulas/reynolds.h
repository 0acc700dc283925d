// Reynolds number of a wing section in air: Re = chord [m] * speed [m/s] * 69930, where 69930
// stands for the density of air over its dynamic viscosity.
#pragma once

namespace kolibra::formulas {

// Index of the chord unit box: 0 mm, 1 m; any other index (-1 for none) counts as m.
inline constexpr int kChordMillimetres = 0;
// Index of the speed unit box: 0 m/s, 1 km/h; any other index counts as m/s.
inline constexpr int kSpeedKilometresPerHour = 1;

// Converts both values to m and m/s by unit index, then computes speed * chord * 69930 in that
// order, each step in the program's floating-point regime. Throws fp::FloatingPointFault for
// overflow (Re beyond the double range) and invalid operation (an infinite value times 0).
double ReynoldsNumber(double chord, int chord_unit_index, double speed, int speed_unit_index);

}  // namespace kolibra::formulas
