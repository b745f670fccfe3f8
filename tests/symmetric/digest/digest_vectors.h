// The published vectors of the digests, for the tests of the API and of the layer alike.
#pragma once

#include <velm/algorithms.h>

#include "support/vectors.h"

namespace velm::test {

struct DigestAlgorithm {
  int32_t id;
  const char* name;
  uint32_t length;
  uint32_t block_size;
  const char* nist = nullptr;  // how the names of NIST's three files begin

  std::vector<Case> short_messages() const {
    if (id == Z_CR_ID_MD2) return read_cases(project_vectors("symmetric/digest/md2.rsp"));
    return id == Z_CR_ID_MD5 ? read_cases(debian_vectors("hashes/MD5/rfc-1321.txt")) : nist_cases("ShortMsg");
  }

  std::vector<Case> nist_cases(const std::string& kind) const {
    return nist != nullptr ? read_cases(debian_vectors(nist + kind + ".rsp")) : std::vector<Case>{};
  }
};

inline constexpr DigestAlgorithm kDigests[] = {
    {Z_CR_ID_MD2, "md2", 16, 16},
    {Z_CR_ID_MD5, "md5", 16, 64},
    {Z_CR_ID_SHA1, "sha1", 20, 64, "hashes/SHA1/SHA1"},
    {Z_CR_ID_SHA224, "sha224", 28, 64, "hashes/SHA2/SHA224"},
    {Z_CR_ID_SHA256, "sha256", 32, 64, "hashes/SHA2/SHA256"},
    {Z_CR_ID_SHA384, "sha384", 48, 128, "hashes/SHA2/SHA384"},
    {Z_CR_ID_SHA512, "sha512", 64, 128, "hashes/SHA2/SHA512"},
};

inline std::string digest_name(const testing::TestParamInfo<DigestAlgorithm>& info) { return info.param.name; }

// The files write the empty message as one zero byte.
inline Data message_of(const Case& vector) {
  Data message = vector.bytes("Msg");
  message.resize(vector.number("Len") / 8);
  return message;
}

}  // namespace velm::test
