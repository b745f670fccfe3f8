#include "kernel/cipher/gcm.h"

#include <velm/cipher_info.h>
#include <velm/memory.h>

#include "common/items/items.h"
#include "kernel/cipher/cipher_slots.h"
#include "kernel/cipher/gcm_iv.h"
#include "kernel/resources.h"

namespace velm {
namespace {

// The type under which the object's item list keeps expected tags.
constexpr int32_t kTagSection = 1;

Z1_CIPH_CTX& engine_of(const Z_CR* object) { return *cipher_of(object)->inner; }

int32_t counter_mode_id(int32_t id) {
  switch (id) {
    case Z_CR_ID_AES_128_GCM: return Z_CR_ID_AES_128_CTR;
    case Z_CR_ID_AES_192_GCM: return Z_CR_ID_AES_192_CTR;
    case Z_CR_ID_AES_256_GCM: return Z_CR_ID_AES_256_CTR;
    default: return Z_CR_ID_UNKNOWN;
  }
}

// GCM runs on the implementation that the object's context chooses for AES-CTR.
Status z_ck_cipher_lookup(const Z_CR* object) {
  const int32_t id = counter_mode_id(object->id);
  if (id == Z_CR_ID_UNKNOWN) return Z_ERR_NOT_SUPPORTED;
  Owned<Z_CR> counter_mode;
  Z2_CIPH_CTX* ctx = nullptr;
  TRY(new_sibling(object, Z_CR_TYPE_CIPHER, id, Z_CR_SUB_NONE, counter_mode));
  TRY(z_ck_get_res_cipher(counter_mode.get(), &ctx));

  void* method = nullptr;
  if (failed(Z2_CIPH_CTX_get(ctx, kCipherMethod, nullptr, &method))) return Z_ERR_FAILED;
  return failed(Z2_CIPH_CTX_set(cipher_of(object), kGcmCounterMethod, 0, method)) ? Z_ERR_FAILED : Z_OK;
}

Status z_ck_cipher_gcm_new(Z_CR* object) {
  if (object == nullptr) return Z_ERR_NULL_ARG;
  TRY(z_ck_cipher_new(object));
  TRY(z_ck_cipher_lookup(object));
  if (object->items != nullptr) return Z_OK;
  object->items = Z_EITEMS_new();
  if (object->items == nullptr) return Z_ERR_ALLOC_FAILURE;
  object->flags |= Z_CR_FLAG_OWNS_ITEMS;
  return Z_OK;
}

// The caller gets the IV only with a message that runs under it.
Status init_with_new_iv(Z_CR* object, Z_SKEY* key, Z_ITEM* iv) {
  Z_ITEM made = {kGcmIvSize, static_cast<uint8_t*>(Z_malloc(kGcmIvSize))};
  const bool generated = made.data != nullptr && !failed(generate_gcm_iv(object, made.data));
  const Status status = generated ? z_ck_cipher_init(object, key, &made, Z_CK_ENCRYPT) : Z_ERR_BAD_LENGTH;
  if (!failed(status)) {
    *iv = made;
  } else if (made.data != nullptr) {
    Z_free(made.data);
  }
  return status;
}

// SP 800-38D, 7.1: an IV of any other length is hashed into the first counter block, which this engine does not do.
// Cutting it short instead would let two IVs that differ only past byte 12 share one key stream.
Status start_message(Z_CR* object, Z_SKEY* key, Z_ITEM* iv, int32_t direction) {
  if (iv != nullptr && iv->data != nullptr && iv->length != kGcmIvSize) return Z_ERR_BAD_LENGTH;
  if (iv == nullptr || iv->data != nullptr) return z_ck_cipher_init(object, key, iv, direction);
  return direction == Z_CK_ENCRYPT && iv->length == 0 ? init_with_new_iv(object, key, iv) : Z_ERR_BAD_LENGTH;
}

Status compute_tag(const Z_CR* object, Z_ITEM& tag) {
  int32_t length = 0;
  if (failed(Z2_CIPH_CTX_get(cipher_of(object), kGcmTag, &length, tag.data))) return Z_ERR_ALLOC_FAILURE;
  tag.length = length;
  return Z_OK;
}

Status expect_tag(const Z_CR* object, Bytes tag) {
  const int32_t result =
      Z_EITEMS_add(object->items, kTagSection, Z_CR_INFO_GCM_TAG, 0, tag.data(), length_of(tag), Z_EITEMS_COPY);
  return result == Z_EITEMS_OK ? Z_OK : Z_ERR_FAILED;
}

// Expected tags serve one message.
void drop_expected_tags(const Z_CR* object) {
  while (Z_EITEMS_delete(object->items, kTagSection, Z_CR_INFO_GCM_TAG, 0) == Z_EITEMS_OK) {
  }
}

// A tag set for an earlier message, whose final never came, must not be compared with this one's.
Status z_ck_cipher_gcm_init(Z_CR* object, Z_SKEY* key, Z_ITEM* iv, int32_t direction) {
  TRY(start_message(object, key, iv, direction));
  drop_expected_tags(object);
  return Z_OK;
}

Status z_ck_cipher_gcm_cmp_tag(const Z_CR* object) {
  Secret<kGcmTagSize> computed;
  Z_ITEM item = item_of(computed);
  const Z_EITEM* expected = find_item(object->items, kTagSection, Z_CR_INFO_GCM_TAG);
  if (failed(compute_tag(object, item)) || expected == nullptr) return Z_ERR_FAILED;
  return equal_secrets(bytes_of(*expected), computed) ? Z_OK : Z_ERR_BAD_VALUE;
}

Status add_aad(const Z_CR* object, const Z_ITEM& aad) {
  if (aad.data == nullptr) return Z_ERR_NULL_ARG;
  if (z0_gcm_aad_ended(engine_of(object))) return Z_ERR_INVALID_STATE;
  return z_ck_err_conv(Z1_CIPH_CTX_cipher(&engine_of(object), nullptr, bytes_of(aad)));
}

Status z_ck_cipher_gcm_get_info(Z_CR* object, int32_t id, void* out) {
  return id == Z_CR_INFO_GCM_TAG ? compute_tag(object, *static_cast<Z_ITEM*>(out))
                                 : z_ck_cipher_get_info(object, id, out);
}

Status z_ck_cipher_gcm_set_info(Z_CR* object, int32_t id, const void* value) {
  switch (id) {
    case Z_CR_INFO_GCM_TAG: return expect_tag(object, bytes_of(value_as<Z_ITEM>(value)));
    case Z_CR_INFO_GCM_AAD: return add_aad(object, value_as<Z_ITEM>(value));
    default: return z_ck_cipher_set_info(object, id, value);
  }
}

// GCM writes as many bytes as it takes: a call short of room is refused before it ends the additional data.
Status z_ck_cipher_gcm_update(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  if (*out_length < in_length && z0_gcm_takes_aad(engine_of(object))) return Z_ERR_BUFFER_TOO_SMALL;
  TRY(z_ck_err_conv(Z2_CIPH_CTX_set(cipher_of(object), kGcmEndAad, 0, nullptr)));
  return z_ck_cipher_update(object, in, in_length, out, out_length);
}

// It writes nothing: GCM holds no text back.
Status z_ck_cipher_gcm_final(Z_CR* object, uint8_t* out, uint32_t* out_length) {
  TRY(z_ck_cipher_final(object, out, out_length));
  if (engine_of(object).direction == kCipherEncrypt) return Z_OK;
  const Status verdict = z_ck_cipher_gcm_cmp_tag(object);
  drop_expected_tags(object);
  return verdict;
}

Status z_ck_cipher_gcm(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  TRY(z_ck_cipher_gcm_update(object, in, in_length, out, out_length));
  uint32_t no_room = 0;
  const Status status = z_ck_cipher_gcm_final(object, out, &no_room);
  if (failed(status)) wipe(out, std::exchange(*out_length, 0));
  return status;
}

// No dup: a GCM context cannot be exported.
constexpr Z_CK_METH kGcmKernel = {
    .create = z_ck_cipher_gcm_new,
    .free = z_ck_cipher_free,
    .get_info = z_ck_cipher_gcm_get_info,
    .set_info = z_ck_cipher_gcm_set_info,
    .init = {.cipher = z_ck_cipher_gcm_init},
    .operation = {.transform = z_ck_cipher_gcm},
    .update = {.transform = z_ck_cipher_gcm_update},
    .final = {.output = z_ck_cipher_gcm_final},
};

}  // namespace

const Z_CK_METH* z_ck_ciph_aes_gcm() { return &kGcmKernel; }

}  // namespace velm
