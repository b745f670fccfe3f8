// What the tests of DSA and of Diffie-Hellman share.
#pragma once

#include <velm/crypto_method.h>
#include <velm/pk_info.h>
#include <velm/random_info.h>

#include <algorithm>

#include "support/api_test.h"
#include "support/hygiene.h"
#include "support/natural.h"

namespace velm::test {

// A source for Z_CR_INFO_RANDOM_OLD that serves the bytes it was given, and then no more.
struct ScriptedRandom : Z_CR_RANDOM_CALLBACKS {
  ScriptedRandom() : Z_CR_RANDOM_CALLBACKS{serve, nullptr} {}

  static int32_t serve(Z_CR_RANDOM_CALLBACKS* record, uint8_t* out, uint32_t length) {
    Data& script = static_cast<ScriptedRandom*>(record)->script;
    const auto served = static_cast<int32_t>(std::min(length, size32(script)));
    std::copy_n(script.begin(), served, out);
    script.erase(script.begin(), script.begin() + served);
    return served;
  }

  Data script;
};

inline Data minus_one(Data number) {
  for (size_t i = number.size(); i != 0 && number[i - 1]-- == 0;) --i;
  return number;
}

class DiscreteLogTest : public ApiTest {
 protected:
  static Z_STATUS generate(Z_CR_GENERATE_FUNC function, const Object& object, const Key& key) {
    Z_PKEY* target = key.get();
    return function(object.get(), &target);
  }

  Key generated(Z_CR_GENERATE_FUNC function, const Object& object, int32_t type) const {
    Key key = make_key(type);
    must(generate(function, object, key));
    return key;
  }

  static void expect_pair(const Data& x, const Data& y, const Data& g, const Data& p) {
    EXPECT_TRUE(Natural(g).power(Natural(x), Natural(p)) == Natural(y)) << "x " << to_hex(x) << ", y " << to_hex(y);
  }

  static void expect_group(const Data& p, const Data& q, const Data& g, size_t p_bits, size_t q_bits) {
    for (const auto& [prime, bits] : {std::pair{Natural(p), p_bits}, {Natural(q), q_bits}}) {
      EXPECT_EQ(prime.bits(), bits);
      EXPECT_TRUE(prime.is_probable_prime());
    }
    EXPECT_NE(g, Data{1});
    expect_pair(q, {1}, g, p);
  }

  // Takes an algorithm out of the context's table, which the host keeps on the heap.
  void withhold(int32_t type, int32_t id) const {
    for (auto* row = const_cast<Z_CR_IMP*>(context->implementations); row->type != Z_CR_TYPE_NONE; ++row) {
      if (row->type == type && row->id == id) row->id = INT32_MAX;
    }
  }
};

}  // namespace velm::test
