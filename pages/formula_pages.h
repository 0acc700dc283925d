// The formula pages in one table, and their click handlers: read the page's entry fields in order,
// convert by the unit boxes' selected indices, evaluate the formula and show the result.
#pragma once

#include <QStringList>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "entry/regional_settings.h"
#include "formulas/units.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace kolibra::pages {

enum class Formula { kMinRe, kProfileThickness, kReynolds };

using Unit = std::variant<formulas::AreaUnit, formulas::MassUnit, formulas::ChordUnit, formulas::SpeedUnit>;

struct UnitItem {
  std::string_view text;
  Unit unit;
};

// A unit box of the layout: its items in their order, each with the unit it stands for, and the
// formula's base unit, which nothing selected (-1) and every index without an item give.
struct UnitBox {
  std::string_view name;
  std::span<const UnitItem> items;
  Unit base;

  Unit At(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < items.size() ? items[static_cast<std::size_t>(index)].unit
                                                                        : base;
  }
};

// How a two-input page shows its result: fixed-point with `decimals`, at least `width` characters.
struct DisplayFormat {
  int decimals;
  int width;
};
inline constexpr DisplayFormat kTwoDecimalsWidth5{2, 5};  // the thickness: "10.55", " 5.00"
inline constexpr DisplayFormat kNoDecimalsWidth8{0, 8};   // the Reynolds number: "  291375"

// One page as the layout names its controls: the entries in the order they are read, each with
// the unit box that belongs to it (none on "Minimal-ReZahl", which has one entry), the button
// that runs the page, the field the result goes to and the result's display (none: a whole number).
struct PageRow {
  Formula formula;
  std::string_view sheet;
  std::string_view first;
  const UnitBox* first_unit;
  std::string_view second;
  const UnitBox* second_unit;
  std::string_view button;
  std::string_view result;
  std::optional<DisplayFormat> format;
};

namespace units {
using formulas::AreaUnit;
using formulas::ChordUnit;
using formulas::MassUnit;
using formulas::SpeedUnit;
inline constexpr UnitItem kAreaItems[] = {
    {"[mm^2] ; Quadrat-Millimeter", AreaUnit::kSquareMillimetres},
    {"[dm^2] ; Quadrat-Dezimeter", AreaUnit::kSquareDecimetres},
    {"[m^2] ; Quadrat-Meter", AreaUnit::kSquareMetres},
};
inline constexpr UnitItem kMassItems[] = {
    {"[g] ; Gramm", MassUnit::kGrams},
    {"[kg] ; Kilo-Gramm", MassUnit::kKilograms},
};
inline constexpr UnitItem kSpeedItems[] = {
    {"[m/s] ; Meter pro Sekunde", SpeedUnit::kMetresPerSecond},
    {"[km/h] ; Kilometer pro Stunde", SpeedUnit::kKilometresPerHour},
};
inline constexpr UnitItem kChordItems[] = {
    {"[mm] ; Millimeter", ChordUnit::kMillimetres},
    {"[m] ; Meter", ChordUnit::kMetres},
};
}  // namespace units

inline constexpr UnitBox kAreaBox{"ComboBox1", units::kAreaItems, formulas::AreaUnit::kSquareDecimetres};
inline constexpr UnitBox kMassBox{"ComboBox2", units::kMassItems, formulas::MassUnit::kGrams};
inline constexpr UnitBox kSpeedBox{"ComboBox3", units::kSpeedItems, formulas::SpeedUnit::kMetresPerSecond};
inline constexpr UnitBox kChordBox{"ComboBox4", units::kChordItems, formulas::ChordUnit::kMetres};

// The formula pages in reading order. The window binds its controls by these names and checks its
// layout against the table when it is built (LayoutMismatches).
inline constexpr std::array kPages{
    PageRow{Formula::kMinRe, "TabSheet1", "Edit1", nullptr, {}, nullptr, "Button1", "Edit2", std::nullopt},
    PageRow{Formula::kProfileThickness, "TabSheet2", "Edit3", &kAreaBox, "Edit4", &kMassBox, "Button2", "Edit5",
            kTwoDecimalsWidth5},
    // The speed box (ComboBox3) sits below the chord box (ComboBox4) on the page, as it belongs to
    // the second entry.
    PageRow{Formula::kReynolds, "TabSheet5", "Edit6", &kChordBox, "Edit7", &kSpeedBox, "Button3", "Edit8",
            kNoDecimalsWidth8},
};

// The result text of `page` for its entries' numbers and its unit boxes' selected indices (the
// second ones unused on a one-entry page). Throws fp::FloatingPointFault as the formula does.
std::string ResultText(const PageRow& page, double first, int first_unit, double second, int second_unit,
                       char decimal_separator);

// A name of the page table as a Qt object name.
QString NameOf(std::string_view name);

// A page's controls, as its handler reads them: found in `window` by the names of `row`.
struct PageControls {
  const PageRow* row = nullptr;
  QLineEdit* first = nullptr;
  QComboBox* first_unit = nullptr;
  QLineEdit* second = nullptr;
  QComboBox* second_unit = nullptr;
  QLineEdit* result = nullptr;
};
PageControls ControlsOf(const QWidget& window, const PageRow& row);

// Where the layout under `window` differs from kPages: a missing or mistyped control, a unit box
// whose items are not the table's, in its order. Empty when they agree.
QStringList LayoutMismatches(const QWidget& window);

// Runs the page: a rejected entry shows the rejection box and leaves the result as it was; an
// arithmetic fault (fp::FloatingPointFault) propagates to the caller, the result unchanged. True
// when the result was shown.
bool Calculate(const PageControls& page, const entry::RegionalSettings& settings);

}  // namespace kolibra::pages
