// Signature verification and RSA decryption under keys built from arbitrary numbers, on arbitrary input. The numbers
// are bounded, so that each run stays short.
#include <velm/pk_info.h>

#include "host.h"

namespace velm::fuzz {
namespace {

// Takes one algorithm row that verifies or decrypts, builds an RSA or DSA key from the input,
// applies optional settings and runs the operation if the object accepts the key. A refusal by the
// code under test is a normal end; only a broken promise, such as a write past the room, stops the
// run. Key, settings and message are read from one stream in a fixed order, so moving a read
// changes what every later byte means.
constexpr size_t kMaxModulus = 128;  // 1024 bits
// A byte more than half a modulus, 65 in all, so that primes that are too long come up too.
constexpr size_t kMaxHalf = kMaxModulus / 2 + 1;

std::vector<Z_FIPS140_ALGORITHM> chosen_rows() {
  std::vector<Z_FIPS140_ALGORITHM> rows;
  for (const Z_FIPS140_ALGORITHM& row : Host::get().rows()) {
    const bool verifies = row.type == Z_CR_TYPE_SIGNATURE && (row.flags & Z_CR_SUB_VERIFY) != 0;
    // ECIES rows are left out, as the keys built here are RSA or DSA ones.
    const bool decrypts = row.type == Z_CR_TYPE_ASYM && (row.flags & Z_CR_SUB_DECRYPT) != 0 && !named(row.id, "ECIES");
    if (verifies || decrypts) rows.push_back(row);
  }
  return rows;
}

void set(Z_PKEY* key, int32_t id, Data bytes) {
  // An empty value leaves the field unset, so keys with missing parts are tried as well.
  if (bytes.empty()) return;
  const Z_ITEM value = item(bytes);
  Z_PKEY_set_info(key, id, &value);
}

Z_PKEY* rsa_key(Objects& objects, Input& input) {
  Z_PKEY* key = objects.key(Z_PKEY_TYPE_RSA);
  // Two or three primes. With three, the key claims a prime whose own fields are not set here.
  const uint32_t primes = 2 + input.below(2);
  Z_PKEY_set_info(key, Z_PKEY_INFO_NUM_PRIMES, &primes);
  set(key, Z_PKEY_RSA_MODULUS, input.bytes(kMaxModulus));
  set(key, Z_PKEY_RSA_PUBLIC_EXPONENT, input.bytes(kMaxModulus));
  set(key, Z_PKEY_RSA_PRIVATE_EXPONENT, input.bytes(kMaxModulus));
  const uint8_t parts = input.byte();
  for (const int32_t id :
       {Z_PKEY_RSA_PRIME_P, Z_PKEY_RSA_PRIME_Q, Z_PKEY_RSA_EXPONENT_P, Z_PKEY_RSA_EXPONENT_Q, Z_PKEY_RSA_COEFFICIENT}) {
    // The low three bits of an id choose its bit in parts, so ids that are a multiple of eight
    // apart come or stay away together.
    if ((parts & (1U << (id & 7))) != 0) set(key, id, input.bytes(kMaxHalf));
  }
  if ((parts & 0x80) != 0) set(key, Z_PKEY_RSA_BLINDING_MODE, {1});
  return key;
}

Z_PKEY* dsa_key(Objects& objects, Input& input) {
  Z_PKEY* key = objects.key(Z_PKEY_TYPE_DSA);
  set(key, Z_PKEY_DSA_P, input.bytes(kMaxModulus));
  set(key, Z_PKEY_DSA_Q, input.bytes(33));
  set(key, Z_PKEY_DSA_G, input.bytes(kMaxModulus));
  set(key, Z_PKEY_DSA_PUBLIC, input.bytes(kMaxModulus));
  return key;
}

// Each bit of choice turns on one setting, and results are ignored because an object may refuse a
// setting. For example, 0x0d has bit 0 set for a digest, 2 in bits 1 and 2 for SHA-512, and bit 3
// for a salt length.
void settings(Objects& objects, Z_CR* object, int32_t id, Input& input) {
  const uint8_t choice = input.byte();
  if (id == Z_CR_ID_RSA_PKCS1 || id == Z_CR_ID_RSA_X931 || (choice & 1) != 0) {
    static constexpr int32_t kDigests[] = {Z_CR_ID_SHA1, Z_CR_ID_SHA256, Z_CR_ID_SHA512, Z_CR_ID_MD5};
    Z_CR* digest = objects.make(Z_CR_TYPE_DIGEST, kDigests[(choice >> 1) & 3], 0);
    if (digest != nullptr) Z_CR_set_info(object, Z_CR_INFO_SIGNATURE_DIGEST, digest);
  }
  if ((choice & 8) != 0) {
    const uint32_t salt = input.byte();
    Z_CR_set_info(object, Z_CR_INFO_PSS_SALT_LENGTH, &salt);
  }
  if ((choice & 16) != 0) {
    const uint32_t blinding = Z_CR_BLINDING_ON;
    Z_CR_set_info(object, Z_CR_INFO_BLINDING, &blinding);
  }
  if ((choice & 32) != 0) {
    const uint32_t type = input.byte() & 1;
    Z_CR_set_info(object, Z_CR_INFO_SIGNATURE_TYPE, &type);
  }
}

void verify(Z_CR* object, Input& input) {
  Data data = input.bytes(300);
  Data signature = input.bytes(300);
  // Starts as neither of the two verdicts, so that a call which succeeds without writing result is
  // caught below.
  Z_STATUS result = Z_ERR_DENIED;
  Z_STATUS status = Z_OK;
  if ((input.byte() & 1) != 0) {
    if (!data.empty()) status = Z_CR_verify_update(object, data.data(), static_cast<uint32_t>(data.size()));
    if (status == Z_OK) {
      status = Z_CR_verify_final(object, signature.data(), static_cast<uint32_t>(signature.size()), &result);
    }
  } else {
    status = Z_CR_verify(object, data.data(), static_cast<uint32_t>(data.size()), signature.data(),
                         static_cast<uint32_t>(signature.size()), &result);
  }
  if (status == Z_OK) check(result == Z_OK || result == Z_ERR_FAILED, "a verification without a verdict");
}

void decrypt(Z_CR* object, Input& input) {
  Data in = input.bytes(300);
  uint32_t needed = 0;
  if (Z_CR_asym_decrypt(object, in.data(), static_cast<uint32_t>(in.size()), nullptr, &needed) != Z_OK) return;
  // For 100 bytes of input the most that may be asked for is 4 * 100 + 128 = 528.
  check(needed <= 4 * in.size() + kMaxModulus, "a length asked for that no input gives");
  // Half of the choices give the full room, the others anything from 0 to needed. Too little room
  // may fail, but must not be overrun.
  const uint32_t room = std::min<uint32_t>(needed, input.below(2) == 0 ? needed : input.below(needed + 1));
  Data out(room + 1, 0xa5);
  uint32_t length = room;
  if (Z_CR_asym_decrypt(object, in.data(), static_cast<uint32_t>(in.size()), out.data(), &length) == Z_OK) {
    check(length <= room, "more output than room");
  }
  // Checked after a failed decryption too.
  check(out[room] == 0xa5, "a write past the room");
}

}  // namespace
}  // namespace velm::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velm::fuzz;
  static const std::vector<Z_FIPS140_ALGORITHM> rows = chosen_rows();
  Input input(data, size);
  // below() divides by the number of rows, so at least one row must have been chosen.
  const Z_FIPS140_ALGORITHM& row = rows[input.below(static_cast<uint32_t>(rows.size()))];
  Objects objects;
  Z_PKEY* key = named(row.id, "DSA") ? dsa_key(objects, input) : rsa_key(objects, input);
  Z_CR* object = objects.make(row.type, row.id, row.flags);
  check(object != nullptr, "a row that makes no object");
  settings(objects, object, row.id, input);
  if (row.type == Z_CR_TYPE_SIGNATURE) {
    if (Z_CR_verify_init(object, key) == Z_OK) verify(object, input);
  } else if (Z_CR_asym_decrypt_init(object, key) == Z_OK) {
    decrypt(object, input);
  }
  return 0;
}
