#include "formulas/reynolds.h"

#include "fp/extended.h"

namespace kolibra::formulas {

double ReynoldsNumber(double chord, ChordUnit chord_unit, double speed, SpeedUnit speed_unit) {
  using fp::Extended;
  // km/h to m/s: the extended value nearest 3.6 (3.6L on x86-64), not the double 3.6
  // (significand 0xE666666666666800), which gives other results in the last bit.
  constexpr Extended kKilometresPerHour(fp::X87{0x4000, 0xE666666666666666u});
  if (chord_unit == ChordUnit::kMillimetres) {
    chord = fp::Store(Extended(chord) / 1000.0);
  }
  if (speed_unit == SpeedUnit::kKilometresPerHour) {
    speed = fp::Store(Extended(speed) / kKilometresPerHour);
  }
  return fp::Store(Extended(speed) * chord * 69930.0);
}

}  // namespace kolibra::formulas
