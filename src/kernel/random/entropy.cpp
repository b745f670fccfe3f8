/*
 * Builds entropy sources for random objects, puts them in service and draws bytes from them. Each
 * setter makes a complete source on the side and then passes it to
 * z_ck_random_base_set_entropy_ctx, which attaches it to the chain before the base takes
 * ownership. The base also keeps a strength in bits, which gather_entropy uses as the amount to
 * ask for. Adding entropy needs a source first, then gathers under the chain's lock and seeds the
 * chain with what came.
 */
#include "kernel/random/entropy.h"

#include <algorithm>
#include <cstdlib>

#include "common/os/lock/lock.h"
#include "common/support/secret.h"
#include "entropy/methods.h"
#include "symmetric/kdf/kdf.h"

namespace velm {
namespace {

constexpr const char* kEntropyFileVariable = "Z_RAND_ENV_ENTROPY_FILE";
constexpr uint32_t kFastBits = 128;
constexpr uint32_t kStrongBits = 256;
constexpr uint32_t kChainAdditionSize = 128;  // bytes that Z_CR_INFO_ADD_ENTROPY gathers into a chain

LayerStatus new_source(Owned<Z1_ENTR_CTX>& source, const Z1_ENTR_METH* method) {
  return Z1_ENTR_CTX_new_entropy(source.out(), method, Z_dmem_get_default());
}

// Conditioning is set up before the sources are added. Anything other than Z_CR_SOURCES_FAST gets
// the strong set, so a caller that must refuse other values checks with is_source_set first.
LayerStatus new_collector(Owned<Z1_ENTR_CTX>& collector, const Z1_DGST_METH* digest, int32_t sources) {
  TRY(new_source(collector, Z1_ENTR_METH_whiten()));
  Z1_ENTR_CTX* head = collector.get();
  TRY(Z1_ENTR_CTX_set(head, kEntropyWhiten, kWhitenKdf, Z1_KDF_METH_hash_df()));
  TRY(Z1_ENTR_CTX_set(head, kEntropyWhiten, kWhitenDigest, digest));
  TRY(sources == Z_CR_SOURCES_FAST ? Z1_ENTR_CTX_set_fast_sources(head) : Z1_ENTR_CTX_set_strong_sources(head, digest));
  const char* path = std::getenv(kEntropyFileVariable);
  // An unset variable is no failure: the collector then works without the file.
  return path != nullptr ? Z1_ENTR_CTX_set(head, kEntropyFile, kEntropyFileName, path) : LayerStatus::kOk;
}

// The chain lets go of the old source before that is freed.
Status z_ck_random_base_set_entropy_ctx(Z_CK_RANDOM_BASE& base, Owned<Z1_ENTR_CTX> source, uint32_t strength) {
  TRY(base.ctrl(kRandAttachEntropy, 0, source.get()));
  base.entropy = std::move(source);
  base.strength = strength;
  return Z_OK;
}

// The source refuses a count of 0 or beyond the room. A short delivery must still be able to hold the bits that were
// asked for, or a DRBG would be instantiated from a few bytes.
LayerStatus z_ck_random_entropy_cb(void* record, uint32_t want_bits, MutableBytes out, Gathered& got) {
  const auto& callback = value_as<Z_CR_ENTROPY_CALLBACK>(record);
  if (callback.function == nullptr) return LayerStatus::kFailed;
  const uint32_t room = length_of(out);
  const int32_t result = callback.function(callback.argument, out.data(), room, room, &got.bytes, &got.bits);
  // For 256 bits and a room of 64 bytes, at least 32 bytes must come. With a room of only 20 the
  // minimum is 20, as the callback cannot deliver more than fits.
  const bool enough = got.bytes >= std::min(room, ceil_div(want_bits, 8));
  return result == 0 && enough ? LayerStatus::kOk : LayerStatus::kFailed;
}

}  // namespace

Status z_ck_random_base_set_entropy_dgst(Z_CK_RANDOM_BASE& base, const Z1_DGST_METH* digest, int32_t sources) {
  Owned<Z1_ENTR_CTX> collector;
  TRY(z_ck_err_conv(new_collector(collector, digest, sources)));
  const uint32_t strength = sources == Z_CR_SOURCES_FAST ? kFastBits : kStrongBits;
  return z_ck_random_base_set_entropy_ctx(base, std::move(collector), strength);
}

Status ensure_entropy(Z_CK_RANDOM_BASE& base, const Z1_DGST_METH* digest, int32_t sources) {
  // A source already in service is kept even if `sources` names the other set, so the argument
  // matters only the first time.
  return base.entropy ? Z_OK : z_ck_random_base_set_entropy_dgst(base, digest, sources);
}

Status z_ck_random_base_set_mode(Z_CK_RANDOM_BASE& base, const Z1_DGST_METH* digest, uint32_t mode) {
  if (mode == Z_CR_ENTROPY_STRONG) return z_ck_random_base_set_entropy_dgst(base, digest, Z_CR_SOURCES_STRONG);
  if (mode != Z_CR_ENTROPY_TEST) return Z_OK;
  Owned<Z1_ENTR_CTX> source;
  TRY(z_ck_err_conv(new_source(source, Z1_ENTR_METH_test())));
  // The test source is entered with the same 256 bits as the strong collector.
  return z_ck_random_base_set_entropy_ctx(base, std::move(source), kStrongBits);
}

Status z_ck_random_base_set_entropy_cb(Z_CK_RANDOM_BASE& base, const Z_CR_ENTROPY_CALLBACK* callback) {
  if (callback == nullptr) return Z_ERR_BAD_VALUE;
  // Only a pointer to the caller's record is passed on, so the record must outlive the source. A
  // NULL function inside it is not noticed here but makes each gathering fail.
  const EntropyCallback adapter = {.arg = object_as<void>(callback), .fn = z_ck_random_entropy_cb};
  Owned<Z1_ENTR_CTX> source;
  TRY(z_ck_err_conv(new_source(source, Z1_ENTR_METH_cb())));
  TRY(z_ck_err_conv(Z1_ENTR_CTX_set(source.get(), kEntropyCallback, kEntropyCallbackRecord, &adapter)));
  // A callback says nothing of its strength, so the object keeps the one it had.
  TRY(z_ck_random_base_set_entropy_ctx(base, std::move(source), base.strength));
  base.entropy_callback = callback;
  return Z_OK;
}

// A DRBG gathers from inside its chain, so the chain's lock is the one that guards the source.
Status gather_entropy(const Z_CK_RANDOM_BASE& base, MutableBytes& bytes) {
  const WriteLock lock(Z_LOCK_RAND);
  Gathered got = {};
  TRY(z_ck_err_conv(Z1_ENTR_CTX_gather(base.entropy.get(), base.strength, bytes, &got)));
  // If a callback fills 40 bytes of a 128 byte room, the view shrinks to 40 and the unused rest is
  // never taken for entropy.
  bytes = bytes.first(got.bytes);
  return Z_OK;
}

Status z_ck_random_base_add_entropy(Z_CK_RANDOM_BASE& base, const Z1_DGST_METH* digest, int32_t sources) {
  if (!is_source_set(sources)) return Z_ERR_BAD_VALUE;
  TRY(ensure_entropy(base, digest, sources));
  Secret<kChainAdditionSize> storage;
  MutableBytes entropy = storage;
  TRY(gather_entropy(base, entropy));
  return base.seed(entropy);
}

}  // namespace velm
