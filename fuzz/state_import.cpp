// The running state of cipher and digest contexts, imported from arbitrary bytes. Where an import succeeds, the state
// is carried on to the other implementation of the algorithm, and both must then give the same output.
#include <array>
#include <vector>

#include "common/support/owned.h"
#include "input.h"
#include "symmetric/cipher/catalogue.h"
#include "symmetric/digest/methods.h"

namespace velm::fuzz {
namespace {

// Each algorithm's implementations, which read each other's state.
#define PAIR(id) \
  std::array<CipherMethodGetter, 2> { Z1_CIPH_METH_##id##_fast, Z1_CIPH_METH_##id##_small }
// Imports arbitrary bytes as the state of a cipher or digest context, exports that state again and
// gives it to a second context made from the other half of the pair. The first half always takes
// the input's state and the second the exported one, and a message is then run through both and
// the outputs compared. A refused import ends the run without a fault. The index is one input byte
// modulo the 25 pairs, so a byte of 30 picks entry 5, the tiny and fast forms of AES-CBC.
const std::array kCiphers = {
    PAIR(aes_ecb),
    PAIR(aes_cbc),
    PAIR(aes_cfb128),
    PAIR(aes_ofb128),
    PAIR(aes_ctr),
    std::array<CipherMethodGetter, 2>{Z1_CIPH_METH_aes_cbc_tiny, Z1_CIPH_METH_aes_cbc_fast},
    std::array<CipherMethodGetter, 2>{Z1_CIPH_METH_aes_ctr_tiny, Z1_CIPH_METH_aes_ctr_small},
    PAIR(des_ecb),
    PAIR(des_cbc),
    PAIR(des_cfb64),
    PAIR(des_ofb64),
    PAIR(des3_ecb),
    PAIR(des3_cbc),
    PAIR(des3_cfb64),
    PAIR(des3_ofb64),
    PAIR(rc2_ecb),
    PAIR(rc2_cbc),
    PAIR(rc2_cfb64),
    PAIR(rc2_ofb64),
    PAIR(rc5_32_ecb),
    PAIR(rc5_32_cbc),
    PAIR(rc5_32_cfb64),
    PAIR(rc5_32_ofb64),
    PAIR(rc4),
    std::array<CipherMethodGetter, 2>{Z1_CIPH_METH_cipher_null_C, Z1_CIPH_METH_cipher_null_C},
};
#undef PAIR

// The null digest stands on both sides of its pair, so there only the export and import are put to
// the test.
const std::array<std::array<const Z1_DGST_METH*, 2>, 8> kDigests = {{
    {&kMd2Fast, &kMd2Small},
    {&kMd5Fast, &kMd5Small},
    {&kSha1Fast, &kSha1Small},
    {&kSha224Fast, &kSha224Small},
    {&kSha256Fast, &kSha256Small},
    {&kSha384Fast, &kSha384Small},
    {&kSha512Fast, &kSha512Small},
    {&kDigestNull, &kDigestNull},
}};

// Prints the status before the trap, since check() would show only the text.
void must(LayerStatus status, const char* what) {
  if (status != LayerStatus::kOk) std::fprintf(stderr, "status %d\n", static_cast<int>(status));
  check(status == LayerStatus::kOk, what);
}

template <class Context, class Export>
Data exported(Context* ctx, Export export_state) {
  uint32_t size = 0;
  must(export_state(ctx, MutableBytes{}, &size), "no size for an imported state");
  Data state(size);
  // A vector without storage may have a null data(), which would make the second call look like
  // the size query above.
  state.reserve(1);  // an empty state is still given by pointer
  uint32_t written = 0;
  must(export_state(ctx, MutableBytes(state), &written), "no export of an imported state");
  check(written == size, "an export of another size than asked for");
  return state;
}

// Running moves the context's state on, so any export has to be made before this.
Data run_cipher(Z1_CIPH_CTX* ctx, const Data& message) {
  Data out(message.size());
  must(Z1_CIPH_CTX_cipher(ctx, out.data(), message), "an imported cipher state that does not run");
  return out;
}

void cipher(Input& input) {
  const auto& pair = kCiphers[input.below(kCiphers.size())];
  const Z1_CIPH_METH* meth = pair[0]();
  Owned<Z1_CIPH_CTX> ctx;
  must(Z1_CIPH_CTX_new_cipher(ctx.out(), meth, hook_memory()), "no cipher context");
  // Sometimes a key is set first, so that the import also meets a context that is already in use.
  if ((input.byte() & 1) != 0) {
    const Data key = input.take(meth->def_key_len);
    const Data iv = input.take(16);
    // take() gives less when the input runs out. The IV goes in as a bare pointer without a
    // length, so it must be whole.
    if (key.size() == meth->def_key_len && iv.size() == 16) {
      (void)Z1_CIPH_CTX_set_key(ctx.get(), key, iv.data(), (input.byte() & kCipherEncrypt) | kCipherKeepKey);
    }
  }
  const Data message = input.bytes(64);
  // Takes all that is left, so nothing can be read from the input after it.
  const Data state = input.remainder();
  if (failed(Z1_CIPH_CTX_set_state(ctx.get(), state))) {
    // This holds even if a key was set above: a refused import must not leave the old key or half
    // of a new one.
    check(!is_keyed(*ctx), "a refused state that left a key");
    return;
  }
  // An import may succeed and still bring no key, and then there is nothing to run.
  if (!is_keyed(*ctx)) return;

  // Exported before either context runs, so that both start from the same point.
  const Data again = exported(ctx.get(), Z1_CIPH_CTX_get_state);
  Owned<Z1_CIPH_CTX> other;
  must(Z1_CIPH_CTX_new_cipher(other.out(), pair[1](), hook_memory()), "no cipher context");
  must(Z1_CIPH_CTX_set_state(other.get(), again), "an exported state that does not import");
  check(run_cipher(ctx.get(), message) == run_cipher(other.get(), message), "two outputs of one state");
}

// A state may hold an HMAC without its key, which ends in a failure; the other context must then fail alike.
Data finish(Z1_DGST_CTX* ctx, const Data& message) {
  if (!message.empty() && failed(Z1_DGST_CTX_update(ctx, message))) return {};
  // Always the largest digest size, with zeros after a shorter digest. A success is therefore
  // never empty and cannot be taken for a failure, which gives empty data.
  Data out(kMaxDigestSize);
  if (failed(Z1_DGST_CTX_final(ctx, out.data()))) return {};
  return out;
}

// An HMAC needs its inner digest before its key; a plain digest takes no key and is only
// initialized.
Owned<Z1_DGST_CTX> digest_context(const Z1_DGST_METH* meth, const Z1_DGST_METH* inner, const Data& key) {
  Owned<Z1_DGST_CTX> ctx;
  must(Z1_DGST_CTX_new_digest(ctx.out(), meth, hook_memory()), "no digest context");
  if (inner != nullptr) {
    must(set_inner_digest(ctx.get(), inner), "no inner digest");
    must(Z1_DGST_CTX_set_key(ctx.get(), key), "no HMAC key");
  } else {
    must(Z1_DGST_CTX_init(ctx.get()), "no digest init");
  }
  return ctx;
}

void digest(Input& input) {
  const auto& pair = kDigests[input.below(kDigests.size())];
  // An HMAC over the null digest has pad states of no bytes, which its export cannot tell from no key; nothing in
  // the module builds one.
  const bool keyed = (input.byte() & 1) != 0 && pair[0] != &kDigestNull;
  const Data key = input.bytes(200);
  const Z1_DGST_METH* const outer = keyed ? Z1_DGST_METH_hmac() : pair[0];
  Owned<Z1_DGST_CTX> ctx = digest_context(outer, keyed ? pair[0] : nullptr, key);
  const Data before = input.bytes(300);
  // Data fed in before the import must leave no trace, or the comparison at the end fails.
  if (!before.empty()) must(Z1_DGST_CTX_update(ctx.get(), before), "no update");
  const Data message = input.bytes(300);
  const Data state = input.remainder();
  uint32_t used = 0;
  if (failed(Z1_DGST_CTX_set_state(ctx.get(), state, &used))) return;
  // Fewer bytes may be used than were given; the rest is ignored.
  check(used <= state.size(), "more state read than given");

  const Data again = exported(ctx.get(), Z1_DGST_CTX_get_state);
  // An HMAC gets an empty key here, so it can match the first context only through what the
  // imported state carries.
  Owned<Z1_DGST_CTX> other = digest_context(keyed ? Z1_DGST_METH_hmac() : pair[1], keyed ? pair[1] : nullptr, Data{});
  must(Z1_DGST_CTX_set_state(other.get(), again, nullptr), "an exported state that does not import");
  check(finish(ctx.get(), message) == finish(other.get(), message), "two digests of one state");
}

}  // namespace
}  // namespace velm::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velm::fuzz::Input input(data, size);
  // The lowest bit of the first byte chooses between the two halves: odd for ciphers, even for
  // digests.
  if ((input.byte() & 1) != 0) {
    velm::fuzz::cipher(input);
  } else {
    velm::fuzz::digest(input);
  }
  return 0;
}
