// Private keys that disagree with themselves, as a flipped bit in a stored key makes them. A result made with one is
// right modulo some primes only, and so gives them away: every private operation must refuse it.
#include <sstream>

#include "fixture.h"
#include "support/natural.h"
#include "support/vectors.h"

namespace velm::test {
namespace {

constexpr size_t kRoom = 2 * kSampleLength;
constexpr uint8_t kUntouched = 0xa5;

Data plus_one(Data number) {
  auto byte = number.rbegin();
  while (byte != number.rend() && ++*byte == 0) ++byte;
  return number;
}

// One part of a two-prime key gone wrong.
struct Fault {
  const char* part;
  void (*apply)(KeyFields& key);
};

const Fault kFaults[] = {
    {"dP", [](KeyFields& key) { key[Z_PKEY_RSA_EXPONENT_P].back() ^= 2; }},
    {"dQ", [](KeyFields& key) { key[Z_PKEY_RSA_EXPONENT_Q].back() ^= 2; }},
    {"qInv", [](KeyFields& key) { key[Z_PKEY_RSA_COEFFICIENT] = plus_one(key[Z_PKEY_RSA_COEFFICIENT]); }},
    {"p and q exchanged", [](KeyFields& key) { std::swap(key[Z_PKEY_RSA_PRIME_P], key[Z_PKEY_RSA_PRIME_Q]); }},
    {"d without the primes",
     [](KeyFields& key) {
       std::erase_if(key, [](const auto& field) { return field.first >= Z_PKEY_RSA_PRIME_Q; });
       key[Z_PKEY_RSA_PRIVATE_EXPONENT].back() ^= 2;
     }},
};

// The three-prime key of the layer tests, which tools/generate_rsa_layer_vectors.py made, with the images of some
// numbers.
struct ThreePrimeKey {
  KeyFields key;
  std::vector<Data> ciphers;
  std::vector<Data> plains;  // each as long as the modulus, as a raw decryption writes it
};

ThreePrimeKey three_prime_key() {
  static const std::pair<const char*, int32_t> kFields[] = {
      {"N", Z_PKEY_RSA_MODULUS},
      {"E", Z_PKEY_RSA_PUBLIC_EXPONENT},
      {"D", Z_PKEY_RSA_PRIVATE_EXPONENT},
      {"Prime0", Z_PKEY_RSA_PRIME_Q},
      {"Exponent0", Z_PKEY_RSA_EXPONENT_Q},
      {"Prime1", Z_PKEY_RSA_PRIME_P},
      {"Exponent1", Z_PKEY_RSA_EXPONENT_P},
      {"Coefficient1", Z_PKEY_RSA_COEFFICIENT},
      {"Prime2", Z_PKEY_RSA_FURTHER_PRIMES},
      {"Exponent2", Z_PKEY_RSA_FURTHER_PRIMES + 1},
      {"Coefficient2", Z_PKEY_RSA_FURTHER_PRIMES + 2},
  };
  std::vector<Case> keys = read_cases(project_vectors("pkalg/rsa/keys.rsp"));
  std::erase_if(keys, [](const Case& c) { return !c.in_section("powers") || !c.has("Prime2"); });
  if (keys.empty()) throw std::runtime_error("no three-prime key in keys.rsp");
  const Case& c = keys.front();
  ThreePrimeKey found;
  for (const auto& [name, id] : kFields) found.key[id] = c.bytes(name);
  const size_t length = found.key[Z_PKEY_RSA_MODULUS].size();
  for (const auto& [name, into] : {std::pair{"Cipher", &found.ciphers}, std::pair{"Plain", &found.plains}}) {
    std::istringstream words(c.text(name));
    for (std::string word; words >> word;) {
      const Data number = from_hex((word.size() % 2 != 0 ? "0" : "") + word);
      into->push_back(into == &found.plains ? Data(length - stripped(number).size()) + stripped(number) : number);
    }
  }
  return found;
}

// What ANSI X9.31 signs with SHA-1; the signature's public image is this block or n less it.
Data x931_block(const Data& digest, size_t length) {
  return Data{0x6b} + Data(length - digest.size() - 4, 0xbb) + Data{0xba} + digest + Data{0x33, 0xcc};
}

bool opens_to(const KeyFields& key, const Data& signature, const Data& block) {
  const Natural n(key.at(Z_PKEY_RSA_MODULUS));
  const Natural image = Natural(signature).power(Natural(key.at(Z_PKEY_RSA_PUBLIC_EXPONENT)), n);
  return image == Natural(block) || image == n - Natural(block);
}

class RsaBrokenKeys : public RsaTest {
 protected:
  struct Scheme {
    const char* name;
    int32_t id;
    uint32_t flags;
    int32_t digest;  // for the DigestInfo or the trailer, where the scheme takes one
    KeyFields key;   // two primes, all fields
    Data in;         // given to the broken keys; below every modulus here
    Data good_in;
    Data published;  // empty where only the X9.31 block can be checked
    Data salt;
  };

  Object object_for(const Scheme& scheme) const {
    Object object = make(scheme.flags == Z_CR_SUB_SIGN ? Z_CR_TYPE_SIGNATURE : Z_CR_TYPE_ASYM, scheme.id, scheme.flags);
    if (scheme.digest != Z_CR_ID_UNKNOWN)
      must(Z_CR_set_info(object.get(), Z_CR_INFO_SIGNATURE_DIGEST, make(Z_CR_TYPE_DIGEST, scheme.digest).get()));
    return object;
  }

  // The three-prime key of the vectors has 516 bits, too few for X9.31 and for the inputs here, so one is made.
  KeyFields three_prime_key_for_every_scheme() const {
    const Object generator = make(Z_CR_TYPE_KEYGEN, Z_CR_ID_RSA_KEY_GENERATION);
    must(Z_CR_generate_key_init(generator.get()));
    must(set(generator, Z_CR_INFO_NUM_PRIMES, uint32_t{3}));
    const Key key = make_key(Z_PKEY_TYPE_RSA);
    Z_PKEY* filled = key.get();
    must(Z_CR_generate_key(generator.get(), &filled));
    KeyFields fields;
    for (int32_t id = Z_PKEY_RSA_MODULUS; id < Z_PKEY_RSA_FURTHER_PRIMES + 3; ++id) {
      if (id != Z_PKEY_RSA_PRIME_Q + 2) fields[id] = field(key, id);
    }
    return fields;
  }

  static bool signs(const Object& object) { return get<uint32_t>(object, Z_CR_INFO_OPERATION_FLAGS) == Z_CR_SUB_SIGN; }

  static Z_STATUS init(const Object& object, const Key& key) {
    return (signs(object) ? Z_CR_sign_init : Z_CR_asym_decrypt_init)(object.get(), key.get());
  }

  // Neither the output nor its length is written.
  static void expect_refused(const Object& object, const Data& in) {
    Data out(kRoom, kUntouched);
    uint32_t length = kRoom;
    const auto operation = signs(object) ? Z_CR_sign : Z_CR_asym_decrypt;
    EXPECT_EQ(operation(object.get(), in.data(), size32(in), out.data(), &length), Z_ERR_INTERNAL_ERROR);
    EXPECT_EQ(length, kRoom);
    EXPECT_EQ(out, Data(kRoom, kUntouched));
  }
};

TEST_F(RsaBrokenKeys, EveryPrivateOperationRefusesThemAndWritesNothing) {
  const Example pkcs1 = read_examples("pkcs1v15sign-vectors.txt").front();
  const Example pss = read_examples("pkcs-1v2-1d2-vec/pss-vect.txt").front();
  const Example oaep = read_examples("pkcs-1v2-1d2-vec/oaep-vect.txt").front();
  const Data digest = digest_of(Z_CR_ID_SHA1, pkcs1.message);
  const Data pss_digest = digest_of(Z_CR_ID_SHA1, pss.message);
  // The block of RFC 8017, 9.2, whose raw private image is the PKCS #1 v1.5 signature.
  const Data info = from_hex("3021300906052b0e03021a05000414") + digest;
  const Data block = Data{0, 1} + Data(kSampleLength - 3 - info.size(), 0xff) + Data{0} + info;
  const Scheme schemes[] = {
      {"PKCS #1 v1.5", Z_CR_ID_SHA1_RSA, Z_CR_SUB_SIGN, Z_CR_ID_UNKNOWN, pkcs1.key, pkcs1.message, pkcs1.message,
       stripped(pkcs1.result)},
      {"PSS", Z_CR_ID_RSA_PSS_SHA1, Z_CR_SUB_SIGN, Z_CR_ID_SHA1, pss.key, pss_digest, pss_digest, pss.result,
       pss.random},
      {"X9.31", Z_CR_ID_RSA_X931, Z_CR_SUB_SIGN, Z_CR_ID_SHA1, pkcs1.key, digest, digest, {}},
      {"raw", Z_CR_ID_RSA, Z_CR_SUB_PRIV_DEC, Z_CR_ID_UNKNOWN, pkcs1.key, block, block, pkcs1.result},
      {"OAEP", Z_CR_ID_RSA_PKCS1_OAEP, Z_CR_SUB_PRIV_DEC, Z_CR_ID_UNKNOWN, oaep.key, block, oaep.result, oaep.message},
  };
  KeyFields three = three_prime_key_for_every_scheme();
  three[Z_PKEY_RSA_FURTHER_PRIMES + 1].back() ^= 2;

  for (const Scheme& scheme : schemes) {
    std::vector<std::pair<std::string, Key>> broken;
    for (const auto& [part, apply] : kFaults) {
      KeyFields fields = scheme.key;
      apply(fields);
      broken.emplace_back(part, rsa_key(fields));
    }
    broken.emplace_back("the third prime's exponent", rsa_key(three, 3));
    for (const uint32_t blinding : {Z_CR_BLINDING_OFF, Z_CR_BLINDING_ON}) {
      const Object object = object_for(scheme);
      must(set(object, Z_CR_INFO_BLINDING, blinding));
      for (const auto& [part, key] : broken) {
        SCOPED_TRACE(testing::Message() << scheme.name << ", " << part << ", blinding " << blinding);
        must(init(object, key));
        expect_refused(object, scheme.in);
      }

      // The same object goes on, with the key as it should be. Blinding draws after the salt.
      SCOPED_TRACE(testing::Message() << scheme.name << ", blinding " << blinding);
      must(init(object, rsa_key(scheme.key)));
      ScriptedRandom random(scheme.salt + pattern(kRoom));
      must(set(object, Z_CR_INFO_RANDOM_OLD, random));
      const Data out = run(object, scheme.good_in);
      if (scheme.published.empty()) {
        EXPECT_TRUE(opens_to(scheme.key, out, x931_block(scheme.good_in, kSampleLength)));
      } else {
        EXPECT_EQ(out, scheme.published);
      }
      EXPECT_EQ(get<uint32_t>(object, Z_CR_INFO_BLINDING), blinding == Z_CR_BLINDING_ON ? Z_CR_BLINDING_APPLIED : 0);
    }
  }
}

TEST_F(RsaBrokenKeys, GoodKeysOfThreePrimesOrWithoutEStillWork) {
  const ThreePrimeKey three = three_prime_key();
  const Object decrypter = cipher(Z_CR_ID_RSA, Z_CR_SUB_PRIV_DEC, rsa_key(three.key, 3));
  must(set(decrypter, Z_CR_INFO_BLINDING, uint32_t{Z_CR_BLINDING_ON}));
  for (size_t i = 0; i < three.ciphers.size(); ++i) EXPECT_EQ(run(decrypter, three.ciphers[i]), three.plains[i]);

  // Without e there is nothing to check a result against, and blinding cannot be had.
  const Example pkcs1 = read_examples("pkcs1v15sign-vectors.txt").front();
  KeyFields without_e = pkcs1.key;
  without_e.erase(Z_PKEY_RSA_PUBLIC_EXPONENT);
  EXPECT_EQ(run(signature(Z_CR_ID_SHA1_RSA, Z_CR_SUB_SIGN, rsa_key(without_e)), pkcs1.message), stripped(pkcs1.result));
}

}  // namespace
}  // namespace velm::test
