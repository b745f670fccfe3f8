/*
 * Computes with unsigned numbers of any length, held in 32-bit words. Division builds the
 * remainder bit by bit, and the primality test rests on multiplication and division. Results are
 * kept free of leading zero words, on which comparison and bit counting depend.
 */
#include "natural.h"

#include <algorithm>
#include <bit>

namespace velm::test {

Natural::Natural(std::span<const uint8_t> big_endian) {
  for (const uint8_t byte : big_endian) {
    for (int i = 7; i >= 0; --i) append_bit((byte >> i & 1) != 0);
  }
}

size_t Natural::bits() const { return words_.empty() ? 0 : 32 * words_.size() - std::countl_zero(words_.back()); }

bool Natural::is_probable_prime() const {
  Natural power = 1;
  // Raises 2 to the number itself by squaring from the top bit. For 5, binary 101, the power goes
  // 2, 4, 32 % 5 = 2.
  for (size_t i = bits(); i-- != 0;) power = power * power * (bit(i) ? 2 : 1) % *this;
  return power == 2;
}

bool Natural::operator<(const Natural& other) const {
  if (words_.size() != other.words_.size()) return words_.size() < other.words_.size();
  return std::lexicographical_compare(words_.rbegin(), words_.rend(), other.words_.rbegin(), other.words_.rend());
}

Natural& Natural::operator-=(const Natural& smaller) {
  int64_t borrow = 0;
  // `borrow` is 0 or -1 between words; the subtrahend must not be the larger number.
  for (size_t i = 0; i < words_.size(); ++i, borrow >>= 32) {
    borrow += int64_t{words_[i]} - (i < smaller.words_.size() ? smaller.words_[i] : 0);
    words_[i] = static_cast<uint32_t>(borrow);
  }
  trim();
  return *this;
}

Natural Natural::operator*(const Natural& other) const {
  Natural product = 0;
  product.words_.resize(words_.size() + other.words_.size());
  for (size_t i = 0; i < words_.size(); ++i) {
    uint64_t carry = 0;
    for (size_t j = 0; j < other.words_.size(); ++j, carry >>= 32) {
      // Cannot overflow: (2^32 - 1)^2 + 2(2^32 - 1) = 2^64 - 1.
      carry += uint64_t{words_[i]} * other.words_[j] + product.words_[i + j];
      product.words_[i + j] = static_cast<uint32_t>(carry);
    }
    product.words_[i + other.words_.size()] = static_cast<uint32_t>(carry);
  }
  product.trim();
  return product;
}

Natural Natural::operator%(const Natural& modulus) const {
  Natural rest = 0;
  for (size_t i = bits(); i-- != 0;) {
    rest.append_bit(bit(i));
    // One subtraction suffices, as a remainder below the modulus at most doubles plus one.
    if (!(rest < modulus)) rest -= modulus;
  }
  return rest;
}

void Natural::append_bit(bool bit) {
  uint32_t carry = bit ? 1 : 0;
  for (uint32_t& word : words_) {
    const uint32_t top = word >> 31;
    word = word << 1 | carry;
    carry = top;
  }
  if (carry != 0) words_.push_back(carry);
}

void Natural::trim() {
  while (!words_.empty() && words_.back() == 0) words_.pop_back();
}

}  // namespace velm::test
