// Lookups in the tables that round functions are made of.
#pragma once

#include <array>
#include <cstdint>

#include "common/support/unroll.h"

namespace velm {

// A view of `kRows` tables of words that lie one after the other.
template <size_t kRows, size_t kEntries>
class TableRows {
 public:
  using Tables = std::array<std::array<uint32_t, kEntries>, kRows>;

#ifdef __powerpc__
  // A load adds either an index or a displacement to its base, not both. So each row gets a register, and the compiler
  // is kept from seeing that one would do, at the price of an addition for every lookup.
  VELM_INLINE explicit TableRows(const void* tables) {
    unroll<kRows>([&](size_t row) VELM_INLINE {
      rows_[row] = (*static_cast<const Tables*>(tables))[row].data();
      asm("" : "+r"(rows_[row]));
    });
  }
  VELM_INLINE uint32_t operator()(size_t row, uint32_t index) const { return rows_[row][index]; }

 private:
  std::array<const uint32_t*, kRows> rows_;
#else
  VELM_INLINE explicit TableRows(const void* tables) : tables_(static_cast<const Tables*>(tables)) {}
  VELM_INLINE uint32_t operator()(size_t row, uint32_t index) const { return (*tables_)[row][index]; }

 private:
  const Tables* tables_;
#endif
};

}  // namespace velm
