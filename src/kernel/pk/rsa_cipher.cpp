/*
 * Encrypts and decrypts single blocks with RSA, under either half of a key and with the padding
 * that the object's parameter block selects. Creation checks that the object may do something the
 * block offers, init loads the key halves that its operations need, and the four entry points all
 * lead to run, told apart by a constant Operation. run checks the state and the lengths, has
 * z_ck_rsa_create_ctx build or reuse a chain, and passes the data through it. The steps share
 * RsaCipherState: loaded_parts tells which halves are there, applied and built_for whether the
 * chain still fits. Init must precede the first data call.
 */
#include "kernel/pk/rsa_cipher.h"

#include "kernel/pk/rsa_items.h"

namespace velm {

// The header only declares this type, so its members can change without touching the users of the
// blocks.
struct RsaCipherParameters {
  static constexpr uint32_t kSsl = 0x1;            // a mark without effect
  static constexpr uint32_t kRightAligned = 0x10;  // a decryption is as long as the modulus

  // NULL for what the block cannot do.
  ChainListGetter public_encrypt;
  ChainListGetter public_decrypt;
  ChainListGetter private_encrypt;
  ChainListGetter private_decrypt;

  // Handed to z_ck_pk_new at creation; init and the data calls do not read it again.
  MethodLookup lookup;
  uint32_t flags;
  // Its presence marks a block as OAEP: init then stores the two digest items, and
  // z_ck_rsa_create_ctx picks the rows that need them.
  std::optional<int32_t> oaep_digest;  // of the label and of MGF1
};

namespace {

using Parameters = RsaCipherParameters;

// Holds all that differs between the four operations, so that one run serves them all. The pointer
// to member picks the chain out of whatever block the object has, and the part decides both which
// key half must be loaded and which key rows go on the chain.
struct Operation {
  uint32_t operation_flags;
  ChainListGetter Parameters::*chain;
  uint32_t part;
  AlgDirection direction;
};

constexpr Operation kPublicEncrypt = {Z_CR_SUB_PUB_ENC, &Parameters::public_encrypt, kPublicPart,
                                      AlgDirection::kEncrypt};
constexpr Operation kPublicDecrypt = {Z_CR_SUB_PUB_DEC, &Parameters::public_decrypt, kPublicPart,
                                      AlgDirection::kDecrypt};
// Encrypting under the private key adds any padding and then exponentiates, as signing does, hence
// kEncrypt together with kPrivatePart. Public decryption is its inverse.
constexpr Operation kPrivateEncrypt = {Z_CR_SUB_PRIV_ENC, &Parameters::private_encrypt, kPrivatePart,
                                       AlgDirection::kEncrypt};
constexpr Operation kPrivateDecrypt = {Z_CR_SUB_PRIV_DEC, &Parameters::private_decrypt, kPrivatePart,
                                       AlgDirection::kDecrypt};

// The pointer means something only while applied is set. It is compared by address, so it must
// point to one of the four constants above.
struct RsaCipherState : RsaState {
  const Operation* built_for;  // what the chain does
};

// The object must carry every bit of the operation's mask, and the block must name a chain for it.
// The member access on the operation binds first, so the expression reads the block's member that
// operation.chain selects. In run, this test also keeps a null getter from being called.
bool is_allowed(const Z_CR* object, const Operation& operation) {
  return (object->operation_flags & operation.operation_flags) == operation.operation_flags &&
         parameters_of<Parameters>(object).*operation.chain != nullptr;
}

// One permitted operation is enough. For an object that may only decrypt with the private key this
// is false, and init then does not load kPublicPart at all.
bool uses_public_part(const Z_CR* object) {
  return is_allowed(object, kPublicEncrypt) || is_allowed(object, kPublicDecrypt);
}

bool uses_private_part(const Z_CR* object) {
  return is_allowed(object, kPrivateEncrypt) || is_allowed(object, kPrivateDecrypt);
}

// Only two paddings draw random bytes. Blinding has a row of its own.
Status z_ck_rsa_asym_set_def_rbg(Z_CR* object, Z2_ALG_CTX* chain, AlgItem item) {
  // The chain lists in rsa_items.h put the padding first, so the method of the head tells the
  // scheme. PKCS #1 v1.5 encryption fills with random nonzero bytes and OAEP needs a random seed,
  // while signature padding, padding checks and raw RSA need none, so no generator is made for
  // them.
  const bool draws =
      chain->meth == Z2_ALG_METH_pkcs1_encrypt_add_padding() || chain->meth == Z2_ALG_METH_oaep_add_padding();
  return draws ? z_ck_alg_set_def_rbg(object, chain, item) : Z_OK;
}

constexpr auto z_ck_rsa_asym_map = std::to_array<Z_CK_INIT_MAP_ROW>({
    {kItemRandom, z_ck_alg_set_rbg, z_ck_rsa_asym_set_def_rbg},
});

// The digest rows have neither a default nor kOptional, so they count on z_ck_rsa_asym_oaep_init
// having stored both items.
constexpr auto z_ck_rsa_asym_oaep_map = join(z_ck_rsa_asym_map, std::to_array<Z_CK_INIT_MAP_ROW>({
                                                                    {kItemOaepMaskDigest, z_ck_alg_set_dgst},
                                                                    {kItemOaepLabelDigest, z_ck_alg_set_dgst},
                                                                }));

// Refuses an object that could never work, such as one that may only decrypt with the private key
// but has a block from public_only. No key rows or init rows are passed on here, because
// load_rsa_part and apply_rsa_rows choose them by part later.
Status z_ck_rsa_asym_new(Z_CR* object) {
  if (object->parameters == nullptr) return Z_ERR_NOT_AVAILABLE;
  if (object->type != Z_CR_TYPE_ASYM) return Z_ERR_NOT_SUPPORTED;
  if (!uses_public_part(object) && !uses_private_part(object)) return Z_ERR_NOT_SUPPORTED;
  return z_ck_pk_new<RsaCipherState>(object, {z_ck_rsa_item_map}, parameters_of<Parameters>(object).lookup);
}

// Adds the part to `parts` if the key has all of it.
Status load_if_present(Z_CR* object, Z_PKEY* key, uint32_t part, int32_t exponent_field, uint32_t& parts) {
  Z_ITEM exponent = {};
  // A failed query counts as a missing exponent and is no error yet: a public key given to an
  // object that may also decrypt privately simply adds no private part. Init judges the sum of the
  // parts.
  if (failed(Z_PKEY_get_info(key, exponent_field, &exponent))) return Z_OK;
  const Status status = load_rsa_part(object, key, part);
  if (!failed(status)) parts |= part;
  // An exponent whose other required fields are missing counts as an absent part too; other
  // failures reach the caller.
  return status == Z_ERR_NOT_FOUND ? Z_OK : status;
}

// One method serves both items, so the label and MGF1 begin with the same digest after each init
// of an OAEP object.
Status z_ck_rsa_asym_oaep_init(Z_CR* object, int32_t digest_id) {
  const Z1_DGST_METH* method = nullptr;
  TRY(find_digest_method(object, digest_id, &method));
  TRY(store_digest(object, kItemOaepLabelDigest, method));
  return store_digest(object, kItemOaepMaskDigest, method);
}

// Starts by dropping the old key, then loads each half that the permitted operations could use.
// One half is enough; a key that yields neither is Z_ERR_BAD_DATA. With a public key, the call for
// the further primes finds no third prime and returns at once.
Status z_ck_rsa_asym_init(Z_CR* object, Z_PKEY* key) {
  forget_rsa_key(object);
  uint32_t parts = 0;
  if (uses_public_part(object)) TRY(load_if_present(object, key, kPublicPart, Z_PKEY_RSA_PUBLIC_EXPONENT, parts));
  if (uses_private_part(object)) TRY(load_if_present(object, key, kPrivatePart, Z_PKEY_RSA_PRIVATE_EXPONENT, parts));
  if (parts == 0) return Z_ERR_BAD_DATA;
  TRY(z_ck_pkey_set_rsa_items(object, key));
  if (const auto& digest = parameters_of<Parameters>(object).oaep_digest) TRY(z_ck_rsa_asym_oaep_init(object, *digest));
  // Set last, so that an init that fails on the way leaves the 0 from forget_rsa_key, and run then
  // refuses to work with a partly loaded key.
  state_of<RsaState>(object).loaded_parts = parts;
  return Z_OK;
}

// A chain, with all that it has precomputed, serves until the next init, setting or failure.
Status z_ck_rsa_create_ctx(Z_CR* object, const Operation& operation) {
  auto& state = state_of<RsaCipherState>(object);
  // Both tests are needed. A public decryption right after a public encryption finds applied set
  // but needs another chain, and after a failed call built_for may match although the chain must
  // not be used again.
  if (state.applied && state.built_for == &operation) return Z_OK;
  const auto& parameters = parameters_of<Parameters>(object);
  TRY(z_ck_pk_new_chain(object, (parameters.*operation.chain)()));
  state.built_for = &operation;
  // The two maps are arrays of different sizes and so of different types; the conversions to
  // InitMap give the conditional one common type.
  return apply_rsa_rows(object, parameters.oaep_digest ? InitMap(z_ck_rsa_asym_oaep_map) : InitMap(z_ck_rsa_asym_map),
                        operation.part);
}

// Moves the `length` bytes at the start of the block to its end.
void z_ck_rsa_raw_padding(MutableBytes block, uint32_t length) {
  // The length must not exceed the block, or this subtraction wraps. For a 256-byte block with a
  // 254-byte result, zeros is 2, the result moves to offsets 2 to 255, and offsets 0 and 1 are
  // cleared.
  const size_t zeros = block.size() - length;
  // The move comes before the fill, which would otherwise wipe the first bytes of the result.
  // Source and target overlap when the result is longer than the gap, so the copy has to allow for
  // that.
  copy_bytes(block.data() + zeros, block.first(length));
  std::ranges::fill(block.first(zeros), 0);
}

Status run(Z_CR* object, const Operation& operation, uint8_t* out, uint32_t* out_length, uint32_t room, Bytes in) {
  // A null output asks for the size. The answer is the modulus length, an upper bound for a
  // result, and it is given without checking the operation.
  if (out == nullptr) return z_ck_pk_get(object, Z_CR_INFO_KEY_LENGTH, out_length);
  auto& state = state_of<RsaCipherState>(object);
  // The second test is not covered by the method table: kFullKernel fills all four entries even
  // when the object's block names fewer chains or its flags permit fewer operations.
  if ((state.loaded_parts & operation.part) == 0 || !is_allowed(object, operation)) return Z_ERR_INVALID_STATE;
  uint32_t modulus_length = 0;
  TRY(z_ck_pk_get(object, Z_CR_INFO_KEY_LENGTH, &modulus_length));
  // Zeros in front would keep the number below n, and so hide a block of the wrong length (RFC 8017, 7.1.2 and 7.2.2,
  // step 1). A shorter block is taken, since the outputs here drop their leading zeros.
  if (length_of(in) > modulus_length) return Z_ERR_BAD_LENGTH;
  TRY(z_ck_rsa_create_ctx(object, operation));

  uint32_t aligned_length = 0;
  if (operation.direction == AlgDirection::kDecrypt &&
      (parameters_of<Parameters>(object).flags & Parameters::kRightAligned) != 0) {
    // Stays 0 for encryption and for the padded schemes, which turns the comparison after the
    // cipher call into a test that cannot succeed.
    aligned_length = modulus_length;
    if (room < aligned_length) return Z_ERR_BUFFER_TOO_SMALL;  // before a short result is left in the buffer
  }

  const Status status =
      z_ck_err_conv(Z2_ALG_cipher(state.chain.get(), {out, room}, out_length, in, 0, operation.direction));
  // After a failure the chain is not trusted to be in a usable state: with applied false, the next
  // call builds a new one.
  state.applied = !failed(status);
  TRY(status);
  if (*out_length < aligned_length)
    z_ck_rsa_raw_padding({out, aligned_length}, std::exchange(*out_length, aligned_length));
  return Z_OK;
}

// Turns an operation into a plain function that fits the method table. Passing the constant by
// reference keeps its address, which built_for relies on.
template <const Operation& kOperation>
Status z_ck_rsa_asym(Z_CR* object, uint8_t* out, uint32_t* out_length, uint32_t room, const uint8_t* in,
                     uint32_t in_length) {
  return run(object, kOperation, out, out_length, room, {in, in_length});
}

// The four operations sit in four different members of the table, from operation to verify.
// Despite the names update and final there is no streaming: each entry is a complete call of run.
// A half that is not wanted leaves null entries.
consteval Z_CK_METH kernel_for(uint32_t parts) {
  const bool with_public = (parts & kPublicPart) != 0;
  const bool with_private = (parts & kPrivatePart) != 0;
  return {
      .create = z_ck_rsa_asym_new,
      .free = destroy_state<RsaCipherState>,
      .get_info = z_ck_pk_get,
      .set_info = z_ck_pk_set,
      .init = {.public_key = z_ck_rsa_asym_init},
      .operation = {.public_encrypt = with_public ? &z_ck_rsa_asym<kPublicEncrypt> : nullptr},
      .update = {.public_decrypt = with_public ? &z_ck_rsa_asym<kPublicDecrypt> : nullptr},
      .final = {.private_encrypt = with_private ? &z_ck_rsa_asym<kPrivateEncrypt> : nullptr},
      .verify = {.private_decrypt = with_private ? &z_ck_rsa_asym<kPrivateDecrypt> : nullptr},
  };
}

constexpr Z_CK_METH kFullKernel = kernel_for(kPublicPart | kPrivatePart);
constexpr Z_CK_METH kPublicKernel = kernel_for(kPublicPart);
constexpr Z_CK_METH kPrivateKernel = kernel_for(kPrivatePart);

constexpr MethodLookup kFast = Z1_BN_BNME_lookup_fast;
constexpr MethodLookup kSmall = Z1_BN_BNME_lookup_small;

// Works on a copy, so the block it starts from stays whole. The null chains make is_allowed false
// for the private operations, and init then does not load a private key for such an object either.
consteval Parameters public_only(Parameters block) {
  block.private_encrypt = block.private_decrypt = nullptr;
  return block;
}

consteval Parameters private_only(Parameters block) {
  block.public_encrypt = block.public_decrypt = nullptr;
  return block;
}

consteval Parameters with_small_lookup(Parameters block) {
  block.lookup = kSmall;
  return block;
}

consteval Parameters for_ssl(Parameters block) {
  block.flags |= Parameters::kSsl;
  return block;
}

// Replaces the digest for the label and for MGF1 together, since one field serves both.
consteval Parameters with_sha256(Parameters block) {
  block.oaep_digest = std::optional<int32_t>(Z_CR_ID_SHA256);
  return block;
}

}  // namespace

const Z_CK_METH* z_ck_rsa_res_asym() { return &kFullKernel; }
const Z_CK_METH* z_ck_rsa_res_asym_public() { return &kPublicKernel; }
const Z_CK_METH* z_ck_rsa_res_asym_private() { return &kPrivateKernel; }

// No padding.
constexpr Parameters z_ck_rsa_asym_params = {
    .public_encrypt = Z2_ALG_MFUNC_rsa_raw_public,
    .public_decrypt = Z2_ALG_MFUNC_rsa_raw_public,
    .private_encrypt = Z2_ALG_MFUNC_rsa_raw_private_blinding,
    .private_decrypt = Z2_ALG_MFUNC_rsa_raw_private_blinding,
    .lookup = kFast,
    .flags = Parameters::kRightAligned,
};
// A constexpr object would have internal linkage by itself. The extern declarations in the header,
// seen first, are what lets other sources link to these blocks, so a new block needs one there as
// well.
constexpr Parameters z_ck_rsa_asym_small_params = {
    .public_encrypt = Z2_ALG_MFUNC_rsa_raw_public_small,
    .public_decrypt = Z2_ALG_MFUNC_rsa_raw_public_small,
    .private_encrypt = Z2_ALG_MFUNC_rsa_raw_private_blinding_small,
    .private_decrypt = Z2_ALG_MFUNC_rsa_raw_private_blinding_small,
    .lookup = kFast,
    .flags = Parameters::kRightAligned,
};
// The derived blocks inherit kRightAligned, so their decryptions are filled up to the modulus
// length as well.
constexpr Parameters z_ck_rsa_asym_pub_params = public_only(z_ck_rsa_asym_params);
constexpr Parameters z_ck_rsa_asym_priv_params = private_only(z_ck_rsa_asym_params);
constexpr Parameters z_ck_rsa_asym_small_pub_params = with_small_lookup(public_only(z_ck_rsa_asym_small_params));
constexpr Parameters z_ck_rsa_asym_small_priv_params = with_small_lookup(private_only(z_ck_rsa_asym_small_params));

// PKCS #1 v1.5.
constexpr Parameters z_ck_rsa_asym_pkcs1_params = {
    .public_encrypt = Z2_ALG_MFUNC_pkcs1_pub_encrypt,
    .public_decrypt = Z_CK_MFUNC_rsa_pkcs1_pub_dec,
    .private_encrypt = Z_CK_MFUNC_rsa_pkcs1_priv_enc,
    .private_decrypt = Z2_ALG_MFUNC_pkcs1_priv_decrypt_blinding,
    .lookup = kFast,
};
constexpr Parameters z_ck_rsa_asym_small_pkcs1_params = {
    .public_encrypt = Z2_ALG_MFUNC_pkcs1_pub_encrypt_small,
    .public_decrypt = Z_CK_MFUNC_rsa_pkcs1_pub_dec_small,
    .private_encrypt = Z_CK_MFUNC_rsa_pkcs1_priv_enc_small,
    .private_decrypt = Z2_ALG_MFUNC_pkcs1_priv_decrypt_blinding_small,
    .lookup = kSmall,
};
constexpr Parameters z_ck_rsa_asym_small_pkcs1_pub_params = {
    .public_encrypt = Z2_ALG_MFUNC_pkcs1_pub_encrypt,
    .public_decrypt = Z_CK_MFUNC_rsa_pkcs1_pub_dec_small,
    .lookup = kSmall,
};
constexpr Parameters z_ck_rsa_asym_pkcs1_pub_params = public_only(z_ck_rsa_asym_pkcs1_params);
constexpr Parameters z_ck_rsa_asym_pkcs1_priv_params = private_only(z_ck_rsa_asym_pkcs1_params);
constexpr Parameters z_ck_rsa_asym_small_pkcs1_priv_params = private_only(z_ck_rsa_asym_small_pkcs1_params);
constexpr Parameters z_ck_rsa_asym_pkcs1_ssl_params = for_ssl(z_ck_rsa_asym_pkcs1_params);
constexpr Parameters z_ck_rsa_asym_small_pkcs1_ssl_params = for_ssl(z_ck_rsa_asym_small_pkcs1_params);

// OAEP.
constexpr Parameters z_ck_rsa_asym_oaep_params = {
    .public_encrypt = Z2_ALG_MFUNC_oaep_encrypt,
    .public_decrypt = Z_CK_MFUNC_rsa_oaep_pub_dec,
    .private_encrypt = Z_CK_MFUNC_rsa_oaep_priv_enc,
    .private_decrypt = Z2_ALG_MFUNC_oaep_decrypt_blinding,
    .lookup = kFast,
    .oaep_digest = Z_CR_ID_SHA1,
};
constexpr Parameters z_ck_rsa_asym_small_oaep_params = {
    .public_encrypt = Z2_ALG_MFUNC_oaep_encrypt_small,
    .public_decrypt = Z_CK_MFUNC_rsa_oaep_pub_dec_small,
    .private_encrypt = Z_CK_MFUNC_rsa_oaep_priv_enc_small,
    .private_decrypt = Z2_ALG_MFUNC_oaep_decrypt_small,
    .lookup = kSmall,
    .oaep_digest = Z_CR_ID_SHA1,
};
// Members that are not named here are null, zero or empty. Unlike the full OAEP block, this one
// therefore offers no public decryption, which public_only would have kept.
constexpr Parameters z_ck_rsa_asym_oaep_pub_params = {
    .public_encrypt = Z2_ALG_MFUNC_oaep_encrypt, .lookup = kFast, .oaep_digest = Z_CR_ID_SHA1};
constexpr Parameters z_ck_rsa_asym_oaep_priv_params = {
    .private_decrypt = Z2_ALG_MFUNC_oaep_decrypt, .lookup = kFast, .oaep_digest = Z_CR_ID_SHA1};
constexpr Parameters z_ck_rsa_asym_small_oaep_pub_params = {
    .public_encrypt = Z2_ALG_MFUNC_oaep_encrypt_small, .lookup = kSmall, .oaep_digest = Z_CR_ID_SHA1};
constexpr Parameters z_ck_rsa_asym_small_oaep_priv_params = {
    .private_decrypt = Z2_ALG_MFUNC_oaep_decrypt_blinding_small, .lookup = kSmall, .oaep_digest = Z_CR_ID_SHA1};
constexpr Parameters z_ck_rsa_asym_small_oaep_sha256_priv_params = {
    .private_decrypt = Z2_ALG_MFUNC_oaep_decrypt_small, .lookup = kSmall, .oaep_digest = Z_CR_ID_SHA256};
constexpr Parameters z_ck_rsa_asym_oaep_sha256_pub_params = with_sha256(z_ck_rsa_asym_oaep_pub_params);
constexpr Parameters z_ck_rsa_asym_oaep_sha256_priv_params = with_sha256(z_ck_rsa_asym_oaep_priv_params);
constexpr Parameters z_ck_rsa_asym_small_oaep_sha256_pub_params = with_sha256(z_ck_rsa_asym_small_oaep_pub_params);

// ANSI X9.31.
constexpr Parameters z_ck_rsa_asym_x931_pub_params = {.public_decrypt = Z_CK_MFUNC_rsa_x931_pub_dec, .lookup = kFast};
// X9.31 is a signature scheme, so its private block only encrypts and its public block only
// decrypts. Without a digest in the block, z_ck_rsa_create_ctx uses the plain map.
constexpr Parameters z_ck_rsa_asym_x931_priv_params = {.private_encrypt = Z_CK_MFUNC_rsa_x931_priv_enc,
                                                       .lookup = kFast};
constexpr Parameters z_ck_rsa_asym_small_x931_pub_params = {.public_decrypt = Z_CK_MFUNC_rsa_x931_pub_dec_small,
                                                            .lookup = kSmall};
constexpr Parameters z_ck_rsa_asym_small_x931_priv_params = {.private_encrypt = Z_CK_MFUNC_rsa_x931_priv_enc_small,
                                                             .lookup = kSmall};

}  // namespace velm
