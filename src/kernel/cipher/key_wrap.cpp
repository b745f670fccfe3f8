#include "kernel/cipher/key_wrap.h"

#include "common/module/key/key.h"
#include "common/support/secret.h"
#include "kernel/cipher/cipher.h"
#include "kernel/kernel.h"

namespace velm {
namespace {

struct KeyWrapState {
  Owned<Z1_KW_CTX> ctx;
};

Z1_KW_CTX* context_of(const Z_CR* object) { return state_of<KeyWrapState>(object).ctx.get(); }

constexpr int32_t block_cipher_of(int32_t key_wrap_id) {
  switch (key_wrap_id) {
    case Z_CR_ID_AES_128_KW: return Z_CR_ID_AES_128_ECB;
    case Z_CR_ID_AES_192_KW: return Z_CR_ID_AES_192_ECB;
    case Z_CR_ID_AES_256_KW: return Z_CR_ID_AES_256_ECB;
    default: return Z_CR_ID_UNKNOWN;
  }
}

// Takes the implementation that the object's context chooses. The rows of a context's table name no parameter block,
// so it takes an object to learn which that is.
Status choose_cipher(Z_CR* object) {
  const int32_t cipher_id = block_cipher_of(object->id);
  if (cipher_id == Z_CR_ID_UNKNOWN) return Z_ERR_NOT_SUPPORTED;
  Owned<Z_CR> cipher;
  TRY(new_sibling(object, Z_CR_TYPE_CIPHER, cipher_id, Z_CR_SUB_NONE, cipher));
  Z1_KW_CTX_set_cipher(*context_of(object), parameters_of<CipherParameters>(cipher.get()).method());
  return Z_OK;
}

Status z_ck_keywrap_new(Z_CR* object) {
  TRY(create_state<KeyWrapState>(object));
  const Z1_KW_METH* method = parameters_of<KeyWrapParameters>(object).method();
  const LayerStatus status = Z1_KW_CTX_new_kw(state_of<KeyWrapState>(object).ctx.out(), method, Z_dmem_get_default());
  TRY(status == LayerStatus::kNoMemoryObject ? Z_ERR_FAILED : z_ck_err_conv(status));
  return (Z1_KW_METH_get_flags(method) & Z1_KW_METH::kNeedsCipher) != 0 ? choose_cipher(object) : Z_OK;
}

Status z_ck_keywrap_get_info(Z_CR* object, int32_t id, void* out) {
  if (id != Z_CR_INFO_METHOD_NAME) return Z_ERR_NOT_SUPPORTED;
  return z_ck_err_conv(Z1_KW_CTX_get(context_of(object), kKeyWrapName, 0, out));
}

// What is absent or empty stays as it was. Both lengths are checked before either value is taken, so that a refused
// init leaves the key and the integrity value in service as they were.
Status z_ck_keywrap_init(Z_CR* object, Z_SKEY* key, const Z_ITEM* iv) {
  const auto& parameters = parameters_of<KeyWrapParameters>(object);
  Bytes key_bytes;
  if (key != nullptr) TRY(get_key_bytes(key, &key_bytes));
  const Bytes iv_bytes = iv != nullptr ? bytes_of(*iv) : Bytes{};
  if (!key_bytes.empty() && key_bytes.size() != parameters.key_length) return Z_ERR_BAD_LENGTH;
  if (!iv_bytes.empty() && iv_bytes.size() != parameters.iv_length) return Z_ERR_BAD_VALUE;

  Z1_KW_CTX& ctx = *context_of(object);
  if (!key_bytes.empty()) TRY(z_ck_err_conv(Z1_KW_CTX_set_key(ctx, key_bytes)));
  if (!iv_bytes.empty() && failed(Z1_KW_CTX_set_iv(ctx, iv_bytes))) return Z_ERR_BAD_VALUE;
  return Z_OK;
}

// Without a buffer the call only asks for the length, and *out_length need not have been set.
MutableBytes room_at(uint8_t* out, const uint32_t* out_length) {
  return out != nullptr ? MutableBytes{out, *out_length} : MutableBytes{};
}

// A missing key must not look like a failed integrity check, as the usual conversion would have it.
Status convert(LayerStatus status) {
  return status == LayerStatus::kKeyRefused ? Z_ERR_BAD_VALUE : z_ck_err_conv(status);
}

Status z_ck_keywrap_wrap(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  return convert(Z1_KW_CTX_wrap(context_of(object), room_at(out, out_length), out_length, {in, in_length}));
}

Status z_ck_keywrap_unwrap(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  bool intact = false;
  TRY(convert(Z1_KW_CTX_unwrap(context_of(object), room_at(out, out_length), out_length, {in, in_length}, &intact)));
  if (out == nullptr || intact) return Z_OK;
  wipe(out, *out_length);
  return Z_ERR_BAD_DATA;
}

template <Z_CR_TRANSFORM_FUNC kWrap, Z_CR_TRANSFORM_FUNC kUnwrap>
constexpr Z_CK_METH kKeyWrapKernel = {
    .create = z_ck_keywrap_new,
    .free = destroy_state<KeyWrapState>,
    .get_info = z_ck_keywrap_get_info,
    .init = {.key_wrap = z_ck_keywrap_init},
    .operation = {.transform = kWrap},
    .update = {.transform = kUnwrap},
};

}  // namespace

const Z_CK_METH* z_ck_keywrap() { return &kKeyWrapKernel<z_ck_keywrap_wrap, z_ck_keywrap_unwrap>; }
const Z_CK_METH* z_ck_keywrap_small_wrap() { return &kKeyWrapKernel<z_ck_keywrap_wrap, nullptr>; }
const Z_CK_METH* z_ck_keywrap_small_unwrap() { return &kKeyWrapKernel<nullptr, z_ck_keywrap_unwrap>; }

}  // namespace velm
