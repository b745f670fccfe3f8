// The null cipher, whose output is its input.
#include "symmetric/cipher/method.h"

namespace velm {
namespace {

// Key, IV and flags are all ignored, so there is no schedule to lay out and the context's
// direction stays untouched.
LayerStatus z0_null_set_key(Z1_CIPH_CTX& /*ctx*/, Bytes /*key*/, const uint8_t* /*iv*/, uint32_t /*flags*/) {
  return LayerStatus::kOk;
}

// When the caller works in place, the output already holds the input and the copy is skipped.
void z0_cipher_null(void* /*state*/, Bytes in, uint8_t* out) {
  if (out != in.data()) copy_bytes(out, in);
}

constexpr auto kOid = oid<1, 1, 1>;

}  // namespace

constexpr Z1_CIPH_METH kNullCipher = {
    .name = "cipher-null C",
    .oid = item_of(kOid),
    .max_key_len = 32,
    .def_key_len = 8,
    .min_key_len = 0,
    .block_len = 1,
    .set_key = z0_null_set_key,
    .cipher = z0_cipher_stream,
    .flags = Z1_CIPH_METH::kExportable,
    .block_fns = {.stream = z0_cipher_null},
    .state_desc = Z1_STATE_cipher_null,
};

// The list ends with a null pointer, which marks its end in place of a count.
const CipherMethodGetter* Z0_TESTS_cipher_null_meths() {
  static constexpr CipherMethodGetter kGetters[] = {Z1_CIPH_METH_cipher_null_C, nullptr};
  return kGetters;
}

}  // namespace velm
