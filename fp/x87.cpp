#include "fp/x87.h"

#include <bit>
#include <limits>
#include <utility>

namespace kolibra::fp {
namespace {

__extension__ using U128 = unsigned __int128;

// The extended format's fields.
constexpr unsigned kSignBit = 0x8000u;  // of sign_exponent
constexpr int kBias = 16383;
constexpr int kMaxExponent = 0x7FFF;
constexpr std::uint64_t kIntegerBit = 0x8000000000000000u;
constexpr std::uint64_t kQuietBit = 0x4000000000000000u;
constexpr std::uint64_t kHalf = 0x8000000000000000u;  // of the 64 bits below the significand

// The double's fields, and how its 53 significant bits sit in the top of a 64-bit significand.
constexpr int kDoubleBias = 1023;
constexpr int kDoubleMaxExponent = 0x7FF;
constexpr int kDoubleFractionBits = 52;
constexpr std::uint64_t kDoubleSignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kDoubleFractionMask = (std::uint64_t{1} << kDoubleFractionBits) - 1;
constexpr std::uint64_t kDoubleInfinity = static_cast<std::uint64_t>(kDoubleMaxExponent) << kDoubleFractionBits;
constexpr int kDoubleDroppedBits = 64 - (kDoubleFractionBits + 1);  // below the double's last place
constexpr std::uint64_t kDoubleDroppedMask = (std::uint64_t{1} << kDoubleDroppedBits) - 1;
constexpr std::uint64_t kDoubleHalf = std::uint64_t{1} << (kDoubleDroppedBits - 1);
// The x87 exponent field of 2^-1022 × 2^-11: a double's denormal fraction shifted up by the dropped bits.
constexpr int kDoubleDenormalField = kBias - kDoubleBias + 1;

enum class Kind { kZero, kFinite, kInfinity, kNan };

// A finite value as sign × significand × 2^(exponent - kBias - 63) with the integer bit set;
// a denormal's exponent is 1 - (its leading zeros), so it may be 0 or negative.
struct Unpacked {
  bool negative = false;
  Kind kind = Kind::kZero;
  int exponent = 0;
  std::uint64_t significand = 0;
};

bool IsNegative(X87 x) { return (x.sign_exponent & kSignBit) != 0; }
int ExponentField(X87 x) { return x.sign_exponent & kMaxExponent; }
bool IsNan(X87 x) { return ExponentField(x) == kMaxExponent && (x.significand << 1) != 0; }
bool IsSignalling(X87 x) { return IsNan(x) && (x.significand & kQuietBit) == 0; }

Unpacked Unpack(X87 x) {
  Unpacked u;
  u.negative = IsNegative(x);
  const int field = ExponentField(x);
  if (field == kMaxExponent) {
    u.kind = (x.significand << 1) == 0 ? Kind::kInfinity : Kind::kNan;
    return u;
  }
  if (x.significand == 0) return u;
  u.kind = Kind::kFinite;
  const int shift = std::countl_zero(x.significand);
  u.significand = x.significand << shift;
  u.exponent = (field == 0 ? 1 : field) - shift;
  return u;
}

X87 Pack(bool negative, int field, std::uint64_t significand) {
  return X87{static_cast<std::uint16_t>((negative ? kSignBit : 0u) | static_cast<unsigned>(field)), significand};
}
X87 Zero(bool negative) { return Pack(negative, 0, 0); }
X87 Infinity(bool negative) { return Pack(negative, kMaxExponent, kIntegerBit); }
X87 Quieted(X87 nan) { return X87{nan.sign_exponent, nan.significand | kQuietBit}; }

X87Result<X87> Invalid() { return {kX87DefaultNan, kX87Invalid}; }

// The x87's choice between NaN operands (at least one of a, b is a NaN).
X87Result<X87> PropagateNan(X87 a, X87 b) {
  const unsigned flags = IsSignalling(a) || IsSignalling(b) ? kX87Invalid : 0u;
  if (!IsNan(b)) return {Quieted(a), flags};
  if (!IsNan(a)) return {Quieted(b), flags};
  const bool quiet_a = !IsSignalling(a);
  const bool quiet_b = !IsSignalling(b);
  if (quiet_a != quiet_b) return {quiet_a ? a : b, flags};
  // Same kind: the larger significand; between equal ones the positive NaN.
  if (a.significand != b.significand) return {Quieted(a.significand > b.significand ? a : b), flags};
  return {Quieted(IsNegative(a) ? b : a), flags};
}

// Rounds sign × (significand + extra / 2^64) × 2^(exponent - kBias - 63) to the format, with the
// integer bit of `significand` set. `extra` holds the bits below: its top bit is the half, any
// other bit set means "more than nothing" (the lower bits may have been folded into it).
X87Result<X87> Round(bool negative, int exponent, std::uint64_t significand, std::uint64_t extra) {
  unsigned flags = 0;
  if (exponent <= 0) {
    // Tiny after rounding: even with an unbounded exponent the rounded value stays below the
    // smallest normal, unless it carries into the next binade from exponent 0.
    const bool carries = exponent == 0 && significand == ~std::uint64_t{0} && extra >= kHalf;
    const bool tiny = !carries;
    const int shift = 1 - exponent;
    if (shift >= 128) {
      extra = (significand | extra) != 0 ? 1 : 0;
      significand = 0;
    } else if (shift >= 64) {
      const std::uint64_t lost = (shift == 64 ? 0 : significand << (128 - shift)) | extra;
      extra = (shift == 64 ? significand : significand >> (shift - 64)) | (lost != 0 ? 1 : 0);
      significand = 0;
    } else {
      const std::uint64_t new_extra = (significand << (64 - shift)) | (extra != 0 ? 1 : 0);
      significand >>= shift;
      extra = new_extra;
    }
    if (extra != 0) {
      flags |= kX87Inexact;
      if (tiny) flags |= kX87Underflow;
    }
    if (extra > kHalf || (extra == kHalf && (significand & 1u) != 0)) ++significand;
    // A denormal that rounds up into the integer bit is the smallest normal.
    return {Pack(negative, (significand & kIntegerBit) != 0 ? 1 : 0, significand), flags};
  }
  if (extra != 0) flags |= kX87Inexact;
  if (extra > kHalf || (extra == kHalf && (significand & 1u) != 0)) {
    if (++significand == 0) {
      significand = kIntegerBit;
      ++exponent;
    }
  }
  if (exponent >= kMaxExponent) return {Infinity(negative), kX87Overflow | kX87Inexact};
  return {Pack(negative, exponent, significand), flags};
}

// Rounds a 128-bit magnitude whose top bit is set at `exponent`.
X87Result<X87> RoundWide(bool negative, int exponent, U128 wide) {
  return Round(negative, exponent, static_cast<std::uint64_t>(wide >> 64), static_cast<std::uint64_t>(wide));
}

// x >> shift, with every bit shifted out folded into the lowest bit.
U128 ShiftRightJam(U128 x, int shift) {
  if (shift == 0) return x;
  if (shift >= 128) return x != 0 ? 1 : 0;
  const U128 lost = x << (128 - shift);
  return (x >> shift) | (lost != 0 ? 1 : 0);
}

// x >> shift for a shift of at least 1, with every bit shifted out folded into the lowest bit.
std::uint64_t ShiftRightJam64(std::uint64_t x, int shift) {
  if (shift >= 64) return x != 0 ? 1 : 0;
  return (x >> shift) | ((x << (64 - shift)) != 0 ? 1 : 0);
}

X87Result<double> DoubleOverflow(std::uint64_t sign) {
  return {std::bit_cast<double>(sign | kDoubleInfinity), kX87Overflow | kX87Inexact};
}

// Rounds sign × significand × 2^(exponent - kDoubleBias - 63) to a double, with the top bit of
// `significand` set; any bits below it may have been folded into its lowest bit.
X87Result<double> RoundToDouble(bool negative, int exponent, std::uint64_t significand) {
  const std::uint64_t sign = negative ? kDoubleSignBit : 0u;
  if (exponent >= kDoubleMaxExponent) [[unlikely]]
    return DoubleOverflow(sign);
  unsigned underflow = 0;  // raised with inexact only
  if (exponent <= 0) [[unlikely]] {
    // Tiny after rounding: even with an unbounded exponent the rounded value stays below the
    // smallest normal, unless it carries into the next binade from exponent 0.
    if (exponent != 0 || significand < ~(kDoubleHalf - 1)) underflow = kX87Underflow;
    significand = ShiftRightJam64(significand, 1 - exponent);
    exponent = 1;  // a denormal: the same scale as the smallest normal, the top bit clear
  }
  const std::uint64_t dropped = significand & kDoubleDroppedMask;
  std::uint64_t rounded = significand >> kDoubleDroppedBits;
  unsigned flags = 0;
  if (dropped != 0) {
    flags = kX87Inexact | underflow;
    if (dropped > kDoubleHalf || (dropped == kDoubleHalf && (rounded & 1u) != 0)) ++rounded;
  }
  // The integer bit adds one to the exponent field, as does a carry out of the fraction; a
  // denormal's integer bit is clear, its field 0.
  const std::uint64_t magnitude = (static_cast<std::uint64_t>(exponent - 1) << kDoubleFractionBits) + rounded;
  if (magnitude >= kDoubleInfinity) [[unlikely]]
    return DoubleOverflow(sign);
  return {std::bit_cast<double>(sign | magnitude), flags};
}

// |a| + |b| or |a| - |b| of finite nonzero operands, with the result's sign as IEEE gives it.
X87Result<X87> AddFinite(const Unpacked& a, const Unpacked& b, bool subtract) {
  const bool b_negative = b.negative != subtract;
  const Unpacked* big = &a;
  const Unpacked* small = &b;
  bool big_negative = a.negative;
  bool small_negative = b_negative;
  if (b.exponent > a.exponent || (b.exponent == a.exponent && b.significand > a.significand)) {
    std::swap(big, small);
    std::swap(big_negative, small_negative);
  }
  const int distance = big->exponent - small->exponent;
  if (big_negative == small_negative) {
    // One bit of headroom for the carry.
    const U128 sum = (static_cast<U128>(big->significand) << 63) +
                     ShiftRightJam(static_cast<U128>(small->significand) << 63, distance);
    if ((sum >> 127) != 0) return RoundWide(big_negative, big->exponent + 1, sum);
    return RoundWide(big_negative, big->exponent, sum << 1);
  }
  const U128 difference = (static_cast<U128>(big->significand) << 64) -
                          ShiftRightJam(static_cast<U128>(small->significand) << 64, distance);
  if (difference == 0) return {Zero(false), 0};  // x - x is +0 when rounding to nearest
  const auto top = static_cast<std::uint64_t>(difference >> 64);
  const int high = top != 0 ? std::countl_zero(top) : 64 + std::countl_zero(static_cast<std::uint64_t>(difference));
  return RoundWide(big_negative, big->exponent - high, difference << high);
}

X87Result<X87> AddOrSubtract(X87 a, X87 b, bool subtract) {
  if (IsNan(a) || IsNan(b)) return PropagateNan(a, b);
  const Unpacked ua = Unpack(a);
  const Unpacked ub = Unpack(b);
  const bool b_negative = ub.negative != subtract;
  if (ua.kind == Kind::kInfinity) {
    if (ub.kind == Kind::kInfinity && ua.negative != b_negative) return Invalid();
    return {a, 0};
  }
  if (ub.kind == Kind::kInfinity) return {Infinity(b_negative), 0};
  if (ua.kind == Kind::kZero && ub.kind == Kind::kZero) {
    return {Zero(ua.negative && b_negative), 0};  // -0 only from -0 + -0
  }
  // A zero beside a finite value leaves it as it is: exact, also for a denormal.
  if (ub.kind == Kind::kZero) return {a, 0};
  if (ua.kind == Kind::kZero)
    return {X87{static_cast<std::uint16_t>(b.sign_exponent ^ (subtract ? kSignBit : 0u)), b.significand}, 0};
  return AddFinite(ua, ub, subtract);
}

// floor(sqrt(x)), digit by digit; without branches, since each digit is a coin toss.
std::uint64_t RootOf64(std::uint64_t x) {
  std::uint64_t root = 0;
  for (std::uint64_t bit = std::uint64_t{1} << 62; bit != 0; bit >>= 2) {
    const std::uint64_t trial = root + bit;
    const std::uint64_t take = 0 - static_cast<std::uint64_t>(x >= trial);
    x -= trial & take;
    root = (root >> 1) + (bit & take);
  }
  return root;
}

}  // namespace

X87Result<X87> X87FromDouble(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits & kDoubleSignBit) != 0;
  const int field = static_cast<int>((bits >> kDoubleFractionBits) & kDoubleMaxExponent);
  const std::uint64_t fraction = bits & kDoubleFractionMask;
  if (field == kDoubleMaxExponent) {
    if (fraction == 0) return {Infinity(negative), 0};
    const X87 nan = Pack(negative, kMaxExponent, kIntegerBit | (fraction << kDoubleDroppedBits));
    return {Quieted(nan), IsSignalling(nan) ? kX87Invalid : 0u};
  }
  if (field == 0) {
    if (fraction == 0) return {Zero(negative), 0};
    const int shift = std::countl_zero(fraction);  // more than kDoubleDroppedBits
    return {Pack(negative, kDoubleDenormalField - (shift - kDoubleDroppedBits), fraction << shift), 0};
  }
  return {Pack(negative, field - kDoubleBias + kBias, kIntegerBit | (fraction << kDoubleDroppedBits)), 0};
}

X87Result<X87> X87Add(X87 a, X87 b) { return AddOrSubtract(a, b, false); }
X87Result<X87> X87Subtract(X87 a, X87 b) { return AddOrSubtract(a, b, true); }

X87Result<X87> X87Multiply(X87 a, X87 b) {
  if (IsNan(a) || IsNan(b)) return PropagateNan(a, b);
  const Unpacked ua = Unpack(a);
  const Unpacked ub = Unpack(b);
  const bool negative = ua.negative != ub.negative;
  if (ua.kind == Kind::kInfinity || ub.kind == Kind::kInfinity) {
    if (ua.kind == Kind::kZero || ub.kind == Kind::kZero) return Invalid();
    return {Infinity(negative), 0};
  }
  if (ua.kind == Kind::kZero || ub.kind == Kind::kZero) return {Zero(negative), 0};
  const U128 product = static_cast<U128>(ua.significand) * ub.significand;  // at least 2^126
  const int exponent = ua.exponent + ub.exponent - kBias;
  if ((product >> 127) != 0) return RoundWide(negative, exponent + 1, product);
  return RoundWide(negative, exponent, product << 1);
}

X87Result<X87> X87Divide(X87 a, X87 b) {
  if (IsNan(a) || IsNan(b)) return PropagateNan(a, b);
  const Unpacked ua = Unpack(a);
  const Unpacked ub = Unpack(b);
  const bool negative = ua.negative != ub.negative;
  if (ua.kind == Kind::kInfinity) {
    if (ub.kind == Kind::kInfinity) return Invalid();
    return {Infinity(negative), 0};
  }
  if (ub.kind == Kind::kInfinity) return {Zero(negative), 0};
  if (ub.kind == Kind::kZero) {
    if (ua.kind == Kind::kZero) return Invalid();
    return {Infinity(negative), kX87DivisionByZero};
  }
  if (ua.kind == Kind::kZero) return {Zero(negative), 0};
  // A quotient of 64 bits with the integer bit set, then the remainder decides the rest.
  const bool at_least_one = ua.significand >= ub.significand;
  const U128 dividend = static_cast<U128>(ua.significand) << (at_least_one ? 63 : 64);
  const auto quotient = static_cast<std::uint64_t>(dividend / ub.significand);
  const auto remainder = static_cast<std::uint64_t>(dividend % ub.significand);
  // The remainder against half the divisor: above, below but not zero, zero. Never exactly half:
  // that would make the exact quotient a 65-bit odd number times a power of two, and so the
  // dividend's significand a multiple of the divisor's odd factor of at least 2^64 + 1.
  std::uint64_t extra = 0;
  if ((static_cast<U128>(remainder) << 1) > ub.significand) {
    extra = kHalf | 1u;
  } else if (remainder != 0) {
    extra = 1;
  }
  const int exponent = ua.exponent - ub.exponent + kBias - (at_least_one ? 0 : 1);
  return Round(negative, exponent, quotient, extra);
}

X87Result<X87> X87Sqrt(X87 a) {
  if (IsNan(a)) return PropagateNan(a, a);
  const Unpacked ua = Unpack(a);
  if (ua.kind == Kind::kZero) return {a, 0};
  if (ua.negative) return Invalid();
  if (ua.kind == Kind::kInfinity) return {a, 0};
  // value = (significand / 2^63) × 2^e; with e odd one factor 2 moves into the radicand, so that
  // the root of radicand = significand × 2^(63 or 64) is the result's 64-bit significand.
  const int e = ua.exponent - kBias;
  const bool odd = (e & 1) != 0;
  const U128 radicand = static_cast<U128>(ua.significand) << (odd ? 64 : 63);
  // The root of the top 64 bits, scaled, is at most 2^-31 above the root; one Newton step from
  // above brings it within a few units, and the loops settle it exactly. Integers only, so that
  // no floating-point environment can interfere.
  const U128 above = static_cast<U128>(RootOf64(static_cast<std::uint64_t>(radicand >> 64)) + 1) << 32;
  const U128 guess = (above + radicand / above) >> 1;
  constexpr U128 kMaxRoot = ~std::uint64_t{0};
  auto root = static_cast<std::uint64_t>(guess > kMaxRoot ? kMaxRoot : guess);
  while (static_cast<U128>(root) * root > radicand) --root;
  while (root != ~std::uint64_t{0} && static_cast<U128>(root + 1) * (root + 1) <= radicand) ++root;
  const U128 rest = radicand - static_cast<U128>(root) * root;
  // The root is never exactly a half above an integer, so "above half" needs no tie case.
  std::uint64_t extra = 0;
  if (rest > root) {
    extra = kHalf | 1u;
  } else if (rest != 0) {
    extra = 1;
  }
  const int exponent = (odd ? e - 1 : e) / 2 + kBias;
  return Round(false, exponent, root, extra);
}

X87Result<double> X87ToDouble(X87 value) {
  const std::uint64_t sign = IsNegative(value) ? kDoubleSignBit : 0u;
  if (IsNan(value)) {
    // The top of the payload, below the integer bit.
    const std::uint64_t payload = ((value.significand | kQuietBit) & ~kIntegerBit) >> kDoubleDroppedBits;
    return {std::bit_cast<double>(sign | kDoubleInfinity | payload), IsSignalling(value) ? kX87Invalid : 0u};
  }
  const Unpacked u = Unpack(value);
  if (u.kind == Kind::kInfinity) return {std::bit_cast<double>(sign | kDoubleInfinity), 0};
  if (u.kind == Kind::kZero) return {std::bit_cast<double>(sign), 0};
  return RoundToDouble(u.negative, u.exponent - kBias + kDoubleBias, u.significand);
}

X87Result<std::int64_t> X87ToInt64(X87 value) {
  // What the FPU stores for an invalid operand; the same bits as the most negative value, -2^63.
  constexpr std::int64_t kIndefinite = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMostNegative = std::numeric_limits<std::int64_t>::min();
  constexpr std::uint64_t kTwoTo63 = std::uint64_t{1} << 63;
  const Unpacked u = Unpack(value);
  if (u.kind == Kind::kNan || u.kind == Kind::kInfinity) return {kIndefinite, kX87Invalid};
  if (u.kind == Kind::kZero) return {0, 0};
  const int e = u.exponent - kBias;  // the integer bit's power of two
  if (e >= 64) return {kIndefinite, kX87Invalid};
  std::uint64_t whole = 0;
  std::uint64_t fraction = 0;  // the bits below the point, the half at the top
  if (e < 0) {
    fraction = e == -1 ? u.significand : 1;  // below one half only its presence matters
  } else {
    const int shift = 63 - e;
    whole = shift == 0 ? u.significand : u.significand >> shift;
    fraction = shift == 0 ? 0 : u.significand << (64 - shift);
  }
  // Cannot wrap: `whole` reaches 2^63 only with e = 63, where nothing lies below the point.
  if (fraction > kHalf || (fraction == kHalf && (whole & 1u) != 0)) ++whole;
  const std::uint64_t limit = u.negative ? kTwoTo63 : kTwoTo63 - 1;
  if (whole > limit) return {kIndefinite, kX87Invalid};
  const unsigned flags = fraction != 0 ? kX87Inexact : 0u;
  if (whole == kTwoTo63) return {kMostNegative, flags};
  const auto magnitude = static_cast<std::int64_t>(whole);
  return {u.negative ? -magnitude : magnitude, flags};
}

}  // namespace kolibra::fp
