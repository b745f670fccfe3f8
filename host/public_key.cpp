// The host's RSA, DSA and Diffie-Hellman keys: a list of copied fields, wiped when they are replaced or freed.
#include "common/module/dmem/heap.h"
#include "common/module/dmem/hooks.h"
#include "common/module/key/key.h"
#include "common/os/lock/lock.h"
#include "common/support/value.h"
#include "resources.h"

namespace velm::host {
namespace {

// Keeps each key as a linked list of fields, at most one to an id, behind the method tables that
// the factories at the end hand out. A context holds a reference to its library and a key holds
// one to its context, so whoever frees the last key may also free the context and the library
// reference. kind_of() decides by key type and id whether a value is an item or a 32-bit number,
// and setting and reading must agree on that. store() is the one place where fields are made or
// replaced.
struct KeyContext : Z_PKEY_CTX {
  Owned<Z_LIB_CTX> library;
  int32_t references = 1;
};

struct Field {
  Field* next;
  int32_t id;
  Buffer bytes;  // of a number field, its 32 bits
};

// Callers see only the Z_PKEY base. The count starts at 1 for the caller who made the key.
struct Key : Z_PKEY {
  Field* fields;
  int32_t references = 1;
};

enum class Kind { kUnknown, kBytes, kNumber };

// The fields of further primes end where the ids that every key has begin.
constexpr int32_t kRsaFieldsEnd = Z_PKEY_INFO_CONTEXT;
constexpr int32_t kFieldsPerPrime = 3;

// The casts are right only for objects made by context_new() and key_new() below, which always
// make the larger types.
KeyContext* own(Z_PKEY_CTX* context) { return static_cast<KeyContext*>(context); }
Key* own(Z_PKEY* key) { return static_cast<Key*>(key); }
int32_t type_of(const Z_PKEY* key) { return key->context->method->type; }

// An id outside these ranges is refused by key_set_info(), so it never gets a field. The ranges
// rely on the numeric order of the ids. Any type other than RSA and DSA is treated as
// Diffie-Hellman.
Kind kind_of(int32_t type, int32_t id) {
  const auto within = [id](int32_t first, int32_t last) { return id >= first && id <= last; };
  bool bytes = false;
  if (type == Z_PKEY_TYPE_RSA) {
    if (id == Z_PKEY_INFO_NUM_PRIMES) return Kind::kNumber;
    bytes = within(Z_PKEY_RSA_MODULUS, Z_PKEY_RSA_EXPONENT_Q) || within(Z_PKEY_RSA_PRIME_P, kRsaFieldsEnd - 1) ||
            id == Z_PKEY_RSA_BLINDING_MODE || id == Z_PKEY_RSA_BLINDING_VALUE;
  } else if (type == Z_PKEY_TYPE_DSA) {
    if (id == Z_PKEY_DSA_COUNTER) return Kind::kNumber;
    bytes = within(Z_PKEY_DSA_P, Z_PKEY_DSA_H);
  } else {
    bytes = within(Z_PKEY_DH_PRIME, Z_PKEY_DH_PRIVATE) || id == Z_PKEY_DH_ORDER;
  }
  return bytes ? Kind::kBytes : Kind::kUnknown;
}

// The field that gives a key its size.
int32_t size_field(int32_t type) {
  if (type == Z_PKEY_TYPE_RSA) return Z_PKEY_RSA_MODULUS;
  return type == Z_PKEY_TYPE_DSA ? Z_PKEY_DSA_P : Z_PKEY_DH_PRIME;
}

Field* find(Z_PKEY* key, int32_t id) {
  Field* field = own(key)->fields;
  while (field != nullptr && field->id != id) field = field->next;
  return field;
}

Status store(Z_PKEY* key, int32_t id, const Z_ITEM& value) {
  Buffer copy;
  // Copied before the list is touched, so a failed copy leaves the old value in place.
  TRY(copy_item(copy, value));
  Field* field = find(key, id);
  if (field == nullptr) {
    TRY(create(&field));
    field->id = id;
    // The new field becomes the head and the old head its next; the order of fields has no
    // meaning.
    field->next = std::exchange(own(key)->fields, field);
  }
  field->bytes = std::move(copy);
  return Z_OK;
}

// Drops the fields whose ids lie from `first` up to `end`.
void drop(Z_PKEY* key, int64_t first, int64_t end) {
  // link is the pointer that leads to the current field, either the list head or a next, so
  // removing the first field needs no special case. After a removal link stays where it is, as it
  // already leads to the following field.
  for (Field** link = &own(key)->fields; *link != nullptr;) {
    if ((*link)->id >= first && (*link)->id < end) {
      destroy(std::exchange(*link, (*link)->next));
    } else {
      link = &(*link)->next;
    }
  }
}

void drop_all(Z_PKEY* key) { drop(key, 0, INT32_MAX); }

Status context_new(Z_LIB_CTX* library, uint32_t flag, int32_t type, Z_PKEY_CTX** context) {
  Owned<Z_LIB_CTX> reference;
  const Z_PKEY_METHOD* method = nullptr;
  KeyContext* made = nullptr;
  TRY(fetch_factory(library, Z_RES_TYPE_PKEY, type, flag, &method));
  // The library reference sits in a local owner until the context exists, so a failed create()
  // gives it back.
  TRY(hold(library, reference));
  TRY(create(&made));
  made->method = method;
  made->library = std::move(reference);
  *context = made;
  return Z_OK;
}

Status context_free(Z_PKEY_CTX* context) {
  // The count after the subtraction is compared, so only the caller who gives up the last
  // reference destroys the context, and the library reference goes with it.
  if (Z_locked_add(&own(context)->references, -1, Z_LOCK_REFERENCES) == 0) destroy(own(context));
  return Z_OK;
}

Status context_get_info(Z_PKEY_CTX* context, int32_t id, void* out) {
  return id == Z_PKEY_CTX_INFO_LIB_CTX ? answer<Z_LIB_CTX*>(out, own(context)->library.get()) : Z_ERR_NOT_FOUND;
}

// Serves keys and contexts alike: the overloads of own() pick the type that has the count.
template <class Head>
Status reference_inc(Head* object) {
  return Z_locked_add(&own(object)->references, 1, Z_LOCK_REFERENCES) > 0 ? Z_OK : Z_ERR_FAILED;
}

// A key keeps its context alive.
Status key_new(Z_PKEY_CTX* context, int32_t type, Z_PKEY** key) {
  if (type != context->method->type) return Z_ERR_BAD_TYPE;
  Key* made = nullptr;
  TRY(reference_inc(context));
  // Takes charge of the reference just counted. If create() fails it is given back; otherwise
  // release() passes it to the key, and key_free() returns it.
  Owned<Z_PKEY_CTX> reference(context);
  TRY(create(&made));
  made->context = reference.release();
  *key = made;
  return Z_OK;
}

Status key_free(Z_PKEY* key) {
  if (Z_locked_add(&own(key)->references, -1, Z_LOCK_REFERENCES) != 0) return Z_OK;
  // Picked up before the key is destroyed, since key->context cannot be read afterwards, and let
  // go last, on return.
  const Owned<Z_PKEY_CTX> context(key->context);
  drop_all(key);
  destroy(own(key));
  return Z_OK;
}

Status key_get_info(Z_PKEY* key, int32_t id, void* out) {
  if (id == Z_PKEY_INFO_CONTEXT) return answer<Z_PKEY_CTX*>(out, key->context);
  if (id == Z_PKEY_INFO_TYPE) return answer<int32_t>(out, type_of(key));
  // The bit count is not stored but worked out from the modulus, or from the prime for DSA and
  // Diffie-Hellman. Without that field the answer is Z_ERR_NOT_FOUND.
  const Field* field = find(key, id == Z_PKEY_INFO_NUM_BITS ? size_field(type_of(key)) : id);
  if (field == nullptr) return Z_ERR_NOT_FOUND;
  if (id == Z_PKEY_INFO_NUM_BITS) return answer<uint32_t>(out, Z_num_bits(field->bytes));
  if (kind_of(type_of(key), id) == Kind::kNumber) return answer<uint32_t>(out, value_as<uint32_t>(field->bytes.data()));
  return answer<Z_ITEM>(out, item_of(field->bytes));
}

// The id decides what value points to: a Z_ITEM for a byte field, a uint32_t for a number.
Status key_set_info(Z_PKEY* key, int32_t id, const void* value) {
  const Kind kind = kind_of(type_of(key), id);
  if (kind == Kind::kUnknown) return Z_ERR_NOT_FOUND;
  if (value == nullptr) return Z_ERR_NULL_ARG;
  if (kind == Kind::kBytes) return store(key, id, value_as<Z_ITEM>(value));
  const auto number = value_as<uint32_t>(value);
  // The number is kept as its four bytes in memory order, which is how key_get_info() reads it
  // back.
  TRY(store(key, id, item_of(raw_bytes(number))));
  // A key that is filled anew with fewer primes must not keep the old key's further ones.
  if (id == Z_PKEY_INFO_NUM_PRIMES && number >= 2)
    drop(key, Z_PKEY_RSA_PRIME_Q + int64_t{number} * kFieldsPerPrime, kRsaFieldsEnd);
  return Z_OK;
}

Status key_copy(Z_PKEY* from, Z_PKEY* to, uint32_t /*flag*/) {
  if (from->context->method != to->context->method) return Z_ERR_BAD_TYPE;
  // Without this, clearing the target would clear the source as well.
  if (from == to) return Z_OK;
  // Fields that the source lacks must not survive in the target. If a store() below fails, the
  // target is left with only some of the fields.
  drop_all(to);
  for (const Field* field = own(from)->fields; field != nullptr; field = field->next)
    TRY(store(to, field->id, item_of(field->bytes)));
  return Z_OK;
}

// The three tables share all their functions, which tell the key types apart by the type in the
// context's method. key_copy() compares tables by address, so each type needs exactly one.
constexpr Z_PKEY_METHOD key_method(const char* name, int32_t type) {
  return {
      .name = name,
      .type = type,
      .context_new = context_new,
      .context_free = context_free,
      .context_get_info = context_get_info,
      .create = key_new,
      .free = key_free,
      .get_info = key_get_info,
      .set_info = key_set_info,
      .copy = key_copy,
      .reference_inc = reference_inc<Z_PKEY>,
      .context_reference_inc = reference_inc<Z_PKEY_CTX>,
  };
}

constexpr Z_PKEY_METHOD kRsaMethod = key_method("RSA", Z_PKEY_TYPE_RSA);
constexpr Z_PKEY_METHOD kDsaMethod = key_method("DSA", Z_PKEY_TYPE_DSA);
constexpr Z_PKEY_METHOD kDhMethod = key_method("DH", Z_PKEY_TYPE_DH);

}  // namespace

const void* rsa_key_factory(void* /*data*/) { return &kRsaMethod; }
const void* dsa_key_factory(void* /*data*/) { return &kDsaMethod; }
const void* dh_key_factory(void* /*data*/) { return &kDhMethod; }

}  // namespace velm::host
