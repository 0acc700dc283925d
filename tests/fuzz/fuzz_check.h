// What the fuzz targets share: a check that reports the case and aborts, so that libFuzzer keeps
// the input, and the comparison of two results of the number entry.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "reference/compare.h"

namespace kolibra::fuzz {

using reference::Escaped;
using reference::Same;
using reference::Shown;

[[noreturn]] inline void Fail(const std::string& message) {
  std::fprintf(stderr, "\n*** %s\n", message.c_str());
  std::abort();
}

inline void Check(bool condition, const std::string& message) {
  if (!condition) Fail(message);
}

}  // namespace kolibra::fuzz
