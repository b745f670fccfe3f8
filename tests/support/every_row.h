// A whole life of an object of any master row: made, set up, put to work and freed.
#pragma once

#include "support/exchange_double.h"

namespace velm::test {

class EveryRow : public ApiTest {
 protected:
  using Row = Z_FIPS140_ALGORITHM;
  using ApiTest::ApiTest;

  std::span<const Row> rows() const;

  // Throws for a status other than Z_OK, and fails the test where a round trip does not give back its input. Answers
  // the output if that is the same on every run, and else nothing.
  Data exercise(const Row& row) const;

  // The private values that exercise() hands to the module: the bytes of every secret key, the password, then the
  // private values of the keys.
  std::vector<Data> secrets() const;

  // What exercise() does with a row of key or parameter generation, with the key that it fills.
  Key generate(const Row& row) const;

  // The self-tests' own.
  Key rsa_key() const;
  Key dsa_key() const;
  Key dh_parameters() const;

 private:
  Data run_cipher(const Row& row) const;
  Data run_mac(const Row& row) const;
  Data run_derivation(const Row& row) const;
  Data run_key_wrap(const Row& row) const;
  Data run_random(const Row& row) const;
  Data run_signature(const Row& row) const;
  Data sign_and_verify(int32_t id, const Key& key) const;
  Data run_asym(const Row& row) const;
  void run_exchange() const;

  ExchangeDouble exchange_{context};
};

}  // namespace velm::test
