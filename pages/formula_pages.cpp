#include "pages/formula_pages.h"

#include <QComboBox>
#include <QLineEdit>

#include "entry/display.h"
#include "formulas/min_re.h"
#include "formulas/profile_thickness.h"
#include "formulas/reynolds.h"
#include "pages/entry_field.h"

namespace kolibra::pages {
namespace {

double ProfileThicknessOf(double area, int area_index, double mass, int mass_index) {
  return formulas::ProfileThickness(area, AreaUnitAt(area_index), mass, MassUnitAt(mass_index));
}

double ReynoldsNumberOf(double chord, int chord_index, double speed, int speed_index) {
  return formulas::ReynoldsNumber(chord, ChordUnitAt(chord_index), speed, SpeedUnitAt(speed_index));
}

// The pages with two entries and a fixed-point result differ only in formula and format.
void CalculateTwoInputs(const PageControls& page, double (*formula)(double, int, double, int), DisplayFormat format,
                        const entry::RegionalSettings& settings) {
  const auto first = ReadEntry(*page.first, settings);
  if (!first) return;
  const auto second = ReadEntry(*page.second, settings);
  if (!second) return;
  const double result = formula(*first, page.first_unit->currentIndex(), *second, page.second_unit->currentIndex());
  page.result->setText(QString::fromStdString(
      entry::FormatFixed(result, format.decimals, format.width, settings.decimal_separator)));
}

}  // namespace

formulas::AreaUnit AreaUnitAt(int index) {
  using formulas::AreaUnit;
  if (index == 0) return AreaUnit::kSquareMillimetres;
  if (index == 2) return AreaUnit::kSquareMetres;
  return AreaUnit::kSquareDecimetres;
}

formulas::MassUnit MassUnitAt(int index) {
  return index == 1 ? formulas::MassUnit::kKilograms : formulas::MassUnit::kGrams;
}

formulas::ChordUnit ChordUnitAt(int index) {
  return index == 0 ? formulas::ChordUnit::kMillimetres : formulas::ChordUnit::kMetres;
}

formulas::SpeedUnit SpeedUnitAt(int index) {
  return index == 1 ? formulas::SpeedUnit::kKilometresPerHour : formulas::SpeedUnit::kMetresPerSecond;
}

void Calculate(const PageControls& page, const entry::RegionalSettings& settings) {
  switch (page.formula) {
    case Formula::kMinRe:
      if (const auto thickness = ReadEntry(*page.first, settings)) {
        page.result->setText(QString::fromStdString(entry::FormatWhole(formulas::MinReEstimate(*thickness))));
      }
      return;
    case Formula::kProfileThickness:
      CalculateTwoInputs(page, ProfileThicknessOf, kTwoDecimalsWidth5, settings);
      return;
    case Formula::kReynolds:
      CalculateTwoInputs(page, ReynoldsNumberOf, kNoDecimalsWidth8, settings);
      return;
  }
}

}  // namespace kolibra::pages
