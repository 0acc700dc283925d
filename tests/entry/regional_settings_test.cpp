/*
 * Pins down how a separator text from the regional settings shrinks to one char, and what stands
 * in when it cannot be used. The table hands ReduceSeparator '#' as fallback; no setting in it
 * contains that character, so a '#' result means the fallback was taken. The last test goes
 * through ReduceSettings, which supplies a separate fallback for each setting.
 */
#include "entry/regional_settings.h"

#include <gtest/gtest.h>

namespace kolibra::entry {
namespace {

struct ReductionCase {
  const char* name;
  std::optional<std::u32string> setting;
  char expected;  // with "#" as fallback
};

// Leading spaces are skipped and the first other character decides, even if a later one has a
// mapping. "abcd" gives '#' and not 'a', so its length alone rejects it.
const ReductionCase kReductions[] = {
    {"Unreadable", std::nullopt, '#'},
    {"Empty", U"", '#'},
    {"FourCharacters", U"abcd", '#'},
    {"Point", U".", '.'},
    {"Comma", U",", ','},
    {"AsciiLetterStaysItself", U"x", 'x'},
    {"Blank", U" ", ' '},
    {"NoBreakSpace", U"\u00A0", ' '},
    {"NarrowNoBreakSpace", U"\u202F", ' '},
    {"ThinSpace", U"\u2009", ' '},
    {"EnSpace", U"\u2002", ' '},
    {"EmSpace", U"\u2003", ' '},
    {"MiddleDot", U"\u00B7", '.'},
    {"DotAbove", U"\u02D9", '\''},
    {"ArabicThousands", U"\u066C", '\''},
    {"AplQuad", U"\u2396", '\''},
    {"ArabicDecimal", U"\u066B", ','},
    {"EmDash", U"\u2014", '-'},
    {"RightSingleQuoteFallsBack", U"\u2019", '#'},
    {"OtherNonAsciiFallsBack", U"\u00E4", '#'},
    {"LeadingBlankSkipped", U" ,", ','},
    {"LeadingSpacesSkipped", U"\u00A0\u2009.", '.'},
    {"TwoCharactersTakesFirstOther", U".,", '.'},
    {"ThreeSpacesKeepsLast", U"\u00A0\u00A0\u202F", ' '},
    {"SkippedSpaceThenUnmapped", U" \u2019", '#'},
    {"ArabicMarkInsideThree", U"\u200F\u066B", '#'},  // the first other character decides
};

TEST(ReduceSeparator, Table) {
  for (const auto& row : kReductions) {
    // The view points into the table's own string, so nothing is copied and it stays valid during
    // the call.
    const std::optional<std::u32string_view> view =
        row.setting ? std::optional<std::u32string_view>(*row.setting) : std::nullopt;
    EXPECT_EQ(ReduceSeparator(view, '#'), row.expected) << row.name;
  }
}

TEST(ReduceSettings, EachSettingHasItsOwnFallback) {
  const RegionalSettings settings = ReduceSettings(std::nullopt, U"\u2019");
  EXPECT_EQ(settings.decimal_separator, '.');
  EXPECT_EQ(settings.thousands_separator, ',');
  const RegionalSettings german = ReduceSettings(U",", U".");
  EXPECT_EQ(german.decimal_separator, ',');
  EXPECT_EQ(german.thousands_separator, '.');
}

}  // namespace
}  // namespace kolibra::entry
