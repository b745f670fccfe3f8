// The functions of the crypto API: each checks its object and calls one slot of the object's method.
#include <velm/crypto_method.h>

#include "common/support/dispatch.h"
#include "common/support/value.h"

using namespace velm;

namespace {

// Tests the target, then its method, then the slot, since each test reads through what the one
// before proved non-null. The slot is a member pointer fixed at compile time, so one body serves
// contexts and objects alike. An object whose method leaves sign null gets Z_ERR_NOT_SUPPORTED
// from Z_CR_sign, and nothing is called.
template <auto kSlot, class Target>
Status check(const Target* target) {
  if (target == nullptr) return Z_ERR_NULL_ARG;
  if (target->method == nullptr) return Z_ERR_METHOD_UNDEFINED;
  return target->method->*kSlot != nullptr ? Z_OK : Z_ERR_NOT_SUPPORTED;
}

// Only the target is checked. The other arguments go on as they came, null pointers and zero
// lengths included, so a slot must judge its own, and its status comes back unchanged.
template <auto kSlot, class Target, class... Arguments>
Status dispatch(Target* target, Arguments... arguments) {
  TRY(check<kSlot>(target));
  // The parentheses are needed, since a call binds tighter than ->*. Nothing reads the target
  // after the slot returns, which lets the free slots end the very object they were given.
  return (target->method->*kSlot)(target, arguments...);
}

}  // namespace

// A context needs a method that fills this slot: z_crm_non_fips140_method names neither this one
// nor context_reference_inc.
Status Z_CR_CTX_free(Z_CR_CTX* context) { return dispatch<&Z_CR_METHOD::context_free>(context); }

Status Z_CR_CTX_reference_inc(Z_CR_CTX* context) { return dispatch<&Z_CR_METHOD::context_reference_inc>(context); }

// Creation goes by the context's method, while the later calls on the new object go by the
// object's own method pointer. The two may be different tables.
Status Z_CR_new(Z_CR_CTX* context, int32_t type, int32_t id, uint32_t flags, Z_CR** object) {
  return dispatch<&Z_CR_METHOD::create>(context, type, id, flags, object);
}

// Five ids are read straight from the object's fields and the rest are left to the method. The
// slot is tested first all the same, so an object whose method has no get_info gets
// Z_ERR_NOT_SUPPORTED even for its type.
Status Z_CR_get_info(Z_CR* object, int32_t id, void* out) {
  TRY(check<&Z_CR_METHOD::get_info>(object));
  if (out == nullptr) return object->method->get_info(object, id, out);  // which refuses it, and records that
  // The id decides what out must point at: a void* for the caller's value, an int32_t for type and
  // algorithm, a uint32_t for both kinds of flags. Nothing here can test that, since out is
  // untyped.
  switch (id) {
    case Z_CR_INFO_CALLER_VALUE: return answer<void*>(out, object->caller_value);
    case Z_CR_INFO_TYPE: return answer<int32_t>(out, object->type);
    case Z_CR_INFO_ALGORITHM: return answer<int32_t>(out, object->id);
    case Z_CR_INFO_OPERATION_FLAGS: return answer<uint32_t>(out, object->operation_flags);
    case Z_CR_INFO_OBJECT_FLAGS: return answer<uint32_t>(out, object->flags);
    default: return object->method->get_info(object, id, out);
  }
}

Status Z_CR_set_info(Z_CR* object, int32_t id, const void* value) {
  TRY(check<&Z_CR_METHOD::set_info>(object));
  if (id == Z_CR_INFO_CALLER_VALUE) {
    // For this id, value is itself the datum and not the address of one. A null is therefore
    // stored like any other pointer, and what it points at must live as long as someone reads it
    // back and uses it.
    object->caller_value = object_as<void>(value);
  } else if (id == Z_CR_INFO_OBJECT_FLAGS && value != nullptr) {
    // Here value is the address of a uint32_t, and its content replaces the flags whole: 0x1 set
    // and then 0x2 leaves 0x2, not 0x3.
    object->flags = value_as<uint32_t>(value);
  } else {
    // Object flags with a null value end up here too, so the method decides on them. Type,
    // algorithm and operation flags are read without the method, but a request to set them reaches
    // it.
    return object->method->set_info(object, id, value);
  }
  return Z_OK;
}

// The length travels as a setting of the object because the derive slot takes none, so the method
// needs both set_info and derive_key. If the setting is refused, nothing is derived. If the
// derivation then fails, nothing here restores the former length.
Status Z_CR_derive_key_data(Z_CR* object, uint32_t length, uint8_t* out) {
  TRY(Z_CR_set_info(object, Z_CR_INFO_KEY_LENGTH, &length));
  return Z_CR_derive_key(object, out);
}

Status Z_CR_dup(Z_CR* object, Z_CR** copy) { return dispatch<&Z_CR_METHOD::dup>(object, copy); }

Status Z_CR_free(Z_CR* object) { return dispatch<&Z_CR_METHOD::free>(object); }

Status Z_CR_encrypt_init(Z_CR* object, Z_SKEY* key, Z_ITEM* iv) {
  return dispatch<&Z_CR_METHOD::encrypt_init>(object, key, iv);
}

Status Z_CR_encrypt(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  return dispatch<&Z_CR_METHOD::encrypt>(object, in, in_length, out, out_length);
}

Status Z_CR_encrypt_update(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  return dispatch<&Z_CR_METHOD::encrypt_update>(object, in, in_length, out, out_length);
}

Status Z_CR_encrypt_final(Z_CR* object, uint8_t* out, uint32_t* out_length) {
  return dispatch<&Z_CR_METHOD::encrypt_final>(object, out, out_length);
}

Status Z_CR_decrypt_init(Z_CR* object, Z_SKEY* key, Z_ITEM* iv) {
  return dispatch<&Z_CR_METHOD::decrypt_init>(object, key, iv);
}

Status Z_CR_decrypt(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  return dispatch<&Z_CR_METHOD::decrypt>(object, in, in_length, out, out_length);
}

Status Z_CR_decrypt_update(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  return dispatch<&Z_CR_METHOD::decrypt_update>(object, in, in_length, out, out_length);
}

Status Z_CR_decrypt_final(Z_CR* object, uint8_t* out, uint32_t* out_length) {
  return dispatch<&Z_CR_METHOD::decrypt_final>(object, out, out_length);
}

Status Z_CR_sign_init(Z_CR* object, Z_PKEY* key) { return dispatch<&Z_CR_METHOD::sign_init>(object, key); }

Status Z_CR_sign(Z_CR* object, const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* out_length) {
  return dispatch<&Z_CR_METHOD::sign>(object, data, length, out, out_length);
}

Status Z_CR_sign_update(Z_CR* object, const uint8_t* data, uint32_t length) {
  return dispatch<&Z_CR_METHOD::sign_update>(object, data, length);
}

Status Z_CR_sign_final(Z_CR* object, uint8_t* out, uint32_t* out_length) {
  return dispatch<&Z_CR_METHOD::sign_final>(object, out, out_length);
}

Status Z_CR_verify_init(Z_CR* object, Z_PKEY* key) { return dispatch<&Z_CR_METHOD::verify_init>(object, key); }

// The returned status and *result are separate answers. If the object, its method or the slot is
// missing, *result is not written, so read it only after the call itself has returned Z_OK.
Status Z_CR_verify(Z_CR* object, const uint8_t* data, uint32_t length, const uint8_t* signature,
                   uint32_t signature_length, Status* result) {
  return dispatch<&Z_CR_METHOD::verify>(object, data, length, signature, signature_length, result);
}

Status Z_CR_verify_update(Z_CR* object, const uint8_t* data, uint32_t length) {
  return dispatch<&Z_CR_METHOD::verify_update>(object, data, length);
}

Status Z_CR_verify_final(Z_CR* object, const uint8_t* signature, uint32_t signature_length, Status* result) {
  return dispatch<&Z_CR_METHOD::verify_final>(object, signature, signature_length, result);
}

Status Z_CR_asym_encrypt_init(Z_CR* object, Z_PKEY* key) {
  return dispatch<&Z_CR_METHOD::asym_encrypt_init>(object, key);
}

Status Z_CR_asym_encrypt(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  return dispatch<&Z_CR_METHOD::asym_encrypt>(object, in, in_length, out, out_length);
}

// Encryption and decryption have init slots of their own, though z_crm_non_fips140_method puts
// z_crm_asym_init in both. A method that tells them apart can do so without a change here.
Status Z_CR_asym_decrypt_init(Z_CR* object, Z_PKEY* key) {
  return dispatch<&Z_CR_METHOD::asym_decrypt_init>(object, key);
}

Status Z_CR_asym_decrypt(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  return dispatch<&Z_CR_METHOD::asym_decrypt>(object, in, in_length, out, out_length);
}

Status Z_CR_digest_init(Z_CR* object) { return dispatch<&Z_CR_METHOD::digest_init>(object); }

Status Z_CR_digest(Z_CR* object, const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* out_length) {
  return dispatch<&Z_CR_METHOD::digest>(object, data, length, out, out_length);
}

Status Z_CR_digest_update(Z_CR* object, const uint8_t* data, uint32_t length) {
  return dispatch<&Z_CR_METHOD::digest_update>(object, data, length);
}

Status Z_CR_digest_final(Z_CR* object, uint8_t* out, uint32_t* out_length) {
  return dispatch<&Z_CR_METHOD::digest_final>(object, out, out_length);
}

Status Z_CR_mac_init(Z_CR* object, Z_SKEY* key) { return dispatch<&Z_CR_METHOD::mac_init>(object, key); }

Status Z_CR_mac(Z_CR* object, const uint8_t* data, uint32_t length, uint8_t* out, uint32_t* out_length) {
  return dispatch<&Z_CR_METHOD::mac>(object, data, length, out, out_length);
}

Status Z_CR_mac_update(Z_CR* object, const uint8_t* data, uint32_t length) {
  return dispatch<&Z_CR_METHOD::mac_update>(object, data, length);
}

Status Z_CR_mac_final(Z_CR* object, uint8_t* out, uint32_t* out_length) {
  return dispatch<&Z_CR_METHOD::mac_final>(object, out, out_length);
}

Status Z_CR_verify_mac_init(Z_CR* object, Z_SKEY* key) { return dispatch<&Z_CR_METHOD::verify_mac_init>(object, key); }

Status Z_CR_verify_mac(Z_CR* object, const uint8_t* data, uint32_t length, const uint8_t* mac, uint32_t mac_length,
                       Status* result) {
  return dispatch<&Z_CR_METHOD::verify_mac>(object, data, length, mac, mac_length, result);
}

Status Z_CR_verify_mac_update(Z_CR* object, const uint8_t* data, uint32_t length) {
  return dispatch<&Z_CR_METHOD::verify_mac_update>(object, data, length);
}

Status Z_CR_verify_mac_final(Z_CR* object, const uint8_t* mac, uint32_t mac_length, Status* result) {
  return dispatch<&Z_CR_METHOD::verify_mac_final>(object, mac, mac_length, result);
}

Status Z_CR_key_exchange_init(Z_CR* object, Z_PKEY* parameters) {
  return dispatch<&Z_CR_METHOD::key_exchange_init>(object, parameters);
}

Status Z_CR_key_exchange_phase_1(Z_CR* object, uint8_t* out, uint32_t* out_length) {
  return dispatch<&Z_CR_METHOD::key_exchange_phase_1>(object, out, out_length);
}

Status Z_CR_key_exchange_phase_2(Z_CR* object, const uint8_t* peer, uint32_t peer_length, uint8_t* out,
                                 uint32_t* out_length) {
  return dispatch<&Z_CR_METHOD::key_exchange_phase_2>(object, peer, peer_length, out, out_length);
}

Status Z_CR_generate_key_init(Z_CR* object) { return dispatch<&Z_CR_METHOD::generate_key_init>(object); }

Status Z_CR_generate_key(Z_CR* object, Z_PKEY** key) { return dispatch<&Z_CR_METHOD::generate_key>(object, key); }

Status Z_CR_generate_parameter_init(Z_CR* object) { return dispatch<&Z_CR_METHOD::generate_parameter_init>(object); }

Status Z_CR_generate_parameter(Z_CR* object, Z_PKEY** parameters) {
  return dispatch<&Z_CR_METHOD::generate_parameter>(object, parameters);
}

Status Z_CR_random_seed(Z_CR* object, const uint8_t* seed, uint32_t length) {
  return dispatch<&Z_CR_METHOD::random_seed>(object, seed, length);
}

Status Z_CR_random_bytes(Z_CR* object, uint32_t length, uint8_t* out, uint32_t* out_length) {
  return dispatch<&Z_CR_METHOD::random_bytes>(object, length, out, out_length);
}

// No length goes with out, so the key length has to be on the object before this call.
// Z_CR_derive_key_data does both steps.
Status Z_CR_derive_key(Z_CR* object, uint8_t* out) { return dispatch<&Z_CR_METHOD::derive_key>(object, out); }

// The iv is const here, while Z_CR_encrypt_init takes a writable Z_ITEM, so the two init slots
// cannot share one function type.
Status Z_CR_keywrap_init(Z_CR* object, Z_SKEY* key, const Z_ITEM* iv) {
  return dispatch<&Z_CR_METHOD::keywrap_init>(object, key, iv);
}

Status Z_CR_keywrap_wrap(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  return dispatch<&Z_CR_METHOD::keywrap_wrap>(object, in, in_length, out, out_length);
}

Status Z_CR_keywrap_unwrap(Z_CR* object, const uint8_t* in, uint32_t in_length, uint8_t* out, uint32_t* out_length) {
  return dispatch<&Z_CR_METHOD::keywrap_unwrap>(object, in, in_length, out, out_length);
}
