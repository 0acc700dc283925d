// The x87 FPU's own long double beside the software format: the same 80 bits both ways, and the
// FPU's raised exceptions as the software's flags. For the programs that hold the software
// against the FPU (the oracle test, the vectors' recorder, the bench); x86-64 only.
#pragma once

#include <cfenv>
#include <cstring>

#include "fp/x87.h"

#if !defined(__x86_64__)
#error "the native x87 is the FPU of x86-64"
#endif

namespace kolibra::fp {

inline long double Native(X87 x) {
  long double value = 0;
  std::memcpy(&value, &x.significand, 8);
  std::memcpy(reinterpret_cast<char*>(&value) + 8, &x.sign_exponent, 2);
  return value;
}

inline X87 Bits(long double value) {
  X87 x;
  std::memcpy(&x.significand, &value, 8);
  std::memcpy(&x.sign_exponent, reinterpret_cast<const char*>(&value) + 8, 2);
  return x;
}

// The exceptions raised since the last std::feclearexcept. g++ ignores FENV_ACCESS: operands and
// results must pass through a volatile between clearing and testing, or the optimizer may move
// the arithmetic across either.
inline unsigned RaisedFlags() {
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  unsigned flags = 0;
  if (raised & FE_INVALID) flags |= kX87Invalid;
  if (raised & FE_DIVBYZERO) flags |= kX87DivisionByZero;
  if (raised & FE_OVERFLOW) flags |= kX87Overflow;
  if (raised & FE_UNDERFLOW) flags |= kX87Underflow;
  if (raised & FE_INEXACT) flags |= kX87Inexact;
  return flags;
}

}  // namespace kolibra::fp
