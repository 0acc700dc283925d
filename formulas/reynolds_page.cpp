/*
 * Passes two entries and their unit choices through the Reynolds formula and touches the result
 * field last, once nothing before it has failed.
 */
#include "formulas/reynolds_page.h"

#include <QComboBox>
#include <QLineEdit>

#include "entry/display.h"
#include "entry/entry_field.h"
#include "entry/system_settings.h"
#include "formulas/reynolds.h"

namespace kolibra::formulas {

void CalculateReynolds(const ReynoldsControls& page) {
  const auto chord = entry::ReadEntry(page.chord);
  if (!chord) return;
  const auto speed = entry::ReadEntry(page.speed);
  if (!speed) return;
  const double re = ReynoldsNumber(*chord, page.chord_unit.currentIndex(), *speed, page.speed_unit.currentIndex());
  // The decimal separator is asked for at each calculation, not kept here.
  page.result.setText(QString::fromStdString(entry::FormatFixed(re, 0, 8, entry::CurrentSettings().decimal_separator)));
}

}  // namespace kolibra::formulas
