// The tables of AES, computed from their definitions in FIPS 197. A word is a column, its first row in the top byte.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace velm::aes {

using ByteTable = std::array<uint8_t, 256>;
using WordTable = std::array<uint32_t, 256>;
using FourTables = std::array<WordTable, 4>;

// Multiplies each byte of a word by x in GF(2^8) (FIPS 197, 4.2.1).
constexpr uint32_t xtime(uint32_t bytes) {
  const uint32_t carries = bytes & 0x80808080;
  return ((bytes << 1) & 0xfefefefe) ^ ((carries - (carries >> 7)) & 0x1b1b1b1b);
}

// FIPS 197, 5.1.3.
constexpr uint32_t mix_column(uint32_t column) {
  const uint32_t pairs = column ^ std::rotl(column, 8);
  return xtime(pairs) ^ std::rotl(column, 8) ^ std::rotl(pairs, 16);
}

// FIPS 197, 5.3.3. Its polynomial is that of MixColumns times {04}x^2 + {05}.
constexpr uint32_t inverse_mix_column(uint32_t column) {
  return mix_column(column ^ xtime(xtime(column ^ std::rotl(column, 16))));
}

// The powers of an element that `multiply` multiplies by.
template <size_t kCount, class Multiply>
consteval std::array<uint8_t, kCount> powers(Multiply multiply) {
  std::array<uint8_t, kCount> table{1};
  for (size_t i = 1; i < kCount; ++i) table[i] = static_cast<uint8_t>(multiply(table[i - 1]));
  return table;
}

// FIPS 197, 5.1.1: the inverse in the field, then an affine map. The powers of {03} are all the elements but zero.
consteval ByteTable make_sbox() {
  constexpr size_t kOrder = 255;
  constexpr uint8_t kAffineConstant = 0x63;
  const auto element = powers<kOrder>([](uint32_t a) { return a ^ xtime(a); });
  ByteTable sbox{kAffineConstant};
  for (size_t i = 0; i < kOrder; ++i) {
    const uint8_t b = element[(kOrder - i) % kOrder];
    sbox[element[i]] = b ^ std::rotl(b, 1) ^ std::rotl(b, 2) ^ std::rotl(b, 3) ^ std::rotl(b, 4) ^ kAffineConstant;
  }
  return sbox;
}

consteval ByteTable inverse_of(const ByteTable& permutation) {
  ByteTable inverse{};
  for (size_t i = 0; i < permutation.size(); ++i) inverse[permutation[i]] = static_cast<uint8_t>(i);
  return inverse;
}

// What a byte of the first row adds to its column: substituted, then mixed.
template <class Mix>
consteval WordTable first_row(const ByteTable& box, Mix mix) {
  WordTable table{};
  for (size_t i = 0; i < box.size(); ++i) table[i] = mix(uint32_t{box[i]} << 24);
  return table;
}

// The same for every row.
consteval FourTables all_rows(const WordTable& first) {
  FourTables tables{};
  for (int row = 0; row < 4; ++row) {
    for (size_t i = 0; i < first.size(); ++i) tables[row][i] = std::rotr(first[i], 8 * row);
  }
  return tables;
}

constexpr uint32_t unmixed(uint32_t column) { return column; }

inline constexpr auto Rcon = powers<30>(xtime);
inline constexpr ByteTable z0_aes_sbox = make_sbox();

// The small set: encryption, decryption and its last round.
alignas(64) inline constexpr ByteTable z0_aes_dl_s = inverse_of(z0_aes_sbox);
alignas(64) inline constexpr WordTable z0_aes_e_s = first_row(z0_aes_sbox, mix_column);
alignas(64) inline constexpr WordTable z0_aes_d_s = first_row(z0_aes_dl_s, inverse_mix_column);

// The large set: encryption and decryption, each with its last round.
alignas(64) inline constexpr FourTables z0_aes_e_l = all_rows(z0_aes_e_s);
alignas(64) inline constexpr FourTables z0_aes_el_l = all_rows(first_row(z0_aes_sbox, unmixed));
alignas(64) inline constexpr FourTables z0_aes_d_l = all_rows(z0_aes_d_s);
alignas(64) inline constexpr FourTables z0_aes_dl_l = all_rows(first_row(z0_aes_dl_s, unmixed));

}  // namespace velm::aes
