// Keys, vectors and shorthands for the tests of the RSA kernels.
#pragma once

#include <velm/pk_info.h>
#include <velm/random_info.h>

#include "support/api_test.h"

namespace velm::test {

using KeyFields = std::map<int32_t, Data>;

// One example of the PKCS #1 test vectors.
struct Example {
  KeyFields key;
  Data message;
  Data random;  // the seed or the salt, if any
  Data result;
};

// Reads a file of those vectors, under Debian's asymmetric/RSA.
std::vector<Example> read_examples(const std::string& name);

// A 1024-bit key with all its fields.
KeyFields sample_key();
inline constexpr size_t kSampleLength = 128;

// Serves the bytes that it is given, and fails beyond them.
struct ScriptedRandom : Z_CR_RANDOM_CALLBACKS {
  explicit ScriptedRandom(Data script = {});
  Data left;
};

class RsaTest : public ApiTest {
 protected:
  Key rsa_key(const KeyFields& fields, uint32_t primes = 2) const;

  // Initialised objects. The signature's digest is set unless it is Z_CR_ID_UNKNOWN.
  Object cipher(int32_t id, uint32_t flags, const Key& key) const;
  Object signature(int32_t id, uint32_t flags, const Key& key, int32_t digest = Z_CR_ID_UNKNOWN) const;
};

// Whatever the object was made for: signing, encrypting or decrypting. `out` is the room, and then the result.
Z_STATUS attempt(const Object& object, const Data& in, Data& out);
Data run(const Object& object, const Data& in);

// The status must be Z_OK, and the result one of its two values.
bool verifies(const Object& object, const Data& data, const Data& signature);

}  // namespace velm::test
