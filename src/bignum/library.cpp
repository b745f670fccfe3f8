/*
 * Creates and frees library bindings and supplies the two lookups that can be plugged into them.
 * The fast one searches a table by the length of the modulus, the small one ignores the length.
 */
#include "bignum/library.h"

#include "bignum/exponentiation.h"
#include "bignum/record.h"

namespace velm {
namespace {

// Both bounds are inclusive and count words, not bits.
struct MethodRow {
  const Z1_BN_ME_METH* (*getter)();
  uint32_t min_words;
  uint32_t max_words;
};

// The last row that fits is the most specific.
constexpr MethodRow bn_meths[] = {
    {Z1_BN_ME_METH_word, 1, UINT32_MAX},
    {Z1_BN_ME_METH_rec8_word16, 16, 16},
    {Z1_BN_ME_METH_rec8_word32, 32, 32},
    {Z1_BN_ME_METH_rec8_word64, 64, 64},
};

}  // namespace

LayerStatus Z1_BN_LIB_new(Z1_BN_LIB** lib, Z_DMEM* dmem) {
  return new_record<Z1_BN_LIB>(lib, dmem, [](Z1_BN_LIB& made, Z_DMEM* mem) { made.dmem = mem; });
}

void Z1_BN_LIB_free(Z1_BN_LIB* lib) { free_record(lib); }

LayerStatus Z1_BN_BNME_lookup_fast(Z1_BN_LIB* /*lib*/, const Z1_BN_ME_METH** meth, uint32_t size, uint32_t size_flags,
                                   Z1_BN_CTX* /*ctx*/) {
  const uint32_t words = (size_flags & kSizeInBits) != 0 ? ceil_div(size, kWordBits) : size;
  const Z1_BN_ME_METH* found = nullptr;
  // The search runs on after a match, so a later row replaces an earlier one. 1000 bits round up
  // to 32 words and select the 32-word method, or the general one if that is unavailable.
  for (const MethodRow& row : bn_meths) {
    if (words >= row.min_words && words <= row.max_words && !row.getter()->unavailable()) found = row.getter();
  }
  // Size 0 fits no row, and *meth is then left as it was.
  if (found == nullptr) return LayerStatus::kMissingValue;
  *meth = found;
  return LayerStatus::kOk;
}

LayerStatus Z1_BN_BNME_lookup_small(Z1_BN_LIB* /*lib*/, const Z1_BN_ME_METH** meth, uint32_t /*size*/,
                                    uint32_t /*size_flags*/, Z1_BN_CTX* /*ctx*/) {
  *meth = Z1_BN_ME_METH_word();
  return LayerStatus::kOk;
}

}  // namespace velm
