/*
 * Turns the name of a row into a closure that repeats one operation of the loaded module.
 * OurModule opens the host and owns a HeldObjects; workload finds the row's factory in one table,
 * and the factory makes what it needs through a Maker, does the set-up and returns a closure over
 * raw handles. Those handles belong to HeldObjects, so a workload may run only while its OurModule
 * lives. The closures share one static output buffer and reuse their objects from run to run, so
 * they must not run on several threads at once.
 */
#include "our_module.h"

#include <velm/cipher_info.h>
#include <velm/kdf_info.h>
#include <velm/pk_info.h>

#include <array>
#include <string>

namespace velm::bench {
namespace {

// Output room for every workload, kept apart from the input so that no run works in place.
uint8_t* output() {
  // The 64 spare bytes take what a mode adds to the message, such as the 16-byte tag that CCM
  // writes behind it.
  static std::array<uint8_t, kMessageBytes + 64> room;
  return room.data();
}

// Stops a run that did less than the whole message: the rate is worked out from the workload's
// fixed byte count, so a short run would look fast.
void expect_length(uint32_t written, uint32_t expected, const char* what) {
  if (written != expected) fail(std::string(what) + " wrote " + std::to_string(written) + " bytes");
}

}  // namespace

// Owns every handle that a Maker records. The destructor goes from users to what they use: first
// the objects, which may have been initialised with a key, then the keys, and last the contexts in
// which the public keys were made. It stands outside the unnamed namespace because the header
// declares it for OurModule's pointer.
struct HeldObjects {
  std::vector<Z_CR*> objects;
  std::vector<Z_SKEY*> secret_keys;
  std::vector<Z_PKEY*> keys;
  std::vector<Z_PKEY_CTX*> key_contexts;

  ~HeldObjects() {
    for (Z_CR* object : objects) Z_CR_free(object);
    for (Z_SKEY* key : secret_keys) Z_SKEY_free(key);
    for (Z_PKEY* key : keys) Z_PKEY_free(key);
    for (Z_PKEY_CTX* context : key_contexts) Z_PKEY_CTX_free(context);
  }
};

namespace {

// The steps that the workloads share. Everything made is held until the module closes.
class Maker {
 public:
  Maker(OurModule& module, HeldObjects& held) : module_(module), held_(held) {}

  Z_CR* object(int32_t type, int32_t id, uint32_t flags = Z_CR_SUB_NONE) {
    Z_CR* made = nullptr;
    MUST(Z_CR_new(module_.context(), type, id, flags, &made));
    held_.objects.push_back(made);
    return made;
  }

  Z_SKEY* secret_key(size_t length) {
    const Z_ITEM bytes = item(key_bytes().first(length));
    Z_SKEY* made = nullptr;
    MUST(Z_SKEY_new(module_.library(), Z_SKEY_FLAG_COPY, &bytes, &made));
    held_.secret_keys.push_back(made);
    return made;
  }

  // Each key gets a context of its own, which is recorded too, since it has to outlast the key.
  Z_PKEY* key(int32_t type) {
    Z_PKEY_CTX* context = nullptr;
    Z_PKEY* made = nullptr;
    MUST(Z_PKEY_CTX_new(module_.library(), 0, type, &context));
    held_.key_contexts.push_back(context);
    MUST(Z_PKEY_new(context, type, &made));
    held_.keys.push_back(made);
    return made;
  }

  // The workload's RSA key, generated once, as an application would.
  Z_PKEY* rsa_key() {
    if (rsa_key_ == nullptr) {
      rsa_key_ = key(Z_PKEY_TYPE_RSA);
      generate_rsa_key(object(Z_CR_TYPE_KEYGEN, Z_CR_ID_RSA_KEY_GENERATION_FIPS186_3), rsa_key_);
    }
    return rsa_key_;
  }

  // Sets everything up again on each call, so it can be repeated on one generator, as the key
  // generation row does. The last call gets the address of the parameter, not of the caller's
  // handle; callers therefore rely on the key that they passed being filled in place.
  static void generate_rsa_key(Z_CR* generator, Z_PKEY* into) {
    MUST(Z_CR_set_info(generator, Z_CR_INFO_KEY_BITS, &kRsaBits));
    MUST(Z_CR_set_info(generator, Z_CR_INFO_PUBLIC_EXPONENT, &kRsaExponent));
    MUST(Z_CR_generate_key_init(generator));
    MUST(Z_CR_generate_key(generator, &into));
  }

 private:
  OurModule& module_;
  HeldObjects& held_;
  // Lasts for one call of OurModule::workload, which has a Maker of its own. The signer and the
  // verifier of rsa_verify thus share a key, while the sign row and the verify row each generate
  // one.
  Z_PKEY* rsa_key_ = nullptr;
};

Workload digest(Maker& make, int32_t id) {
  Z_CR* digest = make.object(Z_CR_TYPE_DIGEST, id);
  // Initialised only here: the runs call Z_CR_digest again and again on the same object, and count
  // on it being ready for a new message after each one.
  MUST(Z_CR_digest_init(digest));
  return {[digest] {
            uint32_t length = 0;
            MUST(Z_CR_digest(digest, message().data(), kMessageBytes, output(), &length));
          },
          kMessageBytes};
}

// A message is an init with the key and the IV, then one update; CBC leaves its padding out.
Workload cipher(Maker& make, int32_t id, size_t key_length, size_t iv_length) {
  Z_CR* cipher = make.object(Z_CR_TYPE_CIPHER, id);
  Z_SKEY* key = make.secret_key(key_length);
  const uint32_t no_padding = 0;
  // Only Z_ERR_FAILED stops the set-up. Any other answer is let through, since this factory also
  // serves CTR.
  if (Z_CR_set_info(cipher, Z_CR_INFO_PADDING, &no_padding) == Z_ERR_FAILED) fail("padding stays on");
  return {[cipher, key, iv_length] {
            Z_ITEM iv = item(iv_bytes().first(iv_length));
            uint32_t length = kMessageBytes;
            MUST(Z_CR_encrypt_init(cipher, key, &iv));
            MUST(Z_CR_encrypt_update(cipher, message().data(), kMessageBytes, output(), &length));
            // No final call follows, so the update alone must have written the whole message.
            expect_length(length, kMessageBytes, "an update");
          },
          kMessageBytes};
}

Workload gcm(Maker& make) {
  // Unlike CCM below, GCM keeps its tag out of the output: the final call has room for 16 bytes
  // but is expected to add none, and the tag is fetched separately. That fetch comes after the
  // final call, because the tag also covers the lengths of the data.
  Z_CR* cipher = make.object(Z_CR_TYPE_CIPHER, Z_CR_ID_AES_128_GCM);
  Z_SKEY* key = make.secret_key(16);
  return {[cipher, key] {
            Z_ITEM iv = item(iv_bytes().first(12));
            uint8_t tag_bytes[16];
            Z_ITEM tag = {sizeof tag_bytes, tag_bytes};
            uint32_t length = kMessageBytes, tail = 16;
            MUST(Z_CR_encrypt_init(cipher, key, &iv));
            MUST(Z_CR_encrypt_update(cipher, message().data(), kMessageBytes, output(), &length));
            MUST(Z_CR_encrypt_final(cipher, output() + length, &tail));
            MUST(Z_CR_get_info(cipher, Z_CR_INFO_GCM_TAG, &tag));
            expect_length(length + tail, kMessageBytes, "GCM");
          },
          kMessageBytes};
}

Workload ccm(Maker& make) {
  Z_CR* cipher = make.object(Z_CR_TYPE_CIPHER, Z_CR_ID_AES_128_CCM);
  Z_SKEY* key = make.secret_key(16);
  return {[cipher, key] {
            // CCM splits 15 bytes between the nonce and the length field, so 13 here leave 2,
            // enough for 65535 bytes; kMessageBytes must stay within that. The nonce and the
            // lengths go into the first block, so they are set before the init, which gets no IV.
            const Z_ITEM nonce = item(iv_bytes().first(13));
            const uint8_t tag_length = 16;
            const uint32_t no_data = 0;
            uint32_t length = kMessageBytes, tail = tag_length;
            MUST(Z_CR_set_info(cipher, Z_CR_INFO_CCM_NONCE, &nonce));
            MUST(Z_CR_set_info(cipher, Z_CR_INFO_CCM_TAG_LENGTH, &tag_length));
            MUST(Z_CR_set_info(cipher, Z_CR_INFO_CCM_AAD_LENGTH, &no_data));
            MUST(Z_CR_set_info(cipher, Z_CR_INFO_CCM_PAYLOAD_LENGTH, &kMessageBytes));
            MUST(Z_CR_encrypt_init(cipher, key, nullptr));
            MUST(Z_CR_encrypt_update(cipher, message().data(), kMessageBytes, output(), &length));
            MUST(Z_CR_encrypt_final(cipher, output() + length, &tail));
            // The final call appends the tag to the ciphertext, so the total is 16 bytes more than
            // the message.
            expect_length(length + tail, kMessageBytes + tag_length, "CCM");
          },
          kMessageBytes};
}

// Many short messages under one key: an init without a key starts again under the last one.
Workload hmac(Maker& make) {
  Z_CR* mac = make.object(Z_CR_TYPE_MAC, Z_CR_ID_HMAC_SHA256, Z_CR_SUB_MAC);
  MUST(Z_CR_mac_init(mac, make.secret_key(16)));
  return {[mac] {
            uint32_t length = 0;
            MUST(Z_CR_mac_init(mac, nullptr));
            MUST(Z_CR_mac(mac, message().data(), kMacMessageBytes, output(), &length));
          },
          kMacMessageBytes};
}

Workload pbkdf2(Maker& make) {
  Z_CR* kdf = make.object(Z_CR_TYPE_KDF, Z_CR_ID_PBKDF2_HMAC_SHA256);
  // The same 12 password bytes and the same salt as the peers use, so that all derive from equal
  // input.
  const Z_ITEM password = item(key_bytes().first(12)), salt = item(iv_bytes());
  MUST(Z_CR_set_info(kdf, Z_CR_INFO_PASSWORD, &password));
  MUST(Z_CR_set_info(kdf, Z_CR_INFO_SALT, &salt));
  MUST(Z_CR_set_info(kdf, Z_CR_INFO_ITERATIONS, &kPbkdf2Iterations));
  MUST(Z_CR_set_info(kdf, Z_CR_INFO_DERIVED_KEY_LENGTH, &kDerivedKeyBytes));
  // No byte count is given, so the row is reported in operations a second and not in MB/s.
  return {[kdf] { MUST(Z_CR_derive_key(kdf, output())); }};
}

Workload rsa_sign(Maker& make) {
  Z_CR* signer = make.object(Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA256_RSA, Z_CR_SUB_SIGN);
  // Done once, outside the runs, so generating the key and setting it in the signer are not
  // measured.
  MUST(Z_CR_sign_init(signer, make.rsa_key()));
  return {[signer] {
    uint32_t length = kRsaBits / 8;
    MUST(Z_CR_sign(signer, message().data(), kSignedMessageBytes, output(), &length));
  }};
}

Workload rsa_verify(Maker& make) {
  // Static, because the closure still reads it after this function has returned.
  static std::array<uint8_t, kRsaBits / 8> signature;
  Z_CR* signer = make.object(Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA256_RSA, Z_CR_SUB_SIGN);
  Z_CR* verifier = make.object(Z_CR_TYPE_SIGNATURE, Z_CR_ID_SHA256_RSA, Z_CR_SUB_VERIFY);
  uint32_t length = signature.size();
  MUST(Z_CR_sign_init(signer, make.rsa_key()));
  MUST(Z_CR_sign(signer, message().data(), kSignedMessageBytes, signature.data(), &length));
  MUST(Z_CR_verify_init(verifier, make.rsa_key()));
  return {[verifier, length] {
    // The call's status and the verdict are separate answers. Starting from a failure means that a
    // call which leaves the verdict untouched does not pass for a valid signature.
    Z_STATUS verdict = Z_ERR_FAILED;
    MUST(Z_CR_verify(verifier, message().data(), kSignedMessageBytes, signature.data(), length, &verdict));
    MUST(verdict);
  }};
}

Workload rsa_key_generation(Maker& make) {
  Z_CR* generator = make.object(Z_CR_TYPE_KEYGEN, Z_CR_ID_RSA_KEY_GENERATION_FIPS186_3);
  Z_PKEY* key = make.key(Z_PKEY_TYPE_RSA);
  return {[generator, key] { Maker::generate_rsa_key(generator, key); }};
}

// One side of an agreement: a new private value, its public value, and the secret shared with a fixed peer.
Workload dh(Maker& make) {
  Z_PKEY* domain = make.key(Z_PKEY_TYPE_DH);
  const Z_ITEM prime = item(dh_prime()), generator = item(std::span(&kDhGenerator, 1));
  MUST(Z_PKEY_set_info(domain, Z_PKEY_DH_PRIME, &prime));
  MUST(Z_PKEY_set_info(domain, Z_PKEY_DH_GENERATOR, &generator));

  static std::array<uint8_t, kRsaBits / 8> peer;
  uint32_t peer_length = peer.size();
  // Plays the fixed peer. Only its public value is used later, so its second phase is not run.
  Z_CR* other = make.object(Z_CR_TYPE_KEY_EXCHANGE, Z_CR_ID_KE_DH);
  MUST(Z_CR_key_exchange_init(other, domain));
  MUST(Z_CR_key_exchange_phase_1(other, peer.data(), &peer_length));

  Z_CR* party = make.object(Z_CR_TYPE_KEY_EXCHANGE, Z_CR_ID_KE_DH);
  return {[party, domain, peer_length] {
    uint32_t length = kRsaBits / 8;
    MUST(Z_CR_key_exchange_init(party, domain));
    MUST(Z_CR_key_exchange_phase_1(party, output(), &length));
    // The first phase left the length of the public value here, so the room is stated again. The
    // secret then overwrites that public value in the output.
    length = kRsaBits / 8;
    MUST(Z_CR_key_exchange_phase_2(party, peer.data(), peer_length, output(), &length));
  }};
}

Workload random_bytes(Maker& make, int32_t id) {
  Z_CR* random = make.object(Z_CR_TYPE_RANDOM, id);
  return {[random] {
            uint32_t length = 0;
            MUST(Z_CR_random_bytes(random, kMessageBytes, output(), &length));
          },
          kMessageBytes};
}

// Making and freeing the object is the whole operation.
Workload new_free(OurModule& module) {
  // Works on the module directly, not through a Maker: a recorded object would be freed a second
  // time when the module closes. The reference stays good because an OurModule can be neither
  // copied nor moved.
  return {[&module] {
    Z_CR* digest = nullptr;
    MUST(Z_CR_new(module.context(), Z_CR_TYPE_DIGEST, Z_CR_ID_SHA256, Z_CR_SUB_NONE, &digest));
    MUST(Z_CR_free(digest));
  }};
}

// What making and freeing a digest object is measured against.
Workload sha256_256(Maker& make) {
  // The final table divides this row's time by that of new-free: 800 ns here against 400 ns there
  // gives a ratio of 2.00.
  Z_CR* digest = make.object(Z_CR_TYPE_DIGEST, Z_CR_ID_SHA256);
  MUST(Z_CR_digest_init(digest));
  return {[digest] {
            uint32_t length = 0;
            MUST(Z_CR_digest(digest, message().data(), 256, output(), &length));
          },
          256};
}

using Factory = Workload (*)(OurModule&, Maker&);

// The order here is the order of rows(). The names are also keys elsewhere: peer_workloads
// compares against them, and main.cpp picks out "new-free", "sha256-256", "rsa2048-sign" and
// whatever ends in "keygen", so a name has to change in all of these places at once.
const std::vector<std::pair<std::string_view, Factory>>& factories() {
  static const std::vector<std::pair<std::string_view, Factory>> table = {
      {"md5", [](OurModule&, Maker& make) { return digest(make, Z_CR_ID_MD5); }},
      {"sha1", [](OurModule&, Maker& make) { return digest(make, Z_CR_ID_SHA1); }},
      {"sha256", [](OurModule&, Maker& make) { return digest(make, Z_CR_ID_SHA256); }},
      {"sha512", [](OurModule&, Maker& make) { return digest(make, Z_CR_ID_SHA512); }},
      {"aes128-cbc", [](OurModule&, Maker& make) { return cipher(make, Z_CR_ID_AES_128_CBC, 16, 16); }},
      {"aes128-ctr", [](OurModule&, Maker& make) { return cipher(make, Z_CR_ID_AES_128_CTR, 16, 16); }},
      {"aes128-gcm", [](OurModule&, Maker& make) { return gcm(make); }},
      {"3des-cbc", [](OurModule&, Maker& make) { return cipher(make, Z_CR_ID_DES_EDE3_CBC, 24, 8); }},
      {"rsa2048-sign", [](OurModule&, Maker& make) { return rsa_sign(make); }},
      {"rsa2048-verify", [](OurModule&, Maker& make) { return rsa_verify(make); }},
      {"aes128-ccm", [](OurModule&, Maker& make) { return ccm(make); }},
      {"hmac-sha256-64", [](OurModule&, Maker& make) { return hmac(make); }},
      {"pbkdf2-sha256", [](OurModule&, Maker& make) { return pbkdf2(make); }},
      {"new-free", [](OurModule& module, Maker&) { return new_free(module); }},
      {"sha256-256", [](OurModule&, Maker& make) { return sha256_256(make); }},
      {"rsa2048-keygen", [](OurModule&, Maker& make) { return rsa_key_generation(make); }},
      {"dh2048", [](OurModule&, Maker& make) { return dh(make); }},
      {"random-fips186", [](OurModule&, Maker& make) { return random_bytes(make, Z_CR_ID_RANDOM_FIPS186); }},
      {"random-hmac-sha256", [](OurModule&, Maker& make) { return random_bytes(make, Z_CR_ID_RANDOM_HMAC_SHA256); }},
      {"random-dual-ec", [](OurModule&, Maker& make) { return random_bytes(make, Z_CR_ID_RANDOM_EC); }},
  };
  return table;
}

}  // namespace

OurModule::OurModule(const char* path, const velm_host_options* options) : held_(std::make_unique<HeldObjects>()) {
  // Stands in for missing options, so the host gets a valid pointer either way.
  const velm_host_options none = {};
  MUST(velm_host_open_with(path, Z_FIPS140_MODE_FIPS, options != nullptr ? options : &none, &host_));
}

OurModule::~OurModule() {
  // Explicit, because members are destroyed only after this body, when the host that the handles
  // came from would already be closed.
  held_.reset();
  MUST(velm_host_close(host_));
}

std::vector<std::string_view> OurModule::rows() {
  std::vector<std::string_view> names;
  for (const auto& [name, factory] : factories()) names.push_back(name);
  return names;
}

Workload OurModule::workload(std::string_view row) {
  // Gone on return, while what it made stays in held_. Asking twice for one row makes a second set
  // of objects, and both stay until the module closes.
  Maker make(*this, *held_);
  for (const auto& [name, factory] : factories()) {
    if (name == row) return factory(*this, make);
  }
  fail("no row " + std::string(row));
}

const char* our_module_path() { return VELM_MODULE_PATH; }

// MUST passes the text of the call, so a failure reads like "Z_CR_digest_init(digest) answers
// status 5".
void must(Z_STATUS status, const char* call) {
  if (status != Z_OK) fail(std::string(call) + " answers status " + std::to_string(status));
}

}  // namespace velm::bench
