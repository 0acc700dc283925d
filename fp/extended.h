// The program's one floating-point regime: intermediates in the x87 extended format (64-bit
// significand, its exponent range), rounded to nearest with ties to even, and invalid operations,
// divisions by zero and overflows turned into C++ exceptions. Underflow, denormal operands and
// inexact results pass silently; a quiet NaN passes through without a fault.
//
// The arithmetic is the software x87 of fp/x87.h, so that results are the same on every CPU, with
// any compiler's long double and whatever a loaded library does to the floating-point environment.
#pragma once

#include <cassert>
#include <cstdint>
#include <stdexcept>

#include "fp/x87.h"

namespace kolibra::fp {

enum class Fault { kInvalidOperation, kDivisionByZero, kOverflow };

// The messages are the system's own and reach the general error dialog unchanged.
inline constexpr const char* kInvalidOperationMessage = "Invalid floating point operation";
inline constexpr const char* kDivisionByZeroMessage = "Division by zero";
inline constexpr const char* kOverflowMessage = "Floating point overflow";

class FloatingPointFault : public std::runtime_error {
 public:
  explicit FloatingPointFault(Fault fault);
  Fault fault() const noexcept { return fault_; }

 private:
  Fault fault_;
};

// A value of an expression being evaluated: the x87 extended format, with every operation
// checked on its own, so that the first faulting operation decides the message (2000 / -0 is a
// division by zero even though the root taken of its result would be invalid too).
class Extended {
 public:
  // Widening is exact and meant to be implicit; a signalling NaN is quieted without a fault, as
  // the FPU's load does before the first checked operation.
  Extended(double value) : bits_(X87FromDouble(value).value) {}  // NOLINT(google-explicit-constructor)
  explicit constexpr Extended(X87 bits) : bits_(bits) { assert(X87IsCanonical(bits)); }
  constexpr X87 bits() const { return bits_; }

  friend Extended operator+(Extended a, Extended b);
  friend Extended operator-(Extended a, Extended b);
  friend Extended operator*(Extended a, Extended b);
  friend Extended operator/(Extended a, Extended b);

 private:
  X87 bits_;
};

Extended Sqrt(Extended a);

// Rounds to a signed 64-bit integer, to nearest with an exact half to even; an invalid operation
// for infinities, NaNs and values that round to a magnitude beyond the int64 range.
std::int64_t RoundToInt64(Extended a);

// Stores an extended value as a double: overflows beyond the double range, underflows silently.
double Store(Extended a);

}  // namespace kolibra::fp
