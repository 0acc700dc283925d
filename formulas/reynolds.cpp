#include "formulas/reynolds.h"

#include "entry/float_regime.h"

namespace kolibra::formulas {

double ReynoldsNumber(double chord, int chord_unit_index, double speed, int speed_unit_index) {
  using fp::Extended;
  if (chord_unit_index == kChordMillimetres) {
    chord = fp::Store(Extended(chord) / 1000.0L);
  }
  if (speed_unit_index == kSpeedKilometresPerHour) {
    speed = fp::Store(Extended(speed) / 3.6L);
  }
  return fp::Store(Extended(speed) * chord * 69930.0L);
}

}  // namespace kolibra::formulas
