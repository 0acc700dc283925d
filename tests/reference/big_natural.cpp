/*
 * Calculates with natural numbers of any length, stored as 32-bit limbs with the lowest first.
 * Each operation walks the limbs once, or once per limb of the other factor, and passes carry,
 * borrow or remainder along in 64 bits. Zero is the empty vector, and the top limb is never zero
 * between calls; Compare(), BitLength() and IsZero() rely on this, so operations that can leave
 * zero limbs at the top end with Trim(). Text conversion works in blocks of nine decimal digits,
 * the most that fit a limb.
 */
#include "reference/big_natural.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace kolibra::reference {

// Splits the value into at most two limbs, and 0 adds none. 2^32 + 5 becomes {5, 1}.
BigNatural::BigNatural(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

// Nine decimal digits at a time, so that long texts stay cheap enough for many random cases.
BigNatural BigNatural::FromDecimal(const std::string& digits) {
  BigNatural result;
  std::uint32_t chunk = 0;
  std::uint32_t scale = 1;
  for (const char digit : digits) {
    assert(digit >= '0' && digit <= '9');
    chunk = chunk * 10 + static_cast<std::uint32_t>(digit - '0');
    scale *= 10;
    // A full block shifts the number by nine digits and is added. For "12345678901" the first
    // block is 123456789; the remaining "01" leaves chunk 1 and scale 100, and 123456789 * 100 + 1
    // is the result.
    if (scale == 1000000000) {
      result.MultiplyBy(scale);
      result.Add(chunk);
      chunk = 0;
      scale = 1;
    }
  }
  // If no digits are left over, scale is 1 and chunk is 0, and both calls change nothing.
  result.MultiplyBy(scale);
  result.Add(chunk);
  return result;
}

BigNatural BigNatural::PowerOf(std::uint32_t base, int exponent) {
  // Base 0 would divide by zero below, and with base 1 the search for the step would not end.
  assert(base >= 2);
  // The largest power of `base` that fits a limb, taken as often as it goes in.
  std::uint32_t big_step = base;
  int big_step_exponent = 1;
  // Dividing the limit instead of multiplying first keeps big_step from wrapping. Base 10 stops at
  // 10^9, so 10^20 takes two big steps and two single ones.
  while (big_step <= UINT32_MAX / base) {
    big_step *= base;
    ++big_step_exponent;
  }
  BigNatural result(1);
  for (; exponent >= big_step_exponent; exponent -= big_step_exponent) result.MultiplyBy(big_step);
  for (; exponent > 0; --exponent) result.MultiplyBy(base);
  return result;
}

int BigNatural::BitLength() const {
  if (limbs_.empty()) return 0;
  int bits = static_cast<int>(limbs_.size() - 1) * 32;
  for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++bits;
  return bits;
}

std::uint64_t BigNatural::Low64() const {
  // A third limb would be dropped without notice.
  assert(limbs_.size() <= 2);
  std::uint64_t value = 0;
  if (limbs_.size() > 1) value = static_cast<std::uint64_t>(limbs_[1]) << 32;
  if (!limbs_.empty()) value |= limbs_[0];
  return value;
}

void BigNatural::MultiplyBy(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : limbs_) {
    // This cannot overflow: (2^32 - 1)^2 plus a carry of at most 2^32 - 1 is still below 2^64.
    const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  // Needed for factor 0, which turns every limb into zero.
  Trim();
}

void BigNatural::Add(std::uint32_t addend) { Add(BigNatural(addend)); }

void BigNatural::Add(const BigNatural& addend) {
  if (limbs_.size() < addend.limbs_.size()) limbs_.resize(addend.limbs_.size(), 0);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    const std::uint64_t sum =
        static_cast<std::uint64_t>(limbs_[i]) + (i < addend.limbs_.size() ? addend.limbs_[i] : 0) + carry;
    limbs_[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
  // No Trim() is needed: a top limb can wrap to zero only with a carry, and that carry becomes the
  // new top limb.
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
}

void BigNatural::Subtract(const BigNatural& subtrahend) {
  assert(Compare(*this, subtrahend) >= 0);
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    // With a borrow this can reach 2^32, so it has to stay in 64 bits. In 2^32 - 1, the low limb 0
    // minus 1 gives 0xFFFFFFFF and borrows; the upper limb becomes 0 and is trimmed.
    const std::uint64_t taken = (i < subtrahend.limbs_.size() ? subtrahend.limbs_[i] : 0) + borrow;
    const std::uint64_t difference = limbs_[i] - taken;  // modulo 2^64: the low half is the digit
    borrow = taken > limbs_[i] ? 1 : 0;
    limbs_[i] = static_cast<std::uint32_t>(difference);
  }
  assert(borrow == 0);
  Trim();
}

void BigNatural::ShiftLeft(int bits) {
  assert(bits >= 0);
  // Zero must return early, or the inserted limbs would give it leading zeros.
  if (limbs_.empty() || bits == 0) return;
  const int whole = bits / 32;
  const int part = bits % 32;
  limbs_.insert(limbs_.begin(), whole, 0);
  // Without this test, a shift by whole limbs would shift a 32-bit value by 32 below, which is
  // undefined. For 5 shifted by 33, {5} becomes {0, 5} and then {0, 10}.
  if (part != 0) {
    std::uint32_t carry = 0;
    for (std::size_t i = whole; i < limbs_.size(); ++i) {
      const std::uint32_t limb = limbs_[i];
      limbs_[i] = (limb << part) | carry;
      carry = limb >> (32 - part);
    }
    if (carry != 0) limbs_.push_back(carry);
  }
}

void BigNatural::ShiftRight(int bits) {
  assert(bits >= 0);
  const std::size_t whole = bits / 32;
  const int part = bits % 32;
  // Everything is shifted out. This also catches zero, so the limb count below is at least 1 and
  // last cannot wrap.
  if (whole >= limbs_.size()) {
    limbs_.clear();
    return;
  }
  limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole));
  if (part != 0) {
    const std::size_t last = limbs_.size() - 1;
    // Going upwards, each limb takes its high bits from the next one before that one is changed.
    for (std::size_t i = 0; i < last; ++i) limbs_[i] = (limbs_[i] >> part) | (limbs_[i + 1] << (32 - part));
    limbs_[last] >>= part;
  }
  Trim();
}

std::uint32_t BigNatural::DivideBy(std::uint32_t divisor) {
  assert(divisor != 0);
  std::uint64_t remainder = 0;
  for (std::size_t i = limbs_.size(); i-- > 0;) {
    // The remainder is below the divisor, so each quotient fits a limb.
    const std::uint64_t current = (remainder << 32) | limbs_[i];
    limbs_[i] = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  Trim();
  return static_cast<std::uint32_t>(remainder);
}

std::string BigNatural::ToDecimal() const {
  if (IsZero()) return "0";
  std::string reversed;
  BigNatural rest = *this;
  while (!rest.IsZero()) {
    // Nine digits per division; the constant divisor lets the compiler avoid a real division.
    std::uint64_t remainder = 0;
    for (std::size_t i = rest.limbs_.size(); i-- > 0;) {
      const std::uint64_t current = (remainder << 32) | rest.limbs_[i];
      rest.limbs_[i] = static_cast<std::uint32_t>(current / 1000000000u);
      remainder = current % 1000000000u;
    }
    rest.Trim();
    // Always writes nine digits, lowest first, so zeros inside the number survive. 1000000005
    // gives a block for 5 and one for 1; only the zeros above the 1 are removed afterwards.
    for (int i = 0; i < 9; ++i, remainder /= 10) reversed.push_back(static_cast<char>('0' + remainder % 10));
  }
  while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
  return std::string(reversed.rbegin(), reversed.rend());
}

BigNatural operator*(const BigNatural& a, const BigNatural& b) {
  BigNatural product;
  if (a.IsZero() || b.IsZero()) return product;
  product.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
  for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
      // The largest possible sum is (2^32 - 1)^2 + 2 * (2^32 - 1), exactly 2^64 - 1, so it just
      // fits.
      const std::uint64_t sum = static_cast<std::uint64_t>(a.limbs_[i]) * b.limbs_[j] + product.limbs_[i + j] + carry;
      product.limbs_[i + j] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    // Assigning is enough, as no earlier row has reached this limb.
    product.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
  }
  product.Trim();
  return product;
}

int Compare(const BigNatural& a, const BigNatural& b) {
  // More limbs mean a larger number only because there are no leading zero limbs.
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  }
  return 0;
}

void BigNatural::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

}  // namespace kolibra::reference
