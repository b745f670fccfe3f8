// The tables of FIPS 46-3, and the ones that the code looks up, computed from them.
//
// The standard numbers bits from 1. The code keeps bit n of a half block or a half key at position n - 1, counted from
// the least significant end: that is where little-endian loads and a cheap initial permutation leave it.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace velm::des {

inline constexpr size_t kRounds = 16;
inline constexpr size_t kBoxes = 8;
inline constexpr size_t kBoxInputBits = 6;
inline constexpr size_t kHalfKeyBits = 28;
inline constexpr size_t kChosenBits = 24;  // of each half key, for each round

// clang-format off
inline constexpr uint8_t kSbox[kBoxes][4][16] = {
    {{14,  4, 13,  1,  2, 15, 11,  8,  3, 10,  6, 12,  5,  9,  0,  7},
     { 0, 15,  7,  4, 14,  2, 13,  1, 10,  6, 12, 11,  9,  5,  3,  8},
     { 4,  1, 14,  8, 13,  6,  2, 11, 15, 12,  9,  7,  3, 10,  5,  0},
     {15, 12,  8,  2,  4,  9,  1,  7,  5, 11,  3, 14, 10,  0,  6, 13}},
    {{15,  1,  8, 14,  6, 11,  3,  4,  9,  7,  2, 13, 12,  0,  5, 10},
     { 3, 13,  4,  7, 15,  2,  8, 14, 12,  0,  1, 10,  6,  9, 11,  5},
     { 0, 14,  7, 11, 10,  4, 13,  1,  5,  8, 12,  6,  9,  3,  2, 15},
     {13,  8, 10,  1,  3, 15,  4,  2, 11,  6,  7, 12,  0,  5, 14,  9}},
    {{10,  0,  9, 14,  6,  3, 15,  5,  1, 13, 12,  7, 11,  4,  2,  8},
     {13,  7,  0,  9,  3,  4,  6, 10,  2,  8,  5, 14, 12, 11, 15,  1},
     {13,  6,  4,  9,  8, 15,  3,  0, 11,  1,  2, 12,  5, 10, 14,  7},
     { 1, 10, 13,  0,  6,  9,  8,  7,  4, 15, 14,  3, 11,  5,  2, 12}},
    {{ 7, 13, 14,  3,  0,  6,  9, 10,  1,  2,  8,  5, 11, 12,  4, 15},
     {13,  8, 11,  5,  6, 15,  0,  3,  4,  7,  2, 12,  1, 10, 14,  9},
     {10,  6,  9,  0, 12, 11,  7, 13, 15,  1,  3, 14,  5,  2,  8,  4},
     { 3, 15,  0,  6, 10,  1, 13,  8,  9,  4,  5, 11, 12,  7,  2, 14}},
    {{ 2, 12,  4,  1,  7, 10, 11,  6,  8,  5,  3, 15, 13,  0, 14,  9},
     {14, 11,  2, 12,  4,  7, 13,  1,  5,  0, 15, 10,  3,  9,  8,  6},
     { 4,  2,  1, 11, 10, 13,  7,  8, 15,  9, 12,  5,  6,  3,  0, 14},
     {11,  8, 12,  7,  1, 14,  2, 13,  6, 15,  0,  9, 10,  4,  5,  3}},
    {{12,  1, 10, 15,  9,  2,  6,  8,  0, 13,  3,  4, 14,  7,  5, 11},
     {10, 15,  4,  2,  7, 12,  9,  5,  6,  1, 13, 14,  0, 11,  3,  8},
     { 9, 14, 15,  5,  2,  8, 12,  3,  7,  0,  4, 10,  1, 13, 11,  6},
     { 4,  3,  2, 12,  9,  5, 15, 10, 11, 14,  1,  7,  6,  0,  8, 13}},
    {{ 4, 11,  2, 14, 15,  0,  8, 13,  3, 12,  9,  7,  5, 10,  6,  1},
     {13,  0, 11,  7,  4,  9,  1, 10, 14,  3,  5, 12,  2, 15,  8,  6},
     { 1,  4, 11, 13, 12,  3,  7, 14, 10, 15,  6,  8,  0,  5,  9,  2},
     { 6, 11, 13,  8,  1,  4, 10,  7,  9,  5,  0, 15, 14,  2,  3, 12}},
    {{13,  2,  8,  4,  6, 15, 11,  1, 10,  9,  3, 14,  5,  0, 12,  7},
     { 1, 15, 13,  8, 10,  3,  7,  4, 12,  5,  6, 11,  0, 14,  9,  2},
     { 7, 11,  4,  1,  9, 12, 14,  2,  0,  6, 10, 13, 15,  3,  5,  8},
     { 2,  1, 14,  7,  4, 10,  8, 13, 15, 12,  9,  0,  3,  5,  6, 11}},
};

inline constexpr uint8_t kP[32] = {
    16,  7, 20, 21, 29, 12, 28, 17,  1, 15, 23, 26,  5, 18, 31, 10,
     2,  8, 24, 14, 32, 27,  3,  9, 19, 13, 30,  6, 22, 11,  4, 25,
};

// The first row chooses from C and the second from D.
inline constexpr uint8_t kPc2[2][kChosenBits] = {
    {14, 17, 11, 24,  1,  5,  3, 28, 15,  6, 21, 10, 23, 19, 12,  4, 26,  8, 16,  7, 27, 20, 13,  2},
    {41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32},
};
// clang-format on

// The half keys turn by one bit before each round, and by one more where this says so.
inline constexpr uint8_t shifts2[kRounds] = {0, 0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0};

// The rounds keep both halves rotated left by this much. The input of box n then starts at position 4n - 2.
inline constexpr int kHalfRotation = 3;

using SpTables = std::array<std::array<uint32_t, 1U << kBoxInputBits>, kBoxes>;

// Each S-box followed by P.
consteval SpTables make_sp_tables() {
  SpTables tables{};
  for (size_t box = 0; box < kBoxes; ++box) {
    for (uint32_t input = 0; input < tables[box].size(); ++input) {
      const auto bit = [&](int number) { return (input >> (number - 1)) & 1; };
      const uint32_t nibble = kSbox[box][bit(1) << 1 | bit(6)][bit(2) << 3 | bit(3) << 2 | bit(4) << 1 | bit(5)];
      for (int to = 0; to < 32; ++to) {
        const size_t from = kP[to] - 1U;
        if (from / 4 == box) tables[box][input] |= std::rotl((nibble >> (3 - from % 4)) & 1, to + kHalfRotation);
      }
    }
  }
  return tables;
}

// The positions of a half key that PC-2 leaves out, highest first.
consteval std::array<uint8_t, kHalfKeyBits - kChosenBits> unchosen_bits(size_t half) {
  std::array<uint8_t, kHalfKeyBits - kChosenBits> positions{};
  size_t found = 0;
  for (uint8_t position = kHalfKeyBits; position-- > 0;) {
    const size_t number = half * kHalfKeyBits + position + 1;
    if (std::count(kPc2[half], kPc2[half] + kChosenBits, number) == 0) positions[found++] = position;
  }
  return positions;
}

inline constexpr std::array kUnchosenBits = {unchosen_bits(0), unchosen_bits(1)};

// Closes the gaps between the bits of a half key that PC-2 chooses.
constexpr uint32_t chosen_bits(size_t half, uint32_t half_key) {
  for (const uint8_t position : kUnchosenBits[half]) {
    const uint32_t below = (1U << position) - 1;
    half_key = (half_key & below) | ((half_key >> 1) & ~below);
  }
  return half_key;
}

// PC-2 of each half key as lookups on groups of its chosen bits. The result has a byte for each of the four boxes
// that the half feeds, in the order first, third, second, fourth.
template <size_t kGroupBits>
using Pc2Tables = std::array<std::array<std::array<uint32_t, 1U << kGroupBits>, kChosenBits / kGroupBits>, 2>;

template <size_t kGroupBits>
consteval Pc2Tables<kGroupBits> make_pc2_tables() {
  constexpr size_t kByteOfBox[] = {0, 2, 1, 3};
  Pc2Tables<kGroupBits> tables{};
  for (size_t half = 0; half < 2; ++half) {
    for (size_t to = 0; to < kChosenBits; ++to) {
      const size_t from = std::countr_zero(chosen_bits(half, 1U << ((kPc2[half][to] - 1) % kHalfKeyBits)));
      auto& table = tables[half][from / kGroupBits];
      for (uint32_t group = 0; group < table.size(); ++group) {
        table[group] |= ((group >> (from % kGroupBits)) & 1)
                        << (8 * kByteOfBox[to / kBoxInputBits] + to % kBoxInputBits);
      }
    }
  }
  return tables;
}

alignas(64) inline constexpr SpTables z0_des_SPtrans = make_sp_tables();
inline constexpr Pc2Tables<6> des_skb = make_pc2_tables<6>();
inline constexpr Pc2Tables<3> des_skb_small = make_pc2_tables<3>();

}  // namespace velm::des
