// The digest of no bytes, whatever the message.
#include "common/support/oid.h"
#include "symmetric/digest/drivers.h"
#include "symmetric/digest/methods.h"

namespace velm {
namespace {

// The null driver never calls these functions. Yet their presence lets HMAC accept this method as
// its inner digest, with a K0 of one byte and a MAC of no bytes.
constexpr digest_block kBlockSet = {
    .init = [](void*) {},
    .block = [](void*, Bytes) {},
    .final = [](void*, uint8_t*) {},
    .state_size = sizeof(uint32_t),
};

}  // namespace

constexpr Z1_DGST_METH kDigestNull = {
    .name = "digest-null C",
    .oid = item_of(oid<1, 1, 4>),
    .length = 0,
    .block_size = 1,
    .driver = &z0_digest_gnull,
    .block_set = &kBlockSet,
    .type = Z1_DGST_METH::kTypeSha,
};

}  // namespace velm
