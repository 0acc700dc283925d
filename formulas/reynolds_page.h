// The page "Re-Zahl berechnen": chord and speed to the Reynolds number.
#pragma once

class QComboBox;
class QLineEdit;

namespace kolibra::formulas {

struct ReynoldsControls {
  QLineEdit& chord;
  QComboBox& chord_unit;
  QLineEdit& speed;
  QComboBox& speed_unit;
  QLineEdit& result;
};

// Reads chord, then speed; writes Re with no decimals, at least 8 characters wide.
// A rejected entry leaves the result as it was; an arithmetic fault propagates to the caller.
void CalculateReynolds(const ReynoldsControls& page);

}  // namespace kolibra::formulas
