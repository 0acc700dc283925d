/*
 * Generates a repeatable pseudo-random list of cases for the formulas and the text conversions,
 * and turns the result of a case into text that can be compared. AllCases passes one generator by
 * reference through all the helpers, so adding, dropping or reordering a draw changes the cases
 * after it. Outcome runs the formulas through the Arithmetic it is given, while parsing and
 * formatting go directly to the entry functions. Describe writes the same case as a call, for
 * naming it in a report.
 */
#include "vectors/cases.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <random>
#include <string_view>

#include "entry/display.h"
#include "entry/text_to_number.h"
#include "formulas/min_re.h"
#include "formulas/profile_thickness.h"
#include "formulas/reynolds.h"
#include "fp/extended.h"

namespace kolibra::vectors {
namespace {

using Random = std::mt19937_64;

// Cases of each kind; the formulas get the most, since they hold the extended arithmetic.
constexpr int kFormulaCases = 45'000;
// kFormulaCases counts rounds of three cases, one per formula, so the whole list has 3 * 45 000 +
// 45 000 + 30 000 + 5 000 = 215 000 cases.
constexpr int kTextCases = 45'000;
constexpr int kFixedCases = 30'000;
constexpr int kWholeCases = 5'000;

// Gives 0 to n - 1; n must not be zero. A plain remainder is used because the standard fixes the
// engine's output but not that of its distributions, which may differ between libraries.
std::uint64_t Below(Random& random, std::uint64_t n) { return random() % n; }
bool OneIn(Random& random, std::uint64_t n) { return Below(random, n) == 0; }

// Leading zeros are possible, and a count of 0 gives an empty string without drawing.
std::string Digits(Random& random, std::uint64_t count) {
  std::string digits;
  for (std::uint64_t i = 0; i < count; ++i) digits.push_back(static_cast<char>('0' + Below(random, 10)));
  return digits;
}

// from_chars ignores the locale and expects a point. A number outside the range of double leaves
// `value` untouched, so the result is then 0.
double Parse(const std::string& text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// A decimal as people type it: up to 6 integer digits and up to 4 decimals.
std::string Typed(Random& random) {
  const std::uint64_t integer = Below(random, 1'000'000);
  // Shifting by 0 to 19 bits spreads the magnitudes; without it nine in ten numbers would have six
  // digits. 999999 shifted by 10 gives 976, by 19 gives 1.
  std::string text = std::to_string(integer >> Below(random, 20));
  if (const auto places = Below(random, 5); places > 0) text.append(".").append(Digits(random, places));
  return text;
}

// A double of the kind a formula sees: typed values, the extremes of the range, and the specials.
double FormulaValue(Random& random) {
  // The sign is applied to whatever comes out below, so negative zeros and infinities occur as
  // well.
  const bool negative = OneIn(random, 8);
  double value = 0;
  switch (Below(random, 10)) {
    case 0: value = FromBits(random()); break;  // anything, NaNs included
    case 1: {                                   // near overflow
      // Drawn in a statement of its own: the operands of | are evaluated in no fixed order, and
      // two draws in one expression could change places between compilers.
      const std::uint64_t fraction = random() & 0xFFFFFFFFFFFFFu;
      // The shift binds tighter than |, so the drawn number lands in the exponent field. Its
      // values 2039 to 2046 mean 2^1016 up to the largest finite double; 2047 would be infinity or
      // NaN.
      value = FromBits(fraction | (Below(random, 8) + 2039) << 52);
      break;
    }
    case 2: {  // denormal or just above
      // Shifting the fraction right by up to 51 bits also reaches the smallest denormals. Exponent
      // field 0 makes a denormal or zero, 1 and 2 the smallest normal numbers.
      const std::uint64_t fraction = (random() & 0xFFFFFFFFFFFFFu) >> Below(random, 52);
      value = FromBits(fraction | Below(random, 3) << 52);
      break;
    }
    case 3: {
      static constexpr double kSpecial[] = {0.0,
                                            1.0,
                                            2.0,
                                            3.6,
                                            1000.0,
                                            10000.0,
                                            std::numeric_limits<double>::infinity(),
                                            1e308,
                                            1.7976931348623157e308,
                                            4.9e-324,
                                            2.2250738585072014e-308};
      value = kSpecial[Below(random, std::size(kSpecial))];
      break;
    }
    case 4: {
      const std::string mantissa = Typed(random);
      // The draw is cast to int before 320 is taken off, as the unsigned difference would wrap.
      // Exponents run from -320 to 319.
      value = Parse(mantissa + "e" + std::to_string(static_cast<int>(Below(random, 640)) - 320));
      break;
    }
    // Five of the ten draws end here, so half the values are ordinary typed numbers.
    default: value = Parse(Typed(random)); break;
  }
  return negative ? -value : value;
}

int Unit(Random& random, int units) {
  // Mostly the units of the box; now and then no selection (-1) or an index it does not have.
  if (OneIn(random, 16)) return OneIn(random, 2) ? -1 : units;
  return static_cast<int>(Below(random, static_cast<std::uint64_t>(units)));
}

// Decimal digits of the places where the entry's answer changes: the x87 overflow threshold
// (2^16384 - 2^16319, 4933 digits), the double's (2^1024 - 2^970) and half the smallest denormal.
constexpr std::string_view kExtendedLimit =
    "1189731495357231765053511589829488667966254004695567218956499277562499181851727204760449442904570461384330567646"
    "1674432866625552674894879302363251360976543423772324175364890803620295849512464856057409281781366112306742190485"
    "0038181180520787720310726881239888580817051703268776757919551260442611296993";
// The power of ten of the first digit, with the mark placed right after it: 1.18973...e4932.
constexpr int kExtendedLimitPower = 4932;
constexpr std::string_view kDoubleLimit = "179769313486231580793728971405303415079934132710037826936173";
constexpr int kDoubleLimitPower = 308;
constexpr std::string_view kHalfDenormal = "247032822920623272088284396434110686182529901307162382212793";
constexpr int kHalfDenormalPower = -324;

// A text next to one of those values: a prefix of its digits, changed in the last place or not,
// sometimes continued with zeros and a one; in scientific form with either mark.
std::string NearLimit(Random& random, std::string_view digits, int power, std::uint64_t max_length) {
  // Takes between one digit and max_length digits, or all there are if that is fewer.
  std::string prefix(digits.substr(0, 1 + Below(random, std::min<std::uint64_t>(digits.size(), max_length))));
  switch (Below(random, 4)) {
    case 0: {  // one up in the last place, with the carry
      // Trailing nines become zeros and the digit before them goes up: "179" turns into "180". A
      // prefix of nines alone gets a new leading 1, and the power rises with it: 9.9e308 becomes
      // 1.00e309.
      std::size_t i = prefix.size();
      while (i > 0 && prefix[i - 1] == '9') prefix[--i] = '0';
      if (i == 0) {
        prefix.insert(prefix.begin(), '1');
        ++power;
      } else {
        ++prefix[i - 1];
      }
      break;
    }
    case 1:  // one down, when that leaves a nonzero digit
      // A last digit of 0 stays as it is, because one less would not be a digit character.
      if (prefix.back() != '0') --prefix.back();
      break;
    // Puts the value a tiny amount above the prefix, so a reader that drops digits far to the
    // right can round it the wrong way.
    case 2: prefix += std::string(Below(random, 40), '0') + "1"; break;
    default: break;
  }
  std::string text = prefix.substr(0, 1);
  // A single digit gets no mark: "1797" with power 308 becomes "1.797e308", but "1" becomes
  // "1e308".
  if (prefix.size() > 1) text.append(OneIn(random, 2) ? "." : ",").append(prefix, 1);
  text.append(OneIn(random, 2) ? "e" : "E").append(std::to_string(power));
  return OneIn(random, 4) ? "-" + text : text;
}

// The shortest text of a random double, sometimes with its last digit changed.
std::string Shortest(Random& random) {
  char buffer[64];
  // The mask clears the sign and the lowest exponent bit, so the exponent field is at most 2046
  // and neither infinity nor NaN can come up.
  double value = FromBits(random() & 0x7FEFFFFFFFFFFFFFu);
  if (OneIn(random, 2)) {
    const std::uint64_t fraction = random() & 0xFFFFFFFFFFFFFu;
    // Exponent fields 923 to 1122 keep the value between 2^-100 and 2^100, nearer to everyday
    // sizes than arbitrary bits do.
    value = FromBits(fraction | (Below(random, 200) + 923) << 52);
  }
  char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  std::string text(buffer, end);
  if (OneIn(random, 2)) {
    const std::size_t e = text.find('e');
    // Finds the last digit before the exponent, so "1.5e+20" can become "1.4e+20" or "1.6e+20".
    // Digits 0 and 9 are left alone, since a step from them could leave the range of digits.
    std::size_t last = (e == std::string::npos ? text.size() : e) - 1;
    if (text[last] >= '1' && text[last] <= '8')
      text[last] = static_cast<char>(text[last] + (OneIn(random, 2) ? 1 : -1));
  }
  return text;
}

std::string EntryText(Random& random) {
  switch (Below(random, 12)) {
    case 0:
    // Three in four of these texts have at most 30 digits; the rest may run to 240, far beyond
    // what an extended number can hold.
    case 1: return NearLimit(random, kExtendedLimit, kExtendedLimitPower, OneIn(random, 4) ? 240 : 30);
    case 2: return NearLimit(random, kDoubleLimit, kDoubleLimitPower, kDoubleLimit.size());
    case 3: return NearLimit(random, kHalfDenormal, kHalfDenormalPower, kHalfDenormal.size());
    case 4:
    case 5: return Shortest(random);
    case 6: {  // far out: the shortcuts for huge and tiny exponents
      static constexpr std::string_view kFar[] = {"1e400",
                                                  "1e4931",
                                                  "1e4932",
                                                  "1.18e4932",
                                                  "1.19e4932",
                                                  "1e4933",
                                                  "1e5000",
                                                  "1e5001",
                                                  "1e-400",
                                                  "1e-5000",
                                                  "9e-325",
                                                  "2e-324",
                                                  "3e-324",
                                                  "1e1000000",
                                                  "Inf",
                                                  "-nan",
                                                  "1.7976931348623157e308",
                                                  "1.7976931348623159e308",
                                                  "-1e309",
                                                  "1e308"};
      return std::string(kFar[Below(random, std::size(kFar))]);
    }
    case 7: {  // the grammar: signs, marks, exponents without digits, words and stray characters
      static constexpr std::string_view kOdd[] = {"",         ".",     "-.",      "e5",     "5e",    "5e+",  "+5",
                                                  "--5",      "1,2,3", "1.000,5", " 10.5 ", "\t7\n", "5 5",  "0x10",
                                                  "infinity", "NaN",   "1e",      ",5",     "5,",    "1'000"};
      std::string text(kOdd[Below(random, std::size(kOdd))]);
      // Up to two added digits can complete a broken text: "5e+" with "12" becomes the well-formed
      // "5e+12".
      if (OneIn(random, 2)) text += Digits(random, Below(random, 3));
      return text;
    }
    default: {
      std::string text = Typed(random);
      if (OneIn(random, 3))
        text.append(OneIn(random, 2) ? "e" : "E").append(std::to_string(static_cast<int>(Below(random, 700)) - 350));
      if (OneIn(random, 2)) {
        // The exponent contains no point, so the one found is the decimal mark; whole numbers stay
        // unchanged.
        const std::size_t mark = text.find('.');
        if (mark != std::string::npos) text[mark] = ',';
      }
      return OneIn(random, 4) ? "-" + text : text;
    }
  }
}

// A value to display: plain magnitudes with halves and carries, big ones, tiny ones, specials.
double DisplayValue(Random& random) {
  switch (Below(random, 6)) {
    case 0: return FromBits(random());
    // Typed "12.34" becomes 12.345, which a double cannot hold exactly, so rounding to two
    // decimals depends on which side of the half it lies. Without decimals the 5 simply adds a
    // digit: "12" gives 125.
    case 1: return Parse(Typed(random) + "5");  // often a binary near-half at the last place
    case 2:
    case 3: {
      const std::string mantissa = Typed(random);
      const std::string exponent = std::to_string(Below(random, 30));
      const double value = Parse(mantissa + (OneIn(random, 2) ? "e" : "e-") + exponent);
      return OneIn(random, 2) ? -value : value;
    }
    default: {
      const std::string integer = std::to_string(Below(random, 100));
      // A run of nines makes rounding carry through to the integer: 99.9999999 to two decimals is
      // 100.00, one character longer.
      return Parse(integer + ".9999999" + Digits(random, Below(random, 12)));
    }
  }
}

// Compares results bit for bit, telling 0.0 from -0.0 and one NaN from another; 1.0 gives
// 3ff0000000000000. The 16 digits and the terminator fit in the buffer.
std::string Hex(double value) {
  char text[20];
  std::snprintf(text, sizeof text, "%016" PRIx64, std::bit_cast<std::uint64_t>(value));
  return text;
}

// Turns a floating-point fault into an outcome like any other, so that cases which fault can be
// compared too. Formatting belongs inside `compute`, so that a fault raised there is caught as
// well; other exceptions pass through.
template <typename Compute>
std::string Faulting(Compute compute) {
  try {
    return compute();
  } catch (const fp::FloatingPointFault& fault) {
    switch (fault.fault()) {
      case fp::Fault::kInvalidOperation: return "fault invalid";
      case fp::Fault::kDivisionByZero: return "fault division-by-zero";
      case fp::Fault::kOverflow: return "fault overflow";
    }
    return "fault";
  }
}

}  // namespace

// Index 1 and whatever is not in the list, such as the -1 and 3 that Unit draws, mean square
// decimetres.
formulas::AreaUnit AreaUnitAt(int index) {
  if (index == 0) return formulas::AreaUnit::kSquareMillimetres;
  if (index == 2) return formulas::AreaUnit::kSquareMetres;
  return formulas::AreaUnit::kSquareDecimetres;
}
// Indices other than 1, including -1 for no selection, mean grams.
formulas::MassUnit MassUnitAt(int index) {
  return index == 1 ? formulas::MassUnit::kKilograms : formulas::MassUnit::kGrams;
}
// Here index 0 is the one singled out; -1 and indices past the end mean metres.
formulas::ChordUnit ChordUnitAt(int index) {
  return index == 0 ? formulas::ChordUnit::kMillimetres : formulas::ChordUnit::kMetres;
}
// Indices other than 1, including -1, mean metres per second.
formulas::SpeedUnit SpeedUnitAt(int index) {
  return index == 1 ? formulas::SpeedUnit::kKilometresPerHour : formulas::SpeedUnit::kMetresPerSecond;
}

// The program's own three formulas as a set; Outcome can run the same cases through another set
// with the same signatures.
const Arithmetic kProgramArithmetic{formulas::MinReEstimate, formulas::ProfileThickness, formulas::ReynoldsNumber};

std::vector<Case> AllCases() {
  // The constant seed makes each run produce the same cases in the same order.
  Random random(20261222);
  std::vector<Case> cases;
  for (int i = 0; i < kFormulaCases; ++i) {
    Case c;
    c.kind = Kind::kMinRe;
    if (OneIn(random, 2)) {
      c.x = FormulaValue(random);
    } else {
      c.x = Parse(Typed(random));
      // Typed numbers stay below a million, so this stretches half of them to just under 1e15.
      if (OneIn(random, 2)) c.x *= 1e9;
    }
    cases.push_back(c);
    // The same Case is refilled for each formula; push_back stores a copy, so the earlier entries
    // keep their values.
    c.kind = Kind::kProfileThickness;
    c.x = FormulaValue(random);
    c.x_unit = Unit(random, 3);
    c.y = FormulaValue(random);
    c.y_unit = Unit(random, 2);
    cases.push_back(c);
    c.kind = Kind::kReynolds;
    c.x = FormulaValue(random);
    c.x_unit = Unit(random, 2);
    c.y = FormulaValue(random);
    c.y_unit = Unit(random, 2);
    cases.push_back(c);
  }
  for (int i = 0; i < kTextCases; ++i) {
    Case c;
    c.kind = Kind::kTextToNumber;
    c.text = EntryText(random);
    static constexpr char kSeparators[] = {',', '.', ' ', '\''};
    // Drawn independently of the text, so the text's mark often differs from the separator the
    // parser is told to expect.
    c.separator = kSeparators[Below(random, 4)];
    cases.push_back(c);
  }
  for (int i = 0; i < kFixedCases; ++i) {
    Case c;
    c.kind = Kind::kFormatFixed;
    c.x = DisplayValue(random);
    // Half the cases use 0 to 2 decimals, the others anything from 0 to 20.
    c.decimals = static_cast<int>(OneIn(random, 2) ? Below(random, 3) : Below(random, 21));
    c.width = static_cast<int>(Below(random, 12));
    c.separator = OneIn(random, 2) ? '.' : ',';
    cases.push_back(c);
  }
  for (int i = 0; i < kWholeCases; ++i) {
    Case c;
    c.kind = Kind::kFormatWhole;
    const std::uint64_t bits = random();
    // A shift of 0 to 63 bits yields numbers of all lengths. Negative ones need shift 0 and a set
    // top bit, about one case in 128.
    c.whole = static_cast<std::int64_t>(bits >> Below(random, 64));
    cases.push_back(c);
  }
  return cases;
}

std::string Describe(const Case& c) {
  char text[200];
  switch (c.kind) {
    // %a prints a double in hexadecimal without rounding, so the exact argument can be rebuilt
    // from the description.
    case Kind::kMinRe: std::snprintf(text, sizeof text, "MinReEstimate(%a)", c.x); break;
    case Kind::kProfileThickness:
      std::snprintf(text, sizeof text, "ProfileThickness(%a, %d, %a, %d)", c.x, c.x_unit, c.y, c.y_unit);
      break;
    case Kind::kReynolds:
      std::snprintf(text, sizeof text, "ReynoldsNumber(%a, %d, %a, %d)", c.x, c.x_unit, c.y, c.y_unit);
      break;
    // Built as a string instead of in the buffer, because an entry text can be longer than its 200
    // characters.
    case Kind::kTextToNumber: return "TextToNumber(\"" + c.text + "\", '" + c.separator + "')";
    case Kind::kFormatFixed:
      std::snprintf(text, sizeof text, "FormatFixed(%a, %d, %d, '%c')", c.x, c.decimals, c.width, c.separator);
      break;
    case Kind::kFormatWhole: std::snprintf(text, sizeof text, "FormatWhole(%" PRId64 ")", c.whole); break;
  }
  return text;
}

std::string Outcome(const Case& c, const Arithmetic& arithmetic) {
  switch (c.kind) {
    case Kind::kMinRe: return Faulting([&] { return entry::FormatWhole(arithmetic.min_re(c.x)); });
    case Kind::kProfileThickness:
      return Faulting([&] {
        const double thickness = arithmetic.profile_thickness(c.x, AreaUnitAt(c.x_unit), c.y, MassUnitAt(c.y_unit));
        // The bits show a difference that rounding would hide, and the brackets make padding
        // blanks visible.
        return Hex(thickness) + " [" + entry::FormatFixed(thickness, 2, 5, '.') + "]";
      });
    case Kind::kReynolds:
      return Faulting([&] {
        const double re = arithmetic.reynolds(c.x, ChordUnitAt(c.x_unit), c.y, SpeedUnitAt(c.y_unit));
        return Hex(re) + " [" + entry::FormatFixed(re, 0, 8, '.') + "]";
      });
    case Kind::kTextToNumber: {
      const auto value = entry::TextToNumber(c.text, c.separator);
      // An empty result means the text was not accepted as a number, which is an outcome to
      // compare too.
      return value ? Hex(*value) : "rejected";
    }
    case Kind::kFormatFixed:
      return std::string("[").append(entry::FormatFixed(c.x, c.decimals, c.width, c.separator)).append("]");
    case Kind::kFormatWhole: return entry::FormatWhole(c.whole);
  }
  return {};
}

}  // namespace kolibra::vectors
