// The x87 80-bit extended format in software: the same bits and flags as the x87 FPU gives with
// its default control word (round to nearest, ties to even, 64-bit precision, all exceptions
// masked), on any CPU and whatever the floating-point environment is.
//
// A value is a sign, a 15-bit biased exponent (bias 16383) and a 64-bit significand whose top bit
// is the explicit integer bit. Operations accept and return canonical encodings only: normals
// with the integer bit set, denormals (exponent 0, integer bit clear), zeros, infinities
// (exponent 0x7FFF, significand 0x8000000000000000) and NaNs (exponent 0x7FFF, integer bit set,
// bit 62 set for a quiet NaN); X87IsCanonical tells them apart from the rest, and debug builds
// check it where a value enters Extended. Nothing here touches the floating-point environment.
#pragma once

#include <cstdint>

namespace kolibra::fp {

struct X87 {
  std::uint16_t sign_exponent = 0;  // bit 15 the sign, bits 0..14 the biased exponent
  std::uint64_t significand = 0;

  friend bool operator==(const X87&, const X87&) = default;
};

// The integer bit is set exactly where the exponent field is not 0: no pseudo-denormals,
// unnormals, pseudo-infinities or pseudo-NaNs, which the FPU treats apart or rejects.
constexpr bool X87IsCanonical(X87 x) {
  const bool integer_bit = (x.significand >> 63) != 0;
  return (x.sign_exponent & 0x7FFFu) == 0 ? !integer_bit : integer_bit;
}

// The exception flags an operation raises, as the x87 status word would collect them. With the
// underflow exception masked, underflow is raised only for a result that is tiny after rounding
// and inexact.
enum X87Flag : unsigned {
  kX87Invalid = 1u << 0,
  kX87DivisionByZero = 1u << 1,
  kX87Overflow = 1u << 2,
  kX87Underflow = 1u << 3,
  kX87Inexact = 1u << 4,
};

template <typename T>
struct X87Result {
  T value;
  unsigned flags = 0;
};

// The x87's default NaN, the result of every invalid operation: negative, quiet, no payload.
inline constexpr X87 kX87DefaultNan{0xFFFF, 0xC000000000000000u};

// Exact; a signalling NaN is quieted and raises invalid.
X87Result<X87> X87FromDouble(double value);

// Each correctly rounded to 64 bits. NaN operands: a signalling one raises invalid; the result is
// the quiet NaN operand if only one is quiet, else the one with the larger significand, quieted.
X87Result<X87> X87Add(X87 a, X87 b);
X87Result<X87> X87Subtract(X87 a, X87 b);
X87Result<X87> X87Multiply(X87 a, X87 b);
X87Result<X87> X87Divide(X87 a, X87 b);
X87Result<X87> X87Sqrt(X87 a);  // sqrt(-0) is -0; any other negative is invalid

// The store to a double (FST): rounded to 53 bits in the double's exponent range, denormals
// included; beyond it infinity with overflow. A NaN keeps the top of its payload.
X87Result<double> X87ToDouble(X87 value);

// The store to a signed 64-bit integer (FISTP): rounded to nearest, ties to even. NaN, infinity
// and values that round outside the int64 range raise invalid alone (not inexact) and give the
// integer indefinite, INT64_MIN.
X87Result<std::int64_t> X87ToInt64(X87 value);

}  // namespace kolibra::fp
