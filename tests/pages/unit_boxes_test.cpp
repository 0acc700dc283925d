// The page table's unit boxes: each item stands for the unit its text names, and an index without
// an item counts in the formula's base unit. That the layout holds these items is checked against
// the real window (tests/app/tform1_test.cpp).
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "pages/formula_pages.h"

namespace kolibra::pages {
namespace {

using formulas::AreaUnit;
using formulas::ChordUnit;
using formulas::MassUnit;
using formulas::SpeedUnit;

// The unit symbols as people read them in the box, between the brackets.
const std::map<std::string, Unit> kSymbols = {
    {"mm^2", AreaUnit::kSquareMillimetres},
    {"dm^2", AreaUnit::kSquareDecimetres},
    {"m^2", AreaUnit::kSquareMetres},
    {"g", MassUnit::kGrams},
    {"kg", MassUnit::kKilograms},
    {"mm", ChordUnit::kMillimetres},
    {"m", ChordUnit::kMetres},
    {"m/s", SpeedUnit::kMetresPerSecond},
    {"km/h", SpeedUnit::kKilometresPerHour},
};

// The unit named between the brackets at the start of `text`, if it is one of the box's kind.
std::optional<Unit> UnitNamedBy(std::string_view text, const Unit& base) {
  const std::size_t close = text.find(']');
  if (text.empty() || text.front() != '[' || close == std::string_view::npos) return std::nullopt;
  const auto found = kSymbols.find(std::string(text.substr(1, close - 1)));
  if (found == kSymbols.end() || found->second.index() != base.index()) return std::nullopt;
  return found->second;
}

TEST(UnitBoxes, EachItemStandsForTheUnitItsTextNames) {
  for (const UnitBox* box : {&kAreaBox, &kMassBox, &kSpeedBox, &kChordBox}) {
    for (std::size_t i = 0; i < box->items.size(); ++i) {
      const UnitItem& item = box->items[i];
      EXPECT_EQ(UnitNamedBy(item.text, box->base), std::optional<Unit>(item.unit))
          << box->name << " item " << i << ": " << item.text;
      EXPECT_EQ(box->At(static_cast<int>(i)), item.unit) << box->name << " item " << i;
    }
  }
}

// -1 is "nothing selected"; indices past the items cannot be selected, but count as the base unit
// like -1 should an item ever be added without a conversion.
TEST(UnitBoxes, NoItemGivesTheBaseUnit) {
  const struct {
    const UnitBox* box;
    Unit base;
  } kCases[] = {
      {&kAreaBox, AreaUnit::kSquareDecimetres},
      {&kMassBox, MassUnit::kGrams},
      {&kChordBox, ChordUnit::kMetres},
      {&kSpeedBox, SpeedUnit::kMetresPerSecond},
  };
  for (const auto& c : kCases) {
    const int past = static_cast<int>(c.box->items.size());
    for (const int none : {-1, past, past + 4}) EXPECT_EQ(c.box->At(none), c.base) << c.box->name << " at " << none;
  }
}

TEST(UnitBoxes, EachPageReadsItsBoxesWithItsEntries) {
  for (const PageRow& page : kPages) {
    EXPECT_EQ(page.first_unit == nullptr, page.second.empty()) << page.sheet;
    EXPECT_EQ(page.second_unit == nullptr, page.second.empty()) << page.sheet;
    EXPECT_EQ(page.format.has_value(), page.formula != Formula::kMinRe) << page.sheet;
  }
}

}  // namespace
}  // namespace kolibra::pages
