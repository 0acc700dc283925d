// The program's one floating-point regime: round to nearest (ties to even), intermediates with a
// 64-bit significand and the x87 extended exponent range, and invalid operations, divisions by
// zero and overflows turned into C++ exceptions. Underflow, denormal operands and inexact
// results pass silently; a quiet NaN passes through without a fault.
//
// Faults are found by testing the IEEE flags around each operation, not by SIGFPE traps. g++ does
// not honour FENV_ACCESS, so operands are read and results written through volatiles between
// clearing and testing the flags; otherwise the arithmetic could be folded or moved across them.
#pragma once

#include <cfenv>
#include <limits>
#include <stdexcept>
#include <string>

namespace kolibra::fp {

static_assert(std::numeric_limits<long double>::digits == 64,
              "intermediates need the 64-bit significand of the x87 extended format");
static_assert(std::numeric_limits<long double>::max_exponent == 16384,
              "intermediates need the exponent range of the x87 extended format");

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

// Sets the regime for the whole run: default environment (extended precision on x87, all
// exceptions masked so that flags are raised instead of traps) and round to nearest.
void InitRegime();

// A value of an expression being evaluated: the x87 extended format, with every operation
// checked on its own, so that the first faulting operation decides the message (2000 / -0 is a
// division by zero even though the root taken of its result would be invalid too).
class Extended {
 public:
  Extended(double value) : value_(value) {}  // NOLINT: widening is exact and meant to be implicit
  Extended(long double value) : value_(value) {}  // NOLINT
  long double value() const { return value_; }

  friend Extended operator+(Extended a, Extended b);
  friend Extended operator-(Extended a, Extended b);
  friend Extended operator*(Extended a, Extended b);
  friend Extended operator/(Extended a, Extended b);

 private:
  long double value_;
};

Extended Sqrt(Extended a);

// Stores an extended value as a double: overflows beyond the double range, underflows silently.
double Store(Extended a);

}  // namespace kolibra::fp
