/*
 * Tests freshly generated keys and parameters by using them, and makes generation fail when the
 * test fails. The two replacement functions at the end first run the ordinary generator and then
 * choose a test by the object's id. A key signs and verifies a fixed message and, where an
 * encryption id is given and permitted, encrypts and decrypts it too. Diffie-Hellman parameters
 * are tried in an exchange between two parties, and FIPS 186-2 DSA parameters by generating a key
 * from them. The tests share a CheckRandom, which must be prepared before it is attached and is
 * declared ahead of the objects that use it.
 */
#include "fipstest/conditional.h"

#include <velm/pk_info.h>

#include "common/library/context.h"
#include "common/module/crypto/method.h"
#include "fipstest/objects.h"

namespace velm {
namespace {

constexpr uint8_t kText[] = "The quick brown fox jumped over the lazy dog.";
// The terminating zero is cut off, which leaves 45 bytes.
constexpr Bytes kMessage = {kText, sizeof kText - 1};

// What an ECAES ciphertext holds beyond its message and the coordinates of its point: a format byte and a SHA-1 tag.
constexpr uint32_t kEcaesOverhead = 21;

// The modulus sizes of ANSI X9.31.
constexpr uint32_t kX931LeastBits = 1024;
// Because 1024 is itself a multiple of 256, a plain remainder test finds the sizes: 1280 and 2048
// pass, while 1152 leaves 128 and does not.
constexpr uint32_t kX931BitsStep = 256;

// Signs with the private key and verifies through a separate call with the public one, so the
// result depends on both halves. The room has to hold the longest signature of the key.
Status check_signing(Z_CR_CTX* context, int32_t id, Z_PKEY* private_key, Z_PKEY* public_key, uint32_t room,
                     const CheckRandom& random) {
  Output signature;
  Owned<Z_CR> signer;
  TRY(signature.allocate(room));
  TRY(Z_CR_new(context, Z_CR_TYPE_SIGNATURE, id, Z_CR_SUB_SIGN, signer.out()));
  TRY(random.attach(signer.get()));
  TRY(Z_CR_sign_init(signer.get(), private_key));
  TRY(Z_CR_sign(signer.get(), kMessage.data(), length_of(kMessage), signature.room.data(), &signature.length));
  return verify_signature(context, public_key, id, kMessage, signature.bytes());
}

Status check_encryption(Z_CR_CTX* context, int32_t id, Z_PKEY* private_key, Z_PKEY* public_key, uint32_t room,
                        const CheckRandom& random) {
  Output sealed;
  Output opened;
  Owned<Z_CR> encrypter;
  Owned<Z_CR> decrypter;
  TRY(sealed.allocate(room));
  TRY(opened.allocate(room));
  TRY(Z_CR_new(context, Z_CR_TYPE_ASYM, id, Z_CR_SUB_PUB_ENC, encrypter.out()));
  TRY(Z_CR_new(context, Z_CR_TYPE_ASYM, id, Z_CR_SUB_PRIV_DEC, decrypter.out()));
  TRY(random.attach(encrypter.get()));

  TRY(Z_CR_asym_encrypt_init(encrypter.get(), public_key));
  TRY(Z_CR_asym_encrypt(encrypter.get(), kMessage.data(), length_of(kMessage), sealed.room.data(), &sealed.length));
  // The ciphertext must not begin with the message, which catches an encryption that changes
  // nothing. The size is tested first, since first() needs that many bytes to be there.
  TRY(require(room >= kMessage.size() && !std::ranges::equal(Bytes(sealed.room).first(kMessage.size()), kMessage)));

  // Raw RSA gives back a whole block, which ends with the message.
  TRY(Z_CR_asym_decrypt_init(decrypter.get(), private_key));
  TRY(Z_CR_asym_decrypt(decrypter.get(), sealed.room.data(), sealed.length, opened.room.data(), &opened.length));
  // This must come before last(), which may not ask for more bytes than there are. Of a 128-byte
  // block, the last 45 are then compared.
  TRY(require(opened.bytes().size() >= kMessage.size()));
  return test_compare_buffers(kMessage, opened.bytes().last(kMessage.size()));
}

// Missing module data or state counts as not allowed, so the encryption test is left out when the
// mode cannot be told.
bool allows_ecaes(const Z_FIPS140_MODULE_DATA* data) {
  if (data == nullptr || data->state == nullptr) return false;
  return data->state->mode != Z_FIPS140_MODE_FIPS && data->state->mode != Z_FIPS140_MODE_FIPS_MD5;
}

Status choose_rsa_signature(Z_PKEY* key, int32_t* id) {
  uint32_t bits = 0;
  Bytes unused;
  TRY(Z_PKEY_get_info(key, Z_PKEY_INFO_NUM_BITS, &bits));
  // X9.31 is chosen for at most two primes, a fitting size and a key without the
  // Z_PKEY_RSA_NOT_X931 field; a failed lookup here means that the field is absent. Otherwise the
  // choice is Z_CR_ID_SHA1_RSA.
  const bool x931 = Z_PKEY_get_num_primes(key) <= 2 && bits >= kX931LeastBits && bits % kX931BitsStep == 0 &&
                    failed(get_key_field(key, Z_PKEY_RSA_NOT_X931, &unused));
  *id = x931 ? Z_CR_ID_SHA1_RSA_X931 : Z_CR_ID_SHA1_RSA;
  return Z_OK;
}

// The new key takes the pair-wise test, since its generator is made in a FIPS mode too.
Status check_dsa_parameters(Z_CR_CTX* context, Z_PKEY* parameters) {
  Z_PKEY_CTX* key_context = nullptr;
  Z_LIB_CTX* library = nullptr;
  OwnedKey key;
  Owned<Z_CR> generator;
  // The library context is reached through the parameters' own key context, so that the new key
  // belongs to the same library.
  TRY(Z_PKEY_get_info(parameters, Z_PKEY_INFO_CONTEXT, &key_context));
  TRY(Z_PKEY_CTX_get_info(key_context, Z_PKEY_CTX_INFO_LIB_CTX, &library));
  TRY(new_key(library, Z_PKEY_TYPE_DSA, {}, key));
  TRY(Z_CR_new(context, Z_CR_TYPE_KEYGEN, Z_CR_ID_DSA_KEY_GENERATION, Z_CR_SUB_NONE, generator.out()));
  TRY(Z_CR_generate_key_init(generator.get()));
  TRY(Z_CR_set_info(generator.get(), Z_CR_INFO_DSA_PARAMETERS, parameters));
  return Z_CR_generate_key(generator.get(), key.object.in_out());
}

struct ExchangeLengths {
  uint32_t public_value;
  uint32_t secret;
};

Status exchange_lengths(int32_t exchange_id, Z_PKEY* parameters, ExchangeLengths& lengths) {
  if (exchange_id == Z_CR_ID_KE_ECDH || exchange_id == Z_CR_ID_KE_ECDHC) {
    uint32_t bits = 0;
    TRY(Z_PKEY_get_info(parameters, Z_PKEY_INFO_NUM_BITS, &bits));
    // A public point is a format byte and two coordinates, and the secret is one coordinate. For
    // 521 bits a coordinate rounds up to 66 bytes, which gives 133 and 66.
    lengths = {.public_value = 1 + 2 * ceil_div(bits, 8), .secret = ceil_div(bits, 8)};
  } else {
    Bytes prime;
    TRY(get_key_field(parameters, Z_PKEY_DH_PRIME, &prime));
    lengths = {.public_value = length_of(prime), .secret = length_of(prime)};
  }
  return Z_OK;
}

struct Party {
  Owned<Z_CR> exchange;
  Output public_value;
  Output secret;

  Status agree_with(const Party& peer) {
    return Z_CR_key_exchange_phase_2(exchange.get(), peer.public_value.room.data(), peer.public_value.length,
                                     secret.room.data(), &secret.length);
  }
};

}  // namespace

// Signing is tested first, and a failure there ends the check. An unknown encryption id, or ECAES
// in a FIPS mode, makes the signature test sufficient.
Status key_gen_pairwise_check(Z_CR_CTX* context, int32_t signature_id, int32_t encryption_id, Z_PKEY* private_key,
                              Z_PKEY* public_key) {
  Z_LIB_CTX* library = nullptr;
  Z_FIPS140_MODULE_DATA* data = nullptr;
  uint32_t room = 0;
  CheckRandom random;
  TRY(Z_CR_CTX_get_info(context, Z_CR_CTX_INFO_LIB_CTX, &library));
  TRY(Z_LIB_CTX_get_info(library, Z_LIB_CTX_INFO_MODULE_DATA, &data));
  TRY(key_length(private_key, &room));
  // One room serves both tests of an EC key, so it is sized for the ECAES ciphertext: a key length
  // of 32 gives 64 + 21 + 45 = 130 bytes.
  if (signature_id == Z_CR_ID_SHA1_ECDSA) room = 2 * room + kEcaesOverhead + length_of(kMessage);
  TRY(random.prepare(context));

  TRY(check_signing(context, signature_id, private_key, public_key, room, random));
  if (encryption_id == Z_CR_ID_UNKNOWN || (encryption_id == Z_CR_ID_ECAES && !allows_ecaes(data))) return Z_OK;
  return check_encryption(context, encryption_id, private_key, public_key, room, random);
}

Status param_gen_exchange_check(Z_CR_CTX* context, int32_t exchange_id, Z_PKEY* parameters) {
  ExchangeLengths lengths = {};
  CheckRandom random;
  Party first;
  Party second;
  TRY(exchange_lengths(exchange_id, parameters, lengths));
  TRY(random.prepare(context));
  // Both parties must finish phase 1 before either enters phase 2, which needs the other's public
  // value.
  for (Party* party : {&first, &second}) {
    Output& own = party->public_value;
    TRY(own.allocate(lengths.public_value));
    TRY(party->secret.allocate(lengths.secret));
    TRY(Z_CR_new(context, Z_CR_TYPE_KEY_EXCHANGE, exchange_id, Z_CR_SUB_NONE, party->exchange.out()));
    TRY(random.attach(party->exchange.get()));
    TRY(Z_CR_key_exchange_init(party->exchange.get(), parameters));
    TRY(Z_CR_key_exchange_phase_1(party->exchange.get(), own.room.data(), &own.length));
  }
  TRY(first.agree_with(second));
  TRY(second.agree_with(first));
  return test_compare_buffers(first.secret.bytes(), second.secret.bytes());
}

// The generated key serves as both private and public key in the check. A generation id without a
// case here fails even though its key was made, so a new one needs its own case.
Status generate_key_replacement(Z_CR* object, Z_PKEY** key) {
  TRY(z_crm_generate_key(object, key));
  const auto check = [&](int32_t signature_id, int32_t encryption_id) {
    return key_gen_pairwise_check(object->context, signature_id, encryption_id, *key, *key);
  };
  switch (object->id) {
    case Z_CR_ID_RSA_KEY_GENERATION:
    case Z_CR_ID_RSA_KEY_GENERATION_X931:
    case Z_CR_ID_RSA_KEY_GENERATION_FIPS186_3: {
      int32_t signature_id = Z_CR_ID_UNKNOWN;
      TRY(choose_rsa_signature(*key, &signature_id));
      return check(signature_id, Z_CR_ID_RSA);
    }
    case Z_CR_ID_RSA_KEY_GENERATION_VENDOR: return check(Z_CR_ID_SHA1_RSA, Z_CR_ID_RSA);
    case Z_CR_ID_DSA_KEY_GENERATION: return check(Z_CR_ID_SHA1_DSA, Z_CR_ID_UNKNOWN);
    case Z_CR_ID_EC_KEY_GENERATION: return check(Z_CR_ID_SHA1_ECDSA, Z_CR_ID_ECAES);
    case Z_CR_ID_DH_KEY_GENERATION: return Z_OK;
    default: return Z_ERR_NOT_SUPPORTED;
  }
}

// The parameters exist before they are tested, so a caller has to go by the status and not by the
// pointer. EC parameters pass without a test.
Status generate_params_replacement(Z_CR* object, Z_PKEY** parameters) {
  TRY(z_crm_generate_params(object, parameters));
  switch (object->id) {
    case Z_CR_ID_DH_PARAMETER_GENERATION: return param_gen_exchange_check(object->context, Z_CR_ID_KE_DH, *parameters);
    case Z_CR_ID_DSA_FIPS186_2_PARAMETER_GENERATION: return check_dsa_parameters(object->context, *parameters);
    case Z_CR_ID_EC_PARAMETER_GENERATION: return Z_OK;
    default: return Z_ERR_FAILED;  // FIPS 186-3 parameters too: no signature of this module suits every q of theirs
  }
}

}  // namespace velm
