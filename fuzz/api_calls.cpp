// Arbitrary sequences of well-typed calls on objects of any row of the master table: made, set up, asked, put to work,
// copied and freed in whatever order the input says. Each value is of the type that its information id states.
#include <velm/cipher_info.h>
#include <velm/kdf_info.h>
#include <velm/memory.h>
#include <velm/pk_info.h>
#include <velm/random_info.h>

#include <array>
#include <deque>

#include "fipstest/vectors.h"
#include "host.h"

namespace velm::fuzz {
namespace {

// What the value of an information id is.
enum class Kind {
  kNumber,       // uint32_t or int32_t
  kSmallNumber,  // the same, bounded, where the size of the work follows it
  kByte,         // uint8_t
  kItem,         // Z_ITEM
  kAlgorithm,    // int32_t, an algorithm id
  kDigest,       // itself: a digest object
  kRandom,       // itself: a random object that outlives every object here
  kDsaKey,       // itself: a DSA key, whose p, q and g are read or written
  kDhKey,        // itself: a DH key, likewise
  kCallbacks,    // itself: Z_CR_RANDOM_CALLBACKS*
  kEntropy,      // itself: Z_CR_ENTROPY_CALLBACK*
  kCallerValue,  // itself: any pointer
  kObjectFlags,  // uint32_t, whose module bits must stay
  kPbkdf,        // Z_CR_PBKDF_PARAMETERS
  kPbes,         // Z_CR_PBES1_PARAMETERS or Z_CR_PBES2_PARAMETERS
  kDrbg,         // Z_CR_HMAC_DRBG_PARAMETERS or Z_CR_EC_DRBG_PARAMETERS
  kSources,      // int32_t, a Z_CR_SOURCES_*
};

// Ties an information id to the form of its value. Run::set switches on the kind to build a
// well-typed value, while Run::get needs it just to tell the ids that take a key object from those
// that write into a plain buffer.
struct Info {
  int32_t id;
  Kind kind;
};

// The ids of the public headers, but for the system generator's and the seed file's, which reach outside the process.
// Where two families give one number different meanings, each row names a kind that suits both.
constexpr std::array kInfos = {
    Info{Z_CR_INFO_CALLER_VALUE, Kind::kCallerValue},
    Info{Z_CR_INFO_TYPE, Kind::kNumber},
    Info{Z_CR_INFO_ALGORITHM, Kind::kNumber},
    Info{Z_CR_INFO_OPERATION_FLAGS, Kind::kNumber},
    Info{Z_CR_INFO_OBJECT_FLAGS, Kind::kObjectFlags},
    Info{Z_CR_INFO_DIGEST_LENGTH, Kind::kNumber},
    Info{Z_CR_INFO_DIGEST_BLOCK_SIZE, Kind::kNumber},
    Info{Z_CR_INFO_KEY_LENGTH, Kind::kSmallNumber},
    Info{Z_CR_INFO_RANDOM, Kind::kRandom},
    Info{Z_CR_INFO_IMPLEMENTATION_NAME, Kind::kNumber},
    Info{Z_CR_INFO_IMPLEMENTATION_INDEX, Kind::kSmallNumber},
    Info{Z_CR_INFO_METHOD_NAME, Kind::kNumber},
    Info{Z_CR_INFO_CIPHER_KEY_LENGTH, Kind::kNumber},
    Info{Z_CR_INFO_IV_LENGTH, Kind::kNumber},
    Info{Z_CR_INFO_CIPHER_BLOCK_SIZE, Kind::kNumber},
    Info{Z_CR_INFO_EFFECTIVE_KEY_BITS, Kind::kNumber},
    Info{Z_CR_INFO_ROUNDS, Kind::kNumber},
    Info{Z_CR_INFO_CIPHER_PARAMETER, Kind::kNumber},
    Info{Z_CR_INFO_CIPHER_PARAMETER_2, Kind::kNumber},
    Info{Z_CR_INFO_CIPHER_PARAMETER_7, Kind::kNumber},
    Info{Z_CR_INFO_PADDING, Kind::kNumber},
    Info{Z_CR_INFO_BUFFERING, Kind::kNumber},
    Info{Z_CR_INFO_PADDING_SCHEME, Kind::kNumber},
    Info{Z_CR_INFO_WEAK_KEY_TEST, Kind::kNumber},
    Info{Z_CR_INFO_GCM_TAG, Kind::kItem},
    Info{Z_CR_INFO_GCM_AAD, Kind::kItem},
    Info{Z_CR_INFO_CCM_TAG_LENGTH, Kind::kByte},
    Info{Z_CR_INFO_CCM_LENGTH_SIZE, Kind::kByte},
    Info{Z_CR_INFO_CCM_NONCE, Kind::kItem},
    Info{Z_CR_INFO_CCM_AAD_LENGTH_HIGH, Kind::kNumber},
    Info{Z_CR_INFO_CCM_AAD_LENGTH, Kind::kNumber},
    Info{Z_CR_INFO_CCM_PAYLOAD_LENGTH_HIGH, Kind::kNumber},
    Info{Z_CR_INFO_CCM_PAYLOAD_LENGTH, Kind::kNumber},
    Info{Z_CR_INFO_KDF_SECRET, Kind::kItem},
    Info{Z_CR_INFO_KDF_SHARED_INFO, Kind::kItem},
    Info{Z_CR_INFO_PASSWORD, Kind::kItem},
    Info{Z_CR_INFO_ITERATIONS, Kind::kSmallNumber},
    Info{Z_CR_INFO_DERIVED_KEY_LENGTH, Kind::kSmallNumber},
    Info{Z_CR_INFO_PBKDF_PARAMETERS, Kind::kPbkdf},
    Info{Z_CR_INFO_PBES_PARAMETERS, Kind::kPbes},
    Info{Z_CR_INFO_PBES2_PRF, Kind::kAlgorithm},
    Info{Z_CR_INFO_PBES2_CIPHER, Kind::kAlgorithm},
    Info{Z_CR_INFO_BLINDING, Kind::kNumber},
    Info{Z_CR_INFO_SIGNATURE_DIGEST, Kind::kDigest},
    Info{Z_CR_INFO_PSS_SALT_LENGTH, Kind::kNumber},
    Info{Z_CR_INFO_VERIFY_FLAG, Kind::kNumber},
    Info{Z_CR_INFO_PREHASHED, Kind::kNumber},
    Info{Z_CR_INFO_ECIES_OVERHEAD, Kind::kNumber},
    Info{Z_CR_INFO_ECIES_KDF_INFO, Kind::kItem},
    Info{Z_CR_INFO_ECIES_MAC_INFO, Kind::kItem},
    Info{Z_CR_INFO_NUM_PRIMES, Kind::kSmallNumber},
    Info{Z_CR_INFO_PUBLIC_EXPONENT, Kind::kNumber},
    Info{Z_CR_INFO_DSA_P, Kind::kItem},
    Info{Z_CR_INFO_DSA_Q, Kind::kItem},
    Info{Z_CR_INFO_DSA_G, Kind::kItem},
    Info{Z_CR_INFO_DSA_PUBLIC, Kind::kItem},
    Info{Z_CR_INFO_DSA_PRIVATE, Kind::kItem},
    Info{Z_CR_INFO_DSA_PARAMETERS, Kind::kDsaKey},
    Info{Z_CR_INFO_SIGNATURE_TYPE, Kind::kNumber},
    Info{Z_CR_INFO_DSA_SEED, Kind::kItem},
    Info{Z_CR_INFO_DH_PRIME, Kind::kItem},
    Info{Z_CR_INFO_DH_GENERATOR, Kind::kItem},
    Info{Z_CR_INFO_DH_ORDER, Kind::kItem},
    Info{Z_CR_INFO_DH_PARAMETERS, Kind::kDhKey},
    Info{Z_CR_INFO_DH_PUBLIC, Kind::kItem},
    Info{Z_CR_INFO_DH_PRIVATE, Kind::kItem},
    Info{Z_CR_INFO_DH_PRIVATE_BITS, Kind::kNumber},
    Info{Z_CR_INFO_ADD_ENTROPY, Kind::kSources},
    Info{Z_CR_INFO_ENTROPY_CALLBACK, Kind::kEntropy},
    Info{Z_CR_INFO_RANDOM_BLOCK_SIZE, Kind::kNumber},
    Info{Z_CR_INFO_GATHER_ENTROPY, Kind::kNumber},
    Info{Z_CR_INFO_CONTINUOUS_TEST, Kind::kNumber},
    Info{Z_CR_INFO_RANDOM_RESET, Kind::kNumber},
    Info{Z_CR_INFO_KEY_TEST, Kind::kNumber},
    Info{Z_CR_INFO_NO_ENTROPY, Kind::kNumber},
    Info{Z_CR_INFO_RANDOM_MODULUS, Kind::kItem},
    Info{Z_CR_INFO_DRBG_PARAMETERS, Kind::kDrbg},
    Info{Z_CR_INFO_DRBG_STRENGTH, Kind::kNumber},
    Info{Z_CR_INFO_PREDICTION_RESISTANCE, Kind::kNumber},
    Info{Z_CR_INFO_ENTROPY_MODE, Kind::kNumber},
    Info{Z_CR_INFO_DRBG_SELF_TEST, Kind::kNumber},
    Info{Z_CR_INFO_DRBG_FLUSH, Kind::kNumber},
    Info{Z_CR_INFO_ADDITIONAL_INPUT, Kind::kItem},
    Info{Z_CR_INFO_RANDOM_DIGEST, Kind::kAlgorithm},
    Info{Z_CR_INFO_PAD_BYPASS, Kind::kNumber},
    Info{Z_CR_INFO_PAD_GENERATOR, Kind::kRandom},
    Info{Z_CR_INFO_PAD_BYTES_SERVED, Kind::kNumber},
};

// Small values, common sizes and the two ends of the range. set takes the choice byte modulo 16,
// so a choice of 30 picks index 14, which is 65537.
constexpr std::array<uint32_t, 16> kNumbers = {0, 1, 2, 3, 4, 7, 8, 12, 16, 20, 32, 64, 160, 1024, 65537, UINT32_MAX};
// The order matters, because other code picks by position: 0 to 2 are digests, 3 and 4 are HMACs,
// 5 to 7 are ciphers. A new entry in the middle would shift the ranges that set uses for digest
// objects, PBES2 and the EC generator.
constexpr std::array<int32_t, 8> kAlgorithms = {Z_CR_ID_SHA1,         Z_CR_ID_SHA256,      Z_CR_ID_MD5,
                                                Z_CR_ID_HMAC_SHA1,    Z_CR_ID_HMAC_SHA256, Z_CR_ID_AES_128_CBC,
                                                Z_CR_ID_DES_EDE3_CBC, Z_CR_ID_RC2_CBC};
constexpr size_t kSlots = 4;
// Bounds both the input bytes of update and work and the output room that room() picks.
constexpr uint32_t kMaxRoom = 1024;

int32_t random_bytes(Z_CR_RANDOM_CALLBACKS*, uint8_t* out, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) out[i] = static_cast<uint8_t>(i * 7 + 1);
  return static_cast<int32_t>(length);
}
int32_t random_seed(Z_CR_RANDOM_CALLBACKS*, const uint8_t*, uint32_t) { return 1; }
Z_CR_RANDOM_CALLBACKS callbacks = {random_bytes, random_seed};

// Fills the whole room and ignores the amount asked for, claiming eight bits of entropy for each
// byte: a room of 32 reports a length of 32 and 256 bits. The bytes follow from their index alone
// (5, 18, 31 and so on, modulo 256), so the same fuzzer input gives the same run again.
int32_t entropy(void*, uint8_t* out, uint32_t, uint32_t room, uint32_t* length, uint32_t* bits) {
  for (uint32_t i = 0; i < room; ++i) out[i] = static_cast<uint8_t>(i * 13 + 5);
  *length = room;
  *bits = room * 8;
  return 0;
}
// Static, so the pointer that set hands over stays good for an object that keeps it.
const Z_CR_ENTROPY_CALLBACK entropy_callback = {entropy, nullptr};

// One object under test, with the row it was made from. The row decides which family of calls fits
// the object, and it has meaning only while the object is not null.
struct Slot {
  Z_CR* object = nullptr;
  Z_FIPS140_ALGORITHM row = {};
};

// The state of one fuzzer input: four slots of objects, and the keys, helper objects and bytes
// that those objects may still point to. The slots own their objects, and everything lent to them
// must live until the slots are freed.
class Run {
 public:
  explicit Run(Input& input) : input_(input), rows_(Host::get().rows()) {
    // Random objects that outlive every slot, for the ids that take one.
    for (Z_CR*& random : randoms_) {
      // The helper list owns these two, so the destructor below does not free them itself.
      random = helpers_.make(Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_HMAC_SHA256, 0);
      check(random != nullptr, "no random object");
    }
  }

  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Runs before any member is destroyed, so the slot objects go first, and the keys, digests,
  // random objects and bytes they may refer to go afterwards. An empty slot passes null to
  // Z_CR_free.
  ~Run() {
    for (Slot& slot : slots_) Z_CR_free(slot.object);
  }

  // Performs one call: the input picks a slot, then a byte whose value modulo 8 picks the action,
  // so 13 means init. An empty slot gets a new object whatever the byte says, which lets the other
  // actions rely on a non-null object.
  void step() {
    Slot& slot = slots_[input_.below(kSlots)];
    const uint8_t call = input_.byte();
    if (call % 8 == 0 || slot.object == nullptr) return make(slot);
    switch (call % 8) {
      case 1:
        Z_CR_free(slot.object);
        // Clears the pointer too; otherwise the next make or the destructor would free the object
        // a second time.
        slot = {};
        break;
      case 2: copy(slot); break;
      case 3: get(slot); break;
      case 4: set(slot); break;
      case 5: init(slot); break;
      case 6: update(slot); break;
      default: work(slot); break;
    }
  }

 private:
  // Replaces the slot's object with one from a row that the input picks. The slot is emptied
  // first, so the freed pointer is gone if Z_CR_new fails, and the row is stored only on success.
  void make(Slot& slot) {
    Z_CR_free(slot.object);
    slot = {};
    const Z_FIPS140_ALGORITHM& row = rows_[input_.below(static_cast<uint32_t>(rows_.size()))];
    if (Z_CR_new(Host::get().context(), row.type, row.id, row.flags, &slot.object) == Z_OK) slot.row = row;
  }

  // Duplicates the object into another slot; picking its own slot does nothing. The copy is made
  // before the target is freed, so a failed copy leaves the target as it was. The copy takes the
  // source's row along, since later calls are chosen by it.
  void copy(const Slot& slot) {
    Slot& target = slots_[input_.below(kSlots)];
    if (&target == &slot) return;
    Z_CR* copy = nullptr;
    if (Z_CR_dup(slot.object, &copy) != Z_OK) {
      check(copy == nullptr, "a failed copy that answers an object");
      return;
    }
    Z_CR_free(target.object);
    target = {copy, slot.row};
  }

  // Stores bytes until the Run ends, for values that an object may go on pointing to. A deque does
  // not move its elements when it grows at the end, so the references returned earlier stay valid.
  // Reserving one byte gives even an empty value a buffer to point to.
  Data& keep(Data bytes) {
    bytes.reserve(1);
    return kept_.emplace_back(std::move(bytes));
  }

  // An item over kept bytes. It can go out of scope after the call, because the bytes it points to
  // do not.
  Z_ITEM kept_item(size_t most) {
    Data& bytes = keep(input_.bytes(most));
    return item(bytes);
  }

  // Builds a key from one or two lists of test vector fields, set in list order. The helper list
  // owns the key. Results of the single settings are not looked at. The const_cast is there
  // because Z_ITEM has a non-const pointer, although the vectors are constant.
  Z_PKEY* key_of(int32_t type, KeyFields fields, KeyFields more = {}) {
    Z_PKEY* key = helpers_.key(type);
    if (type == Z_PKEY_TYPE_RSA) {
      const uint32_t primes = 2;
      Z_PKEY_set_info(key, Z_PKEY_INFO_NUM_PRIMES, &primes);
    }
    for (const KeyFields list : {fields, more}) {
      for (const KeyField& field : list) {
        const Z_ITEM value = {static_cast<uint32_t>(field.value.size()), const_cast<uint8_t*>(field.value.data())};
        Z_PKEY_set_info(key, field.id, &value);
      }
    }
    return key;
  }

  // These three build a new key on each call, so an operation that writes into its key, as get
  // does, cannot change one that another object was given.
  Z_PKEY* rsa_key() { return key_of(Z_PKEY_TYPE_RSA, vectors::rsa_signing.key, vectors::rsa_1024_public); }
  Z_PKEY* dsa_key() { return key_of(Z_PKEY_TYPE_DSA, vectors::dsa_1024_private, vectors::dsa_1024_public); }
  Z_PKEY* dh_key() { return key_of(Z_PKEY_TYPE_DH, vectors::dh_1024); }

  // Chooses the key by a part of the algorithm's name. DSA is tested first, and a name with
  // neither part gets the RSA key.
  Z_PKEY* key_for(const Slot& slot) {
    if (named(slot.row.id, "DSA")) return dsa_key();
    if (named(slot.row.id, "DH")) return dh_key();
    return rsa_key();
  }

  // Asks for one piece of information and drops the answer: what counts is that the call itself
  // behaves. For a DSA or DH key id the value is the key object, so the call gets a new key to
  // write into.
  void get(const Slot& slot) {
    const Info& info = kInfos[input_.below(kInfos.size())];
    if (info.kind == Kind::kDsaKey || info.kind == Kind::kDhKey) {
      Z_CR_get_info(slot.object, info.id, info.kind == Kind::kDsaKey ? dsa_key() : dh_key());
      return;
    }
    // Room for any value, and an item with room of its own for the ids that write into the caller's bytes.
    alignas(8) std::array<uint8_t, 256> value = {};
    std::array<uint8_t, 64> room = {};
    const Z_ITEM with_room = {static_cast<uint32_t>(room.size()), room.data()};
    // Lays the item over the start of the buffer. An id that answers a number or a pointer just
    // overwrites it, while one that fills the caller's bytes finds a length of 64 and a pointer to
    // real room.
    std::memcpy(value.data(), &with_room, sizeof with_room);
    Z_CR_get_info(slot.object, info.id, value.data());
  }

  // Sets one piece of information to a value of the right type. The choice byte is read before the
  // switch, so each kind uses up at least that byte. The status is ignored, because a refusal is
  // an ordinary outcome here. Numbers and structures live on the stack for the length of the call,
  // but the item bytes inside them are kept.
  void set(const Slot& slot) {
    const Info& info = kInfos[input_.below(kInfos.size())];
    Z_CR* object = slot.object;
    const uint8_t choice = input_.byte();
    switch (info.kind) {
      case Kind::kNumber: {
        const uint32_t number = kNumbers[choice % kNumbers.size()];
        Z_CR_set_info(object, info.id, &number);
        break;
      }
      case Kind::kSmallNumber: {
        // Gives 0 to 64, so a choice of 200 becomes 5. This keeps iteration counts and lengths
        // cheap, and derive relies on it when it sizes a buffer from the object's own length.
        const uint32_t number = choice % 65;
        Z_CR_set_info(object, info.id, &number);
        break;
      }
      case Kind::kByte: Z_CR_set_info(object, info.id, &choice); break;
      case Kind::kItem: {
        const Z_ITEM value = kept_item(300);
        Z_CR_set_info(object, info.id, &value);
        break;
      }
      case Kind::kAlgorithm: {
        const int32_t id = kAlgorithms[choice % kAlgorithms.size()];
        Z_CR_set_info(object, info.id, &id);
        break;
      }
      case Kind::kDigest: {
        // Modulo 3 stays within the digests at the front of kAlgorithms. The helper list keeps the
        // digest alive until the slots have been freed.
        Z_CR* digest = helpers_.make(Z_CR_TYPE_DIGEST, kAlgorithms[choice % 3], 0);
        if (digest != nullptr) Z_CR_set_info(object, info.id, digest);
        break;
      }
      case Kind::kRandom: Z_CR_set_info(object, info.id, randoms_[choice % randoms_.size()]); break;
      case Kind::kDsaKey: Z_CR_set_info(object, info.id, dsa_key()); break;
      case Kind::kDhKey: Z_CR_set_info(object, info.id, dh_key()); break;
      case Kind::kCallbacks: Z_CR_set_info(object, info.id, &callbacks); break;
      case Kind::kEntropy: Z_CR_set_info(object, info.id, &entropy_callback); break;
      case Kind::kCallerValue: Z_CR_set_info(object, info.id, &kept_); break;
      case Kind::kObjectFlags: {
        uint32_t flags = 0;
        // The current flags are read first, so that just one of the bits 16 to 23 is flipped and
        // the rest go back unchanged. A choice of 11 flips 0x10000 << 3, which is 0x80000. If the
        // flags cannot be read, nothing is set.
        if (Z_CR_get_info(object, info.id, &flags) != Z_OK) break;
        flags ^= 0x10000U << (choice % 8);
        Z_CR_set_info(object, info.id, &flags);
        break;
      }
      case Kind::kPbkdf: {
        // Braced initialisers are evaluated from left to right, so the input is consumed in a
        // fixed order and a saved input replays the same way. The third field is 0 to 16, for
        // example 13 for a choice of 200.
        const Z_CR_PBKDF_PARAMETERS parameters = {kept_item(64), kept_item(32), choice % 17U, input_.below(65)};
        Z_CR_set_info(object, info.id, &parameters);
        break;
      }
      case Kind::kPbes:
        // One information id takes two structure types, and only the row tells which. The wrong
        // one would have the callee read fields that are not there.
        if (slot.row.id == Z_CR_ID_PBES2) {
          // The offsets select from kAlgorithms by position: 3 or 4 for an HMAC, 5 to 7 for a
          // cipher.
          const Z_CR_PBES2_PARAMETERS parameters = {kept_item(64), kept_item(32), choice % 17U,
                                                    kAlgorithms[3 + input_.below(2)], kAlgorithms[5 + input_.below(3)]};
          Z_CR_set_info(object, info.id, &parameters);
        } else {
          const Z_CR_PBES1_PARAMETERS parameters = {kept_item(64), kept_item(32), choice % 17U};
          Z_CR_set_info(object, info.id, &parameters);
        }
        break;
      case Kind::kDrbg:
        // As with PBES, the structure must match the generator, and here the name decides. In the
        // EC form the largest entry of kNumbers turns into -1 by the cast.
        if (named(slot.row.id, "_EC")) {
          const Z_ITEM personal = kept_item(64);
          const Z_CR_EC_DRBG_PARAMETERS parameters = {static_cast<int32_t>(kNumbers[choice % kNumbers.size()]),
                                                      0,
                                                      personal.length,
                                                      personal.data,
                                                      0,
                                                      kAlgorithms[input_.below(3)],
                                                      input_.below(3)};
          Z_CR_set_info(object, info.id, &parameters);
        } else {
          const Z_ITEM personal = kept_item(64);
          const Z_CR_HMAC_DRBG_PARAMETERS parameters = {choice % 2U, personal.length, personal.data, input_.below(3)};
          Z_CR_set_info(object, info.id, &parameters);
        }
        break;
      case Kind::kSources: {
        const int32_t sources = Z_CR_SOURCES_FAST;
        Z_CR_set_info(object, info.id, &sources);
        break;
      }
    }
  }

  // An IV or a key of the length that the input gives, from any bytes.
  void init(Slot& slot) {
    Z_CR* object = slot.object;
    // Bits of this byte vary the call. For a cipher, 1 means encrypt, 4 leaves out the key, 8
    // gives an empty IV item and 16 gives no item at all. So 13 (1 + 4 + 8) is an encryption with
    // a null key and an empty item.
    const uint8_t choice = input_.byte();
    switch (slot.row.type) {
      case Z_CR_TYPE_CIPHER: {
        Z_SKEY* key = (choice & 4) != 0 ? nullptr : helpers_.secret_key(input_.bytes(64));
        Data iv_bytes = input_.bytes(32);
        iv_bytes.reserve(1);
        Z_ITEM iv = item(iv_bytes);
        if ((choice & 8) != 0) iv = {0, nullptr};
        // Remembers the pointer that went in. If it differs afterwards, the call has put its own
        // allocation there, which has to be freed; the bytes of iv_bytes must not reach Z_free.
        uint8_t* const given = iv.data;
        Z_ITEM* const pass = (choice & 16) != 0 ? nullptr : &iv;
        if ((choice & 1) != 0) {
          Z_CR_encrypt_init(object, key, pass);
        } else {
          Z_CR_decrypt_init(object, key, pass);
        }
        if (iv.data != given) Z_free(iv.data);  // a generated IV is the caller's
        break;
      }
      case Z_CR_TYPE_SIGNATURE:
        if ((choice & 1) != 0) {
          Z_CR_sign_init(object, key_for(slot));
        } else {
          Z_CR_verify_init(object, key_for(slot));
        }
        break;
      case Z_CR_TYPE_ASYM:
        if ((choice & 1) != 0) {
          Z_CR_asym_encrypt_init(object, rsa_key());
        } else {
          Z_CR_asym_decrypt_init(object, rsa_key());
        }
        break;
      case Z_CR_TYPE_DIGEST: Z_CR_digest_init(object); break;
      case Z_CR_TYPE_MAC: {
        // Up to 200 bytes, which is more than the 64-byte block of SHA-1 and SHA-256, so HMAC keys
        // that have to be hashed first occur as well.
        Z_SKEY* key = (choice & 4) != 0 ? nullptr : helpers_.secret_key(input_.bytes(200));
        if ((choice & 1) != 0) {
          Z_CR_mac_init(object, key);
        } else {
          Z_CR_verify_mac_init(object, key);
        }
        break;
      }
      case Z_CR_TYPE_KEY_EXCHANGE: Z_CR_key_exchange_init(object, dh_key()); break;
      case Z_CR_TYPE_KEYGEN: Z_CR_generate_key_init(object); break;
      case Z_CR_TYPE_PARAMGEN: Z_CR_generate_parameter_init(object); break;
      case Z_CR_TYPE_KEYWRAP: {
        Z_SKEY* key = (choice & 4) != 0 ? nullptr : helpers_.secret_key(input_.bytes(32));
        // Read from the input even when the call below is given null in its place.
        const Z_ITEM iv = kept_item(8);
        Z_CR_keywrap_init(object, key, (choice & 8) != 0 ? nullptr : &iv);
        break;
      }
      case Z_CR_TYPE_RANDOM: {
        Data& seed = keep(input_.bytes(300));
        if (!seed.empty()) Z_CR_random_seed(object, seed.data(), static_cast<uint32_t>(seed.size()));
        break;
      }
      // Key derivation ends here, as its inputs arrive through set.
      default: break;
    }
  }

  // Runs an operation into `room` bytes of a buffer that is exactly that long, behind which a guard byte must stay.
  template <class Operation>
  void into_room(uint32_t room, Operation operation) {
    Data out(room + 1, 0xa5);
    uint32_t length = room;
    // The length is compared only after a success, but the guard byte is checked after failures
    // too. With a room of 0 the buffer is the guard byte alone, so a write to the first byte shows
    // unless it happens to be 0xa5.
    if (operation(out.data(), &length) == Z_OK) check(length <= room, "more output than room");
    check(out[room] == 0xa5, "a write past the room");
  }

  uint32_t room() { return input_.below(kMaxRoom + 1); }

  // Feeds more data to an operation in progress. The direction comes from a new choice byte and
  // not from what init did, so a decrypting update after an encrypting init is among the cases
  // tried.
  void update(const Slot& slot) {
    Z_CR* object = slot.object;
    const uint8_t choice = input_.byte();
    Data& in = keep(input_.bytes(kMaxRoom));
    const auto length = static_cast<uint32_t>(in.size());
    switch (slot.row.type) {
      case Z_CR_TYPE_CIPHER:
        into_room(room(), [&](uint8_t* out, uint32_t* out_length) {
          return ((choice & 1) != 0 ? Z_CR_encrypt_update : Z_CR_decrypt_update)(object, in.data(), length, out,
                                                                                 out_length);
        });
        break;
      case Z_CR_TYPE_SIGNATURE:
        ((choice & 1) != 0 ? Z_CR_sign_update : Z_CR_verify_update)(object, in.data(), length);
        break;
      case Z_CR_TYPE_DIGEST: Z_CR_digest_update(object, in.data(), length); break;
      case Z_CR_TYPE_MAC:
        ((choice & 1) != 0 ? Z_CR_mac_update : Z_CR_verify_mac_update)(object, in.data(), length);
        break;
      case Z_CR_TYPE_RANDOM: Z_CR_random_seed(object, in.data(), length); break;
      default: break;
    }
  }

  // The status tells whether the verification ran, the result whether the proof matched. Callers
  // start the result at Z_ERR_DENIED, which is neither accepted value, so a call that succeeds
  // without writing a result is caught.
  void verdict(Z_STATUS status, Z_STATUS result) {
    if (status == Z_OK) check(result == Z_OK || result == Z_ERR_FAILED, "a verification without a verdict");
  }

  // Runs the operation itself. Bit 0 chooses the direction or phase, bit 1 the one-shot call over
  // the final step of a run of updates. The input bytes are read in either case, though the final
  // calls do not take them.
  void work(Slot& slot) {
    Z_CR* object = slot.object;
    const uint8_t choice = input_.byte();
    const bool first = (choice & 1) != 0;
    const bool whole = (choice & 2) != 0;
    Data& in = keep(input_.bytes(kMaxRoom));
    const auto length = static_cast<uint32_t>(in.size());
    Z_STATUS result = Z_ERR_DENIED;
    // Two call shapes share the guard check of into_room: transform for operations that take input
    // bytes, output for those that only write. The room is drawn from the input independently of
    // the data's length, so it is often too small or too large.
    const auto transform = [&](auto operation) {
      into_room(room(), [&](uint8_t* out, uint32_t* out_length) {
        return operation(object, in.data(), length, out, out_length);
      });
    };
    const auto output = [&](auto operation) {
      into_room(room(), [&](uint8_t* out, uint32_t* out_length) { return operation(object, out, out_length); });
    };
    switch (slot.row.type) {
      case Z_CR_TYPE_CIPHER:
        if (whole) {
          transform(first ? Z_CR_encrypt : Z_CR_decrypt);
        } else {
          output(first ? Z_CR_encrypt_final : Z_CR_decrypt_final);
        }
        break;
      case Z_CR_TYPE_SIGNATURE:
        if (first) {
          if (whole) {
            transform(Z_CR_sign);
          } else {
            output(Z_CR_sign_final);
          }
        } else {
          // The proof is arbitrary bytes, so a mismatch is the usual result, and verdict accepts
          // that as well as a match.
          const Data& proof = keep(input_.bytes(300));
          const auto proof_length = static_cast<uint32_t>(proof.size());
          verdict(whole ? Z_CR_verify(object, in.data(), length, proof.data(), proof_length, &result)
                        : Z_CR_verify_final(object, proof.data(), proof_length, &result),
                  result);
        }
        break;
      case Z_CR_TYPE_ASYM: transform(first ? Z_CR_asym_encrypt : Z_CR_asym_decrypt); break;
      case Z_CR_TYPE_DIGEST:
      case Z_CR_TYPE_MAC: digest_or_mac(slot, first, whole, in); break;
      case Z_CR_TYPE_KEY_EXCHANGE:
        if (first) {
          output(Z_CR_key_exchange_phase_1);
        } else {
          transform(Z_CR_key_exchange_phase_2);
        }
        break;
      case Z_CR_TYPE_KEYGEN: generate(slot); break;
      case Z_CR_TYPE_RANDOM: {
        // One byte more than asked for, as the guard. A room of 0 makes a request for no bytes.
        Data out(room() + 1, 0xa5);
        uint32_t written = 0;
        const auto wanted = static_cast<uint32_t>(out.size() - 1);
        if (Z_CR_random_bytes(object, wanted, out.data(), &written) == Z_OK)
          check(written <= wanted, "more bytes than asked");
        check(out.back() == 0xa5, "a write past the room");
        break;
      }
      case Z_CR_TYPE_KDF: derive(slot, first); break;
      case Z_CR_TYPE_KEYWRAP: transform(first ? Z_CR_keywrap_wrap : Z_CR_keywrap_unwrap); break;
      default: break;  // parameter generation takes too long for a fuzzer's run
    }
  }

  // Digests and MACs write Z_CR_INFO_DIGEST_LENGTH bytes, whatever room they are told of.
  void digest_or_mac(const Slot& slot, bool first, bool whole, Data& in) {
    Z_CR* object = slot.object;
    const auto length = static_cast<uint32_t>(in.size());
    std::array<uint8_t, Z_CR_MAX_DIGEST_LENGTH + 1> out = {};
    out.back() = 0xa5;
    uint32_t written = 0;
    Z_STATUS result = Z_ERR_DENIED;
    const bool digest = slot.row.type == Z_CR_TYPE_DIGEST;
    // A digest has nothing to verify, so it is computed. A MAC is verified only if its row has the
    // verify flag and the choice did not ask for computing.
    if (digest || (slot.row.flags & Z_CR_SUB_VERIFY) == 0 || first) {
      Z_STATUS status = Z_OK;
      if (digest) {
        status = whole ? Z_CR_digest(object, in.data(), length, out.data(), &written)
                       : Z_CR_digest_final(object, out.data(), &written);
      } else {
        status = whole ? Z_CR_mac(object, in.data(), length, out.data(), &written)
                       : Z_CR_mac_final(object, out.data(), &written);
      }
      if (status == Z_OK) check(written <= Z_CR_MAX_DIGEST_LENGTH, "a digest longer than the most");
    } else {
      const Data& mac = keep(input_.bytes(80));
      const auto mac_length = static_cast<uint32_t>(mac.size());
      verdict(whole ? Z_CR_verify_mac(object, in.data(), length, mac.data(), mac_length, &result)
                    : Z_CR_verify_mac_final(object, mac.data(), mac_length, &result),
              result);
    }
    check(out.back() == 0xa5, "a write past the longest digest");
  }

  // Only the generators that work from given parameters are fast enough; RSA's search for primes is not.
  void generate(const Slot& slot) {
    const bool dsa = named(slot.row.id, "DSA");
    if (!dsa && !named(slot.row.id, "DH")) return;
    // The generator gets an existing key to fill, which the helper list already owns and frees.
    Z_PKEY* key = helpers_.key(dsa ? Z_PKEY_TYPE_DSA : Z_PKEY_TYPE_DH);
    Z_CR_generate_key(slot.object, &key);
  }

  void derive(const Slot& slot, bool with_length) {
    if (with_length) {
      Data out(input_.below(257) + 1, 0xa5);
      const auto wanted = static_cast<uint32_t>(out.size() - 1);
      Z_CR_derive_key_data(slot.object, wanted, out.data());
      check(out.back() == 0xa5, "a write past the length");
      return;
    }
    // Without a length the object's own holds, which the set above bounds.
    uint32_t wanted = 0;
    // Z_CR_derive_key is told no length, so the buffer has to be sized from what the object
    // reports. The second id is tried if the object does not answer the first, and without either
    // there is no size to allocate.
    if (Z_CR_get_info(slot.object, Z_CR_INFO_DERIVED_KEY_LENGTH, &wanted) != Z_OK &&
        Z_CR_get_info(slot.object, Z_CR_INFO_KEY_LENGTH, &wanted) != Z_OK) {
      return;
    }
    // Bounds the allocation and keeps the sum below from wrapping: UINT32_MAX + 1 would be 0 and
    // leave no guard byte.
    if (wanted > 4096) return;
    Data out(wanted + 1, 0xa5);
    Z_CR_derive_key(slot.object, out.data());
    check(out.back() == 0xa5, "a write past the length");
  }

  // Members are destroyed in reverse order, so the helpers go before the kept bytes. Moving kept_
  // below helpers_ would release bytes that helper objects may still point to.
  Input& input_;
  std::span<const Z_FIPS140_ALGORITHM> rows_;
  std::deque<Data> kept_;  // held by objects: it ends after them
  Objects helpers_;
  std::array<Z_CR*, 2> randoms_ = {};
  std::array<Slot, kSlots> slots_ = {};
};

}  // namespace
}  // namespace velm::fuzz

// Handles one input with fresh state; only the host carries over. At most 64 steps bound the time,
// and the run ends earlier once the input is used up. The input is declared first because the Run
// holds a reference to it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velm::fuzz::Input input(data, size);
  velm::fuzz::Run run(input);
  for (int steps = 0; steps < 64 && !input.empty(); ++steps) run.step();
  return 0;
}
