// What ECIES needs and the module lacks: elliptic-curve keys and their key exchange. These do no curve arithmetic.
// A point is 04 || x || x, and the secret of two parties is the XOR of their x.
#pragma once

#include <velm/crypto_method.h>

#include "support/api_test.h"

namespace velm::test {

// A 256-bit key with the given x.
Key double_key(const Data& x, bool with_private_value);

// Adds the exchange to a context's table, for as long as it lives. Each ephemeral x is 32 times the byte E5.
class ExchangeDouble {
 public:
  explicit ExchangeDouble(Z_CR_CTX* context);
  ExchangeDouble(const ExchangeDouble&) = delete;
  ~ExchangeDouble() { context_->implementations = original_; }

 private:
  Z_CR_CTX* context_;
  const Z_CR_IMP* original_;
  std::vector<Z_CR_IMP> table_;
};

}  // namespace velm::test
