// Unbounded natural numbers for the exact reference: schoolbook arithmetic only, slow but plain
// enough to check by reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kolibra::reference {

class BigNatural {
 public:
  BigNatural() = default;
  explicit BigNatural(std::uint64_t value);

  // The number written by `digits` ("0".."9" only, leading zeros allowed, empty is 0).
  static BigNatural FromDecimal(const std::string& digits);
  static BigNatural PowerOf(std::uint32_t base, int exponent);

  bool IsZero() const { return limbs_.empty(); }
  // Number of bits without leading zeros; 0 for 0.
  int BitLength() const;
  bool IsOdd() const { return !limbs_.empty() && (limbs_[0] & 1u) != 0; }
  // The value if it fits 64 bits (the caller knows it does).
  std::uint64_t Low64() const;

  void MultiplyBy(std::uint32_t factor);
  void Add(std::uint32_t addend);
  void Add(const BigNatural& addend);
  // Requires *this >= subtrahend.
  void Subtract(const BigNatural& subtrahend);
  void ShiftLeft(int bits);
  void ShiftRight(int bits);
  // Divides in place and returns the remainder.
  std::uint32_t DivideBy(std::uint32_t divisor);

  // The decimal digits, "0" for 0.
  std::string ToDecimal() const;

  friend BigNatural operator*(const BigNatural& a, const BigNatural& b);
  friend int Compare(const BigNatural& a, const BigNatural& b);  // -1, 0 or 1

 private:
  void Trim();
  std::vector<std::uint32_t> limbs_;  // least significant first, no leading zero limbs
};

}  // namespace kolibra::reference
