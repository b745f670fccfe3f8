#include <velm/names.h>

#include "common/module/crypto/id_strings.h"
#include "support/data.h"

namespace velm::test {
namespace {

using Written = std::pair<int32_t, std::string>;

// Exactly `room` bytes, so that the sanitizers see an overrun.
template <class Value>
Written written(Z_STATUS (*convert)(Value, uint32_t, char*), std::type_identity_t<Value> value, uint32_t room = 80) {
  std::vector<char> out(room, '?');
  const Z_STATUS status = convert(value, room, out.data());
  return {status, status == Z_ERR_BAD_VALUE ? "" : out.data()};
}

template <class Value>
int64_t read(Z_STATUS (*convert)(const char*, Value*), const char* text) {
  Value value = 0;
  const int32_t status = convert(text, &value);
  return status == Z_OK ? int64_t{value} : -status;
}

TEST(Names, EveryNameReadsBackAsItsId) {
  for (const Z_STRTBL* row = z_cr_id_strings + 1; row->name != nullptr; ++row) {
    EXPECT_EQ(read(Z_CR_ID_from_string, row->name), row->code) << row->name;
  }
  EXPECT_EQ(read(Z_CR_ID_from_string, "UNKNOWN"), -Z_ERR_NOT_FOUND);
  EXPECT_EQ(read(Z_CR_ID_from_string, "SHA"), -Z_ERR_NOT_FOUND);
}

TEST(Names, AreCutToTheRoom) {
  EXPECT_EQ(written(Z_CR_ID_to_string, 4148), Written(0, "AES_192_GCM"));
  EXPECT_EQ(written(Z_CR_ID_to_string, 0), Written(0, "NULL"));
  EXPECT_EQ(written(Z_CR_ID_to_string, 4181), Written(10018, ""));
  EXPECT_EQ(written(Z_CR_ID_sign_to_string, 65, 25), Written(0, "SHA1 with RSA Encryption"));
  EXPECT_EQ(written(Z_CR_ID_sign_to_string, 65, 24), Written(10016, "SHA1 with RSA Encryptio"));
  EXPECT_EQ(written(Z_CR_ID_sign_to_string, 6), Written(10018, ""));
  EXPECT_EQ(written(Z_CR_TYPE_to_string, 10), Written(0, "KDF"));
  EXPECT_EQ(written(Z_CR_TYPE_to_string, 11), Written(10018, ""));
  EXPECT_EQ(written(Z_CR_TYPE_to_string, -1), Written(10018, ""));
  EXPECT_EQ(written(Z_CR_SUB_to_string, 0), Written(0, "NONE"));
  EXPECT_EQ(written(Z_CR_SUB_to_string, 0x28, 15), Written(0, "ENCRYPT|PUBLIC"));
  EXPECT_EQ(written(Z_CR_SUB_to_string, 0x28, 14), Written(10016, "ENCRYPT|PUBLI"));
  EXPECT_EQ(written(Z_CR_SUB_to_string, 0x28, 1), Written(10016, ""));
  EXPECT_EQ(written(Z_CR_SUB_to_string, 1), Written(10018, ""));
}

TEST(Names, OfTypesAndFlagsAreReadByTheirBeginnings) {
  using Cases = std::initializer_list<std::pair<const char*, int64_t>>;
  for (const auto& [text, type] : Cases{{"", 0}, {"KE", 5}, {"MA", 7}, {"MAX", 11}, {"SIGNATURES", -10018}}) {
    EXPECT_EQ(read(Z_CR_TYPE_from_string, text), type) << text;
  }
  for (const auto& [text, flags] :
       Cases{{"", 0}, {"SIGN|VERIFY", 6}, {"|SIGN||MAC|", 0x82}, {"PUB", 0x20}, {"PUB_", 0x28}, {"SIGN|X", -10018}}) {
    EXPECT_EQ(read(Z_CR_SUB_from_string, text), flags) << text;
  }
}

}  // namespace
}  // namespace velm::test
