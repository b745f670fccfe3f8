/*
 * Checks the AES key wrap object against the NIST vectors and the RFC 3394 sample: results, what
 * separate inits leave in place, and output lengths. The helpers share one object, so a key or IV
 * given in one call lasts into the next. `run` keeps the status and the whole buffer, for calls
 * that may fail; `transform` serves where the result bytes are compared.
 */
#include "support/api_test.h"

namespace velm::test {
namespace {

class KeyWrap : public ApiTest {
 protected:
  Z_STATUS init(const Data& key) { return Z_CR_keywrap_init(object.get(), secret_key(key).get(), nullptr); }

  Z_STATUS set_iv(const Data& iv) {
    const Z_ITEM value = item(iv);
    return Z_CR_keywrap_init(object.get(), nullptr, &value);
  }

  Z_STATUS init(const Data& key, const Data& iv) {
    const Z_ITEM value = item(iv);
    return Z_CR_keywrap_init(object.get(), secret_key(key).get(), &value);
  }

  // Leaves the whole buffer in `out`.
  Z_STATUS run(decltype(Z_CR_keywrap_wrap) operation, const Data& in, size_t room) {
    out = pattern(room);
    uint32_t length = size32(out);
    return operation(object.get(), in.data(), size32(in), out.data(), &length);
  }

  // RFC 3394, 4.1.
  const Data kek = from_hex("000102030405060708090a0b0c0d0e0f");
  const Data key_data = from_hex("00112233445566778899aabbccddeeff");
  const Data wrapped = from_hex("1fa68b0a8112b447aef34bd8fb5a7b829d3e862371d2cfe5");

  Object object = make(Z_CR_TYPE_KEYWRAP, Z_CR_ID_AES_128_KW);
  Data out;
};

TEST_F(KeyWrap, MatchesNistAndZeroesWhatFailsTheIntegrityCheck) {
  const std::pair<int32_t, std::string> kSizes[] = {
      {Z_CR_ID_AES_128_KW, "128"}, {Z_CR_ID_AES_192_KW, "192"}, {Z_CR_ID_AES_256_KW, "256"}};
  for (const auto& [id, bits] : kSizes) {
    object = make(Z_CR_TYPE_KEYWRAP, id);
    for (const std::string kind : {"AE_", "AD_"}) {
      for (const Case& vector : read_cases(debian_vectors("keywrap/kwtestvectors/KW_" + kind + bits + ".txt"))) {
        SCOPED_TRACE(vector.where);
        ASSERT_OK(init(vector.bytes("K")));
        const Data c = vector.bytes("C");
        if (vector.has("FAIL")) {
          // The output is one 8-byte block shorter than the ciphertext, so 24 bytes unwrap to 16.
          // After a failed check the whole buffer must read as zeros.
          EXPECT_EQ(run(Z_CR_keywrap_unwrap, c, c.size() - 8), Z_ERR_BAD_DATA);
          EXPECT_EQ(out, Data(out.size()));
        } else {
          const Data p = vector.bytes("P");
          EXPECT_EQ(transform(Z_CR_keywrap_wrap, object, p, c.size()), c);
          EXPECT_EQ(transform(Z_CR_keywrap_unwrap, object, c, p.size()), p);
        }
      }
    }
  }
}

TEST_F(KeyWrap, AnInitKeepsWhatItIsNotGiven) {
  ASSERT_OK(set_iv(pattern(8)));
  EXPECT_EQ(run(Z_CR_keywrap_wrap, key_data, 24), Z_ERR_BAD_VALUE);
  EXPECT_EQ(run(Z_CR_keywrap_unwrap, wrapped, 16), Z_ERR_BAD_VALUE);
  ASSERT_OK(init(kek));
  // The IV set before the key is still in force, so the sample, made with the default IV, fails
  // its check, while a round trip under the one IV succeeds.
  EXPECT_EQ(run(Z_CR_keywrap_unwrap, wrapped, 16), Z_ERR_BAD_DATA);
  EXPECT_EQ(transform(Z_CR_keywrap_unwrap, object, transform(Z_CR_keywrap_wrap, object, key_data, 24), 16), key_data);

  // Eight bytes of a6 are the default IV of RFC 3394. The last wrap gives `wrapped` only if this
  // IV and `kek` outlast the empty and refused inits in between.
  ASSERT_OK(set_iv(Data(8, 0xa6)));
  EXPECT_OK(init(Data{}));
  EXPECT_OK(set_iv(Data{}));
  // A refused init takes neither of the two.
  EXPECT_EQ(init(pattern(24)), Z_ERR_BAD_LENGTH);
  EXPECT_EQ(set_iv(pattern(16)), Z_ERR_BAD_VALUE);
  EXPECT_EQ(init(pattern(16), pattern(7)), Z_ERR_BAD_VALUE);
  EXPECT_EQ(init(pattern(24), pattern(8)), Z_ERR_BAD_LENGTH);
  EXPECT_EQ(transform(Z_CR_keywrap_wrap, object, key_data, 24), wrapped);
}

TEST_F(KeyWrap, TellsAndChecksLengths) {
  ASSERT_OK(init(kek));
  uint32_t length = 0;
  // A null output asks only for the length: 16 bytes wrap to 24, and 24 unwrap to 16.
  ASSERT_OK(Z_CR_keywrap_wrap(object.get(), key_data.data(), size32(key_data), nullptr, &length));
  EXPECT_EQ(length, 24U);
  ASSERT_OK(Z_CR_keywrap_unwrap(object.get(), wrapped.data(), size32(wrapped), nullptr, &length));
  EXPECT_EQ(length, 16U);
  EXPECT_EQ(run(Z_CR_keywrap_wrap, key_data, 23), Z_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(run(Z_CR_keywrap_unwrap, wrapped, 15), Z_ERR_BUFFER_TOO_SMALL);
  // With ample room, the input length alone is at fault: 20 is no multiple of 8, and an unwrap
  // needs at least 24 bytes.
  EXPECT_EQ(run(Z_CR_keywrap_wrap, pattern(20), 32), Z_ERR_BAD_LENGTH);
  EXPECT_EQ(run(Z_CR_keywrap_unwrap, pattern(16), 32), Z_ERR_BAD_LENGTH);
  EXPECT_STREQ(get<const char*>(object, Z_CR_INFO_METHOD_NAME), "x9 102 aeskw");
}

}  // namespace
}  // namespace velm::test
