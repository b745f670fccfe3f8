// Drives cipher objects in either direction.
#pragma once

#include <velm/cipher_info.h>

#include <algorithm>

#include "support/api_test.h"

namespace velm::test {

struct Direction {
  decltype(&Z_CR_encrypt_init) init;
  decltype(&Z_CR_encrypt) whole;
  decltype(&Z_CR_encrypt_update) update;
  decltype(&Z_CR_encrypt_final) final;
};

inline constexpr Direction kEncrypt = {Z_CR_encrypt_init, Z_CR_encrypt, Z_CR_encrypt_update, Z_CR_encrypt_final};
inline constexpr Direction kDecrypt = {Z_CR_decrypt_init, Z_CR_decrypt, Z_CR_decrypt_update, Z_CR_decrypt_final};

class CipherTest : public ApiTest {
 protected:
  using View = std::span<const uint8_t>;
  static constexpr size_t kSlack = 32;  // the most that an object holds back

  Object cipher(int32_t id) const { return make(Z_CR_TYPE_CIPHER, id); }

  Z_STATUS init(const Direction& way, const Object& object, const Data& key, const Data& iv = {}) const {
    Z_ITEM iv_item = item(iv);
    return way.init(object.get(), secret_key(key).get(), iv.empty() ? nullptr : &iv_item);
  }

  Object started(const Direction& way, int32_t id, const Data& key, const Data& iv = {}) const {
    Object object = cipher(id);
    must(init(way, object, key, iv));
    return object;
  }

  static Data whole(const Direction& way, const Object& object, View in) {
    return transform(way.whole, object, in, in.size() + kSlack);
  }

  static Data update(const Direction& way, const Object& object, View in) {
    return in.empty() ? Data{} : transform(way.update, object, in, in.size() + kSlack);
  }

  static Data finish(const Direction& way, const Object& object) { return output(way.final, object, kSlack); }

  // Updates in odd pieces, each in place and at an odd address.
  static Data in_pieces(const Direction& way, const Object& object, View in) {
    Data result;
    for (const View piece : odd_pieces(in)) {
      Data buffer = Data(1) + Data(piece.begin(), piece.end()) + Data(kSlack);
      uint32_t length = size32(buffer) - 1;
      must(way.update(object.get(), &buffer[1], size32(piece), &buffer[1], &length));
      result.insert(result.end(), &buffer[1], &buffer[1] + length);
    }
    return result;
  }

  static Z_STATUS status_of(decltype(&Z_CR_encrypt) operation, const Object& object, View in, uint32_t room) {
    Data out(room + 1);
    return operation(object.get(), in.data(), size32(in), out.data(), &room);
  }

  static Z_STATUS status_of(decltype(&Z_CR_encrypt_final) operation, const Object& object, uint32_t room = kSlack) {
    Data out(room + 1);
    return operation(object.get(), out.data(), &room);
  }

  // The call that ends a message: `way.whole` on `in`, or else `way.final`. `out` takes what it wrote.
  static Z_STATUS last_call(const Direction& way, bool one_shot, const Object& object, View in, uint32_t room,
                            Data* out) {
    Data buffer(room + 1);
    const Z_STATUS status = one_shot ? way.whole(object.get(), in.data(), size32(in), buffer.data(), &room)
                                     : way.final(object.get(), buffer.data(), &room);
    buffer.resize(status == Z_OK ? room : 0);
    *out = buffer;
    return status;
  }

  // Each room short of what that call needs is refused as too small and changes nothing, so that the same call with
  // the room it needs then writes what one call with ample room writes. `start` makes the object afresh.
  template <class Start>
  static void expect_exact_retries(Start start, const Direction& way, bool one_shot, View in = {}) {
    Data expected;
    ASSERT_OK(last_call(way, one_shot, start(), in, size32(in) + kSlack, &expected));
    const uint32_t need = std::max(size32(expected), one_shot ? size32(in) : 0U);
    for (uint32_t room = 0; room < need; ++room) {
      const Object object = start();
      Data written;
      EXPECT_EQ(last_call(way, one_shot, object, in, room, &written), Z_ERR_BUFFER_TOO_SMALL) << "room " << room;
      EXPECT_OK(last_call(way, one_shot, object, in, need, &written)) << "room " << room;
      EXPECT_EQ(written, expected) << "room " << room;
    }
  }

  // The ends of padded messages in both directions, for a cipher of `block_size` bytes. start(way, front) answers a
  // function that makes an object started for `way` and fed `front`.
  template <class Start>
  static void expect_exact_padded_retries(Start start, uint32_t block_size) {
    const uint32_t b = block_size;
    for (const uint32_t length : {2 * b + 5, 3 * b}) {
      const Data text = pattern(length);
      expect_exact_retries(start(kEncrypt, View{}), kEncrypt, true, text);
      expect_exact_retries(start(kEncrypt, View(text)), kEncrypt, false);
    }
    // The last block holds 4 bytes of text, or b - 1.
    for (const uint32_t length : {b + 4, 3 * b - 1}) {
      const Data ciphertext = whole(kEncrypt, start(kEncrypt, View{})(), pattern(length));
      expect_exact_retries(start(kDecrypt, View(ciphertext)), kDecrypt, false);
      // The one call takes the rest of the ciphertext, which is shorter than the text that it ends.
      const View front = View(ciphertext).first(b + 2);
      expect_exact_retries(start(kDecrypt, front), kDecrypt, true, View(ciphertext).subspan(b + 2));
    }
  }

  // Runs `steps` once for each allocation that it makes, refusing that one. The fixture finds what is leaked.
  template <class Steps>
  static void refuse_each_allocation(Steps steps) {
    for (size_t nth = 0;; ++nth) {
      tracking::fail_allocation(nth);
      const Z_STATUS status = steps();
      if (tracking::stop_failing()) continue;
      EXPECT_OK(status);
      return;
    }
  }
};

}  // namespace velm::test
