// DSA parameters and keys (RFC 3279, 2.3.2), and our own forms that hold both.
#include <velm/ber.h>

#include "ber/formats/formats.h"
#include "ber/formats/get.h"
#include "ber/formats/put.h"

namespace velm {
namespace {

using namespace assembler;

// The order p, q, g is that of the encoding, and differs from the p, g, q of the Diffie-Hellman
// domain parameters.
constexpr Key kP{PK_DSA, PK_DSA_PRIME};
constexpr Key kQ{PK_DSA, PK_DSA_SUBPRIME};
constexpr Key kG{PK_DSA, PK_DSA_BASE};
constexpr Key kY{PK_DSA, PK_DSA_PUBLIC_VALUE};
constexpr Key kX{PK_DSA, PK_DSA_PRIVATE_VALUE};

constexpr auto kPutParameters = block(put::integer(kP), put::integer(kQ), put::integer(kG));
// get::fields puts a step to the next sibling between the reads. A plain block, as used for
// writing, would read the same element three times.
constexpr auto kGetParameters = get::fields(get::integer(kP), get::integer(kQ), get::integer(kG));

constexpr auto kParametersEncoder = program(put::sequence(kPutParameters));
constexpr auto kParametersDecoder = program(get::sequence(kGetParameters));

constexpr auto kPublicValueEncoder = program(put::integer(kY));
constexpr auto kPrivateValueEncoder = program(put::integer_or_fail(kX, PK_ERR_NO_KEY_FIELD));

// clang-format off
constexpr auto kPublicKeyEncoder = program(put::sequence(
    put::version(0),
    put::if_present(kP, kPutParameters),
    put::if_present(kY, put::integer(kY))));

// A bare INTEGER gives y without parameters. In the SEQUENCE none of the five fields is optional.
constexpr auto kPublicKeyDecoder = program(get::choice(
    kTagInteger, get::integer(kY),
    get::sequence(get::version(), kGetParameters, get::integer(kY))));

// Unlike in the public key, the parameters are put without a presence test.
constexpr auto kPrivateKeyEncoder = program(put::sequence(
    put::version(0),
    kPutParameters,
    put::integer_or_fail(kY, PK_ERR_NO_PUBLIC_VALUE),
    put::integer_or_fail(kX, PK_ERR_NO_PRIVATE_VALUE)));

// A bare INTEGER is x here but y in the public decoder. The octets do not tell them apart, so the
// caller's choice of function decides.
constexpr auto kPrivateKeyDecoder = program(get::choice(
    kTagInteger, get::integer(kX),
    get::sequence(get::version(), kGetParameters, get::integer(kY), get::integer(kX))));
// clang-format on

}  // namespace

const uint32_t* OP_dsa_params_encode() { return kParametersEncoder.data(); }
const uint32_t* OP_dsa_params_decode() { return kParametersDecoder.data(); }
const uint32_t* OP_dsa_public_encode() { return kPublicKeyEncoder.data(); }
const uint32_t* OP_dsa_public_decode() { return kPublicKeyDecoder.data(); }
const uint32_t* OP_dsa_pubkeyinfo_keyfield_encode() { return kPublicValueEncoder.data(); }
const uint32_t* OP_dsa_private_encode() { return kPrivateKeyEncoder.data(); }
const uint32_t* OP_dsa_private_decode() { return kPrivateKeyDecoder.data(); }
const uint32_t* OP_dsa_pkcs8_keyfield_encode() { return kPrivateValueEncoder.data(); }
const uint32_t* OP_dsa_pkcs8_params_encode() { return kParametersEncoder.data(); }
// Runs the parameters program, so it fills p, q and g and does not touch x.
const uint32_t* OP_pkcs8_dsa_private_key_decode() { return kParametersDecoder.data(); }

}  // namespace velm
