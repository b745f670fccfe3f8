// SubjectPublicKeyInfo and signatures (RFC 5280, 4.1), and DigestInfo (RFC 8017, 9.2).
#include <velm/ber.h>

#include "ber/formats/formats.h"
#include "ber/formats/get.h"
#include "ber/formats/put.h"

namespace velm {
namespace {

using namespace assembler;

constexpr Key kKeyAlgorithm{PK_KEY_INFO, PK_KEY_INFO_ALGORITHM};
constexpr Key kKeyParameters{PK_KEY_INFO, PK_KEY_INFO_PARAMETERS};
// The bytes without the unused-bits octet, which put::bit_string puts in front as 0.
constexpr Key kPublicKey{PK_KEY_INFO, PK_KEY_INFO_PUBLIC_KEY};

// Digest and signature entries share the type PK_SIGNATURE and differ in id, so one list can hold
// both.
constexpr Key kDigestAlgorithm{PK_SIGNATURE, PK_SIGNATURE_DIGEST_ALGORITHM};
constexpr Key kDigest{PK_SIGNATURE, PK_SIGNATURE_DIGEST};
constexpr Key kAlgorithm{PK_SIGNATURE, PK_SIGNATURE_ALGORITHM};
// Used by the decoder alone; kSignatureEncoder writes NULL in this place.
constexpr Key kParameters{PK_SIGNATURE, PK_SIGNATURE_PARAMETERS};
constexpr Key kSignature{PK_SIGNATURE, PK_SIGNATURE_VALUE};

// clang-format off
constexpr auto kKeyInfoEncoder = program(put::sequence(
    put::sequence(put::object_identifier(kKeyAlgorithm), put::encoded(kKeyParameters)),
    put::bit_string(kPublicKey)));

// The parameters may be missing from the input, and then kKeyParameters is not stored. The encoder
// asks for that entry in every case.
constexpr auto kKeyInfoDecoder = program(get::sequence(
    get::sequence(get::object_identifier(kKeyAlgorithm), get::optional(get::encoded(kKeyParameters))),
    get::bit_string(kPublicKey)));

// kDigest must hold the finished hash, since the program only wraps it.
constexpr auto kDigestInfoEncoder = program(put::sequence(
    put::sequence(put::object_identifier(kDigestAlgorithm), put::null()),
    put::octet_string(kDigest)));

// The last two fields of a signed structure, with nothing around them.
constexpr auto kSignatureEncoder = program(
    put::sequence(put::object_identifier(kAlgorithm), put::null()),
    put::bit_string(kSignature));

// The input starts with the algorithm's SEQUENCE itself, which OP_CTX_decode has made the current
// item; an outer header in front of it would not match.
constexpr auto kSignatureDecoder = program(get::fields(
    get::sequence(get::object_identifier(kAlgorithm), get::optional(get::any(kParameters))),
    get::bit_string(kSignature)));
// clang-format on

}  // namespace

const uint32_t* OP_public_key_info_encode() { return kKeyInfoEncoder.data(); }
const uint32_t* OP_public_key_info_decode() { return kKeyInfoDecoder.data(); }
// Gives the DigestInfo around a hash, whereas OP_signature_info_encode gives the algorithm and the
// signature value.
const uint32_t* OP_signature_encode() { return kDigestInfoEncoder.data(); }
const uint32_t* OP_signature_info_encode() { return kSignatureEncoder.data(); }
const uint32_t* OP_signature_info_decode() { return kSignatureDecoder.data(); }

}  // namespace velm
