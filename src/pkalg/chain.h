// Chains of algorithm layers. Every public-key scheme is one: a request enters at the head, and each layer does its
// own part (encode, pad, blind, exponentiate) and hands the rest down. A chain serves one caller at a time.
//
// This header is for those who build and run chains; layer.h is for those who write a layer.
#pragma once

#include "common/module/dmem/dmem.h"
#include "common/support/bytes.h"

namespace velm {

struct Z2_ALG_CTX;

// Keys, parameters and settings reach the layers as items. Beside each stands what its value points to.
struct AlgItem {
  int32_t type;
  int32_t id;

  friend constexpr bool operator==(AlgItem, AlgItem) = default;
};

// The value of an item that is a byte string or a big-endian number. A set only reads it. For a get, `length` is the
// room and becomes the length; NULL data asks for the length alone.
struct AlgBytes {
  uint8_t* data;
  uint32_t length;
};

constexpr Bytes bytes_of(const AlgBytes& item) {
  return item.data != nullptr ? Bytes{item.data, item.length} : Bytes{};
}

// Asks which exponentiation method the layer's context number `index` uses.
struct AlgMethodName {
  const char* name;
  uint32_t index;
};

inline constexpr const char* kNoSuchContextName = "NA";
inline constexpr const char* kNoMethodName = "undef";

// The types of items. The schemes' headers name their own ids.
inline constexpr int32_t kAlgGeneric = 1;
inline constexpr int32_t kAlgQuery = 2;
inline constexpr int32_t kAlgDigest = 3;
inline constexpr int32_t kAlgRsaKey = 33;
inline constexpr int32_t kAlgOaep = 34;
inline constexpr int32_t kAlgRsaSetting = 35;
inline constexpr int32_t kAlgBlinding = 36;
inline constexpr int32_t kAlgDsaKey = 40;
inline constexpr int32_t kAlgDsaKeyGeneration = 41;
inline constexpr int32_t kAlgDsaParameterGeneration = 42;
inline constexpr int32_t kAlgDhKey = 50;
inline constexpr int32_t kAlgDhParameterGeneration = 51;

// To set. The objects are the value itself, and stay the caller's.
inline constexpr AlgItem kItemRandom = {kAlgGeneric, 2};                 // Z_RAND_CTX
inline constexpr AlgItem kItemSurrender = {kAlgGeneric, 3};              // anything; no layer uses it
inline constexpr AlgItem kItemLibrary = {kAlgGeneric, 4};                // Z1_BN_LIB
inline constexpr AlgItem kItemKeepPrecomputation = {kAlgGeneric, 5};     // no value
inline constexpr AlgItem kItemDiscardPrecomputation = {kAlgGeneric, 6};  // no value
inline constexpr AlgItem kItemDigest = {kAlgDigest, 1};                  // Z1_DGST_METH

// To get. RSA and DH answer the first two under either type, DSA as queries only.
inline constexpr AlgItem kItemModulusLength = {kAlgGeneric, 3};    // uint32_t, in bytes
inline constexpr AlgItem kItemMethodName = {kAlgGeneric, 4};       // AlgMethodName
inline constexpr AlgItem kItemMaxOutputLength = {kAlgGeneric, 7};  // uint32_t
inline constexpr AlgItem kQueryModulusLength = {kAlgQuery, 3};
inline constexpr AlgItem kQueryMethodName = {kAlgQuery, 4};

enum class AlgCommand : int32_t { kCreateState = 1, kDestroyState = 2 };

struct Z2_ALG_METH {
  LayerStatus (*op)(Z2_ALG_CTX& ctx, void* block, uint32_t word);  // the word tells the block's type: see layer.h
  LayerStatus (*ctrl)(Z2_ALG_CTX& ctx, AlgCommand command);
  LayerStatus (*set)(Z2_ALG_CTX& ctx, AlgItem item, const void* value);
  LayerStatus (*get)(Z2_ALG_CTX& ctx, AlgItem item, void* out);
  const void* extra = nullptr;  // a constant record that tells apart the methods that share their slots
};

struct Z2_ALG_CTX {
  static constexpr uint32_t kOnHeap = 0x1;

  const Z2_ALG_METH* meth;
  Z2_ALG_CTX* next;  // the layer that this one calls
  Z_DMEM* mem;
  void* state;
  uint32_t flags;
};

// A chain is described by its layers' accessors, head first, in a list that ends with NULL.
using Z2_ALG_MFUNC = const Z2_ALG_METH* (*)();
using ChainListGetter = const Z2_ALG_MFUNC* (*)();

template <Z2_ALG_MFUNC... kLayers>
const Z2_ALG_MFUNC* chain_list() {
  static constexpr Z2_ALG_MFUNC kList[] = {kLayers..., nullptr};
  return kList;
}

// Makes a context without a method.
LayerStatus Z2_ALG_CTX_new(Z2_ALG_CTX** ctx, Z_DMEM* mem);

// Ends the state of the method that was there, installs `meth` and makes its state.
LayerStatus Z2_ALG_CTX_meth(Z2_ALG_CTX* ctx, const Z2_ALG_METH* meth);

// Frees what was behind `ctx`, which then owns `next`.
void Z2_ALG_CTX_push(Z2_ALG_CTX* ctx, Z2_ALG_CTX* next);

// An empty list gives a NULL head. A failure leaves *head as it was.
LayerStatus Z2_ALG_CTX_new_chain(Z2_ALG_CTX** head, const Z2_ALG_MFUNC* list, Z_DMEM* mem);

void Z2_ALG_CTX_free(Z2_ALG_CTX* ctx);         // this context alone
void Z2_ALG_CTX_free_chain(Z2_ALG_CTX* head);  // with all behind it
inline void dispose(Z2_ALG_CTX* head) { Z2_ALG_CTX_free_chain(head); }

// A set reaches every layer, unless one refuses it. A get is answered by the first layer that owns the item.
LayerStatus Z2_ALG_CTX_set(Z2_ALG_CTX* head, AlgItem item, const void* value);
LayerStatus Z2_ALG_CTX_get(Z2_ALG_CTX* head, AlgItem item, void* out);

// The sets of the items whose values are AlgBytes and uint32_t.
inline LayerStatus set_bytes(Z2_ALG_CTX* head, AlgItem item, Bytes bytes) {
  const AlgBytes value = {const_cast<uint8_t*>(bytes.data()), length_of(bytes)};
  return Z2_ALG_CTX_set(head, item, &value);
}
inline LayerStatus set_number(Z2_ALG_CTX* head, AlgItem item, uint32_t number) {
  return Z2_ALG_CTX_set(head, item, &number);
}

// Flag of an operation: PKCS #1 type-2 padding writes, or refuses, the mark of an SSL version rollback.
inline constexpr uint32_t kAlgSslRollback = 0x1;

enum class AlgDirection : bool { kDecrypt, kEncrypt };

// The operations. *out_len is written on success only. `in` may lie in `out`.
LayerStatus Z2_ALG_sign(Z2_ALG_CTX* head, MutableBytes out, uint32_t* out_len, Bytes in, uint32_t flags);
LayerStatus Z2_ALG_cipher(Z2_ALG_CTX* head, MutableBytes out, uint32_t* out_len, Bytes in, uint32_t flags,
                          AlgDirection direction);

// A signature that is malformed or of a wrong length is no failure: like one that differs, it gives *verified false.
LayerStatus Z2_ALG_verify(Z2_ALG_CTX* head, bool* verified, Bytes signature, Bytes data, uint32_t flags);

LayerStatus Z2_ALG_keygen(Z2_ALG_CTX* head);
LayerStatus Z2_ALG_pgen(Z2_ALG_CTX* head, uint32_t argument);
LayerStatus Z2_ALG_phase1(Z2_ALG_CTX* head, uint32_t argument);
LayerStatus Z2_ALG_phase2(Z2_ALG_CTX* head, MutableBytes out, uint32_t* out_len, Bytes peer, uint32_t flags);

}  // namespace velm
