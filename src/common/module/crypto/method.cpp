/*
 * Forwards the object slots of the crypto method to a handful of kernel slots, so that one kernel
 * slot serves many operations under different signatures. An operation builds a Call on the
 * object, chains the tests it needs and ends in run, whose first member pointer names the kernel
 * slot and whose second, where there is one, names the signature to call it by. The tests come
 * before run because the slot does not tell which signature fits. Cipher inits store their
 * direction in the object's record for later calls, while signature, MAC and asymmetric data calls
 * go by the operation the object was made for.
 */
#include "common/module/crypto/method.h"

#include "common/module/crypto/call.h"

namespace velm {
namespace {

// The source names under which each family records its errors.
constexpr const char* kCipherFile = "./../common/module/crypto/cry_enc";
constexpr const char* kSignatureFile = "./../common/module/crypto/cry_sign";
// Only the two data calls record under this name, since z_crm_asym_init makes its Call with
// neither a file nor a function code. The inits of key and parameter generation do the same.
constexpr const char* kAsymFile = "./../common/module/crypto/cry_pk";
constexpr const char* kDigestFile = "./../common/module/crypto/cry_dgst";
constexpr const char* kMacFile = "./../common/module/crypto/cry_mac";
constexpr const char* kKeyExchangeFile = "./../common/module/crypto/cry_ke";
constexpr const char* kKeyGenerationFile = "./../common/module/crypto/cry_kgen";
constexpr const char* kParameterGenerationFile = "./../common/module/crypto/cry_pgen";
constexpr const char* kRandomFile = "./../common/module/crypto/cry_rand";
constexpr const char* kDerivationFile = "./../common/module/crypto/cry_dvk";
constexpr const char* kKeyWrapFile = "./../common/module/crypto/cry_kw";

// A refused init leaves the direction that the object had.
Status z_crm_cipher_init(Z_CR* object, Z_SKEY* key, Z_ITEM* iv, int32_t direction) {
  // Neither key nor iv is tested, so a null reaches the kernel, which decides whether it is
  // allowed.
  TRY(Call(object, kCipherFile, Z_CR_FUNC_CIPHER_INIT)
          .of_type(Z_CR_TYPE_CIPHER)
          .run<&Z_CK_METH::init, &Z_CK_INIT::cipher>(key, iv, direction));
  // The later calls test this through keyed_for. After z_crm_encrypt_init the record holds
  // Z_CK_ENCRYPT, so z_crm_cipher<Z_CK_DECRYPT> is refused until a decrypt init succeeds.
  record_of(*object).cipher_direction = direction;
  return Z_OK;
}

// The direction goes to the kernel but is not stored, unlike a cipher's. The later calls use
// made_for instead, which asks what the object was created for.
Status signature_init(Z_CR* object, Z_PKEY* key, int32_t direction) {
  return Call(object, kSignatureFile, Z_CR_FUNC_SIGNATURE_INIT)
      .needs({key})
      .of_type(Z_CR_TYPE_SIGNATURE)
      .run<&Z_CK_METH::init, &Z_CK_INIT::signature>(key, direction);
}

}  // namespace

Status z_crm_encrypt_init(Z_CR* object, Z_SKEY* key, Z_ITEM* iv) {
  return z_crm_cipher_init(object, key, iv, Z_CK_ENCRYPT);
}

Status z_crm_decrypt_init(Z_CR* object, Z_SKEY* key, Z_ITEM* iv) {
  return z_crm_cipher_init(object, key, iv, Z_CK_DECRYPT);
}

// The direction is a template argument because the method's slots have no parameter for it. One
// body can so fill both the encrypt and the decrypt slot.
template <int32_t kDirection>
Status z_crm_cipher(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  return Call(object, kCipherFile, Z_CR_FUNC_CIPHER)
      .needs({in, out, out_length})
      .non_empty(in_length)
      .of_type(Z_CR_TYPE_CIPHER)
      .keyed_for(kDirection)
      .apart(in, in_length, out)
      .run<&Z_CK_METH::operation, &Z_CK_OPERATION::transform>(in, in_length, out, out_length);
}

template <int32_t kDirection>
Status z_crm_cipher_update(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  return Call(object, kCipherFile, Z_CR_FUNC_CIPHER_UPDATE)
      .needs({in, out, out_length})
      .non_empty(in_length)
      .of_type(Z_CR_TYPE_CIPHER)
      .keyed_for(kDirection)
      .apart(in, in_length, out)
      .run<&Z_CK_METH::update, &Z_CK_UPDATE::transform>(in, in_length, out, out_length);
}

// There is no input here, so the length test and apart fall away. The out pointer is required even
// when the caller expects no last bytes.
template <int32_t kDirection>
Status z_crm_cipher_final(Z_CR* object, uint8_t* out, uint32_t* out_length) {
  return Call(object, kCipherFile, Z_CR_FUNC_CIPHER_FINAL)
      .needs({out, out_length})
      .of_type(Z_CR_TYPE_CIPHER)
      .keyed_for(kDirection)
      .run<&Z_CK_METH::final, &Z_CK_FINAL::output>(out, out_length);
}

// The template bodies stand only in this file, while the table in method.h takes their addresses
// wherever it is included. Other files see just the declarations and cannot instantiate them, so
// each pair of template and direction that the table names must be listed here.
template Status z_crm_cipher<Z_CK_ENCRYPT>(Z_CR*, const uint8_t*, uint32_t, uint8_t*, uint32_t*);
template Status z_crm_cipher<Z_CK_DECRYPT>(Z_CR*, const uint8_t*, uint32_t, uint8_t*, uint32_t*);
template Status z_crm_cipher_update<Z_CK_ENCRYPT>(Z_CR*, const uint8_t*, uint32_t, uint8_t*, uint32_t*);
template Status z_crm_cipher_update<Z_CK_DECRYPT>(Z_CR*, const uint8_t*, uint32_t, uint8_t*, uint32_t*);
template Status z_crm_cipher_final<Z_CK_ENCRYPT>(Z_CR*, uint8_t*, uint32_t*);
template Status z_crm_cipher_final<Z_CK_DECRYPT>(Z_CR*, uint8_t*, uint32_t*);

Status z_crm_sign_init(Z_CR* object, Z_PKEY* key) { return signature_init(object, key, Z_CK_SIGNING); }

// A null out is not refused here and reaches the kernel, whereas z_crm_sign_final requires it.
Status z_crm_sign(Z_CR* object, const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* out_length) {
  return Call(object, kSignatureFile, Z_CR_FUNC_SIGN)
      .needs({data, out_length})
      .non_empty(length)
      .of_type(Z_CR_TYPE_SIGNATURE)
      .made_for(Z_CR_SUB_SIGN)
      .run<&Z_CK_METH::operation, &Z_CK_OPERATION::transform>(data, length, out, out_length);
}

Status z_crm_sign_update(Z_CR* object, const uint8_t* data, uint32_t length) {
  return Call(object, kSignatureFile, Z_CR_FUNC_SIGN_UPDATE)
      .needs({data})
      .non_empty(length)
      .of_type(Z_CR_TYPE_SIGNATURE)
      .made_for(Z_CR_SUB_SIGN)
      .run<&Z_CK_METH::update, &Z_CK_UPDATE::absorb>(data, length);
}

Status z_crm_sign_final(Z_CR* object, uint8_t* out, uint32_t* out_length) {
  return Call(object, kSignatureFile, Z_CR_FUNC_SIGN_FINAL)
      .needs({out, out_length})
      .of_type(Z_CR_TYPE_SIGNATURE)
      .made_for(Z_CR_SUB_SIGN)
      .run<&Z_CK_METH::final, &Z_CK_FINAL::output>(out, out_length);
}

Status z_crm_verify_init(Z_CR* object, Z_PKEY* key) { return signature_init(object, key, Z_CK_VERIFYING); }

// Verifying runs the kernel's verify slots instead of operation, update and final. A zero length
// of either the message or the signature is refused before the kernel sees it.
Status z_crm_verify(Z_CR* object, const uint8_t* data, uint32_t length, const uint8_t* signature,
                    uint32_t signature_length, Status* result) {
  return Call(object, kSignatureFile, Z_CR_FUNC_VERIFY)
      .needs({data, signature, result})
      .non_empty(length)
      .non_empty(signature_length)
      .of_type(Z_CR_TYPE_SIGNATURE)
      .made_for(Z_CR_SUB_VERIFY)
      .run<&Z_CK_METH::verify, &Z_CK_VERIFY::message>(data, length, signature, signature_length, result);
}

// This slot and verify_final have one signature each, so run takes a single member pointer and
// there is no signature to choose.
Status z_crm_verify_update(Z_CR* object, const uint8_t* data, uint32_t length) {
  return Call(object, kSignatureFile, Z_CR_FUNC_VERIFY_UPDATE)
      .needs({data})
      .non_empty(length)
      .of_type(Z_CR_TYPE_SIGNATURE)
      .made_for(Z_CR_SUB_VERIFY)
      .run<&Z_CK_METH::verify_update>(data, length);
}

Status z_crm_verify_final(Z_CR* object, const uint8_t* signature, uint32_t signature_length, Status* result) {
  return Call(object, kSignatureFile, Z_CR_FUNC_VERIFY_FINAL)
      .needs({signature, result})
      .non_empty(signature_length)
      .of_type(Z_CR_TYPE_SIGNATURE)
      .made_for(Z_CR_SUB_VERIFY)
      .run<&Z_CK_METH::verify_final>(signature, signature_length, result);
}

// One init serves all four uses of an asymmetric object, since each data call reads the use from
// the object's flags. The key exchange init runs the same slot under the same signature, so
// of_type is what holds the two families apart.
Status z_crm_asym_init(Z_CR* object, Z_PKEY* key) {
  return Call(object).needs({key}).of_type(Z_CR_TYPE_ASYM).run<&Z_CK_METH::init, &Z_CK_INIT::public_key>(key);
}

// The names of the kernel slots do not tell the use: public encryption runs operation, private
// encryption runs final, public decryption runs update and private decryption runs verify. Flags
// that are not exactly Z_CR_SUB_PUB_ENC go on to made_for, which admits private encryption.
Status z_crm_asym_enc(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  Call call(object, kAsymFile, Z_CR_FUNC_ASYM_ENCRYPT);
  // The tests are finished before the branches because the arguments of run read *out_length.
  // Arguments are evaluated before run is entered, so in a single chain a null out_length would be
  // read even though needs had refused it.
  TRY(call.needs({in, out_length}).non_empty(in_length).of_type(Z_CR_TYPE_ASYM).status());
  if (object->operation_flags == Z_CR_SUB_PUB_ENC) {
    return call.run<&Z_CK_METH::operation, &Z_CK_OPERATION::public_encrypt>(out, out_length, *out_length, in,
                                                                            in_length);
  }
  return call.made_for(Z_CR_SUB_PRIV_ENC)
      .run<&Z_CK_METH::final, &Z_CK_FINAL::private_encrypt>(out, out_length, *out_length, in, in_length);
}

Status z_crm_asym_dec(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  Call call(object, kAsymFile, Z_CR_FUNC_ASYM_DECRYPT);
  TRY(call.needs({in, out_length}).non_empty(in_length).of_type(Z_CR_TYPE_ASYM).status());
  // This is an equality test on the whole word, so the public branch is taken only if no other
  // flag is set beside Z_CR_SUB_PUB_DEC.
  if (object->operation_flags == Z_CR_SUB_PUB_DEC) {
    return call.run<&Z_CK_METH::update, &Z_CK_UPDATE::public_decrypt>(out, out_length, *out_length, in, in_length);
  }
  return call.made_for(Z_CR_SUB_PRIV_DEC)
      .run<&Z_CK_METH::verify, &Z_CK_VERIFY::private_decrypt>(out, out_length, *out_length, in, in_length);
}

Status z_crm_digest_init(Z_CR* object) {
  return Call(object, kDigestFile, Z_CR_FUNC_DIGEST_INIT)
      .of_type(Z_CR_TYPE_DIGEST)
      .run<&Z_CK_METH::init, &Z_CK_INIT::plain>();
}

// The length has no test, unlike in signing and MAC, since an empty message has a digest too. Even
// then data must be non-null, so a caller passes some valid address with length 0.
Status z_crm_digest(Z_CR* object, const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* out_length) {
  return Call(object, kDigestFile, Z_CR_FUNC_DIGEST)
      .needs({data, out, out_length})
      .of_type(Z_CR_TYPE_DIGEST)
      .run<&Z_CK_METH::operation, &Z_CK_OPERATION::transform>(data, length, out, out_length);
}

Status z_crm_digest_update(Z_CR* object, const uint8_t* data, uint32_t length) {
  return Call(object, kDigestFile, Z_CR_FUNC_DIGEST_UPDATE)
      .needs({data})
      .of_type(Z_CR_TYPE_DIGEST)
      .run<&Z_CK_METH::update, &Z_CK_UPDATE::absorb>(data, length);
}

Status z_crm_digest_final(Z_CR* object, uint8_t* out, uint32_t* out_length) {
  return Call(object, kDigestFile, Z_CR_FUNC_DIGEST_FINAL)
      .needs({out, out_length})
      .of_type(Z_CR_TYPE_DIGEST)
      .run<&Z_CK_METH::final, &Z_CK_FINAL::output>(out, out_length);
}

// No direction goes into the kernel call, so this can be the init for making a MAC as well as for
// verifying one. A null key is left to the kernel.
Status z_crm_mac_init(Z_CR* object, Z_SKEY* key) {
  return Call(object, kMacFile, Z_CR_FUNC_MAC_INIT).of_type(Z_CR_TYPE_MAC).run<&Z_CK_METH::init, &Z_CK_INIT::mac>(key);
}

// There is no of_type in the MAC data calls, so Z_CR_SUB_MAC is what ties the object to these
// slots and signatures.
Status z_crm_mac(Z_CR* object, const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* out_length) {
  return Call(object, kMacFile, Z_CR_FUNC_MAC)
      .needs({data, out, out_length})
      .non_empty(length)
      .made_for(Z_CR_SUB_MAC)
      .run<&Z_CK_METH::operation, &Z_CK_OPERATION::transform>(data, length, out, out_length);
}

Status z_crm_mac_update(Z_CR* object, const uint8_t* data, uint32_t length) {
  return Call(object, kMacFile, Z_CR_FUNC_MAC_UPDATE)
      .needs({data})
      .non_empty(length)
      .made_for(Z_CR_SUB_MAC)
      .run<&Z_CK_METH::update, &Z_CK_UPDATE::absorb>(data, length);
}

Status z_crm_mac_final(Z_CR* object, uint8_t* out, uint32_t* out_length) {
  return Call(object, kMacFile, Z_CR_FUNC_MAC_FINAL)
      .needs({out, out_length})
      .made_for(Z_CR_SUB_MAC)
      .run<&Z_CK_METH::final, &Z_CK_FINAL::output>(out, out_length);
}

// These test no type. Signatures are the only other objects made for verifying, and their slots have the same shapes.
Status z_crm_verify_mac(Z_CR* object, const uint8_t* data, uint32_t length, const uint8_t* mac, uint32_t mac_length,
                        Status* result) {
  return Call(object, kMacFile, Z_CR_FUNC_VERIFY_MAC)
      .needs({data, mac, result})
      .non_empty(length)
      .non_empty(mac_length)
      .made_for(Z_CR_SUB_VERIFY)
      .run<&Z_CK_METH::verify, &Z_CK_VERIFY::message>(data, length, mac, mac_length, result);
}

Status z_crm_verify_mac_update(Z_CR* object, const uint8_t* data, uint32_t length) {
  return Call(object, kMacFile, Z_CR_FUNC_VERIFY_MAC_UPDATE)
      .needs({data})
      .non_empty(length)
      .made_for(Z_CR_SUB_VERIFY)
      .run<&Z_CK_METH::verify_update>(data, length);
}

Status z_crm_verify_mac_final(Z_CR* object, const uint8_t* mac, uint32_t mac_length, Status* result) {
  return Call(object, kMacFile, Z_CR_FUNC_VERIFY_MAC_FINAL)
      .needs({mac, result})
      .non_empty(mac_length)
      .made_for(Z_CR_SUB_VERIFY)
      .run<&Z_CK_METH::verify_final>(mac, mac_length, result);
}

Status z_crm_ke_init(Z_CR* object, Z_PKEY* parameters) {
  return Call(object, kKeyExchangeFile, Z_CR_FUNC_KEY_EXCHANGE_INIT)
      .needs({parameters})
      .of_type(Z_CR_TYPE_KEY_EXCHANGE)
      .run<&Z_CK_METH::init, &Z_CK_INIT::public_key>(parameters);
}

// The has test names the very slot that z_crm_ke_init runs, so a kernel without that init is
// refused here before phase 1 is tried.
Status z_crm_ke_phase_1(Z_CR* object, uint8_t* out, uint32_t* out_length) {
  return Call(object, kKeyExchangeFile, Z_CR_FUNC_KEY_EXCHANGE_PHASE_1)
      .needs({out, out_length})
      .of_type(Z_CR_TYPE_KEY_EXCHANGE)
      .has<&Z_CK_METH::init, &Z_CK_INIT::public_key>()
      .run<&Z_CK_METH::operation, &Z_CK_OPERATION::phase_1>(out, out_length);
}

Status z_crm_ke_phase_2(Z_CR* object, const uint8_t* peer, uint32_t peer_length, uint8_t* out, uint32_t* out_length) {
  return Call(object, kKeyExchangeFile, Z_CR_FUNC_KEY_EXCHANGE_PHASE_2)
      .needs({peer, out, out_length})
      .non_empty(peer_length)
      .of_type(Z_CR_TYPE_KEY_EXCHANGE)
      .has<&Z_CK_METH::init, &Z_CK_INIT::public_key>()
      .run<&Z_CK_METH::update, &Z_CK_UPDATE::transform>(peer, peer_length, out, out_length);
}

Status z_crm_kgen_init(Z_CR* object) {
  return Call(object).of_type(Z_CR_TYPE_KEYGEN).run<&Z_CK_METH::init, &Z_CK_INIT::plain>();
}

// The has test names the same slot as run and comes first to choose the status: a kernel that
// cannot generate gives Z_ERR_METHOD_UNDEFINED.
Status z_crm_generate_key(Z_CR* object, Z_PKEY** key) {
  return Call(object, kKeyGenerationFile, Z_CR_FUNC_GENERATE_KEY)
      .needs({key})
      .of_type(Z_CR_TYPE_KEYGEN)
      .has<&Z_CK_METH::operation, &Z_CK_OPERATION::generate>(Z_ERR_METHOD_UNDEFINED)
      .run<&Z_CK_METH::operation, &Z_CK_OPERATION::generate>(key);
}

Status z_crm_pgen_init(Z_CR* object) {
  return Call(object).of_type(Z_CR_TYPE_PARAMGEN).run<&Z_CK_METH::init, &Z_CK_INIT::plain>();
}

// Runs the same slot and signature as z_crm_generate_key, as both hand back a Z_PKEY. The type
// test is what tells parameters from a key.
Status z_crm_generate_params(Z_CR* object, Z_PKEY** parameters) {
  return Call(object, kParameterGenerationFile, Z_CR_FUNC_GENERATE_PARAMETER)
      .needs({parameters})
      .of_type(Z_CR_TYPE_PARAMGEN)
      .has<&Z_CK_METH::operation, &Z_CK_OPERATION::generate>(Z_ERR_METHOD_UNDEFINED)
      .run<&Z_CK_METH::operation, &Z_CK_OPERATION::generate>(parameters);
}

// Seeding is the kernel's init for a random object, so there is no separate init function. A
// length of 0 passes, but seed must be non-null.
Status z_crm_random_seed(Z_CR* object, const uint8_t* seed, uint32_t length) {
  return Call(object, kRandomFile, Z_CR_FUNC_RANDOM_SEED)
      .needs({seed})
      .of_type(Z_CR_TYPE_RANDOM)
      .run<&Z_CK_METH::init, &Z_CK_INIT::seed>(seed, length);
}

Status z_crm_gen_rand(Z_CR* object, uint32_t length, uint8_t* out, uint32_t* out_length) {
  return Call(object, kRandomFile, Z_CR_FUNC_RANDOM_BYTES)
      .needs({out, out_length})
      .non_empty(length)
      .of_type(Z_CR_TYPE_RANDOM)
      .run<&Z_CK_METH::operation, &Z_CK_OPERATION::random>(length, out, out_length);
}

// The derivation runs in the kernel's init slot, so there is no init to call before it and no data
// call after it.
Status z_crm_derive_key(Z_CR* object, uint8_t* out) {
  return Call(object, kDerivationFile, Z_CR_FUNC_DERIVE_KEY)
      .needs({out})
      .of_type(Z_CR_TYPE_KDF)
      .run<&Z_CK_METH::init, &Z_CK_INIT::derive>(out);
}

// Key and iv may each be null, but not both: a key alone passes, an iv alone passes, and two nulls
// give Z_ERR_NULL_ARG.
Status z_crm_keywrap_init(Z_CR* object, Z_SKEY* key, const Z_ITEM* iv) {
  return Call(object, kKeyWrapFile, Z_CR_FUNC_KEYWRAP_INIT)
      .of_type(Z_CR_TYPE_KEYWRAP, Z_CR_REASON_ARGUMENT)
      .check(key != nullptr || iv != nullptr, Z_ERR_NULL_ARG, Z_CR_REASON_ARGUMENT)
      .run<&Z_CK_METH::init, &Z_CK_INIT::key_wrap>(key, iv);
}

// An in_length of 0 gives Z_ERR_NULL_ARG although no pointer is null, so that status does not
// always mean a missing argument.
Status z_crm_keywrap_wrap(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  return Call(object, kKeyWrapFile, Z_CR_FUNC_KEYWRAP_WRAP)
      .of_type(Z_CR_TYPE_KEYWRAP, Z_CR_REASON_ARGUMENT)
      .needs({in, out_length})
      .check(in_length != 0, Z_ERR_NULL_ARG, Z_CR_REASON_ARGUMENT)
      .run<&Z_CK_METH::operation, &Z_CK_OPERATION::transform>(in, in_length, out, out_length);
}

// Unwrapping runs update where wrapping runs operation. The slot alone sets the direction, so no
// stored direction is tested as it is for ciphers.
Status z_crm_keywrap_unwrap(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  return Call(object, kKeyWrapFile, Z_CR_FUNC_KEYWRAP_UNWRAP)
      .of_type(Z_CR_TYPE_KEYWRAP, Z_CR_REASON_ARGUMENT)
      .needs({in, out_length})
      .check(in_length != 0, Z_ERR_NULL_ARG, Z_CR_REASON_ARGUMENT)
      .run<&Z_CK_METH::update, &Z_CK_UPDATE::transform>(in, in_length, out, out_length);
}

}  // namespace velm
