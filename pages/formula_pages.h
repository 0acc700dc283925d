// The click handlers of the formula pages: read the page's entry fields in order, convert by the
// unit boxes' selected indices, evaluate the formula and show the result.
#pragma once

#include "entry/regional_settings.h"
#include "formulas/units.h"

class QComboBox;
class QLineEdit;

namespace kolibra::pages {

enum class Formula { kMinRe, kProfileThickness, kReynolds };

// A page's controls, as its handler reads them: the entries in the order they are read, each with
// the unit box that belongs to it (none on "Minimal-ReZahl", which has one entry), and the field
// the result goes to.
struct PageControls {
  Formula formula;
  QLineEdit* first = nullptr;
  QComboBox* first_unit = nullptr;
  QLineEdit* second = nullptr;
  QComboBox* second_unit = nullptr;
  QLineEdit* result = nullptr;
};

// How a two-input page shows its result: fixed-point with `decimals`, at least `width` characters.
struct DisplayFormat {
  int decimals;
  int width;
};
inline constexpr DisplayFormat kTwoDecimalsWidth5{2, 5};  // the thickness: "10.55", " 5.00"
inline constexpr DisplayFormat kNoDecimalsWidth8{0, 8};   // the Reynolds number: "  291375"

// The unit each box item stands for, by the item order of the window's layout. Nothing selected
// (-1) and every index without a conversion of its own give the formula's base unit.
formulas::AreaUnit AreaUnitAt(int index);
formulas::MassUnit MassUnitAt(int index);
formulas::ChordUnit ChordUnitAt(int index);
formulas::SpeedUnit SpeedUnitAt(int index);

// Runs the page: a rejected entry shows the rejection box and leaves the result as it was; an
// arithmetic fault (fp::FloatingPointFault) propagates to the caller, the result unchanged.
void Calculate(const PageControls& page, const entry::RegionalSettings& settings);

}  // namespace kolibra::pages
