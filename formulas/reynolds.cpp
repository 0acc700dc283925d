#include "formulas/reynolds.h"

#include "fp/extended.h"

namespace kolibra::formulas {

double ReynoldsNumber(double chord, ChordUnit chord_unit, double speed, SpeedUnit speed_unit) {
  using fp::Extended;
  if (chord_unit == ChordUnit::kMillimetres) {
    chord = fp::Store(Extended(chord) / 1000.0L);
  }
  if (speed_unit == SpeedUnit::kKilometresPerHour) {
    speed = fp::Store(Extended(speed) / 3.6L);
  }
  return fp::Store(Extended(speed) * chord * 69930.0L);
}

}  // namespace kolibra::formulas
