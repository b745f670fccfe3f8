// The method records by family, and the fixture of the tests that drive them.
#pragma once

#include "support/layer_test.h"
#include "symmetric/cipher/catalogue.h"

namespace velm::test {

// The implementations of one algorithm in one mode.
struct Family {
  std::string name;  // as the records' names begin
  std::vector<const Z1_CIPH_METH*> records;
  CipherMethodListGetter list;
};

// The id is pasted into the names of the getters. The fast record comes first, which lets a test
// take it as records[0].
#define FAMILY(name, id) \
  Family { name, {Z1_CIPH_METH_##id##_fast(), Z1_CIPH_METH_##id##_small()}, Z1_CIPH_METH_##id##_fast_methods }
#define AES_FAMILY(name, id)                                                                     \
  Family {                                                                                       \
    name, {Z1_CIPH_METH_##id##_fast(), Z1_CIPH_METH_##id##_small(), Z1_CIPH_METH_##id##_tiny()}, \
        Z1_CIPH_METH_##id##_fast_methods                                                         \
  }

inline const std::vector<Family> kFamilies = {
    AES_FAMILY("aes-ecb", aes_ecb),       AES_FAMILY("aes-cbc", aes_cbc),
    AES_FAMILY("aes-cfb128", aes_cfb128), AES_FAMILY("aes-ofb128", aes_ofb128),
    AES_FAMILY("aes-ctr", aes_ctr),       FAMILY("des-ecb", des_ecb),
    FAMILY("des-cbc", des_cbc),           FAMILY("des-cfb64", des_cfb64),
    FAMILY("des-ofb64", des_ofb64),       FAMILY("des3-ecb", des3_ecb),
    FAMILY("des3-cbc", des3_cbc),         FAMILY("des3-cfb64", des3_cfb64),
    FAMILY("des3-ofb64", des3_ofb64),     FAMILY("rc2-ecb", rc2_ecb),
    FAMILY("rc2-cbc", rc2_cbc),           FAMILY("rc2-cfb64", rc2_cfb64),
    FAMILY("rc2-ofb64", rc2_ofb64),       FAMILY("rc5-32-ecb", rc5_32_ecb),
    FAMILY("rc5-32-cbc", rc5_32_cbc),     FAMILY("rc5-32-cfb64", rc5_32_cfb64),
    FAMILY("rc5-32-ofb64", rc5_32_ofb64), FAMILY("rc4", rc4),
};

#undef AES_FAMILY
#undef FAMILY

// The reference points into kFamilies and so stays valid while the tests run. A misspelt name
// throws instead of giving an empty list that would check nothing.
inline const std::vector<const Z1_CIPH_METH*>& records_of(const std::string& name) {
  for (const Family& family : kFamilies) {
    if (family.name == name) return family.records;
  }
  throw std::invalid_argument(name);
}

class CipherLayerTest : public LayerTest {
 protected:
  using Context = Owned<Z1_CIPH_CTX>;

  // A null method is allowed and gives a context with nothing bound. The parameter is set before
  // any key, because the key set-up is what checks and uses it.
  Context bound(const Z1_CIPH_METH* meth, int32_t param = 0) {
    Context ctx;
    EXPECT_OK(Z1_CIPH_CTX_new_cipher(ctx.out(), meth, mem));
    EXPECT_OK(Z1_CIPH_CTX_set(ctx.get(), kCipherSetParam, param, nullptr));
    return ctx;
  }

  // An empty IV is passed as a null pointer. Otherwise only the pointer goes on, without its
  // length, so the caller must supply as many bytes as the method's IV has.
  Context keyed(const Z1_CIPH_METH* meth, const Data& key, const Data& iv, uint32_t flags, int32_t param = 0) {
    Context ctx = bound(meth, param);
    EXPECT_OK(Z1_CIPH_CTX_set_key(ctx.get(), key, iv.empty() ? nullptr : iv.data(), flags));
    return ctx;
  }

  // Const covers only the handle: the call moves the chaining value or key stream on, so
  // consecutive runs continue one message. The output is as long as the input, since nothing is
  // padded.
  static Data run(const Context& ctx, Bytes in) {
    Data out(in.size());
    EXPECT_OK(Z1_CIPH_CTX_cipher(ctx.get(), out.data(), in));
    return out;
  }

  // The first call has no buffer and only asks for the size; the second fills a buffer of exactly
  // that size and must report the same number again.
  static Data state_of(const Context& ctx) {
    uint32_t size = 0;
    EXPECT_OK(Z1_CIPH_CTX_get_state(ctx.get(), {}, &size));
    Data state(size);
    EXPECT_OK(Z1_CIPH_CTX_get_state(ctx.get(), state, &size));
    EXPECT_EQ(size, state.size());
    return state;
  }
};

}  // namespace velm::test
