/*
 * Runs block and stream ciphers over a buffered cipher context that each object keeps in its
 * CipherState. Creation builds the context from the method in the object's parameter block. An
 * init checks key and IV, keys the context, sets up padding and marks the object initialised;
 * update, final and the one-shot call then share run() and differ in their input and the
 * last-piece flag. The RC2 or RC5 parameter waits in the state and enters the context just before
 * keying. Five method tables share all of this except their init.
 */
#include "kernel/cipher/cipher.h"

#include <velm/cipher_info.h>
#include <velm/random_info.h>

#include "common/module/key/key.h"
#include "kernel/cipher/cipher_slots.h"
#include "kernel/cipher/weak_keys.h"
#include "kernel/resources.h"

namespace velm {
namespace {

// Read from the live context, not from the parameter block, so the answer is that of the method
// the object runs now.
const Z1_CIPH_METH& method_of(const Z_CR* object) { return *cipher_of(object)->inner->meth; }

Status set_control(const Z_CR* object, int32_t id, uint32_t value, void* pointer = nullptr) {
  return z_ck_err_conv(Z2_CIPH_CTX_set(cipher_of(object), id, static_cast<int32_t>(value), pointer));
}

Status answer_control(const Z_CR* object, int32_t id, void* out) {
  int32_t value = 0;
  TRY(z_ck_err_conv(Z2_CIPH_CTX_get(cipher_of(object), id, &value, nullptr)));
  return answer<int32_t>(out, value);
}

// A fixed length must match exactly: RC2_40_CBC has 5, so a 16-byte key gets Z_ERR_BAD_LENGTH.
// With kAnyKeyLength the check passes and the length is left to the method.
Status check_key_length(const Z_CR* object, size_t length) {
  const int32_t fixed = parameters_of<CipherParameters>(object).key_length;
  return fixed == kAnyKeyLength || length == static_cast<size_t>(fixed) ? Z_OK : Z_ERR_BAD_LENGTH;
}

// Padding.

Status chain_of(Z_CR* random, Z_RAND_CTX** chain) {
  // A generator that yields no chain counts as unsupported, even when the query itself succeeds.
  return failed(z_ck_get_res_rand(random, chain)) || *chain == nullptr ? Z_ERR_NOT_SUPPORTED : Z_OK;
}

// The chain becomes the hook argument, which z_ck_cipher_set_padding prefers to the context's
// default generator.
Status use_random(const Z_CR* object, Z_CR* random) {
  Z_RAND_CTX* chain = nullptr;
  TRY(chain_of(random, &chain));
  return set_control(object, kCipherHookArgument, 0, chain);
}

Status default_chain(const Z_CR* object, Z_RAND_CTX** chain) {
  Z_CR* random = nullptr;
  if (failed(Z_CR_CTX_get_info(object->context, Z_CR_CTX_INFO_DEFAULT_RANDOM, &random)) || random == nullptr) {
    return Z_ERR_NOT_FOUND;
  }
  const uint32_t on = 1;
  Z_CR_set_info(random, Z_CR_INFO_GATHER_ENTROPY, &on);  // a generator without this switch seeds itself
  return chain_of(random, chain);
}

// Everything that can refuse the scheme is asked before any setting changes.
Status z_ck_cipher_set_padding(Z_CR* object, uint32_t hold_back, uint32_t scheme) {
  PaddingFunction* hook = nullptr;
  // A chain set earlier through use_random is kept. The default is looked up only for ISO 10126
  // padding without one.
  Z_RAND_CTX* random = cipher_of(object)->hook_argument;
  switch (scheme) {
    case Z_CR_PADDING_PKCS5: hook = Z1_CIPH_CTX_pkcs5_padding; break;
    case Z_CR_PADDING_CTS: hook = Z1_CIPH_CTX_cts_padding; break;
    case Z_CR_PADDING_ISO10126:
      hook = Z1_CIPH_CTX_iso10126_padding;
      if (random == nullptr) TRY(default_chain(object, &random));
      break;
    default: return Z_ERR_NOT_SUPPORTED;
  }
  TRY(set_control(object, kCipherHoldBack, hold_back));
  if (scheme == Z_CR_PADDING_ISO10126) {
    TRY(set_control(object, kCipherHookArgument, 0, random));
    // The flag makes reset_padding leave the hook alone at later inits. Any other scheme set
    // through set_info lasts until the next init, which installs its own.
    object->flags |= Z_CR_FLAG_ISO10126;
  }
  return set_control(object, kCipherHook, 0, reinterpret_cast<void*>(hook));
}

// A decryption keeps its last block, which holds the padding, until the final call.
Status reset_padding(Z_CR* object, int32_t direction) {
  const uint32_t hold_back = direction == Z_CK_DECRYPT ? 1 : 0;
  // The ISO 10126 hook and its chain are in place already, so only the hold-back has to follow the
  // new direction.
  if (has_flag(object, Z_CR_FLAG_ISO10126)) return set_control(object, kCipherHoldBack, hold_back);
  return z_ck_cipher_set_padding(object, hold_back, Z_CR_PADDING_PKCS5);
}

// Init.

struct Keying {
  // A view, not a copy: the 40-bit inits point it at a local buffer, which has to live until
  // start_message returns.
  Bytes key;
  const uint8_t* iv;  // NULL keeps the last one
};

// Where the method has an IV, the item itself is required, but its data may be NULL to keep the
// last IV. The length is a minimum: for AES-CBC 12 bytes are refused, while 20 pass. A method
// without an IV ignores the item.
Status read_keying(const Z_CR* object, Z_SKEY* key, const Z_ITEM* iv, Keying* keying) {
  const Z1_CIPH_METH& method = method_of(object);
  if (method.iv_len != 0 && iv == nullptr) return Z_ERR_NULL_ARG;
  TRY(get_key_bytes(key, &keying->key));
  keying->iv = method.iv_len != 0 ? iv->data : nullptr;
  if (keying->iv != nullptr && iv->length < method.iv_len) return Z_ERR_BAD_LENGTH;
  // An empty key passes only for a method whose minimum key length is 0.
  return keying->key.empty() && method.min_key_len != 0 ? Z_ERR_BAD_LENGTH : Z_OK;
}

Status install_key(const Z_CR* object, const Keying& keying, int32_t direction) {
  auto& state = state_of<CipherState>(object);
  // The parameter shapes the key schedule, so it must be in the context before the key is.
  TRY(set_control(object, kCipherSetParam, state.parameter));
  const uint32_t flags = direction == Z_CK_DECRYPT ? kCipherDecrypt : kCipherEncrypt;
  TRY(z_ck_err_conv(Z2_CIPH_CTX_set_key(cipher_of(object), keying.key, keying.iv, flags)));
  state.parameter = cipher_of(object)->inner->param;  // keying turns RC5's 0 into the rounds it runs
  return Z_OK;
}

// How every init ends but that of ciphertext stealing.
Status start_message(Z_CR* object, const Keying& keying, int32_t direction) {
  // The object is marked initialised only after both keying and padding have succeeded.
  TRY(install_key(object, keying, direction));
  TRY(reset_padding(object, direction));
  object->flags |= Z_CR_FLAG_INITIALISED;
  return Z_OK;
}

// The 40-bit DES ids are not in this list, because z_ck_cipher_init_des40 tests the masked key
// itself.
bool is_des(int32_t id) {
  constexpr int32_t kIds[] = {
      Z_CR_ID_DES_ECB,  Z_CR_ID_DES_CBC,      Z_CR_ID_DES_CFB64,      Z_CR_ID_DES_OFB,
      Z_CR_ID_DES_EDE,  Z_CR_ID_DES_EDE_CBC,  Z_CR_ID_DES_EDE_CFB64,  Z_CR_ID_DES_EDE_OFB64,
      Z_CR_ID_DES_EDE3, Z_CR_ID_DES_EDE3_CBC, Z_CR_ID_DES_EDE3_CFB64, Z_CR_ID_DES_EDE3_OFB64,
  };
  return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

// The test is off unless Z_CR_INFO_WEAK_KEY_TEST has turned it on.
Status check_weak_key(const Z_CR* object, Bytes key) {
  return has_flag(object, Z_CR_FLAG_WEAK_KEY_TEST) && z_crn_is_des_weak_key(key) ? Z_ERR_BAD_DATA : Z_OK;
}

// This only reads and checks. It changes nothing in the object, so a key refused here leaves the
// context as it was.
Status z_ck_cipher_init_common(const Z_CR* object, Z_SKEY* key, const Z_ITEM* iv, Keying* keying) {
  TRY(read_keying(object, key, iv, keying));
  if (is_des(object->id)) TRY(check_weak_key(object, keying->key));
  return check_key_length(object, keying->key.size());
}

Status z_ck_cipher_cts_init(Z_CR* object, Z_SKEY* key, Z_ITEM* iv, int32_t direction) {
  Keying keying{};
  TRY(z_ck_cipher_init_common(object, key, iv, &keying));
  TRY(install_key(object, keying, direction));
  // Ciphertext stealing works on the last two blocks together, so both directions hold back more
  // than one block: 17 for the 16-byte blocks of AES. reset_padding would set 0 or 1 and usually
  // the PKCS5 hook, hence the separate ending.
  TRY(z_ck_cipher_set_padding(object, method_of(object).block_len + 1U, Z_CR_PADDING_CTS));
  object->flags |= Z_CR_FLAG_INITIALISED;
  return Z_OK;
}

Status z_ck_cipher_init_rc2(Z_CR* object, Z_SKEY* key, Z_ITEM* iv, int32_t direction) {
  Keying keying{};
  TRY(z_ck_cipher_init_common(object, key, iv, &keying));
  auto& state = state_of<CipherState>(object);
  // A parameter of 0 means that the effective bits follow the key. The flag remembers this once
  // the parameter is no longer 0: a 16-byte key gives 128 bits, and a later 5-byte key gives 40. A
  // value other than 0 set by the caller stays whatever the key length.
  if (state.parameter == 0) state.parameter_follows_key = true;
  if (state.parameter_follows_key) state.parameter = static_cast<int32_t>(8 * keying.key.size());
  return start_message(object, keying, direction);
}

// Without the first two bytes and the top two bits of the third, 40 bits of the key are left.
Status z_ck_cipher_init_des40(Z_CR* object, Z_SKEY* key, Z_ITEM* iv, int32_t direction) {
  // The mask leaves 46 bits, 6 in the third byte and 40 in the last five. One bit in each of these
  // six bytes is DES parity, which leaves 40 that count.
  constexpr uint8_t kMask[] = {0x00, 0x00, 0x3f, 0xff, 0xff, 0xff, 0xff, 0xff};
  Keying keying{};
  TRY(z_ck_cipher_init_common(object, key, iv, &keying));
  Secret<sizeof kMask> masked;
  // Reading eight bytes is in range because the DES40 parameter blocks fix the key length at 8 and
  // the common init has checked it.
  for (size_t i = 0; i < masked.size(); ++i) masked[i] = keying.key[i] & kMask[i];
  // Masking can turn an ordinary key into a weak one, so the test has to see the key that will
  // run.
  TRY(check_weak_key(object, masked));
  return start_message(object, {masked, keying.iv}, direction);
}

Status z_ck_cipher_init_rc4_40(Z_CR* object, Z_SKEY* key, Z_ITEM* iv, int32_t direction) {
  constexpr size_t kRc4StateSize = 256;
  Keying keying{};
  TRY(z_ck_cipher_init_common(object, key, iv, &keying));
  Secret<kRc4StateSize> repeated;
  // RC4's key setup reads the key cyclically over 256 steps, so the repeated key gives the same
  // key stream as the short one. With 5 bytes, byte 5 is key[0] again, and so is byte 255. The
  // length check has ruled out an empty key, which would make the modulus 0.
  for (size_t i = 0; i < repeated.size(); ++i) repeated[i] = keying.key[i % keying.key.size()];
  return start_message(object, {repeated, keying.iv}, direction);
}

// Information.

uint32_t key_length(const Z_CR* object) {
  // The fixed length wins over the context's: RC4_40 answers 5 although its context was keyed with
  // 256 bytes.
  const int32_t fixed = parameters_of<CipherParameters>(object).key_length;
  return fixed != kAnyKeyLength ? fixed : cipher_of(object)->inner->key_len;
}

Status set_key_length(const Z_CR* object, uint32_t length) {
  // A cipher with a fixed length accepts only that length here.
  TRY(check_key_length(object, length));
  const uint8_t unread = 0;  // a set-up without a schedule takes only the key's length
  return z_ck_err_conv(Z2_CIPH_CTX_set_key_flags(cipher_of(object), {&unread, length}, nullptr, 0, kCipherNoSchedule));
}

// On entry *out_length is the room in out, and the engine replaces it with the bytes written.
Status run(const Z_CR* object, Bytes in, uint8_t* out, uint32_t* out_length, uint32_t flags) {
  return z_ck_err_conv(Z2_CIPH_CTX_update(cipher_of(object), {out, *out_length}, out_length, in, flags));
}

Status z_ck_cipher(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  // The last-piece flag goes along with the data, so this one call also does the work of the
  // final.
  return run(object, {in, in_length}, out, out_length, kCipherLastPiece);
}

template <decltype(Z_CK_INIT::cipher) kInit>
constexpr Z_CK_METH kCipherKernel = {
    .create = z_ck_cipher_new,
    .free = z_ck_cipher_free,
    .dup = z_ck_cipher_dup,
    .get_info = z_ck_cipher_get_info,
    .set_info = z_ck_cipher_set_info,
    .init = {.cipher = kInit},
    .operation = {.transform = z_ck_cipher},
    .update = {.transform = z_ck_cipher_update},
    .final = {.output = z_ck_cipher_final},
};

}  // namespace

Status z_ck_cipher_new(Z_CR* object) {
  // A parameter block may lack a method, and the object is then refused before any state is made.
  const CipherMethodGetter method = parameters_of<CipherParameters>(object).method;
  if (method == nullptr) return Z_ERR_NOT_IMPLEMENTED;
  TRY(create_state<CipherState>(object));
  TRY(z_ck_err_conv(Z2_CIPH_CTX_new_cipher(state_of<CipherState>(object).ctx.out(), method(), Z_dmem_get_default())));
  // A method with a block length of 1 has no partial blocks to collect or fill up. Callers can
  // change both settings later through set_info.
  const uint32_t has_blocks = method_of(object).block_len > 1 ? 1 : 0;
  TRY(set_control(object, kCipherPadding, has_blocks));
  return set_control(object, kCipherBuffering, has_blocks);
}

// The copy must already have a state and a context of its own, into which the source's are
// carried.
Status z_ck_cipher_dup(Z_CR* source, Z_CR* copy) {
  const auto& from = state_of<CipherState>(source);
  auto& to = state_of<CipherState>(copy);
  to.parameter = from.parameter;
  // Without this flag, a copy of an RC2 object that took 128 bits from a 16-byte key would keep
  // 128 for a later 5-byte key.
  to.parameter_follows_key = from.parameter_follows_key;
  return z_ck_err_conv(carry_state(from.ctx.get(), to.ctx.get()));
}

Status z_ck_cipher_get_info(Z_CR* object, int32_t id, void* out) {
  if (object->type != Z_CR_TYPE_CIPHER) return Z_ERR_NOT_SUPPORTED;
  switch (id) {
    case Z_CR_INFO_CIPHER_PARAMETER:
    case Z_CR_INFO_CIPHER_PARAMETER_2:
    case Z_CR_INFO_CIPHER_PARAMETER_7:
    case Z_CR_INFO_EFFECTIVE_KEY_BITS:
    // One field serves all five ids; its meaning depends on the cipher.
    case Z_CR_INFO_ROUNDS: return answer<int32_t>(out, state_of<CipherState>(object).parameter);
    case Z_CR_INFO_KEY_LENGTH:
    case Z_CR_INFO_CIPHER_KEY_LENGTH: return answer<uint32_t>(out, key_length(object));
    case Z_CR_INFO_IV_LENGTH: return answer<uint32_t>(out, method_of(object).iv_len);
    case Z_CR_INFO_CIPHER_BLOCK_SIZE: return answer<uint32_t>(out, method_of(object).block_len);
    case Z_CR_INFO_PADDING: return answer_control(object, kCipherPadding, out);
    case Z_CR_INFO_BUFFERING: return answer_control(object, kCipherBuffering, out);
    case Z_CR_INFO_IMPLEMENTATION_NAME: return answer<const char*>(out, method_of(object).name);
    case Z_CR_INFO_WEAK_KEY_TEST: return answer<uint32_t>(out, has_flag(object, Z_CR_FLAG_WEAK_KEY_TEST) ? 1 : 0);
    case Z_CR_INFO_RES_CIPHER: return answer<Z2_CIPH_CTX*>(out, cipher_of(object));
    case Z_CR_INFO_GCM_TAG: return Z_ERR_ALLOC_FAILURE;  // what GCM answers, too, when it has no tag
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

Status z_ck_cipher_set_info(Z_CR* object, int32_t id, const void* value) {
  if (object->type != Z_CR_TYPE_CIPHER) return Z_ERR_NOT_SUPPORTED;
  switch (id) {
    case Z_CR_INFO_EFFECTIVE_KEY_BITS:
    case Z_CR_INFO_ROUNDS:
      // The value only waits in the state until the next init, so a running message keeps its
      // schedule.
      state_of<CipherState>(object).parameter = value_as<int32_t>(value);
      state_of<CipherState>(object).parameter_follows_key = false;
      return Z_OK;
    case Z_CR_INFO_KEY_LENGTH: return set_key_length(object, value_as<uint32_t>(value));
    case Z_CR_INFO_PADDING: return set_control(object, kCipherPadding, value_as<uint32_t>(value));
    case Z_CR_INFO_BUFFERING: return set_control(object, kCipherBuffering, value_as<uint32_t>(value));
    case Z_CR_INFO_RANDOM_OLD:
    case Z_CR_INFO_RANDOM: return use_random(object, object_as<Z_CR>(value));
    case Z_CR_INFO_IMPLEMENTATION_INDEX:
      return switch_implementation<CipherState, CipherParameters, Z2_CIPH_CTX_new_cipher>(object,
                                                                                          value_as<int32_t>(value));
    case Z_CR_INFO_WEAK_KEY_TEST:
      // Clearing first lets a value of 0 switch the test off. The new setting counts from the next
      // init.
      object->flags &= ~uint32_t{Z_CR_FLAG_WEAK_KEY_TEST};
      if (value_as<uint32_t>(value) != 0) object->flags |= Z_CR_FLAG_WEAK_KEY_TEST;
      return Z_OK;
    case Z_CR_INFO_PADDING_SCHEME:
      // The hold-back belongs to the direction or to ciphertext stealing, neither of which is
      // known here, so the current one is passed back in.
      return z_ck_cipher_set_padding(object, cipher_of(object)->hold_back, value_as<uint32_t>(value));
    case Z_CR_INFO_GCM_TAG: return Z_ERR_FAILED;  // only GCM has a list to keep it in
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

Status z_ck_cipher_init(Z_CR* object, Z_SKEY* key, Z_ITEM* iv, int32_t direction) {
  Keying keying{};
  TRY(z_ck_cipher_init_common(object, key, iv, &keying));
  return start_message(object, keying, direction);
}

Status z_ck_cipher_update(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  return run(object, {in, in_length}, out, out_length, 0);
}

Status z_ck_cipher_final(Z_CR* object, uint8_t* out, uint32_t* out_length) {
  // No new input: the last-piece flag alone makes the context finish what it held back.
  return run(object, {}, out, out_length, kCipherLastPiece);
}

const Z_CK_METH* z_ck_ciph() { return &kCipherKernel<z_ck_cipher_init>; }
const Z_CK_METH* z_ck_ciph_des40() { return &kCipherKernel<z_ck_cipher_init_des40>; }
const Z_CK_METH* z_ck_ciph_rc2() { return &kCipherKernel<z_ck_cipher_init_rc2>; }
const Z_CK_METH* z_ck_ciph_rc4_40() { return &kCipherKernel<z_ck_cipher_init_rc4_40>; }
const Z_CK_METH* z_ck_ciph_cts() { return &kCipherKernel<z_ck_cipher_cts_init>; }

}  // namespace velm
