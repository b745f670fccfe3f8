/*
 * Checks the table of crypto ids and the calls that turn ids, types and flags into text and back.
 * The table is compared row by row with a list of codes and names kept here, and selected rows
 * also with their descriptions. That list then supplies the expected results of the lookups, so
 * its order matters as much as its contents: where a code or a name occurs twice, the first row
 * decides. Two small adapters wrap the conversion calls, so that status and result can be compared
 * in one expression.
 */
#include <velm/names.h>

#include <algorithm>
#include <span>
#include <string_view>

#include "common/module/crypto/id_strings.h"
#include "support/data.h"

namespace velm::test {
namespace {

using Written = std::pair<int32_t, std::string>;

// Exactly `room` bytes, so that the sanitizers see an overrun.
template <class Value>
Written written(Z_STATUS (*convert)(Value, uint32_t, char*), std::type_identity_t<Value> value, uint32_t room = 80) {
  // The filler is not a zero, so a conversion that left out the terminator would not pass by luck.
  std::vector<char> out(room, '?');
  const Z_STATUS status = convert(value, room, out.data());
  // On Z_ERR_BAD_VALUE the buffer is not read, since it may still hold nothing but filler. After
  // other statuses, including the one for cut text, it is read as a string and has to be
  // terminated within the room.
  return {status, status == Z_ERR_BAD_VALUE ? "" : out.data()};
}

// Folds status and value into one number: a successful read gives the value, a failed one the
// negated status, so a status of 10018 becomes -10018.
template <class Value>
int64_t read(Z_STATUS (*convert)(const char*, Value*), const char* text) {
  Value value = 0;
  const int32_t status = convert(text, &value);
  // The braces make the compiler refuse a value type that int64_t cannot hold in full.
  return status == Z_OK ? int64_t{value} : -status;
}

// The rows after {-1, "UNKNOWN"}, in their order. 4148 is the AES-192 GCM id, and is named so.
// clang-format off
constexpr std::pair<int32_t, const char*> kNames[] = {
    {0, "NULL"}, {4096, "RANDOM"}, {4135, "RANDOM_Z_RAND"}, {4134, "RANDOM_FIPS186"}, {4109, "RANDOM_FIPS186_MODQ"},
    {4107, "RANDOM_ENTROPY"}, {4104, "RANDOM_SYS"}, {4108, "RANDOM_GLOBAL"}, {4113, "RANDOM_OTP"}, {0, "DIGEST_NULL"},
    {64, "SHA1"}, {165, "SHA224"}, {162, "SHA256"}, {163, "SHA384"}, {164, "SHA512"}, {3, "MD2"}, {4, "MD5"},
    {4097, "HMAC_MD5"}, {4098, "HMAC_SHA1"}, {4130, "HMAC_SHA224"}, {4131, "HMAC_SHA256"}, {4132, "HMAC_SHA384"},
    {4133, "HMAC_SHA512"}, {31, "DES_CBC"}, {32, "DES_EDE"}, {29, "DES_ECB"}, {30, "DES_CFB64"}, {33, "DES_EDE3"},
    {43, "DES_EDE_CBC"}, {44, "DES_EDE3_CBC"}, {60, "DES_EDE_CFB64"}, {61, "DES_EDE3_CFB64"}, {62, "DES_EDE_OFB64"},
    {63, "DES_EDE3_OFB64"}, {156, "DES_40_CBC"}, {157, "DES_40_CFB"}, {45, "DES_OFB"}, {37, "RC2_CBC"}, {38, "RC2_ECB"},
    {39, "RC2_CFB"}, {40, "RC2_OFB"}, {98, "RC2_40_CBC"}, {5, "RC4"}, {97, "RC4_40"}, {118, "RC5_CBC_NO_PAD"},
    {120, "RC5_CBC"}, {121, "RC5_ECB"}, {122, "RC5_CFB"}, {123, "RC5_OFB"}, {4153, "RC5_CTS"}, {159, "RC6_CBC"},
    {158, "RC6_ECB"}, {161, "RC6_CFB"}, {160, "RC6_OFB"}, {142, "AES_128_CBC"}, {141, "AES_128_ECB"},
    {144, "AES_128_CFB"}, {143, "AES_128_OFB"}, {198, "AES_128_CTR"}, {201, "AES_128_CCM"}, {4147, "AES_128_GCM"},
    {230, "AES_128_KW"}, {4150, "AES_128_CTS"}, {146, "AES_192_CBC"}, {145, "AES_192_ECB"}, {148, "AES_192_CFB"},
    {147, "AES_192_OFB"}, {199, "AES_192_CTR"}, {202, "AES_192_CCM"}, {4148, "AES_192_GCM"}, {231, "AES_192_KW"},
    {4151, "AES_192_CTS"}, {150, "AES_256_CBC"}, {149, "AES_256_ECB"}, {152, "AES_256_CFB"}, {151, "AES_256_OFB"},
    {200, "AES_256_CTR"}, {203, "AES_256_CCM"}, {4149, "AES_256_GCM"}, {232, "AES_256_KW"}, {4152, "AES_256_CTS"},
    {19, "RSA"}, {6, "RSA_PKCS1"}, {155, "RSA_PKCS1_OAEP"}, {4103, "RSA_PKCS1_SSL"}, {4110, "RSA_X931"},
    {4105, "RSA_PKCS1_RAW"}, {116, "DSA"}, {113, "SHA1_DSA"}, {65, "SHA1_RSA"}, {4106, "SHA1_RSA_RAW"},
    {133, "SHA224_RSA"}, {130, "SHA256_RSA"}, {131, "SHA384_RSA"}, {132, "SHA512_RSA"}, {4111, "SHA1_RSA_X931"},
    {4124, "SHA256_RSA_X931"}, {4125, "SHA384_RSA_X931"}, {4126, "SHA512_RSA_X931"}, {7, "MD2_RSA"}, {8, "MD5_RSA"},
    {0, "SIGNATURE_TYPE_NONE"}, {1, "SIGNATURE_TYPE_DER"}, {28, "KE_DH"}, {4099, "RSA_KEY_GENERATION"},
    {4114, "RSA_KEY_GENERATION_X931"}, {4155, "RSA_KEY_GENERATION_FIPS186_3"}, {4112, "RSA_KEY_GENERATION_VENDOR"},
    {4100, "DSA_KEY_GENERATION"}, {4101, "DSA_PARAMETER_GENERATION"}, {4101, "DSA_FIPS186_2_PARAMETER_GENERATION"},
    {4161, "DSA_FIPS186_3_PARAMETER_GENERATION"}, {4102, "DH_PARAMETER_GENERATION"}, {4154, "DH_KEY_GENERATION"},
    {213, "PBE-MD2-DES"}, {214, "PBE-MD2-RC2-64"}, {215, "PBE-MD5-DES"}, {216, "PBE-MD5-RC2-64"}, {217, "PBE-SHA1-DES"},
    {218, "PBE-SHA1-RC2-64"}, {221, "PBE-SHA1-RC4-128"}, {222, "PBE-SHA1-RC4-40"}, {221, "PBE-SHA1-RC4-128"},
    {222, "PBE-SHA1-RC4-40"}, {223, "PBE-SHA1-3DES"}, {224, "PBE-SHA1-2DES"}, {225, "PBE-SHA1-RC2-128"},
    {226, "PBE-SHA1-RC2-40"}, {4116, "EC_PARAMETER_GENERATION"}, {4117, "EC_KEY_GENERATION"}, {4118, "ECDSA"},
    {179, "SHA1_ECDSA"}, {233, "SHA224_ECDSA"}, {234, "SHA256_ECDSA"}, {235, "SHA384_ECDSA"}, {236, "SHA512_ECDSA"},
    {4119, "ECAES"}, {4120, "KE_ECDH"}, {4180, "KE_ECDHC"}, {4121, "RANDOM_EC"}, {4145, "RANDOM_EC_MODQ"},
    {4122, "RANDOM_MD5"}, {4167, "ECIES_AES_128_HMAC_SHA256"}, {4168, "ECIES_AES_192_HMAC_SHA384"},
    {4169, "ECIES_AES_256_HMAC_SHA512"}, {4170, "ECIES_3DES_EDE_HMAC_SHA224"}, {4171, "ECIES_XOR_HMAC_SHA1"},
    {4156, "RANDOM_HMAC_SHA1"}, {4157, "RANDOM_HMAC_SHA224"}, {4158, "RANDOM_HMAC_SHA256"},
    {4159, "RANDOM_HMAC_SHA384"}, {4160, "RANDOM_HMAC_SHA512"}, {4127, "RSA_OAEP"}, {4128, "RSA_PSS"},
    {4129, "SHA256_RSA_PSS"}, {4172, "RSA_PSS_SHA1"}, {4173, "SHA1_RSA_PSS"}, {4174, "RSA_PSS_SHA384"},
    {4175, "SHA384_RSA_PSS"}, {4176, "RSA_PSS_SHA512"}, {4177, "SHA512_RSA_PSS"}, {4178, "RSA_PSS_SHA224"},
    {4179, "SHA224_RSA_PSS"}, {4136, "RANDOM_HASH_DF"}, {4137, "PBKDF1_MD2"}, {4138, "PBKDF1_MD5"},
    {4139, "PBKDF1_SHA1"}, {4140, "PBKDF2_HMAC_SHA1"}, {4141, "PBKDF2_HMAC_SHA224"}, {4142, "PBKDF2_HMAC_SHA256"},
    {4143, "PBKDF2_HMAC_SHA384"}, {4144, "PBKDF2_HMAC_SHA512"}, {227, "PBES2"}, {4162, "KDF_X963_SHA1"},
    {4163, "KDF_X963_SHA256"}, {4164, "KDF_X963_SHA384"}, {4165, "KDF_X963_SHA512"}, {4166, "KDF_X963_SHA224"},
};
// clang-format on

// The descriptions that set a row apart, and some that show how the others are worded. Each belongs to the first row
// of its code and name.
constexpr struct {
  // The code alone does not identify a row: 0 stands for NULL, DIGEST_NULL and
  // SIGNATURE_TYPE_NONE, so the search needs the name as well.
  int32_t code;
  const char* name;
  const char* description;
} kDescriptions[] = {
    {-1, "UNKNOWN", "unknown"},
    {0, "DIGEST_NULL", "NULL digest"},
    {0, "SIGNATURE_TYPE_NONE", "Signature type none"},
    {4135, "RANDOM_Z_RAND", "random using Z_rand_get_default"},
    {4104, "RANDOM_SYS", "random system"},
    {4108, "RANDOM_GLOBAL", "global random"},
    {4113, "RANDOM_OTP", "random one time pad"},
    {159, "RC6_CBC", "RC5 in CBC mode"},
    {4147, "AES_128_GCM", "AES 128 bit in GCM mode"},
    {4148, "AES_192_GCM", "AES 192 bit in GCM mode"},
    {4171, "ECIES_XOR_HMAC_SHA1", "ECIES XOR with SH1 MAC"},
    {19, "RSA", "RSA"},
    {116, "DSA", "DSA"},
    {64, "SHA1", "SHA1 digest"},
    {4131, "HMAC_SHA256", "HMAC with SHA256"},
    {44, "DES_EDE3_CBC", "DES EDE3 in CBC mode"},
    {142, "AES_128_CBC", "AES 128 bit in CBC mode"},
    {65, "SHA1_RSA", "RSA with SHA1 digest"},
    {222, "PBE-SHA1-RC4-40", "PBE with SHA1 digest and 40 bit RC4 cipher"},
    {4140, "PBKDF2_HMAC_SHA1", "Key Derivation Function v2 using HMAC_SHA1 algorithm"},
    {4162, "KDF_X963_SHA1", "X963 KDF with SHA1"},
    {4156, "RANDOM_HMAC_SHA1", "HMAC deterministic random bit generator using the SHA-1 digest"},
};

// Rows are matched by position, so a row moved, added or left out in the table fails here until
// kNames follows. The two extra rows are UNKNOWN at the front, which puts row n of kNames at n + 1
// in the table, and the row of nulls at the end.
TEST(Names, StandInTheirOrder) {
  const std::span table(z_cr_id_strings, std::size(kNames) + 2);
  EXPECT_EQ(table.front().code, -1);
  EXPECT_STREQ(table.front().name, "UNKNOWN");
  for (size_t row = 0; row < std::size(kNames); ++row) {
    // Stopping here keeps std::string from being built from a null pointer when the table is
    // shorter than kNames.
    ASSERT_NE(table[row + 1].name, nullptr) << "row " << row + 1;
    // The names become strings because pairs of bare pointers would compare addresses.
    EXPECT_EQ(std::pair(table[row + 1].code, std::string(table[row + 1].name)),
              std::pair(kNames[row].first, std::string(kNames[row].second)))
        << "row " << row + 1;
  }
  // A walk without a count, such as the one in the next test, relies on this null name to stop.
  EXPECT_EQ(table.back().name, nullptr);
  EXPECT_EQ(table.back().description, nullptr);
}

TEST(Names, AreDescribed) {
  for (const auto& [code, name, description] : kDescriptions) {
    // The walk tests the name for null before it makes a view of it. It stops at the first row
    // with both code and name, so a repeated row such as PBE-SHA1-RC4-40 is checked only at its
    // first place.
    const Z_STRTBL* row = z_cr_id_strings;
    while (row->name != nullptr && (row->code != code || std::string_view(row->name) != name)) ++row;
    ASSERT_NE(row->name, nullptr) << name;
    EXPECT_STREQ(row->description, description) << name;
  }
}

// A code finds its first row, and so does a name.
TEST(Names, EveryNameReadsBackAsItsId) {
  for (const auto& [code, name] : kNames) {
    const auto first = std::ranges::find(kNames, std::string_view(name), [](const auto& row) { return row.second; });
    EXPECT_EQ(read(Z_CR_ID_from_string, name), first->first) << name;
    // A code shared by several rows gives back the first name, not the one the loop is at: 4101
    // from DSA_FIPS186_2_PARAMETER_GENERATION becomes DSA_PARAMETER_GENERATION, and 0 from
    // DIGEST_NULL becomes NULL.
    const auto named = std::ranges::find(kNames, code, [](const auto& row) { return row.first; });
    EXPECT_EQ(written(Z_CR_ID_to_string, code), Written(0, named->second)) << code;
  }
  // UNKNOWN has a row in the table, yet reading it is refused as if it were absent. SHA begins
  // several names but is none itself: ids need the whole name, unlike the types and flags below.
  EXPECT_EQ(read(Z_CR_ID_from_string, "UNKNOWN"), -Z_ERR_NOT_FOUND);
  EXPECT_EQ(read(Z_CR_ID_from_string, "SHA"), -Z_ERR_NOT_FOUND);
}

// The room counts the terminator. Text that does not fit is cut, still terminated and reported as
// 10016, while a value without text gives 10018.
TEST(Names, AreCutToTheRoom) {
  EXPECT_EQ(written(Z_CR_ID_to_string, 4148), Written(0, "AES_192_GCM"));
  EXPECT_EQ(written(Z_CR_ID_to_string, 0), Written(0, "NULL"));
  // One above 4180, the highest code in kNames.
  EXPECT_EQ(written(Z_CR_ID_to_string, 4181), Written(10018, ""));
  // The text has 24 characters, so 25 bytes hold it whole and 24 bytes hold 23 of them.
  EXPECT_EQ(written(Z_CR_ID_sign_to_string, 65, 25), Written(0, "SHA1 with RSA Encryption"));
  EXPECT_EQ(written(Z_CR_ID_sign_to_string, 65, 24), Written(10016, "SHA1 with RSA Encryptio"));
  // 6 is RSA_PKCS1, which has a name as an id but no text as a signature.
  EXPECT_EQ(written(Z_CR_ID_sign_to_string, 6), Written(10018, ""));
  EXPECT_EQ(written(Z_CR_TYPE_to_string, 10), Written(0, "KDF"));
  EXPECT_EQ(written(Z_CR_TYPE_to_string, 11), Written(10018, ""));
  EXPECT_EQ(written(Z_CR_TYPE_to_string, -1), Written(10018, ""));
  EXPECT_EQ(written(Z_CR_SUB_to_string, 0), Written(0, "NONE"));
  // 0x28 is 0x08 and 0x20 together, written with a bar between the names: 7 + 1 + 6 characters and
  // the terminator take 15 bytes.
  EXPECT_EQ(written(Z_CR_SUB_to_string, 0x28, 15), Written(0, "ENCRYPT|PUBLIC"));
  EXPECT_EQ(written(Z_CR_SUB_to_string, 0x28, 14), Written(10016, "ENCRYPT|PUBLI"));
  // One byte has room for the terminator alone.
  EXPECT_EQ(written(Z_CR_SUB_to_string, 0x28, 1), Written(10016, ""));
  EXPECT_EQ(written(Z_CR_SUB_to_string, 1), Written(10018, ""));
}

// A text matches a name that it begins, so shortened names are accepted, but a text that runs on
// past the name is not: SIGNATURES fails. An empty text gives 0.
TEST(Names, OfTypesAndFlagsAreReadByTheirBeginnings) {
  using Cases = std::initializer_list<std::pair<const char*, int64_t>>;
  // MA is a beginning of MAX as well, but it reads as 7 and not as 11.
  for (const auto& [text, type] : Cases{{"", 0}, {"KE", 5}, {"MA", 7}, {"MAX", 11}, {"SIGNATURES", -10018}}) {
    EXPECT_EQ(read(Z_CR_TYPE_from_string, text), type) << text;
  }
  // The parts between bars are joined with OR, and empty parts add nothing: |SIGN||MAC| is 0x02 |
  // 0x80 = 0x82. PUB gives 0x20, while the longer PUB_ no longer fits that name and gives 0x28.
  // One unknown part refuses the whole text.
  for (const auto& [text, flags] :
       Cases{{"", 0}, {"SIGN|VERIFY", 6}, {"|SIGN||MAC|", 0x82}, {"PUB", 0x20}, {"PUB_", 0x28}, {"SIGN|X", -10018}}) {
    EXPECT_EQ(read(Z_CR_SUB_from_string, text), flags) << text;
  }
}

}  // namespace
}  // namespace velm::test
