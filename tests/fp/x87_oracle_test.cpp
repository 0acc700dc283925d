// The software x87 format against the x87 FPU itself: every operation on random operands weighted
// toward the hard regions, result bits and all five exception flags compared.
//
// The seed is new on every run and printed; KOLIBRA_SEED=<n> repeats a run. KOLIBRA_ORACLE_CASES
// sets the cases per operation (default 200 000).
//
// Every operand and result passes through a volatile between clearing and testing the flags
// (support/native_x87.h says why).
#include <gtest/gtest.h>

#include <cfenv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <utility>

#include "fp/x87.h"
#include "reference/compare.h"
#include "support/native_x87.h"

namespace kolibra::fp {
namespace {

using Random = std::mt19937_64;

enum class Binary { kAdd, kSubtract, kMultiply, kDivide };

X87Result<X87> Hardware(Binary operation, X87 a, X87 b) {
  volatile long double x = Native(a);
  volatile long double y = Native(b);
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile long double result = 0;
  switch (operation) {
    case Binary::kAdd: result = x + y; break;
    case Binary::kSubtract: result = x - y; break;
    case Binary::kMultiply: result = x * y; break;
    case Binary::kDivide: result = x / y; break;
  }
  const unsigned flags = RaisedFlags();
  return {Bits(result), flags};
}

X87Result<X87> HardwareSqrt(X87 a) {
  volatile long double x = Native(a);
  std::feclearexcept(FE_ALL_EXCEPT);
  long double value = x;
  asm volatile("fsqrt" : "+t"(value));
  volatile long double result = value;
  const unsigned flags = RaisedFlags();
  return {Bits(result), flags};
}

X87Result<X87> HardwareFromDouble(double a) {
  volatile double x = a;
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile long double result = x;
  const unsigned flags = RaisedFlags();
  return {Bits(result), flags};
}

X87Result<double> HardwareToDouble(X87 a) {
  volatile long double x = Native(a);
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile double result = static_cast<double>(x);
  const unsigned flags = RaisedFlags();
  return {result, flags};
}

X87Result<std::int64_t> HardwareToInt64(X87 a) {
  volatile long double x = Native(a);
  std::feclearexcept(FE_ALL_EXCEPT);
  std::int64_t value = 0;
  long double operand = x;
  asm volatile("fistpll %0" : "=m"(value) : "t"(operand) : "st");
  volatile std::int64_t result = value;
  const unsigned flags = RaisedFlags();
  return {result, flags};
}

// ---------------------------------------------------------------------------------------------
// Operands.

std::uint64_t Bits64(Random& random) { return random(); }
int Uniform(Random& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
bool OneIn(Random& random, int n) { return Uniform(random, 1, n) == 1; }

X87 Make(bool negative, int field, std::uint64_t significand) {
  return X87{static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | static_cast<unsigned>(field)), significand};
}

// Significands that make ties and carries: few bits, runs of ones, runs of zeros, plain random.
std::uint64_t Significand(Random& random) {
  const std::uint64_t integer_bit = std::uint64_t{1} << 63;
  switch (Uniform(random, 0, 5)) {
    case 0: {  // a few bits
      std::uint64_t s = integer_bit;
      for (int i = Uniform(random, 0, 3); i > 0; --i) s |= std::uint64_t{1} << Uniform(random, 0, 62);
      return s;
    }
    case 1: return ~std::uint64_t{0} << Uniform(random, 0, 63);  // ones, then zeros
    case 2: {                                                    // zeros, then ones
      const int zeros = Uniform(random, 1, 64);
      return integer_bit | (zeros == 64 ? 0 : ~std::uint64_t{0} >> zeros);
    }
    case 3: {  // ones or zeros around the bits a double keeps, the rounding bits of a store
      const std::uint64_t low = std::uint64_t{0x400} + static_cast<std::uint64_t>(Uniform(random, -2, 2));
      return integer_bit | (Bits64(random) & ~std::uint64_t{0x7FF} & ~integer_bit) | (low & 0x7FF);
    }
    default: return integer_bit | Bits64(random);
  }
}

// A canonical denormal: exponent 0, integer bit clear.
X87 Denormal(Random& random, bool negative) {
  std::uint64_t s = Significand(random) >> Uniform(random, 1, 63);
  if (s == 0) s = 1;
  return Make(negative, 0, s);
}

X87 Nan(Random& random, bool quiet) {
  std::uint64_t payload = Bits64(random) >> Uniform(random, 2, 63);
  if (OneIn(random, 4)) payload = 0;
  if (!quiet && payload == 0) payload = 1;
  return Make(OneIn(random, 2), 0x7FFF, (std::uint64_t{1} << 63) | (quiet ? std::uint64_t{1} << 62 : 0) | payload);
}

double RandomDouble(Random& random) {
  double value = 0;
  const std::uint64_t bits = Bits64(random);
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// One operand, drawn from the regions where a rounding or a special case can go wrong.
X87 Operand(Random& random) {
  const bool negative = OneIn(random, 2);
  switch (Uniform(random, 0, 11)) {
    case 0: return Make(negative, 0, 0);
    case 1: return Make(negative, 0x7FFF, std::uint64_t{1} << 63);
    case 2: return Nan(random, OneIn(random, 2));
    case 3: return Denormal(random, negative);
    case 4: return Make(negative, Uniform(random, 1, 80), Significand(random));                   // above the denormals
    case 5: return Make(negative, Uniform(random, 0x7FFE - 80, 0x7FFE), Significand(random));     // near overflow
    case 6: return Make(negative, Uniform(random, 16383 - 70, 16383 + 70), Significand(random));  // near 1
    case 7: return Make(negative, Uniform(random, 0x3C01 - 70, 0x3C01 + 5), Significand(random));  // double denormals
    case 8: return Make(negative, Uniform(random, 0x43FE - 3, 0x43FE + 3), Significand(random));   // double overflow
    case 9: {
      const double d = RandomDouble(random);
      const X87Result<X87> widened = X87FromDouble(d);
      return widened.value;
    }
    default: return Make(negative, Uniform(random, 1, 0x7FFE), Significand(random));
  }
}

X87 Neighbour(Random& random, X87 a) {
  // Nearly equal: the same or an adjacent exponent, the significand a few units away.
  int field = a.sign_exponent & 0x7FFF;
  if (field == 0 || field == 0x7FFF) return Operand(random);
  field += Uniform(random, -1, 1);
  if (field < 1) field = 1;
  if (field > 0x7FFE) field = 0x7FFE;
  std::uint64_t s = a.significand + static_cast<std::uint64_t>(static_cast<std::int64_t>(Uniform(random, -3, 3)));
  s |= std::uint64_t{1} << 63;
  return Make(OneIn(random, 2), field, s);
}

// A partner for `a` chosen so that the operation's result falls in a hard region.
X87 Partner(Random& random, Binary operation, X87 a) {
  const int field = a.sign_exponent & 0x7FFF;
  const bool negative = OneIn(random, 2);
  if (field == 0 || field == 0x7FFF || OneIn(random, 3)) return Operand(random);
  switch (operation) {
    case Binary::kAdd:
    case Binary::kSubtract: {
      if (OneIn(random, 2)) return Neighbour(random, a);
      // An exponent distance around the significand's width, where ties and sticky bits form.
      const int other = field - Uniform(random, 0, 70);
      if (other < 1) return Denormal(random, negative);
      return Make(negative, other, Significand(random));
    }
    case Binary::kMultiply:
    case Binary::kDivide: {
      // Products and quotients near the underflow boundary or the overflow threshold.
      const int target = OneIn(random, 2) ? Uniform(random, -66, 2) : Uniform(random, 0x7FFE - 2, 0x7FFE + 1);
      const int other = operation == Binary::kMultiply ? target - field + 16383 : field - target + 16383;
      if (other < 1 || other > 0x7FFE) return Operand(random);
      return Make(negative, other, Significand(random));
    }
  }
  return Operand(random);
}

std::string Shown(X87 x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016" PRIx64, x.sign_exponent, x.significand);
  return text;
}
std::string Shown(double x) {
  char text[40];
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  std::snprintf(text, sizeof text, "%016" PRIx64, bits);
  return text;
}
std::string Shown(std::int64_t x) { return std::to_string(x); }
bool Same(X87 a, X87 b) { return a == b; }
bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool Same(std::int64_t a, std::int64_t b) { return a == b; }

long CasesPerOperation() {
  if (const char* cases = std::getenv("KOLIBRA_ORACLE_CASES")) return std::strtol(cases, nullptr, 10);
  return 200'000;
}

constexpr int kMaxReported = 10;

// The FPU's default control word: round to nearest, 64-bit precision, every exception masked.
// Set explicitly, since not every platform's start-up leaves it so (some use 53-bit precision).
void UseDefaultControlWord() {
  const std::uint16_t control = 0x037F;
  asm volatile("fldcw %0" : : "m"(control));
}

// Runs `cases` comparisons; `one` returns the operands' text when software and hardware differ.
template <typename Case>
void Compare(const char* name, Case one) {
  UseDefaultControlWord();
  const std::uint64_t seed = reference::SeedForThisRun();
  SCOPED_TRACE(reference::SeedNote(seed));
  Random random(seed);
  const long cases = CasesPerOperation();
  long mismatches = 0;
  for (long i = 0; i < cases; ++i) {
    const std::string difference = one(random);
    if (difference.empty()) continue;
    if (++mismatches <= kMaxReported) ADD_FAILURE() << name << ": " << difference;
  }
  std::printf("%s: %ld cases, %ld mismatches, %s\n", name, cases, mismatches, reference::SeedNote(seed).c_str());
  EXPECT_EQ(mismatches, 0);
}

template <typename T>
std::string Difference(const std::string& operands, X87Result<T> software, X87Result<T> hardware) {
  if (Same(software.value, hardware.value) && software.flags == hardware.flags) return {};
  return operands + " gives " + Shown(software.value) + " flags " + std::to_string(software.flags) + ", the FPU " +
         Shown(hardware.value) + " flags " + std::to_string(hardware.flags);
}

// (1 - 2k·2^-64) × (1 + k·2^-63) = 1 - 2k²·2^-128 lies within half a unit below 1 and is inexact:
// scaled to just below the smallest normal it is tiny only before rounding; scaled to the top of
// the range it rounds up to overflow.
std::pair<X87, X87> ProductJustBelowABinade(Random& random) {
  const std::uint64_t k = 1 + (Bits64(random) >> 33);
  const int a_field = Uniform(random, 1, 0x7FFE);
  const int b_field = (OneIn(random, 2) ? 16383 : 0x7FFF + 16383) - a_field;
  if (b_field < 1 || b_field > 0x7FFE) return {Operand(random), Operand(random)};
  return {Make(OneIn(random, 2), a_field, 0 - 2 * k), Make(OneIn(random, 2), b_field, (std::uint64_t{1} << 63) + k)};
}

void CompareBinary(const char* name, Binary operation, X87Result<X87> (*software)(X87, X87)) {
  Compare(name, [&](Random& random) {
    X87 a = Operand(random);
    X87 b = Partner(random, operation, a);
    if (operation == Binary::kMultiply && OneIn(random, 16)) std::tie(a, b) = ProductJustBelowABinade(random);
    const bool swap = OneIn(random, 2);
    const X87 x = swap ? b : a;
    const X87 y = swap ? a : b;
    return Difference(Shown(x) + ", " + Shown(y), software(x, y), Hardware(operation, x, y));
  });
}

TEST(X87Oracle, Add) { CompareBinary("add", Binary::kAdd, X87Add); }
TEST(X87Oracle, Subtract) { CompareBinary("subtract", Binary::kSubtract, X87Subtract); }
TEST(X87Oracle, Multiply) { CompareBinary("multiply", Binary::kMultiply, X87Multiply); }
TEST(X87Oracle, Divide) { CompareBinary("divide", Binary::kDivide, X87Divide); }

TEST(X87Oracle, Sqrt) {
  Compare("sqrt", [](Random& random) {
    X87 a = Operand(random);
    if (OneIn(random, 4)) {
      // Exact squares: a root of at most 32 bits squared fits the significand.
      const std::uint64_t root = (Bits64(random) >> 32) | (std::uint64_t{1} << 31);
      a = Make(false, Uniform(random, 1, 0x7FFE), root * root);
      if ((a.significand >> 63) == 0) a.significand <<= 1;
    }
    return Difference(Shown(a), X87Sqrt(a), HardwareSqrt(a));
  });
}

TEST(X87Oracle, FromDouble) {
  Compare("from double", [](Random& random) {
    double d = RandomDouble(random);
    if (OneIn(random, 4)) {  // denormals, zeros, infinities and NaNs of the double format
      std::uint64_t bits = 0;
      std::memcpy(&bits, &d, sizeof bits);
      bits &= OneIn(random, 2) ? 0x800FFFFFFFFFFFFFu : ~std::uint64_t{0};
      if (OneIn(random, 2)) bits |= 0x7FF0000000000000u;
      if (OneIn(random, 4)) bits &= 0xFFF0000000000000u | (bits & 0xFu);
      std::memcpy(&d, &bits, sizeof d);
    }
    return Difference(Shown(d), X87FromDouble(d), HardwareFromDouble(d));
  });
}

TEST(X87Oracle, ToDouble) {
  Compare("to double", [](Random& random) {
    X87 a = Operand(random);
    if (OneIn(random, 8)) {
      // Just below the smallest normal double or the overflow threshold, rounding up across it.
      const int field = OneIn(random, 2) ? 0x3C00 : 0x43FE;
      a = Make(OneIn(random, 2), field, ~std::uint64_t{0} << Uniform(random, 0, 12));
    }
    return Difference(Shown(a), X87ToDouble(a), HardwareToDouble(a));
  });
}

TEST(X87Oracle, ToInt64) {
  Compare("to int64", [](Random& random) {
    X87 a = Operand(random);
    if (OneIn(random, 2)) {
      // Magnitudes around one half, the integers and halfway points, and the int64 limits.
      const int field =
          OneIn(random, 3) ? Uniform(random, 16383 + 60, 16383 + 64) : Uniform(random, 16383 - 2, 16383 + 63);
      a = Make(OneIn(random, 2), field, Significand(random));
    }
    return Difference(Shown(a), X87ToInt64(a), HardwareToInt64(a));
  });
}

}  // namespace
}  // namespace kolibra::fp
