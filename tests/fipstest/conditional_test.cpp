#include <velm/key_method.h>
#include <velm/pk_info.h>

#include "support/every_row.h"

namespace velm::test {
namespace {

class Gate : public EveryRow {
 protected:
  Gate() : EveryRow(Z_FIPS140_MODE_FIPS) {}

  // Generates into a key object that flips a bit of one field as it is set.
  Z_STATUS generate_corrupted(int32_t id, int32_t key_type, int32_t field_id) const {
    static const Z_PKEY_METHOD* honest;
    static int32_t victim;
    const Key key = make_key(key_type);
    const Object generator = make(Z_CR_TYPE_KEYGEN, id);
    must(Z_CR_generate_key_init(generator.get()));
    if (key_type == Z_PKEY_TYPE_DSA) must(Z_CR_set_info(generator.get(), Z_CR_INFO_DSA_PARAMETERS, dsa_key().get()));

    victim = field_id;
    honest = key->context->method;
    Z_PKEY_METHOD corrupting = *honest;
    corrupting.set_info = [](Z_PKEY* target, int32_t info, const void* value) {
      if (info != victim) return honest->set_info(target, info, value);
      Data bytes = data_of(*static_cast<const Z_ITEM*>(value));
      bytes.back() ^= 2;
      const Z_ITEM changed = item(bytes);
      return honest->set_info(target, info, &changed);
    };
    Z_PKEY* filled = key.get();
    key->context->method = &corrupting;
    const Z_STATUS status = Z_CR_generate_key(generator.get(), &filled);
    key->context->method = honest;
    return status;
  }
};

TEST_F(Gate, LetsEveryRowDoItsWork) {
  for (const Row& row : rows()) {
    if (row.id == Z_CR_ID_DSA_FIPS186_3_PARAMETER_GENERATION) continue;
    EXPECT_NO_THROW(exercise(row)) << "type " << row.type << ", id " << row.id;
  }
}

TEST_F(Gate, RefusesAGeneratedKeyThatIsCorrupted) {
  for (const int32_t mode : {Z_FIPS140_MODE_FIPS, Z_FIPS140_MODE_NON_FIPS}) {
    ASSERT_OK(set_module(Z_FIPS140_INFO_MODE, mode));
    const Z_STATUS expected = mode == Z_FIPS140_MODE_FIPS ? Z_ERR_FAILED : Z_OK;
    EXPECT_EQ(generate_corrupted(Z_CR_ID_RSA_KEY_GENERATION, Z_PKEY_TYPE_RSA, Z_PKEY_RSA_EXPONENT_P), expected);
    EXPECT_EQ(generate_corrupted(Z_CR_ID_RSA_KEY_GENERATION_VENDOR, Z_PKEY_TYPE_RSA, Z_PKEY_RSA_PUBLIC_EXPONENT),
              expected);
    EXPECT_EQ(generate_corrupted(Z_CR_ID_DSA_KEY_GENERATION, Z_PKEY_TYPE_DSA, Z_PKEY_DSA_PRIVATE), expected);
  }
}

TEST_F(Gate, HasNoTestForFips186_3ParametersAndTheirLongerKeys) {
  const Data q = from_hex("ffffffff ffffffff ffffffff ffff16a2 e0b8f03e 13dd2945 5c5c2a3d");  // any 224-bit prime
  for (const int32_t mode : {Z_FIPS140_MODE_FIPS, Z_FIPS140_MODE_NON_FIPS}) {
    ASSERT_OK(set_module(Z_FIPS140_INFO_MODE, mode));
    const Key key = make_key(Z_PKEY_TYPE_DSA);
    Z_PKEY* filled = key.get();
    Object generator = make(Z_CR_TYPE_PARAMGEN, Z_CR_ID_DSA_FIPS186_3_PARAMETER_GENERATION);
    ASSERT_OK(Z_CR_generate_parameter_init(generator.get()));
    ASSERT_OK(set(generator, Z_CR_INFO_KEY_BITS, 1024));
    EXPECT_EQ(Z_CR_generate_parameter(generator.get(), &filled), mode == Z_FIPS140_MODE_FIPS ? Z_ERR_FAILED : Z_OK);

    generator = make(Z_CR_TYPE_KEYGEN, Z_CR_ID_DSA_KEY_GENERATION);
    ASSERT_OK(Z_CR_generate_key_init(generator.get()));
    ASSERT_OK(Z_CR_set_info(generator.get(), Z_CR_INFO_DSA_PARAMETERS, filled));
    ASSERT_OK(set(generator, Z_CR_INFO_DSA_Q, q));
    EXPECT_EQ(Z_CR_generate_key(generator.get(), &filled), mode == Z_FIPS140_MODE_FIPS ? Z_ERR_BAD_LENGTH : Z_OK);
  }
}

}  // namespace
}  // namespace velm::test
