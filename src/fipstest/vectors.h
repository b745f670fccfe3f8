// The known answers of the self-tests. tools/generate_self_test_vectors.py makes them and says where each comes from.
#pragma once

#include "fipstest/objects.h"

namespace velm::vectors {

template <class Row>
using Table = const std::span<const Row>;

struct DigestAnswer {
  int32_t id;
  const char* name;
  Bytes message;
  uint32_t repeat;
  Bytes digest;
};

extern Table<DigestAnswer> sha1;
extern Table<DigestAnswer> sha2;  // each message with the four digests in turn
extern Table<DigestAnswer> md5;

struct HmacAnswer {
  int32_t id;
  const char* name;
  Bytes key;
  Bytes data;
  Bytes mac;
};

extern Table<HmacAnswer> t_hmac_sha_data;  // the first case of each digest comes first
extern Table<HmacAnswer> t_hmac_md5_data;

struct Prng186Answer {
  const char* name;
  uint32_t requests;
  Bytes xkey;
  Bytes xseed;
  Bytes q;  // empty for the plain generator
  Bytes last_output;
};

extern Table<Prng186Answer> t_prng186_data;
extern Table<Prng186Answer> t_prng186m_data;

// One block, without padding.
struct BlockAnswer {
  int32_t id;
  const char* name;
  int32_t direction;
  Bytes key;
  Bytes iv;
  Bytes input;
  Bytes output;
};

extern Table<BlockAnswer> des;
extern Table<BlockAnswer> aes;

struct AeadAnswer {
  int32_t id;
  const char* name;
  Bytes key;
  Bytes nonce;
  Bytes aad;
  Bytes plaintext;
  Bytes sealed;  // the ciphertext, then the tag

  Bytes ciphertext() const { return sealed.first(plaintext.size()); }
  Bytes tag() const { return sealed.subspan(plaintext.size()); }
};

extern Table<AeadAnswer> gcm;
extern Table<AeadAnswer> ccm_short;
extern Table<AeadAnswer> ccm_full;

struct SignatureAnswer {
  int32_t id;
  const char* name;
  KeyFields key;
  Bytes message;
  Bytes signature;
};

extern Table<SignatureAnswer> rsa_verifications;
extern const SignatureAnswer rsa_signing;  // under the private key of the pair below
extern const KeyFields rsa_1024_public;
extern const SignatureAnswer dsa_verification;
extern const KeyFields dsa_1024_private;
extern const KeyFields dsa_1024_public;
extern const KeyFields dh_1024;

struct DsaDomain {
  Bytes p;
  Bytes q;
  Bytes g;
};

extern Table<DsaDomain> dsa_tests;

struct PowerAnswer {
  uint32_t bits;
  KeyFields key;
  Bytes input;
  Bytes output;
};

extern Table<PowerAnswer> kats;

}  // namespace velm::vectors
