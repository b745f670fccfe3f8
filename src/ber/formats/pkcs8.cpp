// Private-key information (RFC 5208) and the parameters of password-based encryption (RFC 8018, A.3).
#include <velm/ber.h>

#include "ber/formats/formats.h"
#include "ber/formats/get.h"
#include "ber/formats/put.h"

namespace velm {
namespace {

using namespace assembler;

constexpr Key kAlgorithm{PK_PKCS8, PK_PKCS8_ALGORITHM};
constexpr Key kParameters{PK_PKCS8, PK_PKCS8_PARAMETERS};
constexpr Key kPrivateKey{PK_PKCS8, PK_PKCS8_PRIVATE_KEY};
// May be missing. The encoder copies this entry in as a complete element, so its bytes must
// already begin with the constructed context tag 0 that the decoder looks for.
constexpr Key kAttributes{PK_PKCS8, PK_PKCS8_ATTRIBUTES};
constexpr Key kCipher{PK_PKCS8, PK_PKCS8_ENCRYPTION_ALGORITHM};
constexpr Key kCipherParameters{PK_PKCS8, PK_PKCS8_ENCRYPTION_PARAMETERS};
constexpr Key kEncryptedData{PK_PKCS8, PK_PKCS8_ENCRYPTED_DATA};
constexpr Key kSalt{PK_PKCS8, PK_PKCS8_SALT};
// An integer entry, whose value stands in the entry's length with no bytes behind it;
// put::small_integer brings it through r0.
constexpr Key kIterations{PK_PKCS8, PK_PKCS8_ITERATIONS};

// clang-format off
constexpr auto kKeyEncoder = program(put::sequence(
    put::version(0),
    put::sequence(put::object_identifier(kAlgorithm), put::encoded(kParameters)),
    put::octet_string(kPrivateKey),
    put::if_present(kAttributes, put::encoded(kAttributes))));

constexpr auto kKeyDecoder = program(get::sequence(
    get::version(),
    get::sequence(get::object_identifier(kAlgorithm), get::encoded(kParameters)),
    get::octet_string(kPrivateKey),
    get::optional(block(get::constructed_context(0), get::encoded(kAttributes)))));

// Has no version in front, so its first inner element is a SEQUENCE where a plain key has an
// INTEGER. The two tests below depend on that difference.
constexpr auto kEncryptedKeyEncoder = program(put::sequence(
    put::sequence(put::object_identifier(kCipher), put::encoded(kCipherParameters)),
    put::octet_string(kEncryptedData)));

constexpr auto kEncryptedKeyDecoder = program(get::sequence(
    get::sequence(get::object_identifier(kCipher), get::encoded(kCipherParameters)),
    get::octet_string(kEncryptedData)));

constexpr auto kPbeEncoder = program(put::sequence(put::octet_string(kSalt), put::small_integer(kIterations)));
constexpr auto kPbeDecoder = program(get::sequence(get::octet_string(kSalt), get::small_integer(kIterations)));

constexpr auto kPlainKeyTest = program(get::sequence(get::primitive(kTagInteger)));

// Behind the version, which only a plain key has, both forms look alike.
constexpr auto kAlgorithmAndOctets = get::fields(
    get::sequence(get::primitive(kTagObjectIdentifier)),
    get::primitive(kTagOctetString));

// A plain key passes as INTEGER, SEQUENCE, OCTET STRING (tags 0x02, 0x30, 0x04) and an encrypted
// one as SEQUENCE, OCTET STRING. The program names no keys, so it stores no entries.
constexpr auto kEitherKeyTest = program(get::sequence(get::choice(
    kTagInteger, get::fields(get::primitive(kTagInteger), kAlgorithmAndOctets), kAlgorithmAndOctets)));
// clang-format on

}  // namespace

// The words are static constants ended by 0, which callers must not free.
const uint32_t* OP_pkcs8_private_key_encode() { return kKeyEncoder.data(); }
const uint32_t* OP_pkcs8_private_key_decode() { return kKeyDecoder.data(); }
const uint32_t* OP_pkcs8_enc_private_key_encode() { return kEncryptedKeyEncoder.data(); }
const uint32_t* OP_pkcs8_enc_private_key_decode() { return kEncryptedKeyDecoder.data(); }
const uint32_t* OP_pkcs8_encrypt_algorithm_params_encode() { return kPbeEncoder.data(); }
const uint32_t* OP_pkcs8_encrypt_algorithm_params_decode() { return kPbeDecoder.data(); }
// Success means a plain key: the program asks for the leading INTEGER, which an encrypted key does
// not have.
const uint32_t* OP_pkcs8_test_for_enc() { return kPlainKeyTest.data(); }
const uint32_t* OP_pkcs8_test_for_pkcs8() { return kEitherKeyTest.data(); }

}  // namespace velm
