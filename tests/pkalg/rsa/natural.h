// Natural numbers by the plainest methods, to check keys by other arithmetic than that which made them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velm::test {

class Natural {
 public:
  Natural(uint32_t value) : words_(value != 0 ? 1 : 0, value) {}
  explicit Natural(std::span<const uint8_t> big_endian);

  size_t bits() const;
  bool is_probable_prime() const;  // to the base 2

  bool operator==(const Natural&) const = default;
  bool operator<(const Natural& other) const;
  Natural& operator-=(const Natural& smaller);
  friend Natural operator-(Natural a, const Natural& smaller) { return a -= smaller; }
  Natural operator*(const Natural& other) const;
  Natural operator%(const Natural& modulus) const;

 private:
  bool bit(size_t i) const { return (words_[i / 32] >> i % 32 & 1) != 0; }
  void append_bit(bool bit);
  void trim();

  std::vector<uint32_t> words_;  // least significant first, the last not zero
};

}  // namespace velm::test
