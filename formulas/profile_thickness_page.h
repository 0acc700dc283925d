// The page "Flächenbelastung und Profildicke": area and mass to a suggested airfoil thickness.
#pragma once

class QComboBox;
class QLineEdit;

namespace kolibra::formulas {

struct ProfileThicknessControls {
  QLineEdit& area;
  QComboBox& area_unit;
  QLineEdit& mass;
  QComboBox& mass_unit;
  QLineEdit& result;
};

// Reads area, then mass; writes the thickness with 2 decimals, at least 5 characters wide.
// A rejected entry leaves the result as it was; an arithmetic fault propagates to the caller.
void CalculateProfileThickness(const ProfileThicknessControls& page);

}  // namespace kolibra::formulas
