/*
 * Builds a chain of random filters with a lock on top, and turns the slots of a random object into
 * calls on the head of that chain. Seeding, generating and chain settings enter at the lock filter
 * and work inward, while values such as block_size stay in the record. The chain must have been
 * built before any of those calls.
 */
#include "kernel/random/base.h"

#include "common/os/lock/lock.h"
#include "kernel/random/entropy.h"
#include "kernel/random/seed_file.h"
#include "symmetric/digest/digest.h"

namespace velm {
namespace {

void z_ck_random_lock_callback(const RandLock& /*lock*/, RandLock::Operation operation) {
  // Every operation other than kTake releases the lock. Z_LOCK_RAND is one lock for all chains, so
  // separate objects wait for each other as well.
  Z_lock_ctrl(operation == RandLock::Operation::kTake ? Z_LOCK_WRITE : Z_LOCK_WRITE_UNLOCK, Z_LOCK_RAND, __FILE__,
              __LINE__);
}

Status put_on_top(Owned<Z_RAND_CTX>& head, const Z_RAND_METH* method, Z_DMEM* mem) {
  Owned<Z_RAND_CTX> ctx;
  TRY(z_ck_err_conv(Z_RAND_CTX_new_random(ctx.out(), method, mem)));
  // The old head is released only once the new context exists, so a failed creation leaves the
  // chain whole and still owned.
  Z_RAND_CTX_push(ctx.get(), head.release());
  head = std::move(ctx);
  return Z_OK;
}

}  // namespace

Status z_ck_random_base_init(Z_CK_RANDOM_BASE& base, ChainList chain) {
  Z_DMEM* mem = Z_dmem_get_default();
  // For the methods {a, b} the order from the head down is lock, b, a. The lock must be pushed
  // last, or calls would reach a filter before it is taken.
  for (const ChainMethod method : chain) TRY(put_on_top(base.head, method(), mem));
  TRY(put_on_top(base.head, Z_RAND_METH_lock(), mem));
  const RandLock lock = {.arg = mem, .fn = z_ck_random_lock_callback};
  return base.set(kRandLock, kLockRecord, &lock);
}

Status z_ck_random_base_seed(Z_CR* object, const uint8_t* seed, uint32_t length) {
  return base_of(object).seed({seed, length});
}

Status z_ck_random_base_gen(Z_CR* object, uint32_t length, uint8_t* out, uint32_t* out_length) {
  *out_length = 0;
  return z_ck_err_conv(Z_RAND_CTX_bytes(base_of(object).head.get(), {out, length}, out_length));
}

Status z_ck_random_base_get_info(Z_CR* object, int32_t id, void* out) {
  const Z_CK_RANDOM_BASE& base = base_of(object);
  switch (id) {
    case Z_CR_INFO_RANDOM_OLD: return answer<Z_CR*>(out, object);
    case Z_CR_INFO_RANDOM_BLOCK_SIZE: return answer<int32_t>(out, base.block_size);
    case Z_CR_INFO_GATHER_ENTROPY: return answer<uint32_t>(out, base.gather_first);
    case Z_CR_INFO_METHOD_NAME: return base.get(kRandName, 0, out);
    case Z_CR_INFO_ENTROPY_CALLBACK: return answer<const Z_CR_ENTROPY_CALLBACK*>(out, base.entropy_callback);
    case Z_CR_INFO_RES_RANDOM: return answer<Z_RAND_CTX*>(out, base.head.get());
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

Status z_ck_random_base_set_info(Z_CR* object, int32_t id, const void* value) {
  Z_CK_RANDOM_BASE& base = base_of(object);
  switch (id) {
    case Z_CR_INFO_SEED_FILE: return z_ck_random_load_file(object, object_as<const char>(value));
    case Z_CR_INFO_RANDOM_BLOCK_SIZE: base.block_size = value_as<int32_t>(value); return Z_OK;
    case Z_CR_INFO_GATHER_ENTROPY: {
      const WriteLock lock(Z_LOCK_RAND_SHAREABLE);  // other kernels set this on the shared default random
      base.gather_first = value_as<uint32_t>(value) != 0;
      return Z_OK;
    }
    case Z_CR_INFO_ENTROPY_CALLBACK:
      return z_ck_random_base_set_entropy_cb(base, object_as<const Z_CR_ENTROPY_CALLBACK>(value));
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

Status find_generator_digest(const Z_CR* object, int32_t digest_id, const Z1_DGST_METH** method) {
  TRY(find_digest_method(object, digest_id, method));
  return (*method)->length != 0 ? Z_OK : Z_ERR_BAD_VALUE;
}

Status z_ck_random_base_set_dgst_meth(Z_CR* object, int32_t digest_id, int32_t id, int32_t sub,
                                      const Z1_DGST_METH** kept) {
  const Z1_DGST_METH* method = nullptr;
  TRY(find_generator_digest(object, digest_id, &method));
  TRY(base_of(object).set(id, sub, method));
  // Comes last, so a caller's record does not name a digest that the chain has refused.
  if (kept != nullptr) *kept = method;
  return Z_OK;
}

Status set_modulus(const Z_CK_RANDOM_BASE& base, const Z_ITEM& modulus, Z_ITEM& kept) {
  const Bytes bytes = bytes_of(modulus);
  // A view whose size differs from the stated length, such as an empty one for an item that claims
  // 20 bytes, is refused before the chain sees it.
  if (bytes.size() != modulus.length) return Z_ERR_NULL_ARG;
  TRY(base.set(kRandModQ, kModQModulus, &bytes));
  kept = modulus;
  return Z_OK;
}

}  // namespace velm
