// Drives cipher objects in either direction.
#pragma once

#include <velm/cipher_info.h>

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
