/*
 * Runs the rows' operations in LibTomCrypt and Mbed TLS, on the same message, key and IV bytes as
 * our module. peer_workloads maps a row's name to the peers that have it, each with a factory that
 * is called only when its benchmark first runs. Library registration, random generators, RSA keys
 * and the DH peers' values live in function-local statics, set up on first use and reused from
 * then on. The closures share one input and one output buffer, so they must run one at a time.
 */
#include "peers.h"

#define LTM_DESC
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/des.h>
#include <mbedtls/dhm.h>
#include <mbedtls/entropy.h>
#include <mbedtls/hmac_drbg.h>
#include <mbedtls/md.h>
#include <mbedtls/md5.h>
#include <mbedtls/pkcs5.h>
#include <mbedtls/rsa.h>
#include <mbedtls/sha1.h>
#include <mbedtls/sha256.h>
#include <mbedtls/sha512.h>
#include <tomcrypt.h>

#include <array>
#include <cstring>
#include <memory>

namespace velm::bench {
namespace {

// These become the second half of a benchmark's name, as in "sha256/mbedtls", by which the summary
// finds the figures again.
constexpr const char* kTomCrypt = "libtomcrypt";
constexpr const char* kMbed = "mbedtls";

// Both libraries answer 0 for success, so one check serves them both.
void check(int result, const char* call) {
  if (result != 0) fail(std::string(call) + " answers " + std::to_string(result));
}
#define CHECK(call) check((call), #call)

// The libraries take their input through pointers that are not const.
uint8_t* input() {
  // Copied once, on the first call. Nothing restores it afterwards, so the runs must only read it
  // and write their results to output().
  static const auto copy = [] {
    auto bytes = std::make_unique<std::array<uint8_t, kMessageBytes>>();
    std::memcpy(bytes->data(), message().data(), kMessageBytes);
    return bytes;
  }();
  return copy->data();
}

uint8_t* output() {
  static std::array<uint8_t, kMessageBytes + 64> room;
  return room.data();
}

// LibTomCrypt, with LibTomMath for its numbers.

struct TomCrypt {
  TomCrypt() {
    // The big-number and cipher, hash and generator tables are global to LibTomCrypt. The number
    // functions must be in place before any RSA or DH call, and a descriptor must be registered
    // before find_cipher or find_hash can give its index.
    ltc_mp = ltm_desc;
    for (const ltc_cipher_descriptor* cipher : {&aes_desc, &des3_desc}) register_cipher(cipher);
    for (const ltc_hash_descriptor* hash : {&md5_desc, &sha1_desc, &sha256_desc, &sha512_desc}) register_hash(hash);
    // This generator reads the system's random source and keeps no state, which is why the calls
    // below pass a null pointer for the state.
    prng_index = register_prng(&sprng_desc);
    aes = find_cipher("aes");
    des3 = find_cipher("3des");
    sha256 = find_hash("sha256");
  }

  // Indices into LibTomCrypt's tables; its functions take these in place of a cipher, hash or
  // generator.
  int prng_index, aes, des3, sha256;
};

// Whoever needs an index asks here, so registration has happened by the time the index is used.
TomCrypt& tomcrypt() {
  static TomCrypt library;
  return library;
}

// The hash functions are template arguments, so one body serves all four digests and its closure
// captures nothing. They are called directly, without an index, so this needs no registration.
template <int (*kInit)(hash_state*), int (*kProcess)(hash_state*, const unsigned char*, unsigned long),
          int (*kDone)(hash_state*, unsigned char*)>
Workload tomcrypt_digest() {
  return {[] {
            hash_state state;
            CHECK(kInit(&state));
            CHECK(kProcess(&state, input(), kMessageBytes));
            CHECK(kDone(&state, output()));
          },
          kMessageBytes};
}

Workload tomcrypt_cbc(int cipher, int key_length) {
  return {[cipher, key_length] {
            symmetric_CBC cbc;
            // Expands the key in every run, to match our row, which passes its key to each init.
            // The 0 asks for the cipher's default number of rounds.
            CHECK(cbc_start(cipher, iv_bytes().data(), key_bytes().data(), key_length, 0, &cbc));
            CHECK(cbc_encrypt(input(), output(), kMessageBytes, &cbc));
            CHECK(cbc_done(&cbc));
          },
          kMessageBytes};
}

Workload tomcrypt_ctr() {
  return {
      [] {
        symmetric_CTR ctr;
        // The counter is one big-endian number over the whole block, as is usual for AES in this
        // mode; the little-endian choice would give another key stream.
        CHECK(ctr_start(tomcrypt().aes, iv_bytes().data(), key_bytes().data(), 16, 0, CTR_COUNTER_BIG_ENDIAN, &ctr));
        CHECK(ctr_encrypt(input(), output(), kMessageBytes, &ctr));
        CHECK(ctr_done(&ctr));
      },
      kMessageBytes};
}

Workload tomcrypt_gcm() {
  return {[] {
            unsigned char tag[16];
            unsigned long tag_length = sizeof tag;
            // One call sets up the key, encrypts and makes the tag, so a run pays for the key each
            // time. The tag's length goes in as the room for it.
            CHECK(gcm_memory(tomcrypt().aes, key_bytes().data(), 16, iv_bytes().data(), 12, nullptr, 0, input(),
                             kMessageBytes, output(), tag, &tag_length, GCM_ENCRYPT));
          },
          kMessageBytes};
}

Workload tomcrypt_ccm() {
  return {[] {
            unsigned char tag[16];
            unsigned long tag_length = sizeof tag;
            // The null pointer after the key length stands for a key scheduled beforehand. Without
            // one, the call schedules the key itself in every run.
            CHECK(ccm_memory(tomcrypt().aes, key_bytes().data(), 16, nullptr, iv_bytes().data(), 13, nullptr, 0,
                             input(), kMessageBytes, output(), tag, &tag_length, CCM_ENCRYPT));
          },
          kMessageBytes};
}

// LibTomCrypt cannot start a MAC again under the same key, so each message keys it anew.
Workload tomcrypt_hmac() {
  return {[] {
            unsigned long length = 32;
            CHECK(hmac_memory(tomcrypt().sha256, key_bytes().data(), 16, input(), kMacMessageBytes, output(), &length));
          },
          kMacMessageBytes};
}

Workload tomcrypt_pbkdf2() {
  return {[] {
    unsigned long length = kDerivedKeyBytes;
    // Password and salt have 12 and 16 bytes, as in our row; the iterations and the output length
    // come from the shared constants.
    CHECK(pkcs_5_alg2(key_bytes().data(), 12, iv_bytes().data(), 16, kPbkdf2Iterations, tomcrypt().sha256, output(),
                      &length));
  }};
}

// A key pair with one signature made by it, ready for the verify row. The length of the signature
// starts as the room available and becomes the length written, which verification then passes on.
struct TomCryptRsa {
  TomCryptRsa() {
    // The size is that of the modulus in bytes: 2048 bits would be 256.
    CHECK(rsa_make_key(nullptr, tomcrypt().prng_index, kRsaBits / 8, kRsaExponent, &key));
    unsigned long length = 32;
    CHECK(hash_memory(tomcrypt().sha256, input(), kSignedMessageBytes, hash.data(), &length));
    CHECK(rsa_sign_hash_ex(hash.data(), hash.size(), signature.data(), &signature_length, LTC_PKCS_1_V1_5, nullptr,
                           tomcrypt().prng_index, tomcrypt().sha256, 0, &key));
  }
  ~TomCryptRsa() { rsa_free(&key); }

  rsa_key key;
  std::array<unsigned char, 32> hash{};
  std::array<unsigned char, kRsaBits / 8> signature{};
  unsigned long signature_length = kRsaBits / 8;
};

TomCryptRsa& tomcrypt_rsa() {
  static TomCryptRsa rsa;
  return rsa;
}

// As the others are measured: the message is hashed, then signed.
Workload tomcrypt_sign() {
  // Fetched here and not inside the closure, so that the first use, which generates the key, falls
  // into the set-up and not into a measured run.
  TomCryptRsa& rsa = tomcrypt_rsa();
  return {[&rsa] {
    std::array<unsigned char, 32> hash;
    unsigned long length = hash.size(), signature_length = kRsaBits / 8;
    CHECK(hash_memory(tomcrypt().sha256, input(), kSignedMessageBytes, hash.data(), &length));
    CHECK(rsa_sign_hash_ex(hash.data(), hash.size(), output(), &signature_length, LTC_PKCS_1_V1_5, nullptr,
                           tomcrypt().prng_index, tomcrypt().sha256, 0, &rsa.key));
  }};
}

Workload tomcrypt_verify() {
  TomCryptRsa& rsa = tomcrypt_rsa();
  return {[&rsa] {
    std::array<unsigned char, 32> hash;
    unsigned long length = hash.size();
    // The return value tells whether the check could be carried out, and this whether the
    // signature is valid, so both are looked at.
    int verdict = 0;
    CHECK(hash_memory(tomcrypt().sha256, input(), kSignedMessageBytes, hash.data(), &length));
    CHECK(rsa_verify_hash_ex(rsa.signature.data(), rsa.signature_length, hash.data(), hash.size(), LTC_PKCS_1_V1_5,
                             tomcrypt().sha256, 0, &verdict, &rsa.key));
    if (verdict != 1) fail("a signature of libtomcrypt's own does not verify");
  }};
}

Workload tomcrypt_key_generation() {
  return {[] {
    rsa_key key;
    CHECK(rsa_make_key(nullptr, tomcrypt().prng_index, kRsaBits / 8, kRsaExponent, &key));
    // Freed within the run, since each run makes a new key and would otherwise leave its numbers
    // behind.
    rsa_free(&key);
  }};
}

Workload tomcrypt_dh() {
  // Made when the factory is first called, not in a run. Being static, it can be used by the
  // closure without a capture.
  static struct Peer {
    Peer() {
      CHECK(dh_set_pg(dh_prime().data(), dh_prime().size(), &kDhGenerator, 1, &key));
      CHECK(dh_generate_key(nullptr, tomcrypt().prng_index, &key));
    }
    dh_key key;
  } peer;
  return {[] {
    dh_key own;
    unsigned long length = kRsaBits / 8;
    // The group is loaded for each run, because dh_free below releases it along with the private
    // value.
    CHECK(dh_set_pg(dh_prime().data(), dh_prime().size(), &kDhGenerator, 1, &own));
    CHECK(dh_generate_key(nullptr, tomcrypt().prng_index, &own));
    CHECK(dh_shared_secret(&own, &peer.key, output(), &length));
    dh_free(&own);
  }};
}

// Mbed TLS. Its AES is left out: it takes the processor's AES instructions where it finds them.

struct MbedRandom {
  // Seeding draws on the entropy context and keeps a pointer to it for later reseeding. The
  // entropy is therefore initialised first and freed last, and both live side by side in one
  // object that stays where it is.
  MbedRandom() {
    mbedtls_entropy_init(&entropy);
    mbedtls_ctr_drbg_init(&drbg);
    CHECK(mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy, nullptr, 0));
  }
  ~MbedRandom() {
    mbedtls_ctr_drbg_free(&drbg);
    mbedtls_entropy_free(&entropy);
  }

  mbedtls_entropy_context entropy;
  mbedtls_ctr_drbg_context drbg;
};

MbedRandom& mbed_random() {
  static MbedRandom random;
  return random;
}

// kVariant holds the trailing arguments that some of the functions need. For SHA-256 and SHA-512
// it is a single 0, which chooses them over SHA-224 and SHA-384; for MD5 and SHA-1 it is empty.
template <auto kDigest, auto... kVariant>
Workload mbed_digest() {
  return {[] { CHECK(kDigest(input(), kMessageBytes, output(), kVariant...)); }, kMessageBytes};
}

Workload mbed_3des() {
  return {[] {
            mbedtls_des3_context des3;
            // A copy of its own, because the CBC call writes the next chaining value back into the
            // IV. Each run thus starts from the same one.
            std::array<unsigned char, 8> iv;
            std::memcpy(iv.data(), iv_bytes().data(), iv.size());
            mbedtls_des3_init(&des3);
            CHECK(mbedtls_des3_set3key_enc(&des3, key_bytes().data()));
            CHECK(mbedtls_des3_crypt_cbc(&des3, MBEDTLS_DES_ENCRYPT, kMessageBytes, iv.data(), input(), output()));
            mbedtls_des3_free(&des3);
          },
          kMessageBytes};
}

struct MbedMac {
  explicit MbedMac(mbedtls_md_type_t type) {
    mbedtls_md_init(&context);
    // The 1 asks for the HMAC buffers as well, which both users of this type need.
    CHECK(mbedtls_md_setup(&context, mbedtls_md_info_from_type(type), 1));
  }
  ~MbedMac() { mbedtls_md_free(&context); }

  mbedtls_md_context_t context;
};

// Its reset starts again under the same key, as our init without a key does.
Workload mbed_hmac() {
  // Shared, so that copies of the closure use one context, which is freed with the last of them.
  auto mac = std::make_shared<MbedMac>(MBEDTLS_MD_SHA256);
  CHECK(mbedtls_md_hmac_starts(&mac->context, key_bytes().data(), 16));
  return {[mac] {
            CHECK(mbedtls_md_hmac_reset(&mac->context));
            CHECK(mbedtls_md_hmac_update(&mac->context, input(), kMacMessageBytes));
            CHECK(mbedtls_md_hmac_finish(&mac->context, output()));
          },
          kMacMessageBytes};
}

Workload mbed_pbkdf2() {
  auto mac = std::make_shared<MbedMac>(MBEDTLS_MD_SHA256);
  // Unlike in mbed_hmac, no key is set beforehand: the derivation keys the context with the
  // password itself.
  return {[mac] {
    CHECK(mbedtls_pkcs5_pbkdf2_hmac(&mac->context, key_bytes().data(), 12, iv_bytes().data(), 16, kPbkdf2Iterations,
                                    kDerivedKeyBytes, output()));
  }};
}

struct MbedRsa {
  MbedRsa() {
    mbedtls_rsa_init(&key, MBEDTLS_RSA_PKCS_V15, 0);
    CHECK(mbedtls_rsa_gen_key(&key, mbedtls_ctr_drbg_random, &mbed_random().drbg, kRsaBits, kRsaExponent));
    CHECK(mbedtls_sha256_ret(input(), kSignedMessageBytes, hash.data(), 0));
    // The random generator serves to blind the private operation. The hash type goes into the
    // padding, so verification has to name the same one.
    CHECK(mbedtls_rsa_pkcs1_sign(&key, mbedtls_ctr_drbg_random, &mbed_random().drbg, MBEDTLS_RSA_PRIVATE,
                                 MBEDTLS_MD_SHA256, hash.size(), hash.data(), signature.data()));
  }
  ~MbedRsa() { mbedtls_rsa_free(&key); }

  mbedtls_rsa_context key;
  std::array<unsigned char, 32> hash{};
  std::array<unsigned char, kRsaBits / 8> signature{};
};

MbedRsa& mbed_rsa() {
  static MbedRsa rsa;
  return rsa;
}

Workload mbed_sign() {
  // As for LibTomCrypt, the first use generates the key, so it happens before the closure is
  // returned.
  MbedRsa& rsa = mbed_rsa();
  return {[&rsa] {
    std::array<unsigned char, 32> hash;
    CHECK(mbedtls_sha256_ret(input(), kSignedMessageBytes, hash.data(), 0));
    CHECK(mbedtls_rsa_pkcs1_sign(&rsa.key, mbedtls_ctr_drbg_random, &mbed_random().drbg, MBEDTLS_RSA_PRIVATE,
                                 MBEDTLS_MD_SHA256, hash.size(), hash.data(), output()));
  }};
}

Workload mbed_verify() {
  MbedRsa& rsa = mbed_rsa();
  return {[&rsa] {
    std::array<unsigned char, 32> hash;
    CHECK(mbedtls_sha256_ret(input(), kSignedMessageBytes, hash.data(), 0));
    // The public operation needs no blinding, so it gets no random generator. An invalid signature
    // comes back as a result other than 0, so CHECK covers the verdict too.
    CHECK(mbedtls_rsa_pkcs1_verify(&rsa.key, nullptr, nullptr, MBEDTLS_RSA_PUBLIC, MBEDTLS_MD_SHA256, hash.size(),
                                   hash.data(), rsa.signature.data()));
  }};
}

Workload mbed_key_generation() {
  return {[] {
    mbedtls_rsa_context key;
    mbedtls_rsa_init(&key, MBEDTLS_RSA_PKCS_V15, 0);
    CHECK(mbedtls_rsa_gen_key(&key, mbedtls_ctr_drbg_random, &mbed_random().drbg, kRsaBits, kRsaExponent));
    mbedtls_rsa_free(&key);
  }};
}

// A private value as long as the prime, its public value, and the secret shared with a fixed peer.
Workload mbed_dh() {
  static std::array<unsigned char, kRsaBits / 8> peer;
  // Fills the group in by hand. The calls that follow take their sizes from len, so it must be set
  // after the prime: 256 for one of 2048 bits.
  const auto start = [](mbedtls_dhm_context& dhm) {
    mbedtls_dhm_init(&dhm);
    CHECK(mbedtls_mpi_read_binary(&dhm.P, dh_prime().data(), dh_prime().size()));
    CHECK(mbedtls_mpi_lset(&dhm.G, kDhGenerator));
    dhm.len = mbedtls_mpi_size(&dhm.P);
  };
  mbedtls_dhm_context other;
  start(other);
  // Mbed TLS refuses a public value longer than the prime, so the prime must have at least the
  // kRsaBits / 8 bytes of peer.
  CHECK(mbedtls_dhm_make_public(&other, static_cast<int>(other.len), peer.data(), peer.size(), mbedtls_ctr_drbg_random,
                                &mbed_random().drbg));
  // Only the public value in peer is needed from here on.
  mbedtls_dhm_free(&other);
  return {[start] {
    mbedtls_dhm_context own;
    size_t length = 0;
    start(own);
    CHECK(mbedtls_dhm_make_public(&own, static_cast<int>(own.len), output(), own.len, mbedtls_ctr_drbg_random,
                                  &mbed_random().drbg));
    // The secret combines this value with the private one from the call before, so both steps must
    // precede it. The secret then overwrites our public value in the output.
    CHECK(mbedtls_dhm_read_public(&own, peer.data(), peer.size()));
    CHECK(mbedtls_dhm_calc_secret(&own, output(), kRsaBits / 8, &length, mbedtls_ctr_drbg_random, &mbed_random().drbg));
    mbedtls_dhm_free(&own);
  }};
}

// Its requests stop at 1024 bytes, so a run asks as often as it takes.
Workload mbed_hmac_drbg() {
  static struct Generator {
    Generator() {
      mbedtls_hmac_drbg_init(&drbg);
      // Shares the entropy context of mbed_random(), whose first call initialises it.
      CHECK(mbedtls_hmac_drbg_seed(&drbg, mbedtls_md_info_from_type(MBEDTLS_MD_SHA256), mbedtls_entropy_func,
                                   &mbed_random().entropy, nullptr, 0));
    }
    mbedtls_hmac_drbg_context drbg;
  } generator;
  return {[] {
            // Each request is for the full size, the last one too, so kMessageBytes has to be a
            // multiple of it: 4096 bytes would take four requests.
            for (uint32_t done = 0; done < kMessageBytes; done += MBEDTLS_HMAC_DRBG_MAX_REQUEST) {
              CHECK(mbedtls_hmac_drbg_random(&generator.drbg, output() + done, MBEDTLS_HMAC_DRBG_MAX_REQUEST));
            }
          },
          kMessageBytes};
}

}  // namespace

// The names must match those of OurModule::rows(). The list holds the factories without calling
// them, so asking for the peers of a row sets nothing up.
std::vector<PeerWorkload> peer_workloads(std::string_view row) {
  if (row == "md5") {
    return {{kTomCrypt, tomcrypt_digest<md5_init, md5_process, md5_done>}, {kMbed, mbed_digest<mbedtls_md5_ret>}};
  }
  if (row == "sha1") {
    return {{kTomCrypt, tomcrypt_digest<sha1_init, sha1_process, sha1_done>}, {kMbed, mbed_digest<mbedtls_sha1_ret>}};
  }
  if (row == "sha256") {
    return {{kTomCrypt, tomcrypt_digest<sha256_init, sha256_process, sha256_done>},
            {kMbed, mbed_digest<mbedtls_sha256_ret, 0>}};
  }
  if (row == "sha512") {
    return {{kTomCrypt, tomcrypt_digest<sha512_init, sha512_process, sha512_done>},
            {kMbed, mbed_digest<mbedtls_sha512_ret, 0>}};
  }
  // Wrapped in a lambda so that tomcrypt() registers the ciphers only when the workload is made,
  // not when this list is built.
  if (row == "aes128-cbc") return {{kTomCrypt, [] { return tomcrypt_cbc(tomcrypt().aes, 16); }}};
  if (row == "aes128-ctr") return {{kTomCrypt, tomcrypt_ctr}};
  if (row == "aes128-gcm") return {{kTomCrypt, tomcrypt_gcm}};
  if (row == "aes128-ccm") return {{kTomCrypt, tomcrypt_ccm}};
  if (row == "3des-cbc") return {{kTomCrypt, [] { return tomcrypt_cbc(tomcrypt().des3, 24); }}, {kMbed, mbed_3des}};
  if (row == "hmac-sha256-64") return {{kTomCrypt, tomcrypt_hmac}, {kMbed, mbed_hmac}};
  if (row == "pbkdf2-sha256") return {{kTomCrypt, tomcrypt_pbkdf2}, {kMbed, mbed_pbkdf2}};
  if (row == "rsa2048-sign") return {{kTomCrypt, tomcrypt_sign}, {kMbed, mbed_sign}};
  if (row == "rsa2048-verify") return {{kTomCrypt, tomcrypt_verify}, {kMbed, mbed_verify}};
  if (row == "rsa2048-keygen") return {{kTomCrypt, tomcrypt_key_generation}, {kMbed, mbed_key_generation}};
  if (row == "dh2048") return {{kTomCrypt, tomcrypt_dh}, {kMbed, mbed_dh}};
  if (row == "random-hmac-sha256") return {{kMbed, mbed_hmac_drbg}};
  // A row without a peer, such as "new-free" or "random-fips186", is still measured for our
  // module; in the summary its rate gets no ratio.
  return {};
}

}  // namespace velm::bench
