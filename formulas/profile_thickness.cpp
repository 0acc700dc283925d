/*
 * Stores each converted input as a double, then keeps quotient, root and product extended until
 * the final store.
 */
#include "formulas/profile_thickness.h"

#include "fp/extended.h"

namespace kolibra::formulas {

double ProfileThickness(double area, AreaUnit area_unit, double mass, MassUnit mass_unit) {
  using fp::Extended;
  if (area_unit == AreaUnit::kSquareMillimetres) {
    area = fp::Store(Extended(area) / 10000.0);
  } else if (area_unit == AreaUnit::kSquareMetres) {
    area = fp::Store(Extended(area) * 100.0);
  }
  if (mass_unit == MassUnit::kKilograms) {
    mass = fp::Store(Extended(mass) * 1000.0);
  }
  // 2 kg on 50 dm²: sqrt(2000 / 50) * 1.75 is about 11.07.
  return fp::Store(fp::Sqrt(Extended(mass) / area) * 1.75);
}

}  // namespace kolibra::formulas
