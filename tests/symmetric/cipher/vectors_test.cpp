// Published vectors through every record.
#include "symmetric/cipher/cipher_test.h"

namespace velm::test {
namespace {

class CipherVectors : public CipherLayerTest {
 protected:
  // Both directions, whichever the case was meant for.
  void check(const std::string& family, const Case& c, const Data& key) {
    const Data iv = c.has("IV") ? c.bytes("IV") : Data{};
    const Data plaintext = c.bytes("PLAINTEXT");
    const Data ciphertext = c.bytes("CIPHERTEXT");
    // Zeros to run through the context first, which moves it on to the vector's offset; without an
    // OFFSET there are none.
    const Data skipped(c.has("OFFSET") ? c.number("OFFSET") : 0);
    const auto param = static_cast<int32_t>(c.has("PARAM") ? c.number("PARAM") : 0);
    for (const Z1_CIPH_METH* meth : records_of(family)) {
      for (const bool encrypting : {true, false}) {
        // Each direction gets a context of its own, since the data and the skipped bytes move the
        // chaining or the key stream on.
        const Context ctx = keyed(meth, key, iv, encrypting ? kCipherEncrypt : kCipherDecrypt, param);
        run(ctx, skipped);
        // A mismatch ends this call only, and the cases that follow are still checked.
        ASSERT_EQ(run(ctx, encrypting ? plaintext : ciphertext), encrypting ? ciphertext : plaintext)
            << meth->name << ", " << c.where;
      }
    }
  }

  void check_file(const std::string& family, const std::string& path) {
    for (const Case& c : read_cases(path)) check(family, c, c.bytes("KEY"));
  }
};

TEST_F(CipherVectors, Aes) {
  // Pairs a family with the start of its file names: "ECB/ECB", "GFSbox" and "128" give
  // ECB/ECBGFSbox128.rsp.
  const std::pair<std::string, std::string> modes[] = {
      {"aes-ecb", "ECB/ECB"}, {"aes-cbc", "CBC/CBC"}, {"aes-cfb128", "CFB/CFB128"}, {"aes-ofb128", "OFB/OFB"}};
  for (const std::string bits : {"128", "192", "256"}) {
    for (const auto& [family, prefix] : modes) {
      for (const std::string kind : {"GFSbox", "KeySbox", "MMT"}) {
        check_file(family, debian_vectors("ciphers/AES/" + prefix + kind + bits + ".rsp"));
      }
    }
    check_file("aes-ecb", debian_vectors("ciphers/AES/ECB/ECBVarKey" + bits + ".rsp"));
    check_file("aes-ecb", debian_vectors("ciphers/AES/ECB/ECBVarTxt" + bits + ".rsp"));
    check_file("aes-ctr", debian_vectors("ciphers/AES/CTR/aes-" + bits + "-ctr.txt"));
  }
}

// Three equal keys make triple DES single DES, and a third key equal to the first may be left out.
TEST_F(CipherVectors, DesAndTripleDes) {
  const std::pair<std::string, std::string> modes[] = {
      {"ecb", "ECB/TECB"}, {"cbc", "CBC/TCBC"}, {"cfb64", "CFB/TCFB64"}, {"ofb64", "OFB/TOFB"}};
  for (const auto& [mode, prefix] : modes) {
    for (const std::string kind : {"invperm", "permop", "subtab", "varkey", "vartext", "MMT1", "MMT2", "MMT3"}) {
      for (const Case& c : read_cases(debian_vectors("ciphers/3DES/" + prefix + kind + ".rsp"))) {
        // A case that names no separate key falls back to KEYs for all three, which makes them
        // equal.
        const auto key = [&](const char* name) { return c.bytes(c.has(name) ? name : "KEYs"); };
        const Data k1 = key("KEY1"), k2 = key("KEY2"), k3 = key("KEY3");
        // The full 24-byte key is tried first. With k1 equal to k3 but not to k2, the 16-byte form
        // must give the same result; with all three equal, the 8-byte key goes to single DES
        // instead.
        check("des3-" + mode, c, k1 + k2 + k3);
        if (k1 == k3 && k1 != k2) check("des3-" + mode, c, k1 + k2);
        if (k1 == k3 && k1 == k2) check("des-" + mode, c, k1);
      }
    }
  }
}

// Only ECB has vectors here. The other RC2 modes are held to a model built on the ECB record in
// the CipherRecords tests.
TEST_F(CipherVectors, Rc2) { check_file("rc2-ecb", project_vectors("symmetric/cipher/rc2_ecb.rsp")); }

TEST_F(CipherVectors, Rc4) {
  // Every case goes through both directions, although for RC4 they are the same operation: an XOR
  // with the key stream.
  for (const std::string bits : {"40", "56", "64", "80", "128", "192", "256"}) {
    check_file("rc4", debian_vectors("ciphers/ARC4/rfc-6229-" + bits + ".txt"));
  }
}

TEST_F(CipherVectors, Rc5) {
  check_file("rc5-32-ecb", project_vectors("symmetric/cipher/rc5_ecb.rsp"));
  check_file("rc5-32-cbc", project_vectors("symmetric/cipher/rc5_cbc.rsp"));
}

}  // namespace
}  // namespace velm::test
