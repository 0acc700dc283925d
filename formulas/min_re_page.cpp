/*
 * Links the entry field to the estimate and back to text: an entry of 12.5 reaches FormatWhole as
 * 125000.
 */
#include "formulas/min_re_page.h"

#include <QLineEdit>

#include "entry/display.h"
#include "entry/entry_field.h"
#include "formulas/min_re.h"

namespace kolibra::formulas {

void CalculateMinRe(QLineEdit& thickness_field, QLineEdit& result_field) {
  const auto thickness = entry::ReadEntry(thickness_field);
  if (!thickness) return;
  result_field.setText(QString::fromStdString(entry::FormatWhole(MinReEstimate(*thickness))));
}

}  // namespace kolibra::formulas
