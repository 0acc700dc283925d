#include "fp/extended.h"

#include <cmath>

namespace kolibra::fp {
namespace {

const char* MessageOf(Fault fault) {
  switch (fault) {
    case Fault::kInvalidOperation: return kInvalidOperationMessage;
    case Fault::kDivisionByZero: return kDivisionByZeroMessage;
    case Fault::kOverflow: return kOverflowMessage;
  }
  return kInvalidOperationMessage;
}

constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// One operation raises at most one of the three flags.
void ThrowOnRaisedFlags(int raised) {
  if (raised & FE_INVALID) throw FloatingPointFault(Fault::kInvalidOperation);
  if (raised & FE_DIVBYZERO) throw FloatingPointFault(Fault::kDivisionByZero);
  if (raised & FE_OVERFLOW) throw FloatingPointFault(Fault::kOverflow);
}

template <typename Operation>
Extended Checked(Operation operation, long double a, long double b) {
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile long double x = a;
  volatile long double y = b;
  volatile long double result = operation(x, y);
  ThrowOnRaisedFlags(std::fetestexcept(kFaultFlags));
  return Extended(static_cast<long double>(result));
}

}  // namespace

FloatingPointFault::FloatingPointFault(Fault fault) : std::runtime_error(MessageOf(fault)), fault_(fault) {}

void InitRegime() {
  std::fesetenv(FE_DFL_ENV);
  std::fesetround(FE_TONEAREST);
}

Extended operator+(Extended a, Extended b) {
  return Checked([](long double x, long double y) { return x + y; }, a.value_, b.value_);
}
Extended operator-(Extended a, Extended b) {
  return Checked([](long double x, long double y) { return x - y; }, a.value_, b.value_);
}
Extended operator*(Extended a, Extended b) {
  return Checked([](long double x, long double y) { return x * y; }, a.value_, b.value_);
}
Extended operator/(Extended a, Extended b) {
  return Checked([](long double x, long double y) { return x / y; }, a.value_, b.value_);
}

Extended Sqrt(Extended a) {
  return Checked([](long double x, long double) { return std::sqrt(x); }, a.value(), 0.0L);
}

double Store(Extended a) {
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile long double x = a.value();
  volatile double result = static_cast<double>(x);
  ThrowOnRaisedFlags(std::fetestexcept(kFaultFlags));
  return result;
}

}  // namespace kolibra::fp
