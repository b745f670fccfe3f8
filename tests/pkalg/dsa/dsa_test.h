#pragma once

#include "../discrete_log_test.h"

namespace velm::test {

class DsaTest : public DiscreteLogTest {
 protected:
  // NIST's cases, each with the P, Q and G that stand in a paragraph of their own above it.
  static std::vector<Case> nist_cases(const std::string& name) {
    std::vector<Case> cases;
    Case domain;
    for (Case& vector : read_cases(debian_vectors("asymmetric/DSA/" + name))) {
      if (vector.has("P")) {
        domain = vector;
      } else {
        vector.fields.insert(domain.fields.begin(), domain.fields.end());
        cases.push_back(vector);
      }
    }
    return cases;
  }

  Key key_of(const Case& vector) const {
    return make_key(Z_PKEY_TYPE_DSA, {{Z_PKEY_DSA_P, vector.bytes("P")},
                                      {Z_PKEY_DSA_Q, vector.bytes("Q")},
                                      {Z_PKEY_DSA_G, vector.bytes("G")},
                                      {Z_PKEY_DSA_PUBLIC, vector.bytes("Y")},
                                      {Z_PKEY_DSA_PRIVATE, vector.bytes("X")}});
  }

  ScriptedRandom random;
};

}  // namespace velm::test
