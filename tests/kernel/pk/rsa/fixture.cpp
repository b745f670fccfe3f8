/*
 * Turns the PKCS #1 vector files into keys and examples, and builds and runs the RSA objects of
 * the tests. `read_examples` gathers labelled hex into fields, `rsa_key` hands such fields to a
 * key, and `cipher` and `signature` init an object with it. `attempt` and `run` then choose the
 * operation by the flags the object was made with. `attempt` returns the status for tests that
 * expect a failure, while `run` requires success.
 */
#include "fixture.h"

#include <algorithm>
#include <fstream>

namespace velm::test {

// A value is a line "# Name:" and the lines of digits below it. The private exponent is the last "Exponent" of a key.
std::vector<Example> read_examples(const std::string& name) {
  static const std::map<std::string, int32_t> kFields = {
      {"Modulus", Z_PKEY_RSA_MODULUS},
      {"Public exponent", Z_PKEY_RSA_PUBLIC_EXPONENT},
      {"Exponent", Z_PKEY_RSA_PRIVATE_EXPONENT},
      {"Prime 1", Z_PKEY_RSA_PRIME_P},
      {"Prime 2", Z_PKEY_RSA_PRIME_Q},
      {"Prime exponent 1", Z_PKEY_RSA_EXPONENT_P},
      {"Prime exponent 2", Z_PKEY_RSA_EXPONENT_Q},
      {"Coefficient", Z_PKEY_RSA_COEFFICIENT},
  };
  std::vector<Example> examples;
  // This is never reset, so examples that follow under one key all get a copy of that key.
  Example next;
  std::string label;
  std::string digits;
  // Stores the digits gathered under the last label and clears both; values with other labels are
  // dropped. A signature or encryption completes an example, so it has to come after the message
  // and the seed or salt.
  const auto end_value = [&] {
    if (kFields.contains(label)) {
      next.key[kFields.at(label)] = from_hex(digits);
    } else if (label.starts_with("Message")) {
      next.message = from_hex(digits);
    } else if (label == "Seed" || label == "Salt") {
      next.random = from_hex(digits);
    } else if (label == "Signature" || label == "Encryption") {
      next.result = from_hex(digits);
      examples.push_back(next);
    }
    label.clear();
    digits.clear();
  };
  std::ifstream file(debian_vectors("asymmetric/RSA/" + name));
  for (std::string line; std::getline(file, line);) {
    // In a file with CRLF line ends the carriage return would otherwise get into the digits.
    std::erase(line, '\r');
    if (!line.empty() && std::isxdigit(line.front()) != 0) {
      digits += line;
      continue;
    }
    // Any line that does not start with a hex digit ends the value, even a blank one, so digits
    // must follow their label directly. From "# Prime 1:" the colon at 9 gives the 7 characters
    // "Prime 1".
    end_value();
    if (line.starts_with("# ") && line.find(':') != std::string::npos) label = line.substr(2, line.find(':') - 2);
  }
  // The last value may end with the file and no further line, and its example would be lost
  // without this call.
  end_value();
  if (examples.empty()) throw std::runtime_error("no example in " + name);
  return examples;
}

KeyFields sample_key() { return read_examples("pkcs-1v2-1d2-vec/oaep-vect.txt").front().key; }

ScriptedRandom::ScriptedRandom(Data script) : left(std::move(script)) {
  // A lambda used as a C callback can capture nothing, so the script is reached by casting the
  // record back to the whole object. A request beyond the rest takes nothing: with 20 bytes left,
  // one of 16 leaves 4, and another of 16 fails.
  bytes = [](Z_CR_RANDOM_CALLBACKS* record, uint8_t* out, uint32_t length) {
    Data& rest = static_cast<ScriptedRandom*>(record)->left;
    if (length > rest.size()) return -1;
    std::copy_n(rest.begin(), length, out);
    rest.erase(rest.begin(), rest.begin() + length);
    return static_cast<int32_t>(length);
  };
  seed = [](Z_CR_RANDOM_CALLBACKS*, const uint8_t*, uint32_t) { return 0; };
}

Key RsaTest::rsa_key(const KeyFields& fields, uint32_t primes) const {
  Key key = make_key(Z_PKEY_TYPE_RSA);
  must(Z_PKEY_set_info(key.get(), Z_PKEY_INFO_NUM_PRIMES, &primes));
  // Fields that are absent from the map are simply not set, which lets tests build keys without
  // the primes or without e.
  for (const auto& [id, bytes] : fields) {
    const Z_ITEM value = item(bytes);
    must(Z_PKEY_set_info(key.get(), id, &value));
  }
  return key;
}

Object RsaTest::cipher(int32_t id, uint32_t flags, const Key& key) const {
  Object object = make(Z_CR_TYPE_ASYM, id, flags);
  must(((flags & Z_CR_SUB_ENCRYPT) != 0 ? Z_CR_asym_encrypt_init : Z_CR_asym_decrypt_init)(object.get(), key.get()));
  return object;
}

Object RsaTest::signature(int32_t id, uint32_t flags, const Key& key, int32_t digest) const {
  Object object = make(Z_CR_TYPE_SIGNATURE, id, flags);
  must((flags == Z_CR_SUB_SIGN ? Z_CR_sign_init : Z_CR_verify_init)(object.get(), key.get()));
  if (digest != Z_CR_ID_UNKNOWN)
    must(Z_CR_set_info(object.get(), Z_CR_INFO_SIGNATURE_DIGEST, make(Z_CR_TYPE_DIGEST, digest).get()));
  return object;
}

Z_STATUS attempt(const Object& object, const Data& in, Data& out) {
  const auto flags = get<uint32_t>(object, Z_CR_INFO_OPERATION_FLAGS);
  auto operation = (flags & Z_CR_SUB_ENCRYPT) != 0 ? Z_CR_asym_encrypt : Z_CR_asym_decrypt;
  if (flags == Z_CR_SUB_SIGN) operation = Z_CR_sign;
  uint32_t length = size32(out);
  const Z_STATUS status = operation(object.get(), in.data(), size32(in), out.data(), &length);
  // The buffer is cut to the result only on success; after a failure it keeps its full size for
  // the caller to inspect.
  if (status == Z_OK) out.resize(length);
  return status;
}

Data run(const Object& object, const Data& in) {
  // An RSA result is no longer than the modulus, so the key length is room enough for each
  // operation.
  Data out(get<uint32_t>(object, Z_CR_INFO_KEY_LENGTH));
  must(attempt(object, in, out));
  return out;
}

bool verifies(const Object& object, const Data& data, const Data& signature) {
  // Starts as neither of the two allowed values, so a verify that reports Z_OK without writing its
  // result is caught below.
  Z_STATUS result = Z_ERR_INTERNAL_ERROR;
  must(Z_CR_verify(object.get(), data.data(), size32(data), signature.data(), size32(signature), &result));
  EXPECT_TRUE(result == Z_OK || result == Z_ERR_FAILED);
  return result == Z_OK;
}

}  // namespace velm::test
