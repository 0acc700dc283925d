/*
 * Ties the rows of kPages to the live controls and runs a page from its entries to its result
 * text. ControlsOf looks the controls up by name, Calculate reads numbers and unit indices from
 * them, and ResultText turns these into text without touching a widget. LayoutMismatches makes the
 * same lookups but reports what it can't find, so an empty list from it is what lets Calculate use
 * the required pointers unchecked.
 */
#include "pages/formula_pages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "entry/display.h"
#include "formulas/min_re.h"
#include "formulas/profile_thickness.h"
#include "formulas/reynolds.h"
#include "pages/entry_field.h"

namespace kolibra::pages {
QString NameOf(std::string_view name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

namespace {

template <typename Control>
Control* Find(const QWidget& window, std::string_view name) {
  // An empty name stands for a control the page doesn't have, such as the second entry of kMinRe,
  // and gives null without a search. A control of another type than Control gives null too.
  return name.empty() ? nullptr : window.findChild<Control*>(NameOf(name));
}

template <typename Unit>
Unit UnitOf(const UnitBox* box, int index) {
  // The box must not be null, and its items and base must all hold Unit, or std::get throws
  // std::bad_variant_access. With kAreaBox, index 0 gives kSquareMillimetres, while -1 and 3 both
  // give the base, kSquareDecimetres.
  return std::get<Unit>(box->At(index));
}

void CheckBox(const QWidget& window, const UnitBox& box, QStringList& mismatches) {
  const auto* combo = Find<QComboBox>(window, box.name);
  if (!combo) {
    mismatches << QStringLiteral("no unit box %1").arg(NameOf(box.name));
    return;
  }
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  QStringList expected;
  for (const UnitItem& item : box.items) expected << NameOf(item.text);
  // Order counts as well as wording, because a unit is chosen by index alone: two swapped items
  // would convert by the wrong unit.
  if (items != expected) {
    mismatches << QStringLiteral("%1 holds \"%2\", the page table \"%3\"")
                      .arg(NameOf(box.name), items.join(QStringLiteral("\", \"")),
                           expected.join(QStringLiteral("\", \"")));
  }
}

}  // namespace

std::string ResultText(const PageRow& page, double first, int first_unit, double second, int second_unit,
                       char decimal_separator) {
  using formulas::AreaUnit;
  using formulas::ChordUnit;
  using formulas::MassUnit;
  using formulas::SpeedUnit;
  double result = 0;
  switch (page.formula) {
    // Returns before any unit box is used, as both are null in this row.
    case Formula::kMinRe: return entry::FormatWhole(formulas::MinReEstimate(first));
    case Formula::kProfileThickness:
      result = formulas::ProfileThickness(first, UnitOf<AreaUnit>(page.first_unit, first_unit), second,
                                          UnitOf<MassUnit>(page.second_unit, second_unit));
      break;
    case Formula::kReynolds:
      result = formulas::ReynoldsNumber(first, UnitOf<ChordUnit>(page.first_unit, first_unit), second,
                                        UnitOf<SpeedUnit>(page.second_unit, second_unit));
      break;
  }
  const DisplayFormat format = page.format.value_or(DisplayFormat{0, 0});
  return entry::FormatFixed(result, format.decimals, format.width, decimal_separator);
}

PageControls ControlsOf(const QWidget& window, const PageRow& row) {
  // Keeps the address of the row, which must outlive the returned controls.
  return {&row,
          Find<QLineEdit>(window, row.first),
          row.first_unit ? Find<QComboBox>(window, row.first_unit->name) : nullptr,
          Find<QLineEdit>(window, row.second),
          row.second_unit ? Find<QComboBox>(window, row.second_unit->name) : nullptr,
          Find<QLineEdit>(window, row.result)};
}

QStringList LayoutMismatches(const QWidget& window) {
  QStringList mismatches;
  for (const PageRow& page : kPages) {
    if (!Find<QWidget>(window, page.sheet)) mismatches << QStringLiteral("no page %1").arg(NameOf(page.sheet));
    for (const std::string_view entry : {page.first, page.second, page.result}) {
      if (!entry.empty() && !Find<QLineEdit>(window, entry))
        mismatches << QStringLiteral("no entry field %1").arg(NameOf(entry));
    }
    if (!Find<QPushButton>(window, page.button)) mismatches << QStringLiteral("no button %1").arg(NameOf(page.button));
    for (const UnitBox* box : {page.first_unit, page.second_unit}) {
      if (box) CheckBox(window, *box, mismatches);
    }
  }
  return mismatches;
}

bool Calculate(const PageControls& page, const entry::RegionalSettings& settings) {
  const auto first = ReadEntry(*page.first, settings);
  if (!first) return false;
  double second = 0;
  if (page.second) {
    // Reached only once the first entry is accepted, so one run shows at most one rejection box.
    const auto read = ReadEntry(*page.second, settings);
    if (!read) return false;
    second = *read;
  }
  const int first_unit = page.first_unit ? page.first_unit->currentIndex() : -1;
  const int second_unit = page.second_unit ? page.second_unit->currentIndex() : -1;
  // The text is complete before setText runs, so a throwing formula leaves the old result
  // standing.
  page.result->setText(QString::fromStdString(
      ResultText(*page.row, *first, first_unit, second, second_unit, settings.decimal_separator)));
  return true;
}

}  // namespace kolibra::pages
