// RSA keys and the parameters of RSAES-OAEP (RFC 8017, appendix A).
#include <velm/ber.h>

#include "ber/formats/formats.h"
#include "ber/formats/get.h"
#include "ber/formats/put.h"

namespace velm {
namespace {

using namespace assembler;

// An integer entry that counts all primes, the first two included. The encoder fails with
// Z_ERR_BAD_VALUE when it is below 2.
constexpr Key kPrimeCount{PK_RSA, PK_RSA_PRIME_COUNT};
constexpr Key kN{PK_RSA, PK_RSA_MODULUS};
constexpr Key kE{PK_RSA, PK_RSA_PUBLIC_EXPONENT};
constexpr Key kD{PK_RSA, PK_RSA_PRIVATE_EXPONENT};
constexpr Key kP{PK_RSA, PK_RSA_PRIME1};
constexpr Key kQ{PK_RSA, PK_RSA_PRIME2};
constexpr Key kDp{PK_RSA, PK_RSA_EXPONENT1};
constexpr Key kDq{PK_RSA, PK_RSA_EXPONENT2};
constexpr Key kQInv{PK_RSA, PK_RSA_COEFFICIENT};

// The encoder sets this only to 1, and otherwise counts on the 0 that OP_CTX_reset leaves in the
// registers.
constexpr Register kVersion{1};
// While encoding, the primes still to write beyond the first two; while decoding, all primes found
// so far. Encoding a count of 3 gives 3 - 2 = 1, hence version 1 and one pass of the loop, which
// tests after the pass and so must not be entered at 0.
constexpr Register kPrimes{2};
constexpr Register kOtherId{3};
// The id is read from the register when the step runs, so one piece of code reaches a new entry
// each time.
constexpr Key kOther{PK_RSA, kOtherId};

constexpr auto kPublicKeyEncoder = program(put::sequence(put::integer(kN), put::integer(kE)));
constexpr auto kPublicKeyDecoder = program(get::sequence(get::integer(kN), get::integer(kE)));

// The numbers of the further primes have consecutive ids.
constexpr auto kPutOther = block(put::integer(kOther), increment(kOtherId));
// Stores first and counts up afterwards, in step with kPutOther. Each further prime takes three
// ids: the third prime has PK_RSA_OTHER_PRIMES + 0 to + 2, the fourth + 3 to + 5.
constexpr auto kGetOther = block(get::integer(kOther), increment(kOtherId));

// clang-format off
constexpr auto kPrivateKeyEncoder = program(
    call(Request::kLoadInteger, kPrimeCount),
    op(MathsOp::kSubtract, kPrimes, r0, 2),
    unless(JumpOp::kIfNotNegative, kPrimes, fail(Z_ERR_BAD_VALUE)),
    if_not_zero(kPrimes, set(kVersion, 1)),
    set(kOtherId, PK_RSA_OTHER_PRIMES),
    put::sequence(
        put::version(kVersion),
        put::integer(kN), put::integer(kE), put::integer(kD),
        put::integer(kP), put::integer(kQ), put::integer(kDp), put::integer(kDq), put::integer(kQInv),
        if_not_zero(kPrimes, put::sequence(
            label("prime"),
            put::sequence(kPutOther, kPutOther, kPutOther),
            op(MathsOp::kSubtract, kPrimes, kPrimes, 1),
            jump(JumpOp::kIfPositive, kPrimes, "prime")))));

// Counts one prime for each inner SEQUENCE, after its three numbers are stored and nothing is left
// over in it.
constexpr auto kGetOtherPrimeInfos = get::sequence_of(
    get::sequence(kGetOther, kGetOther, kGetOther, get::nothing_more(PK_ERR_LONG_PRIME_INFO)),
    increment(kPrimes));

// Version 0 must end after the coefficient; any other goes on to the further primes. With two of
// those, kPrimes goes from 2 to 4. kStoreInteger takes its value from r0, hence the copy, and
// comes last, so a run that fails earlier writes no count.
constexpr auto kPrivateKeyDecoder = program(
    set(kPrimes, 2),
    set(kOtherId, PK_RSA_OTHER_PRIMES),
    get::sequence(
        get::version(kVersion),
        get::integer(kN), get::integer(kE), get::integer(kD),
        get::integer(kP), get::integer(kQ), get::integer(kDp), get::integer(kDq), get::integer(kQInv),
        get::tail(block(
            if_zero(kVersion, get::next(get::nothing_more(PK_ERR_LONG_PRIVATE_KEY))),
            if_not_zero(kVersion, get::next(kGetOtherPrimeInfos))))),
    copy(r0, kPrimes),
    call(Request::kStoreInteger, kPrimeCount));
// clang-format on

constexpr Key kHash{PK_OAEP, PK_OAEP_HASH};
constexpr Key kMask{PK_OAEP, PK_OAEP_MASK_FUNCTION};
// The hash within the mask function's own parameters. It is separate from kHash, and the encoder
// asks for both even when they are equal.
constexpr Key kMaskHash{PK_OAEP, PK_OAEP_MASK_HASH};
constexpr Key kSource{PK_OAEP, PK_OAEP_LABEL_SOURCE};
// An empty label still needs an entry, with length 0: the default callback answers Z_ERR_NOT_FOUND
// for a missing one.
constexpr Key kLabel{PK_OAEP, PK_OAEP_LABEL};

// clang-format off
constexpr auto kOaepEncoder = program(put::sequence(
    put::tagged(0, put::sequence(put::object_identifier(kHash), put::null())),
    put::tagged(1, put::sequence(put::object_identifier(kMask),
                                 put::sequence(put::object_identifier(kMaskHash), put::null()))),
    put::tagged(2, put::sequence(put::object_identifier(kSource), put::octet_string(kLabel)))));

constexpr auto kOaepDecoder = program(get::sequence(
    get::tagged(0, get::sequence(get::object_identifier(kHash), get::null())),
    get::tagged(1, get::sequence(get::object_identifier(kMask), get::sequence(get::object_identifier(kMaskHash)))),
    get::tagged(2, get::sequence(get::object_identifier(kSource), get::octet_string(kLabel)))));
// clang-format on

}  // namespace

const uint32_t* OP_rsa_pkcs1_public_key_encode() { return kPublicKeyEncoder.data(); }
const uint32_t* OP_rsa_pkcs1_public_key_decode() { return kPublicKeyDecoder.data(); }
const uint32_t* OP_rsa_pkcs1_private_key_encode() { return kPrivateKeyEncoder.data(); }
const uint32_t* OP_rsa_pkcs1_private_key_decode() { return kPrivateKeyDecoder.data(); }
const uint32_t* OP_oaep_params_encode() { return kOaepEncoder.data(); }
const uint32_t* OP_oaep_params_decode() { return kOaepDecoder.data(); }

}  // namespace velm
