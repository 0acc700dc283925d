/*
 * Runs each operation on the software x87 and turns its flags into an exception before the value
 * is handed on, so a faulted result never reaches the next step. The flags travel inside each
 * result, so no state is shared between calls.
 */
#include "fp/extended.h"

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

// One operation raises at most one of the three flags; underflow and inexact are let pass.
void ThrowOnRaisedFlags(unsigned raised) {
  if (raised & kX87Invalid) throw FloatingPointFault(Fault::kInvalidOperation);
  if (raised & kX87DivisionByZero) throw FloatingPointFault(Fault::kDivisionByZero);
  if (raised & kX87Overflow) throw FloatingPointFault(Fault::kOverflow);
}

Extended Checked(X87Result<X87> result) {
  ThrowOnRaisedFlags(result.flags);
  return Extended(result.value);
}

}  // namespace

FloatingPointFault::FloatingPointFault(Fault fault) : std::runtime_error(MessageOf(fault)), fault_(fault) {}

Extended operator+(Extended a, Extended b) { return Checked(X87Add(a.bits_, b.bits_)); }
Extended operator-(Extended a, Extended b) { return Checked(X87Subtract(a.bits_, b.bits_)); }
Extended operator*(Extended a, Extended b) { return Checked(X87Multiply(a.bits_, b.bits_)); }
Extended operator/(Extended a, Extended b) { return Checked(X87Divide(a.bits_, b.bits_)); }
Extended Sqrt(Extended a) { return Checked(X87Sqrt(a.bits())); }

std::int64_t RoundToInt64(Extended a) {
  // 2.5 gives 2 with only inexact raised, which passes; 2^63 raises invalid, and the throw drops
  // the placeholder value.
  const X87Result<std::int64_t> rounded = X87ToInt64(a.bits());
  ThrowOnRaisedFlags(rounded.flags);
  return rounded.value;
}

double Store(Extended a) {
  // A second rounding, from 64 to 53 significant bits: 2^1024 is finite in the extended format but
  // overflows here.
  const X87Result<double> stored = X87ToDouble(a.bits());
  ThrowOnRaisedFlags(stored.flags);
  return stored.value;
}

}  // namespace kolibra::fp
