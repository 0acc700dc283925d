// Which unit each item of a unit box stands for, by the item order of the window's layout.
#include <gtest/gtest.h>

#include "pages/formula_pages.h"

namespace kolibra::pages {
namespace {

using formulas::AreaUnit;
using formulas::ChordUnit;
using formulas::MassUnit;
using formulas::SpeedUnit;

// -1 is "nothing selected"; indices past the items cannot be selected, but count as the base unit
// like -1 should an item ever be added without a conversion.
TEST(UnitBoxes, AreaBox) {
  EXPECT_EQ(AreaUnitAt(0), AreaUnit::kSquareMillimetres);
  EXPECT_EQ(AreaUnitAt(1), AreaUnit::kSquareDecimetres);
  EXPECT_EQ(AreaUnitAt(2), AreaUnit::kSquareMetres);
  for (const int none : {-1, 3, 7}) EXPECT_EQ(AreaUnitAt(none), AreaUnit::kSquareDecimetres) << none;
}

TEST(UnitBoxes, MassBox) {
  EXPECT_EQ(MassUnitAt(0), MassUnit::kGrams);
  EXPECT_EQ(MassUnitAt(1), MassUnit::kKilograms);
  for (const int none : {-1, 2}) EXPECT_EQ(MassUnitAt(none), MassUnit::kGrams) << none;
}

TEST(UnitBoxes, ChordBox) {
  EXPECT_EQ(ChordUnitAt(0), ChordUnit::kMillimetres);
  EXPECT_EQ(ChordUnitAt(1), ChordUnit::kMetres);
  for (const int none : {-1, 5}) EXPECT_EQ(ChordUnitAt(none), ChordUnit::kMetres) << none;
}

TEST(UnitBoxes, SpeedBox) {
  EXPECT_EQ(SpeedUnitAt(0), SpeedUnit::kMetresPerSecond);
  EXPECT_EQ(SpeedUnitAt(1), SpeedUnit::kKilometresPerHour);
  for (const int none : {-1, 9}) EXPECT_EQ(SpeedUnitAt(none), SpeedUnit::kMetresPerSecond) << none;
}

}  // namespace
}  // namespace kolibra::pages
