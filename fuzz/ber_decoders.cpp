// Every key and parameter format of the host, decoded from arbitrary bytes and, where that succeeds, written back;
// and every encoder, on lists of arbitrary entries.
#include <velm/ber.h>

#include <array>

#include "input.h"
#include "touch.h"

namespace velm::fuzz {
namespace {

struct Format {
  PK_DECODER* decode;
  PK_ENCODER* encode;  // NULL where no encoder takes what the decoder stores
};

constexpr std::array kFormats = {
    Format{PK_decode_rsa_public_key, PK_encode_rsa_public_key},
    Format{PK_decode_rsa_private_key, PK_encode_rsa_private_key},
    Format{PK_decode_oaep_params, PK_encode_oaep_params},
    Format{PK_decode_public_key_info, PK_encode_public_key_info},
    Format{PK_decode_signature_info, PK_encode_signature_info},
    Format{PK_decode_pkcs8_private_key, PK_encode_pkcs8_private_key},
    Format{PK_decode_pkcs8_enc_private_key, PK_encode_pkcs8_enc_private_key},
    Format{PK_pkcs8_test_for_enc, nullptr},
    Format{PK_decode_attribute, PK_encode_attribute},
    Format{PK_decode_unauth_attr, PK_encode_unauth_attr},
    Format{PK_decode_attribute_value, PK_encode_attribute_value},
    Format{PK_decode_dsa_parameters, PK_encode_dsa_parameters},
    Format{PK_decode_pkcs8_dsa_private_key, PK_encode_dsa_pkcs8_params},
    Format{PK_decode_dsa_public_key, PK_encode_dsa_public_key},
    Format{PK_decode_dsa_private_key, PK_encode_dsa_private_key},
    Format{PK_decode_dh_pkcs3, PK_encode_dh_pkcs3},
    Format{PK_decode_dh_x509_param, PK_encode_dh_x509_param},
    Format{PK_decode_dh_public_key, PK_encode_dh_public_key},
    Format{PK_decode_dh_x509_public_key, PK_encode_dh_x509_public_key},
    Format{PK_decode_dh_private_key, PK_encode_dh_private_key},
};

// Every encoder, for lists of any entries.
constexpr std::array kEncoders = {
    PK_encode_rsa_public_key,
    PK_encode_rsa_private_key,
    PK_encode_oaep_params,
    PK_encode_public_key_info,
    PK_encode_signature,
    PK_encode_signature_info,
    PK_encode_pkcs8_private_key,
    PK_encode_pkcs8_enc_private_key,
    PK_encode_pkcs8_enc_algorithm_params,
    PK_encode_attribute,
    PK_encode_unauth_attr,
    PK_encode_attribute_value,
    PK_encode_dsa_parameters,
    PK_encode_dsa_pkcs8_params,
    PK_encode_dsa_public_key,
    PK_encode_dsa_private_key,
    PK_encode_dsa_pubkeyinfo_keyfield,
    PK_encode_dsa_pkcs8_keyfield,
    PK_encode_dh_pkcs3,
    PK_encode_dh_x509_param,
    PK_encode_dh_public_key,
    PK_encode_dh_x509_public_key,
    PK_encode_dh_private_key,
};

class List {
 public:
  List() : list_(Z_EITEMS_new()) { check(list_ != nullptr, "no list"); }
  ~List() { Z_EITEMS_free(list_); }
  List(const List&) = delete;
  List& operator=(const List&) = delete;
  Z_EITEMS* get() const { return list_; }

 private:
  Z_EITEMS* list_;
};

// What the encoder makes of a list: the size it asks for is the size it writes, and too little room writes nothing.
Data encode(PK_ENCODER* encoder, Z_EITEMS* list, Z_STATUS* status) {
  uint32_t needed = 0;
  *status = encoder(list, nullptr, &needed, 0);
  if (*status != Z_OK) return {};
  check(needed > 0, "an encoding of no bytes");
  Data out(needed + 1, 0xa5);
  uint32_t length = 0;
  check(encoder(list, out.data(), &length, needed - 1) == Z_ERR_FAILED, "an encoding into too little room");
  check(length == needed, "a changed size after too little room");
  check(out[0] == 0xa5, "a write into too little room");
  length = 0;
  check(encoder(list, out.data(), &length, needed) == Z_OK, "a failed encoding of the size asked for");
  check(length == needed, "an encoding of another size than asked for");
  check(out[needed] == 0xa5, "a write past the room");
  out.resize(needed);
  return out;
}

}  // namespace
}  // namespace velm::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velm::fuzz;
  Input input(data, size);
  const uint8_t choice = input.byte();
  if ((choice & 0x80) != 0) {
    // An encoder on a list of any entries, read from their flat form.
    const Data form = input.remainder();
    List list;
    if (Z_EITEMS_from_binary(list.get(), static_cast<uint32_t>(form.size()), form.data(), 0, nullptr) != Z_EITEMS_OK) {
      return 0;
    }
    Z_STATUS status = Z_OK;
    encode(kEncoders[(choice & 0x7f) % kEncoders.size()], list.get(), &status);
    return 0;
  }
  const Format& format = kFormats[choice % kFormats.size()];
  const Data der = input.remainder();

  List list;
  uint32_t used = 0;
  if (format.decode(list.get(), der.data(), static_cast<uint32_t>(der.size()), &used) != Z_OK) {
    touch(*list.get());
    return 0;
  }
  check(used == der.size(), "a success that did not read the whole input");
  touch(*list.get());
  if (format.encode == nullptr) return 0;

  Z_STATUS status = Z_OK;
  const Data written = encode(format.encode, list.get(), &status);
  if (status != Z_OK) return 0;

  // Some decoders take shorter forms than their encoders write, so what was written need not read back. If it does,
  // it is written the same again.
  List again;
  if (format.decode(again.get(), written.data(), static_cast<uint32_t>(written.size()), &used) != Z_OK) return 0;
  touch(*again.get());
  check(encode(format.encode, again.get(), &status) == written, "an encoding that changes when read back");
  return 0;
}
