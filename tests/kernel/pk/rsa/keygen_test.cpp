// The three RSA key generators. Their keys are checked with schoolbook arithmetic on bytes.
#include <algorithm>

#include "fixture.h"

namespace velm::test {
namespace {

// Multiplies two big-endian numbers a row at a time, from the last byte of a. The largest step is
// 255 * 255 + 255 + 255 = 65535, so the carry never outgrows 16 bits. {2} times {0x80} gives {1,
// 0}.
Data product(const Data& a, const Data& b) {
  Data result(a.size() + b.size());
  for (size_t i = a.size(); i-- > 0;) {
    unsigned carry = 0;
    for (size_t j = b.size(); j-- > 0; carry >>= 8) {
      carry += a[i] * b[j] + result[i + j + 1];
      result[i + j + 1] = static_cast<uint8_t>(carry);
    }
    // No earlier row has reached this byte, so it is still zero and the row's last carry can be
    // stored without adding.
    result[i] = static_cast<uint8_t>(carry);
  }
  return stripped(result);
}

// Long division by bits: the rest is doubled, takes the next bit and loses the divisor once if it
// is large enough. It is below the divisor before a step, hence below twice the divisor after the
// doubling, and one subtraction is enough. The added zero byte gives room for the doubling. 7
// modulo 3 goes through the rests 1, 0 and 1.
Data remainder_of(const Data& number, const Data& divisor) {
  const Data wide = Data{0} + divisor;
  Data rest(wide.size());
  uint8_t* digits = rest.data();
  for (size_t bit = 0; bit < 8 * number.size(); ++bit) {
    unsigned carry = (number[bit / 8] >> (7 - bit % 8)) & 1;
    for (size_t i = wide.size(); i-- > 0; carry >>= 8) digits[i] = static_cast<uint8_t>(carry += 2 * digits[i]);
    // Both have the same size and the high byte first, so comparing them as sequences compares the
    // numbers.
    if (rest < wide) continue;
    int borrow = 0;
    for (size_t i = wide.size(); i-- > 0; borrow >>= 8) digits[i] = static_cast<uint8_t>(borrow += digits[i] - wide[i]);
  }
  return stripped(rest);
}

class RsaKeygen : public RsaTest {
 protected:
  Object generator(int32_t id) const {
    Object object = make(Z_CR_TYPE_KEYGEN, id);
    must(Z_CR_generate_key_init(object.get()));
    return object;
  }

  static Z_STATUS generate(const Object& object, const Key& key) {
    Z_PKEY* filled = key.get();
    return Z_CR_generate_key(object.get(), &filled);
  }

  // RFC 8017, 3.2. A composite among the primes would show in the round trip.
  void expect_valid(const Key& key, uint32_t bits, uint32_t primes, const Data& e) const {
    EXPECT_EQ(Z_PKEY_get_num_bits(key.get()), bits);
    // The count must be right before the loop works out field ids from it. A failure here leaves
    // this method only, and the calling test goes on.
    ASSERT_EQ(Z_PKEY_get_num_primes(key.get()), primes);
    EXPECT_EQ(field(key, Z_PKEY_RSA_PUBLIC_EXPONENT), e);
    const Data one = {1};
    Data so_far = one;
    for (uint32_t i = 0; i < primes; ++i) {
      // The ids run in threes: a prime, its exponent, its coefficient. The first prime has no
      // coefficient to check. With n = 5 * 11, e = 3 and d = 7 the exponents are 7 mod 4 = 3 and 7
      // mod 10 = 7, and the coefficient is 9, as 5 * 9 = 45 leaves 1 modulo 11.
      const auto first = static_cast<int32_t>(Z_PKEY_RSA_PRIME_Q + 3 * i);
      const Data prime = field(key, first);
      const Data exponent = field(key, first + 1);
      Data order = prime;
      // An odd prime has an odd last byte, so taking one away needs no borrow.
      --order.back();
      EXPECT_EQ(remainder_of(field(key, Z_PKEY_RSA_PRIVATE_EXPONENT), order), exponent);
      EXPECT_EQ(remainder_of(product(e, exponent), order), one);
      if (i > 0) {
        EXPECT_EQ(remainder_of(product(so_far, field(key, first + 2)), prime), one);
      }
      // Has to follow the coefficient check, which needs the product of the primes before this
      // one.
      so_far = product(so_far, prime);
    }
    EXPECT_EQ(field(key, Z_PKEY_RSA_MODULUS), so_far);
    const Data made = run(signature(Z_CR_ID_RSA, Z_CR_SUB_SIGN, key), digest);
    EXPECT_TRUE(verifies(signature(Z_CR_ID_RSA, Z_CR_SUB_VERIFY, key), digest, made));
  }

  const Data digest = pattern(20);
  const Data usual_exponent = {1, 0, 1};
};

TEST_F(RsaKeygen, EachRunGivesAnotherValidKey) {
  for (const int32_t id :
       {Z_CR_ID_RSA_KEY_GENERATION, Z_CR_ID_RSA_KEY_GENERATION_X931, Z_CR_ID_RSA_KEY_GENERATION_FIPS186_3}) {
    SCOPED_TRACE(id);
    const Object object = generator(id);
    // The other two make 1024-bit keys unasked; this one refuses to run without a size, as
    // BadSettingsAreRefusedAtOnce shows.
    if (id == Z_CR_ID_RSA_KEY_GENERATION_FIPS186_3) must(set(object, Z_CR_INFO_KEY_BITS, 1024));
    const Key key = make_key(Z_PKEY_TYPE_RSA);
    ASSERT_OK(generate(object, key));
    expect_valid(key, 1024, 2, usual_exponent);
    const Data first = field(key, Z_PKEY_RSA_MODULUS);

    // The second exponent replaces the first, and the FIPS 186-3 generator replaces its random object.
    must(set(object, Z_CR_INFO_PUBLIC_EXPONENT, 0x10003));
    must(set(object, Z_CR_INFO_PUBLIC_EXPONENT, 0x80000001));
    ASSERT_OK(generate(object, key));
    expect_valid(key, 1024, 2, {0x80, 0, 0, 1});
    EXPECT_NE(field(key, Z_PKEY_RSA_MODULUS), first);
  }
}

TEST_F(RsaKeygen, KeysOfManyPrimesFollowEachOtherOnOneSigner) {
  const Object object = generator(Z_CR_ID_RSA_KEY_GENERATION_VENDOR);
  const Object signer = make(Z_CR_TYPE_SIGNATURE, Z_CR_ID_RSA_PKCS1_RAW, Z_CR_SUB_SIGN);
  const auto sign_with = [&](const Key& key) {
    must(Z_CR_sign_init(signer.get(), key.get()));
    return run(signer, digest);
  };
  must(set(object, Z_CR_INFO_PUBLIC_EXPONENT, 3));
  // The counts fall, so the signer that held four primes must next serve three and then two.
  for (const auto& [bits, primes] : {std::pair{771U, 4U}, std::pair{640U, 3U}, std::pair{513U, 2U}}) {
    SCOPED_TRACE(primes);
    must(set(object, Z_CR_INFO_KEY_BITS, bits));
    must(set(object, Z_CR_INFO_NUM_PRIMES, primes));
    const Key key = make_key(Z_PKEY_TYPE_RSA);
    ASSERT_OK(generate(object, key));
    expect_valid(key, bits, primes, {3});

    const auto only = [&](std::initializer_list<int32_t> ids) {
      KeyFields fields;
      for (const int32_t id : ids) fields[id] = field(key, id);
      return fields;
    };
    // Modulus and d alone give the reference signature, which uses no prime.
    const KeyFields plain = only({Z_PKEY_RSA_MODULUS, Z_PKEY_RSA_PRIVATE_EXPONENT});
    // With three or four primes, these two multiply to less than the modulus, so the signature
    // cannot come from them alone. Both sets of fields have to be read before d is overwritten
    // below.
    KeyFields first_two = only(
        {Z_PKEY_RSA_PRIME_Q, Z_PKEY_RSA_EXPONENT_Q, Z_PKEY_RSA_PRIME_P, Z_PKEY_RSA_EXPONENT_P, Z_PKEY_RSA_COEFFICIENT});
    first_two.insert(plain.begin(), plain.end());
    const Data expected = sign_with(rsa_key(plain));
    EXPECT_EQ(sign_with(rsa_key(first_two)), expected);
    EXPECT_EQ(sign_with(key), expected);

    // With a wrong d only the primes can give the signature, and one left over from the last key would spoil them.
    const Z_ITEM wrong = item(digest);
    must(Z_PKEY_set_info(key.get(), Z_PKEY_RSA_PRIVATE_EXPONENT, &wrong));
    EXPECT_EQ(sign_with(key), expected);
  }
}

TEST_F(RsaKeygen, BadSettingsAreRefusedAtOnce) {
  constexpr int32_t kMultiPrime = Z_CR_ID_RSA_KEY_GENERATION;
  constexpr int32_t kX931 = Z_CR_ID_RSA_KEY_GENERATION_X931;
  constexpr int32_t kFips = Z_CR_ID_RSA_KEY_GENERATION_FIPS186_3;
  // The exponents 0, 4, 65536 and 65538 are even and so have no inverse modulo p - 1, which is
  // even too; 1 would leave a message as it was.
  const struct {
    int32_t generator, id;
    uint32_t value;
    // True where the set itself refuses; false where the set answers Z_OK and the refusal comes
    // from generate.
    bool at_the_set;
  } cases[] = {
      {kMultiPrime, Z_CR_INFO_NUM_PRIMES, 1, true},
      {kMultiPrime, Z_CR_INFO_NUM_PRIMES, UINT32_MAX, false},
      {kMultiPrime, Z_CR_INFO_KEY_BITS, 0, false},
      {kMultiPrime, Z_CR_INFO_KEY_BITS, 16, false},
      {kMultiPrime, Z_CR_INFO_PUBLIC_EXPONENT, 0, false},
      {kMultiPrime, Z_CR_INFO_PUBLIC_EXPONENT, 1, false},
      {kMultiPrime, Z_CR_INFO_PUBLIC_EXPONENT, 65536, false},
      {kX931, Z_CR_INFO_KEY_BITS, 256, false},
      {kX931, Z_CR_INFO_PUBLIC_EXPONENT, 4, false},
      {kFips, Z_CR_INFO_KEY_BITS, 1536, true},
      {kFips, Z_CR_INFO_PUBLIC_EXPONENT, 3, true},
      {kFips, Z_CR_INFO_PUBLIC_EXPONENT, 65538, true},
  };
  const Key key = make_key(Z_PKEY_TYPE_RSA);
  for (const auto& bad : cases) {
    SCOPED_TRACE(testing::Message() << bad.generator << " " << bad.id << " " << bad.value);
    const Object object = generator(bad.generator);
    EXPECT_EQ(set(object, bad.id, bad.value), bad.at_the_set ? Z_ERR_BAD_VALUE : Z_OK);
    if (!bad.at_the_set) {
      EXPECT_EQ(generate(object, key), Z_ERR_BAD_VALUE);
    }
  }
  EXPECT_EQ(generate(generator(kFips), key), Z_ERR_NOT_FOUND);

  const Object x931 = generator(kX931);
  EXPECT_OK(set(x931, Z_CR_INFO_NUM_PRIMES, 3));
  EXPECT_EQ(get<uint32_t>(x931, Z_CR_INFO_NUM_PRIMES), 2U);
}

}  // namespace
}  // namespace velm::test
