/*
 * Puts the algorithms that the module lists through a real operation, one row at a time. rows()
 * fetches the list, and exercise() picks a runner by the row's type; the runner makes its objects
 * and keys from fixed data, does the work and checks it, mostly by a round trip. Runners return
 * the resulting bytes where these repeat from run to run, and an empty Data where random input
 * enters. secrets() gathers key material and the password that the runners use.
 */
#include "support/every_row.h"

#include <velm/cipher_info.h>
#include <velm/kdf_info.h>
#include <velm/names.h>
#include <velm/pk_info.h>
#include <velm/random_info.h>

#include "fipstest/vectors.h"

namespace velm::test {
namespace {

constexpr size_t kRoom = 256;

const Data kKeyBytes = pattern(64, 101);
const Data kPassword = pattern(20, 102);
const Data kMessage = pattern(32, 103);

Data copy_of(Bytes bytes) { return {bytes.begin(), bytes.end()}; }

// The size must not exceed the 64 bytes of kKeyBytes, because first() does not check it.
Data key_of_size(size_t size) { return copy_of(Bytes(kKeyBytes).first(size)); }

// Picks whole families of algorithms by a part of their name. The zeroed buffer keeps the name
// terminated, and an id without a name matches nothing if the buffer is left untouched.
bool named(int32_t id, std::string_view part) {
  std::array<char, 64> name = {};
  Z_CR_ID_to_string(id, name.size(), name.data());
  return std::string_view(name.data()).find(part) != std::string_view::npos;
}

// A name with neither "_128" nor "_192" gets 32 bytes.
size_t aes_key_size(int32_t id) { return named(id, "_128") ? 16 : named(id, "_192") ? 24 : 32; }

void load(const Key& key, KeyFields fields) {
  for (const auto& [id, bytes] : fields) {
    const Z_ITEM value = item(bytes);
    must(Z_PKEY_set_info(key.get(), id, &value));
  }
}

void set_password(const Object& object) {
  // The byte strings go through the overload that wraps them in an item, the iteration count
  // through the template that passes a pointer to the number.
  must(set(object, Z_CR_INFO_PASSWORD, kPassword));
  must(set(object, Z_CR_INFO_SALT, pattern(8)));
  must(set(object, Z_CR_INFO_ITERATIONS, 3));
}

}  // namespace

std::span<const EveryRow::Row> EveryRow::rows() const {
  const Z_FIPS140_ALGORITHM_LIST* list = nullptr;
  must(velm_host_interface(host)->get_info(library, Z_FIPS140_INFO_ALGORITHMS, &list));
  // The span points at the module's own list; nothing is copied.
  return {list->rows, list->count};
}

std::vector<Data> EveryRow::secrets() const {
  // Relies on the order of the vector tables: the DSA private value must come last, and the first
  // RSA field is left out of the secrets.
  std::vector<Data> all = {kKeyBytes, kPassword, copy_of(vectors::dsa_1024_private.back().value)};
  for (const KeyField& field : vectors::rsa_signing.key.subspan(1)) all.push_back(copy_of(field.value));
  return all;
}

Key EveryRow::rsa_key() const {
  constexpr uint32_t kPrimes = 2;
  Key key = make_key(Z_PKEY_TYPE_RSA);
  must(Z_PKEY_set_info(key.get(), Z_PKEY_INFO_NUM_PRIMES, &kPrimes));
  load(key, vectors::rsa_signing.key);
  load(key, vectors::rsa_1024_public);
  return key;
}

// Holds both the private and the public half, so the same key serves signer and verifier.
Key EveryRow::dsa_key() const {
  Key key = make_key(Z_PKEY_TYPE_DSA);
  load(key, vectors::dsa_1024_private);
  load(key, vectors::dsa_1024_public);
  return key;
}

Key EveryRow::dh_parameters() const {
  const vectors::DsaDomain& domain = vectors::dsa_tests.back();
  return make_key(Z_PKEY_TYPE_DH, {{Z_PKEY_DH_PRIME, copy_of(domain.p)},
                                   {Z_PKEY_DH_ORDER, copy_of(domain.q)},
                                   {Z_PKEY_DH_GENERATOR, copy_of(domain.g)}});
}

// Encrypts and decrypts kMessage with one object, initialising it again in between. The ways in
// which families differ, such as key or password, IV, and where the tag travels, are settled
// before the first call or handled by the ccm and gcm flags.
Data EveryRow::run_cipher(const Row& row) const {
  const Object cipher = make(row.type, row.id);
  const bool ccm = named(row.id, "CCM");
  const bool gcm = named(row.id, "GCM");
  const Data iv_bytes = pattern(gcm ? 12 : 16);
  Z_ITEM iv = item(iv_bytes);
  // Stays null for password-based rows, where the cipher gets its key material from set_password()
  // instead.
  SecretKey key;
  if (named(row.id, "PBE")) {
    set_password(cipher);
  } else {
    const uint32_t size = named(row.id, "AES") ? aes_key_size(row.id) : get<uint32_t>(cipher, Z_CR_INFO_KEY_LENGTH);
    // An object that reports a key length of zero is given 16 bytes.
    key = secret_key(key_of_size(size != 0 ? size : 16));
  }
  if (row.id == Z_CR_ID_PBES2) {
    must(set(cipher, Z_CR_INFO_PBES2_PRF, Z_CR_ID_HMAC_SHA256));
    must(set(cipher, Z_CR_INFO_PBES2_CIPHER, Z_CR_ID_AES_128_CBC));
  }
  // CCM encodes the payload length in its first block, so it must be known before any data is
  // processed.
  if (ccm) must(set(cipher, Z_CR_INFO_CCM_PAYLOAD_LENGTH, size32(kMessage)));
  Z_ITEM* const given_iv = ccm || named(row.id, "PBE-") ? nullptr : &iv;

  Data tag(16);
  // The item points into tag, so reading the GCM tag below fills that vector. For other ciphers it
  // remains 16 zero bytes, which are still part of the result.
  Z_ITEM tag_item = item(tag);
  must(Z_CR_encrypt_init(cipher.get(), key.get(), given_iv));
  const Data body = transform(Z_CR_encrypt_update, cipher, kMessage, kRoom);
  const Data end = output(Z_CR_encrypt_final, cipher, kRoom);
  if (gcm) must(Z_CR_get_info(cipher.get(), Z_CR_INFO_GCM_TAG, &tag_item));
  // Compares two truths: the output must equal the message for the null cipher and differ from it
  // for the others.
  EXPECT_EQ(body + end == kMessage, row.id == Z_CR_ID_NULL);

  must(Z_CR_decrypt_init(cipher.get(), key.get(), given_iv));
  // Comes after the init and before the final call, which needs the expected tag.
  if (gcm) must(set(cipher, Z_CR_INFO_GCM_TAG, tag));
  const Data opened = transform(Z_CR_decrypt_update, cipher, ccm ? body : body + end, kRoom);
  // For CCM, what the final encryption call produced goes back in through this buffer, so length
  // starts as its size. Other ciphers get it through the update, and the buffer is plain output
  // room.
  Data rest = ccm ? end : Data(kRoom);
  uint32_t length = size32(rest);
  must(Z_CR_decrypt_final(cipher.get(), rest.data(), &length));
  rest.resize(length);
  EXPECT_EQ(opened + rest, kMessage);
  return body + end + tag;
}

Data EveryRow::run_mac(const Row& row) const {
  const SecretKey key = secret_key(kKeyBytes);
  const Object maker = make(row.type, row.id, Z_CR_SUB_MAC);
  const Object verifier = make(row.type, row.id, Z_CR_SUB_VERIFY);
  // Starts as a failure, so EXPECT_OK also proves that the verifier wrote its verdict. The call's
  // own status is separate and goes to must().
  Z_STATUS result = Z_ERR_FAILED;
  must(Z_CR_mac_init(maker.get(), key.get()));
  // Works on a duplicate of the initialised object, which shows that a copy carries the key with
  // it.
  Data mac = transform(Z_CR_mac, duplicate(maker), kMessage, kRoom);
  must(Z_CR_verify_mac_init(verifier.get(), key.get()));
  must(Z_CR_verify_mac(verifier.get(), kMessage.data(), size32(kMessage), mac.data(), size32(mac), &result));
  EXPECT_OK(result);
  return mac;
}

Data EveryRow::run_derivation(const Row& row) const {
  const Object kdf = make(row.type, row.id);
  Data key(16);
  if (named(row.id, "X963")) {
    must(set(kdf, Z_CR_INFO_KDF_SECRET, kKeyBytes));
    must(set(kdf, Z_CR_INFO_KEY_LENGTH, size32(key)));
  } else {
    set_password(kdf);
    must(set(kdf, Z_CR_INFO_DERIVED_KEY_LENGTH, size32(key)));
  }
  // The call takes no length, so the buffer must be as long as the length set above, 16 bytes.
  must(Z_CR_derive_key(kdf.get(), key.data()));
  // The buffer began as zeros, so any other content shows that it was written.
  EXPECT_NE(key, Data(key.size()));
  return key;
}

Data EveryRow::run_key_wrap(const Row& row) const {
  const Object wrapper = make(row.type, row.id);
  // The temporary key is released at the end of this statement, so the calls below also show that
  // the wrapper works without the caller's handle.
  must(Z_CR_keywrap_init(wrapper.get(), secret_key(key_of_size(aes_key_size(row.id))).get(), nullptr));
  Data wrapped = transform(Z_CR_keywrap_wrap, wrapper, kMessage, kRoom);
  EXPECT_EQ(transform(Z_CR_keywrap_unwrap, wrapper, wrapped, kRoom), kMessage);
  return wrapped;
}

Data EveryRow::run_random(const Row& row) const {
  static Z_CR_RANDOM_CALLBACKS callbacks = {
      .bytes = [](Z_CR_RANDOM_CALLBACKS*, uint8_t* out, uint32_t length) -> int32_t {
        static thread_local uint32_t seed = 0;
        // The seed advances with each call, so successive requests get different bytes.
        std::ranges::copy(pattern(length, ++seed), out);
        return static_cast<int32_t>(length);
      },
      .seed = [](Z_CR_RANDOM_CALLBACKS*, const uint8_t*, uint32_t) -> int32_t { return 1; },
  };
  const Object random = make(row.type, row.id);
  const Data seed = kKeyBytes + pattern(kRoom);
  if (row.id == Z_CR_ID_RANDOM_OLD) must(Z_CR_set_info(random.get(), Z_CR_INFO_RANDOM_OLD, &callbacks));
  // The OTP row takes all 320 bytes, enough for the 32 drawn below; the others take the first 20,
  // the length of kPassword.
  must(Z_CR_random_seed(random.get(), seed.data(), row.id == Z_CR_ID_RANDOM_OTP ? size32(seed) : size32(kPassword)));
  Data out(32);
  uint32_t length = 0;
  must(Z_CR_random_bytes(random.get(), size32(out), out.data(), &length));
  EXPECT_EQ(length, out.size());
  EXPECT_NE(out, Data(out.size()));
  // These serve what their seed alone gives. _ENTROPY mixes in a pool that the whole process shares.
  const bool seeded_only =
      row.id == Z_CR_ID_RANDOM_OTP || row.id == Z_CR_ID_RANDOM_MD5 || row.id == Z_CR_ID_RANDOM_HASH_DF;
  return seeded_only ? out : Data{};
}

Data EveryRow::run_signature(const Row& row) const {
  return sign_and_verify(row.id, named(row.id, "DSA") ? dsa_key() : rsa_key());
}

// Also serves generate(), where it shows that the two halves of a new key belong together.
Data EveryRow::sign_and_verify(int32_t id, const Key& key) const {
  const Object signer = make(Z_CR_TYPE_SIGNATURE, id, Z_CR_SUB_SIGN);
  const Object verifier = make(Z_CR_TYPE_SIGNATURE, id, Z_CR_SUB_VERIFY);
  must(Z_CR_sign_init(signer.get(), key.get()));
  must(Z_CR_verify_init(verifier.get(), key.get()));

  // What a plain scheme signs must have the length of its digest.
  const std::map<int32_t, size_t> sizes = {
      {Z_CR_ID_RSA_PSS_SHA224, 28}, {Z_CR_ID_RSA_PSS, 32}, {Z_CR_ID_RSA_PSS_SHA384, 48}, {Z_CR_ID_RSA_PSS_SHA512, 64}};
  // Schemes outside the table sign 20 bytes, which matches the SHA-1 digest set below for PKCS1
  // and X931.
  Data data = pattern(sizes.contains(id) ? sizes.at(id) : 20);
  if (id == Z_CR_ID_RSA_PKCS1 || id == Z_CR_ID_RSA_X931) {
    const Object digest = make(Z_CR_TYPE_DIGEST, Z_CR_ID_SHA1);
    must(Z_CR_set_info(signer.get(), Z_CR_INFO_SIGNATURE_DIGEST, digest.get()));
    must(Z_CR_set_info(verifier.get(), Z_CR_INFO_SIGNATURE_DIGEST, digest.get()));
  }
  const Data signature = transform(Z_CR_sign, signer, data, kRoom);
  for (const Z_STATUS expected : {Z_OK, Z_ERR_FAILED}) {
    // Starts as a status that neither round expects, so a verdict left unwritten fails the test.
    // The first round verifies the signed data; the bit flipped at its end makes the second one
    // fail.
    Z_STATUS result = Z_ERR_DENIED;
    must(Z_CR_verify(verifier.get(), data.data(), size32(data), signature.data(), size32(signature), &result));
    EXPECT_EQ(result, expected);
    data.back() ^= 1;
  }
  // PSS draws a random salt and DSA a random per-signature number, so these signatures are not
  // returned.
  return named(id, "PSS") || named(id, "DSA") ? Data{} : signature;
}

// The row is one half of the round trip.
Data EveryRow::run_asym(const Row& row) const {
  const bool ecies = named(row.id, "ECIES");
  // A row for encryption and its decryption counterpart lead to the same pair: Z_CR_SUB_PUB_DEC,
  // for one, runs private encryption followed by public decryption.
  const bool by_private_key = row.flags == Z_CR_SUB_PRIV_ENC || row.flags == Z_CR_SUB_PUB_DEC;
  const Object encrypter = make(row.type, row.id, by_private_key ? Z_CR_SUB_PRIV_ENC : Z_CR_SUB_PUB_ENC);
  const Object decrypter = make(row.type, row.id, by_private_key ? Z_CR_SUB_PUB_DEC : Z_CR_SUB_PRIV_DEC);
  must(Z_CR_asym_encrypt_init(encrypter.get(), (ecies ? double_key(pattern(32), false) : rsa_key()).get()));
  must(Z_CR_asym_decrypt_init(decrypter.get(), (ecies ? double_key(pattern(32), true) : rsa_key()).get()));
  // Raw RSA adds no padding, so the input is filled up to the modulus length: 96 zero bytes and 32
  // of message make 128. The leading zeros keep the number below the modulus.
  const Data message = row.id == Z_CR_ID_RSA ? Data(96) + kMessage : kMessage;
  const Data sealed = transform(Z_CR_asym_encrypt, encrypter, message, kRoom);
  EXPECT_EQ(transform(Z_CR_asym_decrypt, decrypter, sealed, kRoom), message);
  // Padding of type 1, as for a signature, has no random bytes.
  const bool fixed = row.id == Z_CR_ID_RSA ||
                     (by_private_key &&
                      (row.id == Z_CR_ID_RSA_PKCS1 || row.id == Z_CR_ID_RSA_PKCS1_RAW || row.id == Z_CR_ID_RSA_X931));
  return fixed ? sealed : Data{};
}

// Both sides start from the same parameters, pass their phase 1 value to the other, and must reach
// the same secret. The secret is checked here and not returned.
void EveryRow::run_exchange() const {
  const Object first = make(Z_CR_TYPE_KEY_EXCHANGE, Z_CR_ID_KE_DH);
  const Object second = make(Z_CR_TYPE_KEY_EXCHANGE, Z_CR_ID_KE_DH);
  must(Z_CR_key_exchange_init(first.get(), dh_parameters().get()));
  must(Z_CR_key_exchange_init(second.get(), dh_parameters().get()));
  const Data first_value = output(Z_CR_key_exchange_phase_1, first, kRoom);
  const Data second_value = output(Z_CR_key_exchange_phase_1, second, kRoom);
  const Data secret = transform(Z_CR_key_exchange_phase_2, first, second_value, kRoom);
  EXPECT_EQ(transform(Z_CR_key_exchange_phase_2, second, first_value, kRoom), secret);
}

Key EveryRow::generate(const Row& row) const {
  const int32_t type = named(row.id, "RSA") ? Z_PKEY_TYPE_RSA : named(row.id, "DSA") ? Z_PKEY_TYPE_DSA : Z_PKEY_TYPE_DH;
  const Object generator = make(row.type, row.id);
  Key key = make_key(type);
  // A second pointer to the same key, for a call that wants the address of one; key remains the
  // owner.
  Z_PKEY* filled = key.get();
  const bool of_keys = row.type == Z_CR_TYPE_KEYGEN;
  // The row's type picks the key or the parameter functions, here and in the generating call
  // below, so the two choices must agree.
  must((of_keys ? Z_CR_generate_key_init : Z_CR_generate_parameter_init)(generator.get()));
  // Key generation for DSA and DH takes existing parameters, and the size follows from them. RSA
  // keys and DSA parameters are told 1024 bits; DH parameter generation is given no size.
  if (row.id == Z_CR_ID_DSA_KEY_GENERATION) {
    must(Z_CR_set_info(generator.get(), Z_CR_INFO_DSA_PARAMETERS, dsa_key().get()));
  } else if (row.id == Z_CR_ID_DH_KEY_GENERATION) {
    must(Z_CR_set_info(generator.get(), Z_CR_INFO_DH_PARAMETERS, dh_parameters().get()));
  } else if (type != Z_PKEY_TYPE_DH) {
    must(set(generator, Z_CR_INFO_KEY_BITS, 1024));
  }
  must((of_keys ? Z_CR_generate_key : Z_CR_generate_parameter)(generator.get(), &filled));
  EXPECT_EQ(Z_PKEY_get_num_bits(filled), 1024U);
  // A pair whose halves do not match is a wrong result, even where it comes with Z_OK.
  if (of_keys && type != Z_PKEY_TYPE_DH)
    sign_and_verify(type == Z_PKEY_TYPE_RSA ? Z_CR_ID_RSA_PKCS1 : Z_CR_ID_DSA, key);
  return key;
}

Data EveryRow::exercise(const Row& row) const {
  // Names the row in failures reported from inside the runners.
  SCOPED_TRACE(testing::Message() << "type " << row.type << ", id " << row.id << ", flags " << row.flags);
  switch (row.type) {
    case Z_CR_TYPE_DIGEST: return digest_of(row.id, kMessage);
    case Z_CR_TYPE_CIPHER: return run_cipher(row);
    case Z_CR_TYPE_MAC: return run_mac(row);
    case Z_CR_TYPE_KDF: return run_derivation(row);
    case Z_CR_TYPE_KEYWRAP: return run_key_wrap(row);
    case Z_CR_TYPE_RANDOM: return run_random(row);
    case Z_CR_TYPE_SIGNATURE: return run_signature(row);
    case Z_CR_TYPE_ASYM: return run_asym(row);
    case Z_CR_TYPE_KEY_EXCHANGE: run_exchange(); break;
    // Key and parameter generation end up here, as would a type without a case of its own. The
    // generated key is dropped and the result is empty.
    default: generate(row);
  }
  return {};
}

}  // namespace velm::test
