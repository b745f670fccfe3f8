// Diffie-Hellman parameters and keys (PKCS #3; RFC 3279, 2.3.3), and our own forms that hold both.
#include <velm/ber.h>

#include "ber/formats/formats.h"
#include "ber/formats/get.h"
#include "ber/formats/put.h"

namespace velm {
namespace {

using namespace assembler;

// Encoders and decoders share these keys, so a field is read back into the entry it was written
// from.
constexpr Key kP{PK_DH, PK_DH_PRIME};
constexpr Key kG{PK_DH, PK_DH_BASE};
constexpr Key kQ{PK_DH, PK_DH_ORDER};
constexpr Key kJ{PK_DH, PK_DH_COFACTOR};
constexpr Key kY{PK_DH, PK_DH_PUBLIC_VALUE};
constexpr Key kX{PK_DH, PK_DH_PRIVATE_VALUE};
constexpr Key kPrivateLength{PK_DH, PK_DH_PRIVATE_LENGTH};
constexpr Key kSeed{PK_DH, PK_DH_SEED};
// Has no presence test of its own: the encoder writes it whenever the seed is present.
constexpr Key kCounter{PK_DH, PK_DH_COUNTER};

// These three handle a bare INTEGER with no SEQUENCE or parameters around it.
constexpr auto kPublicValueEncoder = program(put::integer(kY));
constexpr auto kPublicValueDecoder = program(get::integer(kY));
constexpr auto kPrivateValueEncoder = program(put::integer(kX));

// clang-format off
constexpr auto kPkcs3Encoder = program(put::sequence(
    put::integer(kP), put::integer(kG),
    put::if_present(kPrivateLength, put::small_integer(kPrivateLength))));

// An absent length is no error and leaves its entry unset. get::optional has to stay last, since
// it makes its own step to the next sibling.
constexpr auto kPkcs3Decoder = program(get::sequence(
    get::integer(kP), get::integer(kG),
    get::optional(get::small_integer(kPrivateLength))));

// The cofactor and the seed are tested separately, so either can appear without the other.
constexpr auto kDomainEncoder = program(put::sequence(
    put::integer(kP), put::integer(kG), put::integer(kQ),
    put::if_present(kJ, put::integer(kJ)),
    put::if_present(kSeed, put::sequence(put::bit_string(kSeed), put::small_integer(kCounter)))));

// A piece of its own because the decoder needs it in two places, after j and instead of j.
constexpr auto kGetValidation = get::sequence(get::bit_string(kSeed), get::small_integer(kCounter));

// The tag of the fourth element decides. An INTEGER is j, perhaps with the validation SEQUENCE
// behind it; any other element has to be that SEQUENCE. So p, g, q may be followed by nothing, by
// j, by j and validation, or by validation alone.
constexpr auto kDomainDecoder = program(get::sequence(
    get::integer(kP), get::integer(kG), get::integer(kQ),
    get::optional(get::choice(
        kTagInteger, get::fields(get::integer(kJ), get::optional(kGetValidation)),
        kGetValidation))));

// A key has q in front of g, unlike DomainParameters.
constexpr auto kPutPublicFields = block(
    put::version(0),
    put::integer(kP), put::integer(kQ), put::integer(kG),
    put::integer_or_fail(kY, PK_ERR_NO_PUBLIC_VALUE));

// The order must match kPutPublicFields: p and q are both plain INTEGERs, so swapped fields would
// decode without an error.
constexpr auto kGetPublicFields = get::fields(
    get::version(),
    get::integer(kP), get::integer(kQ), get::integer(kG),
    get::integer(kY));

constexpr auto kPublicKeyEncoder = program(put::sequence(kPutPublicFields));

// The bare form fills y only, and leaves p, q and g for the caller to get elsewhere.
constexpr auto kPublicKeyDecoder = program(get::choice(
    kTagInteger, get::integer(kY),
    get::sequence(kGetPublicFields)));

// Holds y as well as x, and each has its own error for when it is absent.
constexpr auto kPrivateKeyEncoder = program(put::sequence(
    kPutPublicFields,
    put::integer_or_fail(kX, PK_ERR_NO_PRIVATE_VALUE)));

// Within the SEQUENCE, x may have any tag.
constexpr auto kPrivateKeyDecoder = program(get::choice(
    kTagInteger, get::integer(kX),
    get::sequence(kGetPublicFields, block(get::any_primitive(), get::contents(kX)))));
// clang-format on

}  // namespace

const uint32_t* OP_dh_pkcs3_encode() { return kPkcs3Encoder.data(); }
const uint32_t* OP_dh_pkcs3_decode() { return kPkcs3Decoder.data(); }
const uint32_t* OP_DH_DomainParameters_encode() { return kDomainEncoder.data(); }
const uint32_t* OP_DH_DomainParameters_decode() { return kDomainDecoder.data(); }
const uint32_t* OP_dh_public_encode() { return kPublicKeyEncoder.data(); }
const uint32_t* OP_dh_public_decode() { return kPublicKeyDecoder.data(); }
const uint32_t* OP_dh_public_X509_encode() { return kPublicValueEncoder.data(); }
const uint32_t* OP_dh_public_X509_decode() { return kPublicValueDecoder.data(); }
const uint32_t* OP_dh_private_encode() { return kPrivateKeyEncoder.data(); }
const uint32_t* OP_dh_private_decode() { return kPrivateKeyDecoder.data(); }
// Its output can be read with OP_dh_private_decode, which takes a bare INTEGER as x.
const uint32_t* OP_dh_private_X509_encode() { return kPrivateValueEncoder.data(); }

}  // namespace velm
