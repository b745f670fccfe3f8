// The known-answer tests of DES, triple DES and AES, and of GCM and CCM.
#include <velm/cipher_info.h>

#include <array>

#include "fipstest/test_sets.h"
#include "fipstest/vectors.h"

namespace velm {
namespace {

using vectors::AeadAnswer;
using vectors::BlockAnswer;

// A bound in bytes for the short AES test: rows with longer keys are left out of it.
constexpr size_t kAes128KeySize = 16;
constexpr size_t kGcmTagSize = 16;

// A cipher object at work in one direction, and all that it has written.
class Cipher {
 public:
  // The direction given here decides which API family init, update and final call later, so it is
  // stored before anything can fail. The key is a member because init needs it again after this
  // call.
  Status make(const TestRun& run, int32_t id, Bytes key, int32_t direction) {
    encrypting_ = direction == Z_CK_ENCRYPT;
    TRY(new_secret_key(run.library, key, key_.out()));
    return run.make(Z_CR_TYPE_CIPHER, id, object_);
  }

  // An empty iv becomes a null pointer and not an item of length zero. CCM relies on this, as its
  // nonce is set as an info value before init.
  Status init(Bytes iv) {
    Z_ITEM item = item_of(iv);
    return (encrypting_ ? Z_CR_encrypt_init : Z_CR_decrypt_init)(get(), key_.get(), iv.empty() ? nullptr : &item);
  }

  // The API refuses empty input, so that makes no call.
  Status update(Bytes in) {
    if (in.empty()) return Z_OK;
    return append([&](uint8_t* out, uint32_t* length) {
      return (encrypting_ ? Z_CR_encrypt_update : Z_CR_decrypt_update)(get(), in.data(), length_of(in), out, length);
    });
  }

  Status final() {
    return append([&](uint8_t* out, uint32_t* length) {
      return (encrypting_ ? Z_CR_encrypt_final : Z_CR_decrypt_final)(get(), out, length);
    });
  }

  // Compares everything written since the object was made, not just the last call's output, so
  // expected values have to be cumulative.
  Status has_written(Bytes expected) const { return test_compare_buffers(expected, Bytes(out_).first(written_)); }

  Z_CR* get() const { return object_.get(); }

 private:
  // The length goes in as the space left and comes back as the bytes written. With 16 of the 128
  // bytes used, the call is told 112. The check comes before the addition, so written_ cannot pass
  // the end of out_, on which has_written relies when it takes the first written_ bytes.
  template <class Call>
  Status append(Call call) {
    const uint32_t room = length_of(out_) - written_;
    uint32_t length = room;
    TRY(call(out_.data() + written_, &length));
    TRY(require(length <= room));
    written_ += length;
    return Z_OK;
  }

  Owned<Z_SKEY> key_;
  Owned<Z_CR> object_;
  bool encrypting_ = false;
  std::array<uint8_t, 128> out_ = {};
  uint32_t written_ = 0;
};

// The implementation is selected before init, so that the key is set up for the one under test. No
// final follows, so the whole answer must come out of update.
Status check_block(const TestRun& run, Implementation implementation, const BlockAnswer& answer) {
  Cipher cipher;
  TRY(cipher.make(run, answer.id, answer.key, answer.direction));
  set_number(cipher.get(), Z_CR_INFO_PADDING, 0);  // a mode without padding may refuse
  TRY(implementation.select(cipher.get()));
  TRY(cipher.init(answer.iv));
  TRY(cipher.update(answer.input));
  return cipher.has_written(answer.output);
}

// Runs the rows once for each implementation. A row whose key is too long is passed over before
// the progress step, so it is not reported either; the default bound lets every key through.
Status run_blocks(const TestRun& run, std::span<const BlockAnswer> answers, size_t longest_key = SIZE_MAX) {
  return for_each_implementation([&](Implementation implementation) -> Status {
    for (const BlockAnswer& answer : answers) {
      if (answer.key.size() > longest_key) continue;
      TRY(run.progress.step(answer.id, answer.name, [&] { return check_block(run, implementation, answer); }));
    }
    return Z_OK;
  });
}

// The additional data must go in after init and before the text, because GCM authenticates it
// first. Both callers have run init by then.
Status run_gcm_message(Cipher& cipher, const AeadAnswer& answer, Bytes in, Bytes out) {
  if (!answer.aad.empty()) TRY(set_bytes(cipher.get(), Z_CR_INFO_GCM_AAD, answer.aad));
  TRY(cipher.update(in));
  TRY(cipher.final());
  return cipher.has_written(out);
}

Status aes_gcm_encrypt(const TestRun& run, const AeadAnswer& answer) {
  Cipher cipher;
  std::array<uint8_t, kGcmTagSize> room = {};
  Z_ITEM tag = item_of(room);
  TRY(cipher.make(run, answer.id, answer.key, Z_CK_ENCRYPT));
  TRY(cipher.init(answer.nonce));
  TRY(run_gcm_message(cipher, answer, answer.plaintext, answer.ciphertext()));
  // The tag exists once final has run, inside run_gcm_message, so it can be read no earlier.
  TRY(Z_CR_get_info(cipher.get(), Z_CR_INFO_GCM_TAG, &tag));
  return test_compare_buffers(answer.tag(), bytes_of(tag));
}

Status aes_gcm_decrypt(const TestRun& run, const AeadAnswer& answer) {
  Cipher cipher;
  TRY(cipher.make(run, answer.id, answer.key, Z_CK_DECRYPT));
  TRY(cipher.init(answer.nonce));
  // The expected tag is handed over before the text, so that final can compare it; a mismatch then
  // shows as the status of final.
  TRY(set_bytes(cipher.get(), Z_CR_INFO_GCM_TAG, answer.tag()));
  return run_gcm_message(cipher, answer, answer.ciphertext(), answer.plaintext);
}

// Reports in a way of its own: a row cannot be vetoed, a failure is not reported, and the answer to the last report
// is the set's status.
Status aes_gcm_do_tests(const TestRun& run, bool full) {
  const char* name = full ? "AES GCM Self Test" : "AES GCM Short Test";
  Status status = Z_OK;
  size_t number = 0;
  for (const AeadAnswer& answer : vectors::gcm) {
    // The short test leaves out rows 3, 6, 9 and so on, and runs 1, 2, 4, 5. The count goes up
    // before the test of full, so skipped rows are counted too.
    if (++number % 3 == 0 && !full) continue;
    run.progress.before(answer.id, name);
    TRY(aes_gcm_encrypt(run, answer));
    TRY(aes_gcm_decrypt(run, answer));
    status = run.progress.after(answer.id, name, Z_OK);
  }
  return status;
}

// Takes a message up to its final.
Status run_ccm_message(const TestRun& run, const AeadAnswer& answer, int32_t direction, Cipher& cipher) {
  // Tag length, nonce and both data lengths are set before init, because CCM puts them into its
  // first block and cannot start without them.
  const auto tag_length = static_cast<uint8_t>(answer.tag().size());
  TRY(cipher.make(run, answer.id, answer.key, direction));
  TRY(Z_CR_set_info(cipher.get(), Z_CR_INFO_CCM_TAG_LENGTH, &tag_length));
  TRY(set_bytes(cipher.get(), Z_CR_INFO_CCM_NONCE, answer.nonce));
  TRY(set_number(cipher.get(), Z_CR_INFO_CCM_AAD_LENGTH, length_of(answer.aad)));
  TRY(set_number(cipher.get(), Z_CR_INFO_CCM_PAYLOAD_LENGTH, length_of(answer.plaintext)));
  TRY(cipher.init({}));
  // The additional data goes through the same update as the text, and the lengths set above tell
  // where it ends. It must yield no output, which the next check proves before the text follows.
  TRY(cipher.update(answer.aad));
  TRY(cipher.has_written({}));
  TRY(cipher.update(direction == Z_CK_ENCRYPT ? answer.plaintext : answer.ciphertext()));
  return cipher.has_written(direction == Z_CK_ENCRYPT ? answer.ciphertext() : answer.plaintext);
}

// The final appends the tag to the ciphertext that was already checked, so the total is now
// compared with the sealed message.
Status run_ccm_encrypt_test(const TestRun& run, const AeadAnswer& answer) {
  Cipher cipher;
  TRY(run_ccm_message(run, answer, Z_CK_ENCRYPT, cipher));
  TRY(cipher.final());
  return cipher.has_written(answer.sealed);
}

// A decrypting final only reads its buffer, which holds the tag.
Status run_ccm_decrypt_test(const TestRun& run, const AeadAnswer& answer) {
  Cipher cipher;
  Z_ITEM tag = item_of(answer.tag());
  TRY(run_ccm_message(run, answer, Z_CK_DECRYPT, cipher));
  // The length goes in as the size of the tag and must come back as 0, since the plaintext has
  // already left through update.
  TRY(Z_CR_decrypt_final(cipher.get(), tag.data, &tag.length));
  return require(tag.length == 0);
}

// Each answer takes two steps under the same id and name, encryption first; a failed step ends the
// set.
Status run_ccm(const TestRun& run, std::span<const AeadAnswer> answers) {
  for (const AeadAnswer& answer : answers) {
    TRY(run.progress.step(answer.id, answer.name, [&] { return run_ccm_encrypt_test(run, answer); }));
    TRY(run.progress.step(answer.id, answer.name, [&] { return run_ccm_decrypt_test(run, answer); }));
  }
  return Z_OK;
}

}  // namespace

Status des_self_test(const TestRun& run) { return run_blocks(run, vectors::des); }

Status aes_short_test(const TestRun& run) { return run_blocks(run, vectors::aes, kAes128KeySize); }

Status aes_self_test(const TestRun& run) { return run_blocks(run, vectors::aes); }

Status aes_gcm_short_test(const TestRun& run) { return aes_gcm_do_tests(run, false); }

Status aes_gcm_self_test(const TestRun& run) { return aes_gcm_do_tests(run, true); }

Status ccm_short_test(const TestRun& run) { return run_ccm(run, vectors::ccm_short); }

Status ccm_self_test(const TestRun& run) { return run_ccm(run, vectors::ccm_full); }

}  // namespace velm
