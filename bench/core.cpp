// The number core against the standard library, with Google Benchmark: TextToNumber against
// std::from_chars on the same texts, FormatFixed against std::to_chars in fixed format with the
// same decimals. Prints rows of the bench table on stdout; Google Benchmark's own report goes to
// stderr. Benchmark flags (e.g. --benchmark_min_time=0.5) are passed through.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/collector.h"
#include "bench/table.h"
#include "entry/display.h"
#include "entry/text_to_number.h"

namespace {

using kolibra::entry::FormatFixed;
using kolibra::entry::TextToNumber;

// Times two conversions, text to double and double to fixed text, each beside its standard library
// counterpart on the same inputs. The inputs come from fixed seeds and are built once, in
// function-local statics that the paired benchmarks share. main() first checks that both readers
// agree, then registers the benchmarks, runs them through the Collector and divides the paired
// times for the table. Names tie the last steps together: a time is looked up by the same string
// the benchmark was registered under.
constexpr std::size_t kTexts = 100'000;

// One kind of entry text: what TextToNumber reads, and the same number in the form from_chars reads.
struct Texts {
  std::vector<std::string> entry;
  // Parallel to `entry`: index i is the same number in both, which CheckTexts() relies on.
  std::vector<std::string> standard;
};

std::string Digits(std::mt19937_64& random, std::size_t count) {
  std::string digits;
  for (std::size_t i = 0; i < count; ++i) digits.push_back(static_cast<char>('0' + random() % 10));
  return digits;
}

// Values as people type them: 1 to 6 integer digits, 0 to 4 fraction digits.
std::string ShortValue(std::mt19937_64& random, char mark) {
  // % binds tighter than >>, so a number below 1,000,000 loses 0 to 19 bits: 999999 >> 10 gives
  // 976, and >> 19 gives 1. Without the shift nine in ten numbers would have six digits.
  std::string text = std::to_string(random() % 1'000'000 >> (random() % 20));
  // One text in five gets no places and then no mark either.
  if (const auto places = random() % 5; places > 0) text += mark + Digits(random, places);
  return text;
}

// The longest text accepted: 255 characters, the point somewhere in the first 40.
std::string LongValue(std::mt19937_64& random) {
  // Digits before the point, 1 to 40; the first is never 0.
  const std::size_t integer = 1 + random() % 40;
  std::string text(1, static_cast<char>('1' + random() % 9));
  text.append(Digits(random, integer - 1));
  text.push_back('.');
  // The point is already counted in size(): 40 integer digits leave 255 - 41 = 214 for the
  // fraction, a single one leaves 253.
  text.append(Digits(random, 255 - text.size()));
  return text;
}

// One nonzero digit, a point, 1 to 8 fraction digits and an exponent from -300 to 300, which keeps
// the values clear of a double's overflow and underflow.
std::string ExponentValue(std::mt19937_64& random) {
  std::string text(1, static_cast<char>('1' + random() % 9));
  text.push_back('.');
  text.append(Digits(random, 1 + random() % 8));
  text.push_back(random() % 2 ? 'e' : 'E');
  // The cast comes before the subtraction, as the unsigned remainder would wrap around below 300.
  const long exponent = static_cast<long>(random() % 601) - 300;
  if (exponent < 0) {
    text.push_back('-');
  } else if (random() % 2) {
    // Half of the exponents that are not negative carry an explicit plus, so both spellings are
    // read.
    text.push_back('+');
  }
  text.append(std::to_string(std::labs(exponent)));
  return text;
}

// 100 000 texts, a quarter of each kind.
const std::map<std::string, Texts>& AllTexts() {
  // Built on the first call and kept to the end of the program, so references into it stay valid.
  // The digit that starts each key fixes the order of the kinds in the map and is cut off for the
  // table.
  static const std::map<std::string, Texts> texts = [] {
    std::mt19937_64 random(7);
    std::map<std::string, Texts> made;
    for (std::size_t i = 0; i < kTexts / 4; ++i) {
      const std::string point = ShortValue(random, '.');
      made["1 short, point"].entry.push_back(point);
      made["1 short, point"].standard.push_back(point);
      std::string comma = ShortValue(random, ',');
      std::string comma_as_point = comma;
      // from_chars knows only the point: "12,5" becomes "12.5", and a text without places has no
      // comma to replace.
      if (const auto mark = comma_as_point.find(','); mark != std::string::npos) comma_as_point[mark] = '.';
      made["2 short, comma"].entry.push_back(comma);
      made["2 short, comma"].standard.push_back(comma_as_point);
      const std::string long_text = LongValue(random);
      made["3 long, 255 characters"].entry.push_back(long_text);
      made["3 long, 255 characters"].standard.push_back(long_text);
      const std::string exponent = ExponentValue(random);
      made["4 exponent"].entry.push_back(exponent);
      made["4 exponent"].standard.push_back(exponent);
    }
    return made;
  }();
  return texts;
}

// Both readers must agree on every text, or the comparison means nothing.
void CheckTexts() {
  for (const auto& [kind, texts] : AllTexts()) {
    for (std::size_t i = 0; i < texts.entry.size(); ++i) {
      const std::string& standard = texts.standard[i];
      double expected = 0;
      std::from_chars(standard.data(), standard.data() + standard.size(), expected);
      // The comma is passed for all kinds, as in the benchmark, so texts with a point must be read
      // correctly under it too.
      const auto value = TextToNumber(texts.entry[i], ',');
      // A missing value counts as a difference. Comparing the bytes demands the same double to the
      // last bit.
      if (!value || std::memcmp(&*value, &expected, sizeof expected) != 0) {
        std::fprintf(stderr, "core_bench: TextToNumber and from_chars differ on \"%s\"\n", texts.entry[i].c_str());
        std::exit(1);
      }
    }
  }
}

// One iteration reads all texts of a kind, 25,000 of them; the lookup by name happens before the
// timed loop.
void BM_TextToNumber(benchmark::State& state, const std::string& kind) {
  const std::vector<std::string>& texts = AllTexts().at(kind).entry;
  for (auto _ : state) {
    for (const std::string& text : texts) benchmark::DoNotOptimize(TextToNumber(text, ','));
  }
  // Gives the items_per_second counter from which the Collector derives its time: 20,000,000 per
  // second is 50 ns per text. Without it the time would read as 0 and main() would skip the row.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}

void BM_FromChars(benchmark::State& state, const std::string& kind) {
  const std::vector<std::string>& texts = AllTexts().at(kind).standard;
  for (auto _ : state) {
    for (const std::string& text : texts) {
      double value = 0;
      benchmark::DoNotOptimize(std::from_chars(text.data(), text.data() + text.size(), value));
      // The number is written through a reference and is not part of the returned result, so it
      // has to be kept alive separately.
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}

// Random doubles, both signs, magnitudes spread evenly over the decades in [10^low, 10^high).
std::vector<double> Values(double low, double high, unsigned seed) {
  std::mt19937_64 random(seed);
  // Draws the exponent, not the value; drawn evenly by value, about nine in ten would fall into
  // the topmost decade.
  std::uniform_real_distribution<double> decade(low, high);
  std::vector<double> values(kTexts);
  for (double& value : values) {
    value = std::pow(10.0, decade(random));
    if (random() % 2) value = -value;
  }
  return values;
}

const std::vector<double>& BelowLimit() {
  static const std::vector<double> values = Values(-3, 21, 11);
  return values;
}

// Exponents stay below 308, so the values remain finite, the largest double being about 1.8e308.
const std::vector<double>& AboveLimit() {
  static const std::vector<double> values = Values(21, 308, 13);
  return values;
}

// Takes a pointer because registration stores copies of its arguments: this way the vector is not
// copied, and it must outlive the run, as the statics above do.
void BM_FormatFixed(benchmark::State& state, const std::vector<double>* values, int decimals) {
  for (auto _ : state) {
    for (const double value : *values) benchmark::DoNotOptimize(FormatFixed(value, decimals, 0, '.'));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values->size()));
}

void BM_ToChars(benchmark::State& state, const std::vector<double>* values, int decimals) {
  // Enough for the longest output here: a sign, at most 309 integer digits, the point and 2
  // decimals make 313 characters.
  char buffer[400];
  for (auto _ : state) {
    for (const double value : *values) {
      benchmark::DoNotOptimize(
          std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals));
      // Makes the compiler treat the buffer as read, so the characters must really be written for
      // each value.
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values->size()));
}

}  // namespace

int main(int argc, char* argv[]) {
  // Stops the program before any timing if the readers disagree, and builds the texts outside the
  // benchmarks.
  CheckTexts();
  std::vector<std::string> kinds;
  for (const auto& [kind, texts] : AllTexts()) kinds.push_back(kind);
  // Google Benchmark 1.7 (Debian 12) names a benchmark by a const char* only; 1.8 (Debian 13)
  // also takes the std::string, where clang-tidy 19 calls the c_str() redundant.
  // NOLINTBEGIN(readability-redundant-string-cstr)
  for (const std::string& kind : kinds) {
    benchmark::RegisterBenchmark(("TextToNumber/" + kind).c_str(), BM_TextToNumber, kind);
    benchmark::RegisterBenchmark(("FromChars/" + kind).c_str(), BM_FromChars, kind);
  }
  struct Format {
    const char* name;
    const std::vector<double>* values;
    int decimals;
    // False leaves the target and the verdict of the row empty.
    bool has_target;
  };
  const Format formats[] = {
      {"below 1e21, 2 decimals", &BelowLimit(), 2, true},
      {"below 1e21, 0 decimals", &BelowLimit(), 0, true},
      {"1e21 and above, 2 decimals", &AboveLimit(), 2, false},
  };
  for (const Format& format : formats) {
    benchmark::RegisterBenchmark((std::string("FormatFixed/") + format.name).c_str(), BM_FormatFixed, format.values,
                                 format.decimals);
    benchmark::RegisterBenchmark((std::string("ToChars/") + format.name).c_str(), BM_ToChars, format.values,
                                 format.decimals);
  }
  // NOLINTEND(readability-redundant-string-cstr)

  kolibra::bench::Collector collector;
  collector.RunAll(argc, argv);

  using kolibra::bench::Fixed;
  for (const std::string& kind : kinds) {
    const double ours = collector.NanosecondsPerItem("TextToNumber/" + kind);
    const double standard = collector.NanosecondsPerItem("FromChars/" + kind);
    // 0 means the benchmark did not run, for instance because a filter left it out; a ratio needs
    // both times.
    if (ours == 0 || standard == 0) continue;
    // substr(2) turns "1 short, point" into "short, point". Times of 60 and 40 ns give 1.50,
    // within the target of 2.
    kolibra::bench::Row("TextToNumber vs from_chars, ns/text: " + kind.substr(2), Fixed(ours, 1), Fixed(standard, 1),
                        Fixed(ours / standard, 2), "≤ 2", ours / standard <= 2.0);
  }
  for (const Format& format : formats) {
    const double ours = collector.NanosecondsPerItem(std::string("FormatFixed/") + format.name);
    const double standard = collector.NanosecondsPerItem(std::string("ToChars/") + format.name);
    if (ours == 0 || standard == 0) continue;
    // The optional is spelled out because bool and nullopt have no common type for the conditional
    // operator.
    kolibra::bench::Row(std::string("FormatFixed vs to_chars fixed, ns/value: ") + format.name, Fixed(ours, 1),
                        Fixed(standard, 1), Fixed(ours / standard, 2), format.has_target ? "≤ 3" : "",
                        format.has_target ? std::optional<bool>(ours / standard <= 3.0) : std::nullopt);
  }
  return 0;
}
