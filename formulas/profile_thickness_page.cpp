/*
 * Reads both entries before any arithmetic, so the result field changes only after the whole
 * calculation has succeeded.
 */
#include "formulas/profile_thickness_page.h"

#include <QComboBox>
#include <QLineEdit>

#include "entry/display.h"
#include "entry/entry_field.h"
#include "entry/system_settings.h"
#include "formulas/profile_thickness.h"

namespace kolibra::formulas {

void CalculateProfileThickness(const ProfileThicknessControls& page) {
  const auto area = entry::ReadEntry(page.area);
  if (!area) return;
  // Not reached when the area is rejected, so one call meets at most one rejected entry.
  const auto mass = entry::ReadEntry(page.mass);
  if (!mass) return;
  const double thickness = ProfileThickness(*area, page.area_unit.currentIndex(), *mass, page.mass_unit.currentIndex());
  page.result.setText(
      QString::fromStdString(entry::FormatFixed(thickness, 2, 5, entry::CurrentSettings().decimal_separator)));
}

}  // namespace kolibra::formulas
