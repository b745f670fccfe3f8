// The public-key test sets. The power-up suite checks stored answers; the full suite generates keys and parameters,
// which take the conditional tests on their way out.
#include <velm/pk_info.h>

#include <array>
#include <cstdio>

#include "fipstest/conditional.h"
#include "fipstest/test_sets.h"
#include "fipstest/vectors.h"

namespace velm {
namespace {

using vectors::PowerAnswer;
using vectors::SignatureAnswer;

struct RsaShape {
  uint32_t exponent;
  uint32_t bits;
  uint32_t primes;
};

// The last shape has three primes, which makes check_generated_rsa_key pass over the X9.31 schemes
// for it.
constexpr RsaShape rsa_tests[] = {{3, 1024, 2}, {3, 1536, 2}, {3, 2048, 2}, {3, 3072, 3}};

constexpr struct {
  int32_t id;
  bool two_primes_only = false;
} kRsaSignatures[] = {
    {Z_CR_ID_SHA1_RSA},
    {Z_CR_ID_SHA1_RSA_PSS},
    {Z_CR_ID_SHA224_RSA},
    {Z_CR_ID_SHA256_RSA},
    {Z_CR_ID_SHA384_RSA},
    {Z_CR_ID_SHA512_RSA},
    {Z_CR_ID_SHA1_RSA_X931, true},
    {Z_CR_ID_SHA256_RSA_X931, true},
    {Z_CR_ID_SHA384_RSA_X931, true},
    {Z_CR_ID_SHA512_RSA_X931, true},
    {Z_CR_ID_SHA224_RSA_PSS},
    {Z_CR_ID_SHA256_RSA_PSS},
    {Z_CR_ID_SHA384_RSA_PSS},
    {Z_CR_ID_SHA512_RSA_PSS},
};

// Bits of the prime.
constexpr uint32_t dh_tests[] = {128, 512, 1024};

using ReportName = std::array<char, 96>;

// The key is built inside the step, so a key that cannot be loaded is reported to the host as a
// failure of this check.
Status run_verification(const TestRun& run, int32_t key_type, const SignatureAnswer& answer) {
  return run.progress.step(answer.id, answer.name, [&]() -> Status {
    OwnedKey key;
    TRY(new_key(run.library, key_type, answer.key, key));
    return verify_signature(run.context, key.get(), answer.id, answer.message, answer.signature);
  });
}

// Signs the stored message and compares the result byte for byte, so the answer must belong to a
// scheme that gives the same signature every time. The room comes from the key size, 128 bytes for
// a 1024-bit key, and Z_CR_sign replaces signature.length with the size used.
Status rsa_signing_check(const TestRun& run, Z_PKEY* key, const SignatureAnswer& answer) {
  Output signature;
  Owned<Z_CR> signer;
  uint32_t room = 0;
  TRY(key_length(key, &room));
  TRY(signature.allocate(room));
  TRY(run.make(Z_CR_TYPE_SIGNATURE, answer.id, signer, Z_CR_SUB_SIGN));
  TRY(Z_CR_sign_init(signer.get(), key));
  TRY(Z_CR_sign(signer.get(), answer.message.data(), length_of(answer.message), signature.room.data(),
                &signature.length));
  return test_compare_buffers(answer.signature, signature.bytes());
}

// Generates one key of the given shape and then signs and verifies with it under each scheme that
// fits. The same object serves as private and public key, since a generated key holds both halves.
Status check_generated_rsa_key(const TestRun& run, const RsaShape& shape) {
  OwnedKey key;
  Owned<Z_CR> generator;
  TRY(run.make(Z_CR_TYPE_KEYGEN, Z_CR_ID_RSA_KEY_GENERATION, generator));
  TRY(set_number(generator.get(), Z_CR_INFO_PUBLIC_EXPONENT, shape.exponent));
  TRY(set_number(generator.get(), Z_CR_INFO_KEY_BITS, shape.bits));
  TRY(set_number(generator.get(), Z_CR_INFO_NUM_PRIMES, shape.primes));
  TRY(Z_CR_generate_key_init(generator.get()));
  // With no fields this is only an empty RSA key object, which Z_CR_generate_key fills through
  // in_out(). Its context stays in `key` for as long as the checks use it.
  TRY(new_key(run.library, Z_PKEY_TYPE_RSA, {}, key));
  TRY(Z_CR_generate_key(generator.get(), key.object.in_out()));
  for (const auto& signature : kRsaSignatures) {
    // For the shape {3, 3072, 3} this skips the four X9.31 entries, so ten of the fourteen schemes
    // run.
    if (signature.two_primes_only && shape.primes != 2) continue;
    TRY(key_gen_pairwise_check(run.context, signature.id, Z_CR_ID_UNKNOWN, key.get(), key.get()));
  }
  return Z_OK;
}

// A raw public operation, ready to run.
struct Power {
  // Declared before `object`, so the operation is destroyed before the key that it was initialised
  // with.
  OwnedKey key;
  Owned<Z_CR> object;
};

// Leaves `power` ready for Z_CR_asym_encrypt. The random source is attached last, to an object
// that is already initialised; attach() does nothing when the context has a default random object.
Status encrypt_object_init(const TestRun& run, const PowerAnswer& answer, const CheckRandom& random, Power& power) {
  TRY(new_key(run.library, Z_PKEY_TYPE_RSA, answer.key, power.key));
  TRY(run.make(Z_CR_TYPE_ASYM, Z_CR_ID_RSA, power.object, Z_CR_SUB_PUB_ENC));
  TRY(Z_CR_asym_encrypt_init(power.object.get(), power.key.get()));
  return random.attach(power.object.get());
}

Status check_power(const TestRun& run, const PowerAnswer& answer, const CheckRandom& random) {
  Power power;
  Output out;
  // The room is exactly the size of the expected output. The comparison covers the length too, so
  // a shorter result fails even if its bytes agree.
  TRY(out.allocate(length_of(answer.output)));
  TRY(encrypt_object_init(run, answer, random, power));
  TRY(Z_CR_asym_encrypt(power.object.get(), answer.input.data(), length_of(answer.input), out.room.data(),
                        &out.length));
  return test_compare_buffers(answer.output, out.bytes());
}

// Sets up the first stored answer as a probe, without running it, just to ask the object for its
// implementation name. A failure to set up is returned, but an object that does not give a name is
// no error and leaves `text` as it was.
Status name_implementation(const TestRun& run, const CheckRandom& random, ReportName& text) {
  Power probe;
  const char* name = nullptr;
  TRY(encrypt_object_init(run, vectors::kats.front(), random, probe));
  if (!failed(Z_CR_get_info(probe.object.get(), Z_CR_INFO_IMPLEMENTATION_NAME, &name))) {
    (void)std::snprintf(text.data(), text.size(), "Impl: %s", name);  // a longer name is cut
  }
  return Z_OK;
}

// Opens the report on the whole set, which modmul_short_test closes, and runs the stored powers in
// order. `random` outlives every Power made here, so an attached source stays valid throughout.
Status run_powers(const TestRun& run, ReportName& implementation) {
  CheckRandom random;
  TRY(random.prepare(run.context));
  // The name is only for the host, so without a callback the probe is not made.
  if (run.progress.callback != nullptr) TRY(name_implementation(run, random, implementation));
  TRY(run.progress.before(Z_CR_ID_RSA, implementation.data()));
  int number = 0;
  for (const PowerAnswer& answer : vectors::kats) {
    ReportName name = {};
    (void)std::snprintf(name.data(), name.size(), "Test %d: Keysize %d bits", number++, static_cast<int>(answer.bits));
    TRY(run.progress.before(Z_CR_ID_RSA, name.data()));
    TRY(check_power(run, answer, random));
    // Reached only by a power that passed; a failed one has already left through TRY, and a veto
    // here ends the set.
    TRY(run.progress.after(Z_CR_ID_RSA, name.data(), Z_OK));
  }
  return Z_OK;
}

}  // namespace

// Checks the stored signatures, then signs with a stored private key, then runs pairwise checks on
// that key and its separate public half.
Status rsa_short_test(const TestRun& run) {
  for (const SignatureAnswer& answer : vectors::rsa_verifications) TRY(run_verification(run, Z_PKEY_TYPE_RSA, answer));

  const SignatureAnswer& signing = vectors::rsa_signing;
  constexpr uint32_t kPrimes = 2;
  OwnedKey private_key;
  OwnedKey public_key;
  TRY(new_key(run.library, Z_PKEY_TYPE_RSA, {}, private_key));
  // The prime count goes in before the fields, which is why the key is first made empty and filled
  // by load_key afterwards.
  TRY(Z_PKEY_set_info(private_key.get(), Z_PKEY_INFO_NUM_PRIMES, &kPrimes));
  TRY(load_key(private_key.get(), signing.key));
  TRY(new_key(run.library, Z_PKEY_TYPE_RSA, vectors::rsa_1024_public, public_key));
  // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): the analyser does not see the constant in vectors.cpp
  TRY(run.progress.step(signing.id, signing.name, [&] { return rsa_signing_check(run, private_key.get(), signing); }));

  // Without an encryption_id the check only signs and verifies. The SHA-1 call alone passes
  // Z_CR_ID_RSA, so encryption and decryption are exercised once.
  const auto pairwise = [&](int32_t id, const char* name, int32_t encryption_id = Z_CR_ID_UNKNOWN) {
    return run.progress.step(id, name, [&] {
      return key_gen_pairwise_check(run.context, id, encryption_id, private_key.get(), public_key.get());
    });
  };
  TRY(pairwise(Z_CR_ID_SHA1_RSA, "sha1 rsa keygen pairwise check", Z_CR_ID_RSA));
  TRY(pairwise(Z_CR_ID_SHA224_RSA, "sha224 rsa keygen pairwise check"));
  // Borrows only the id and name of each verification answer; the keys are still the two loaded
  // above. The first two answers are left out, so the table must hold at least two.
  for (const SignatureAnswer& answer : vectors::rsa_verifications.subspan(2)) TRY(pairwise(answer.id, answer.name));
  return Z_OK;
}

Status dsa_short_test(const TestRun& run) {
  TRY(run_verification(run, Z_PKEY_TYPE_DSA, vectors::dsa_verification));
  return run.progress.step(Z_CR_ID_SHA1_DSA, "DSA pair-wise test - private and public keys", [&]() -> Status {
    OwnedKey private_key;
    OwnedKey public_key;
    TRY(new_key(run.library, Z_PKEY_TYPE_DSA, vectors::dsa_1024_private, private_key));
    TRY(new_key(run.library, Z_PKEY_TYPE_DSA, vectors::dsa_1024_public, public_key));
    return key_gen_pairwise_check(run.context, Z_CR_ID_SHA1_DSA, Z_CR_ID_UNKNOWN, private_key.get(), public_key.get());
  });
}

Status dh_short_test(const TestRun& run) {
  return run.progress.step(Z_CR_ID_KE_DH, "Diffie-Helmann key generation and exchange", [&]() -> Status {
    OwnedKey parameters;
    TRY(new_key(run.library, Z_PKEY_TYPE_DH, vectors::dh_1024, parameters));
    return param_gen_exchange_check(run.context, Z_CR_ID_KE_DH, parameters.get());
  });
}

// Reports in a way of its own: only the closing report tells of a failure, and the answer to every report counts.
Status modmul_short_test(const TestRun& run) {
  // Stays the reported name when nobody gave a better one.
  ReportName implementation = {"NO_IMPL"};
  const Status status = run_powers(run, implementation);
  // Z_ERR_NOT_IMPLEMENTED gets no closing report but is still returned. For other results a veto
  // from the host takes the place of `status`, even after a pass.
  if (status != Z_ERR_NOT_IMPLEMENTED) TRY(run.progress.after(Z_CR_ID_RSA, implementation.data(), status));
  return status;
}

Status rsa_self_test(const TestRun& run) {
  for (const RsaShape& shape : rsa_tests) TRY(check_generated_rsa_key(run, shape));
  return Z_OK;
}

// The domain p, q and g is stored, so only the key itself is generated. Here the values are set
// after the init, while the RSA generator takes its numbers before it.
Status dsa_self_test(const TestRun& run) {
  for (const vectors::DsaDomain& domain : vectors::dsa_tests) {
    OwnedKey key;
    Owned<Z_CR> generator;
    TRY(run.make(Z_CR_TYPE_KEYGEN, Z_CR_ID_DSA_KEY_GENERATION, generator));
    TRY(Z_CR_generate_key_init(generator.get()));
    TRY(set_bytes(generator.get(), Z_CR_INFO_DSA_P, domain.p));
    TRY(set_bytes(generator.get(), Z_CR_INFO_DSA_Q, domain.q));
    TRY(set_bytes(generator.get(), Z_CR_INFO_DSA_G, domain.g));
    TRY(new_key(run.library, Z_PKEY_TYPE_DSA, {}, key));
    TRY(Z_CR_generate_key(generator.get(), key.object.in_out()));
    TRY(key_gen_pairwise_check(run.context, Z_CR_ID_SHA1_DSA, Z_CR_ID_UNKNOWN, key.get(), key.get()));
  }
  return Z_OK;
}

// Nothing is compared after the generation: the status of Z_CR_generate_parameter is the whole
// verdict for 128, 512 and 1024 bits.
Status dh_self_test(const TestRun& run) {
  for (const uint32_t bits : dh_tests) {
    OwnedKey parameters;
    Owned<Z_CR> generator;
    TRY(run.make(Z_CR_TYPE_PARAMGEN, Z_CR_ID_DH_PARAMETER_GENERATION, generator));
    TRY(Z_CR_generate_parameter_init(generator.get()));
    TRY(set_number(generator.get(), Z_CR_INFO_DH_PRIME_BITS, bits));
    TRY(new_key(run.library, Z_PKEY_TYPE_DH, {}, parameters));
    TRY(Z_CR_generate_parameter(generator.get(), parameters.object.in_out()));
  }
  return Z_OK;
}

}  // namespace velm
