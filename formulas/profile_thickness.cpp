#include "formulas/profile_thickness.h"

#include "entry/float_regime.h"

namespace kolibra::formulas {

double ProfileThickness(double area, int area_unit_index, double mass, int mass_unit_index) {
  using fp::Extended;
  if (area_unit_index == kAreaSquareMillimetres) {
    area = fp::Store(Extended(area) / 10000.0L);
  } else if (area_unit_index == kAreaSquareMetres) {
    area = fp::Store(Extended(area) * 100.0L);
  }
  if (mass_unit_index == kMassKilograms) {
    mass = fp::Store(Extended(mass) * 1000.0L);
  }
  return fp::Store(fp::Sqrt(Extended(mass) / area) * 1.75L);
}

}  // namespace kolibra::formulas
