// The page "Minimal-ReZahl": thickness in percent to the minimum Reynolds number estimate.
#pragma once

class QLineEdit;

namespace kolibra::formulas {

// Reads the thickness from `thickness_field` and writes the estimate into `result_field`.
// A rejected entry leaves the result as it was; an arithmetic fault propagates to the caller.
void CalculateMinRe(QLineEdit& thickness_field, QLineEdit& result_field);

}  // namespace kolibra::formulas
