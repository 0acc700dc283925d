// Fuzz target for the number entry: production against the exact reference, and the rules that
// relate the answers for related texts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "entry/text_to_number.h"
#include "fuzz_check.h"
#include "reference/reference_entry.h"

using kolibra::fuzz::Check;
using kolibra::fuzz::Escaped;
using kolibra::fuzz::Same;
using kolibra::fuzz::Shown;

namespace {

std::string Case(std::string_view text, char separator) {
  return "TextToNumber(" + Escaped(text) + ", " + Escaped(std::string_view(&separator, 1)) + ")";
}

bool Trimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

// Input: one byte choosing the thousands separator, then the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The separators regional settings usually give, and now and then any ASCII character.
  static constexpr char kUsual[] = {',', '.', ' ', '\'', '-'};
  const char separator = data[0] < 200 ? kUsual[data[0] % sizeof kUsual] : static_cast<char>(data[0] & 0x7f);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const auto actual = kolibra::entry::TextToNumber(text, separator);
  const auto expected = kolibra::reference::TextToNumber(text, separator);
  Check(Same(actual, expected), Case(text, separator) + " gives " + Shown(actual) + ", expected " + Shown(expected));

  // A comma or a point as thousands separator never rejects by itself.
  const auto with_comma = kolibra::entry::TextToNumber(text, ',');
  Check(Same(with_comma, kolibra::entry::TextToNumber(text, '.')),
        Case(text, '.') + " differs from the comma's answer");

  // Characters 0 to 32 around the text change nothing.
  const std::string padded = std::string(" \t\x01") + std::string(text) + std::string("\n\r\x1f", 3);
  Check(Same(kolibra::entry::TextToNumber(padded, ','), with_comma), Case(padded, ',') + " differs from the bare text");

  // A minus in front of an unsigned text negates its value (a NaN stays a NaN).
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && Trimmed(text[begin])) ++begin;
  while (end > begin && Trimmed(text[end - 1])) --end;
  const std::string_view core = text.substr(begin, end - begin);
  if (!core.empty() && core.size() < 255 && core[0] != '+' && core[0] != '-') {
    std::string negated(1, '-');  // not "-" + string: g++ 12 at -O3 warns of a false overlap there
    negated += core;
    const auto minus = kolibra::entry::TextToNumber(negated, ',');
    const auto plain = kolibra::entry::TextToNumber(core, ',');
    Check(Same(plain, with_comma), Case(core, ',') + " differs from the untrimmed text");
    const std::optional<double> expected_minus = plain ? std::optional<double>(-*plain) : std::nullopt;
    Check(Same(minus, expected_minus),
          Case(negated, ',') + " gives " + Shown(minus) + ", expected " + Shown(expected_minus));
  }
  return 0;
}
