// What every method record must do, whatever its algorithm.
#include "symmetric/cipher/cipher_test.h"

namespace velm::test {
namespace {

// Takes a by value as the buffer for the result. The loop runs over the length of a, so b must be
// at least as long.
Data operator^(Data a, const Data& b) {
  for (size_t i = 0; i < a.size(); ++i) a[i] ^= b[i];
  return a;
}

class CipherRecords : public CipherLayerTest {
 protected:
  // Longer than 256 AES blocks, so that a counter's last byte carries.
  const Data message = pattern(16 * 300);

  // The counter is about to wrap.
  const Data iv = from_hex("000102030405060708090a0b fffffff0");

  // At most 24 bytes, cut to what the record can take: 8 for DES, 24 for triple DES and, out of a
  // maximum of 32, 24 for AES.
  static Data key_for(const Z1_CIPH_METH* meth) { return pattern(std::min<size_t>(meth->max_key_len, 24), 2); }

  Context started(const Z1_CIPH_METH* meth, uint32_t flags) { return keyed(meth, key_for(meth), iv, flags); }

  // A return or a fatal assertion inside check leaves only that call, so the loop goes on to the
  // next record.
  template <class Check>
  static void for_each_record(Check check) {
    for (const Family& family : kFamilies) {
      for (const Z1_CIPH_METH* meth : family.records) {
        SCOPED_TRACE(meth->name);
        check(family, meth);
      }
    }
  }

  // The modes as SP 800-38A defines them, over an ECB record.
  Data model(const std::string& mode, const Z1_CIPH_METH* ecb) {
    // One encrypting context serves every block and every mode, which works because ECB carries
    // nothing from one block to the next.
    const Context cipher = started(ecb, kCipherEncrypt);
    // Ciphers with 8-byte blocks chain from the first half of iv only.
    Data state(iv.begin(), iv.begin() + ecb->block_len);
    Data result;
    // The 4800 bytes of message divide evenly by 8 and by 16, so the iterator lands exactly on the
    // end.
    for (auto at = message.begin(); at != message.end(); at += ecb->block_len) {
      const Data block(at, at + ecb->block_len);
      Data out;
      if (mode == "ecb") out = run(cipher, block);
      // CBC and CFB carry the ciphertext block forward, while OFB carries the cipher's output from
      // before the XOR with the data.
      if (mode == "cbc") out = state = run(cipher, block ^ state);
      if (mode == "cfb") out = state = block ^ run(cipher, state);
      if (mode == "ofb") out = block ^ (state = run(cipher, state));
      if (mode == "ctr") {
        out = block ^ run(cipher, state);
        // Adds one to the last four bytes as a big-endian number: the loop moves left only while a
        // byte rolls over to zero, and stops at byte 12. From fffffff0, block 15 uses ffffffff and
        // block 16 uses 00000000, with the first twelve bytes unchanged.
        for (size_t i = 15; i >= 12 && ++state[i] == 0;) --i;
      }
      result.insert(result.end(), out.begin(), out.end());
    }
    return result;
  }
};

TEST_F(CipherRecords, GettersAndListsGiveTheRecordsOfTheirNames) {
  const std::string implementations[] = {"fast", "small", "tiny"};
  for (const Family& family : kFamilies) {
    for (size_t i = 0; i < family.records.size(); ++i) {
      // Fixes the order within a family, which other tests lean on when they take records[0] as
      // the fast form.
      EXPECT_EQ(family.records[i]->name, family.name + " C " + implementations[i]);
    }
    // Neither expected count is 2, so a list function that leaves the variable alone is caught.
    uint32_t count = 2;
    const Z1_CIPH_METH* const* list = family.list(&count);
    ASSERT_EQ(count, family.name == "rc4" ? 0U : 1U);
    // RC4 gives an empty list, whose first entry is already the closing null.
    EXPECT_EQ(list[0], count != 0 ? family.records[0] : nullptr);
    // The count is optional, because a null pointer ends the list.
    EXPECT_EQ(family.list(nullptr)[count], nullptr);
  }
  EXPECT_EQ(Z1_CIPH_METH_cipher_null_fast_methods(nullptr)[0], Z0_TESTS_cipher_null_meths()[0]());
}

TEST_F(CipherRecords, AnswerTheirQueries) {
  const struct {
    const Z1_CIPH_METH* meth;
    int32_t block, min_key, key, max_key, iv, key_area_on_32_bits;
    uint32_t flags;
    const char* oid;
  } rows[] = {
      {Z1_CIPH_METH_cipher_null_C(), 1, 0, 8, 32, 0, 0, 0x1, "06022901"},
      {Z1_CIPH_METH_rc4_fast(), 1, 1, 16, 255, 0, 284, 0x1, "06082a864886f70d0304"},
      {Z1_CIPH_METH_aes_ecb_tiny(), 16, 16, 16, 32, 0, 288, 0x10001, "0609608648016503040101"},
      {Z1_CIPH_METH_aes_ctr_fast(), 1, 16, 16, 32, 16, 288, 0x40001, "0603510101"},
      {Z1_CIPH_METH_des_cfb64_small(), 1, 8, 8, 8, 8, 152, 0x1, "06052b0e030209"},
      {Z1_CIPH_METH_des3_cbc_fast(), 8, 24, 24, 24, 8, 416, 0x20001, "06082a864886f70d0307"},
      {Z1_CIPH_METH_rc2_ofb64_fast(), 1, 1, 16, 128, 8, 276, 0x1, "060a2a864886f70d0302814a"},
      {Z1_CIPH_METH_rc5_32_cbc_fast(), 8, 1, 16, 255, 8, 20, 0x28001, "06082a864886f70d0308"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.meth->name);
    const auto number = [&](int32_t id) {
      int32_t value = -1;
      EXPECT_OK(Z1_CIPH_METH_get(row.meth, nullptr, id, &value, nullptr));
      return value;
    };
    EXPECT_EQ(number(kCipherBlockLength), row.block);
    EXPECT_EQ(number(kCipherMinKeyLength), row.min_key);
    EXPECT_EQ(number(kCipherKeyLength), row.key);
    EXPECT_EQ(number(kCipherMaxKeyLength), row.max_key);
    EXPECT_EQ(number(kCipherIvLength), row.iv);
    EXPECT_EQ(number(kCipherCtrl14), 1);
    // The expected sizes hold for four-byte pointers only; elsewhere the first operand is true and
    // the query is not even made.
    EXPECT_TRUE(sizeof(void*) != 4 || number(kCipherKeyAreaSize) == row.key_area_on_32_bits);
    EXPECT_EQ(Z1_CIPH_METH_get_flags(row.meth), row.flags);
    const Z_ITEM* oid = nullptr;
    ASSERT_OK(Z1_CIPH_METH_get(row.meth, nullptr, kCipherOid, nullptr, &oid));
    // The item holds the whole DER encoding, tag 06 and length byte included.
    EXPECT_EQ(to_hex(bytes_of(*oid)), row.oid);
  }
}

TEST_F(CipherRecords, ModesFollowTheirDefinitions) {
  for_each_record([&](const Family& family, const Z1_CIPH_METH* meth) {
    // RC4 has no ECB record to build a model on.
    if (family.name == "rc4") return;
    // The last dash counts, since a family name may hold two: "rc5-32-cbc" splits into "rc5-32-"
    // and "cbc". Taking three letters also cuts "cfb128" down to "cfb". The model rests on the
    // family's first ECB record, whichever implementation is under test.
    const size_t mode = family.name.rfind('-') + 1;
    const Data expected = model(family.name.substr(mode, 3), records_of(family.name.substr(0, mode) + "ecb")[0]);
    EXPECT_EQ(run(started(meth, kCipherEncrypt), message), expected);
    EXPECT_EQ(run(started(meth, kCipherDecrypt), expected), message);
  });
}

TEST_F(CipherRecords, MisalignedPiecesInPlaceEqualOneCall) {
  for_each_record([&](const Family& /*family*/, const Z1_CIPH_METH* meth) {
    for (const uint32_t direction : {kCipherEncrypt, kCipherDecrypt}) {
      const Context ctx = started(meth, direction);
      // The extra byte in front moves the data to an odd address, and the comparison at the end
      // also shows that it was not written to.
      Data buffer = Data{0} + message;
      uint8_t* at = buffer.data() + 1;
      // Only the sizes of these pieces matter. A piece of n bytes stands for n blocks, so AES-CBC
      // splits 300 units of 16 bytes and never gets a broken block, while a record with block
      // length 1 is cut at any byte.
      for (const Bytes units : odd_pieces(Bytes(message).first(message.size() / meth->block_len))) {
        const size_t size = units.size() * meth->block_len;
        ASSERT_OK(Z1_CIPH_CTX_cipher(ctx.get(), at, {at, size}));
        // An empty call with null pointers must succeed and leave the chaining as it was.
        ASSERT_OK(Z1_CIPH_CTX_cipher(ctx.get(), nullptr, {}));
        at += size;
      }
      EXPECT_EQ(buffer, Data{0} + run(started(meth, direction), message));
    }
  });
}

TEST_F(CipherRecords, BlockModesLeaveATrailingPartialBlockAlone) {
  for_each_record([&](const Family& /*family*/, const Z1_CIPH_METH* meth) {
    const size_t block = meth->block_len;
    const Context ctx = started(meth, kCipherEncrypt);
    // For a 16-byte block, 15 bytes go in and the output stays zero. The same context then takes
    // 31 bytes and must give the first ciphertext block and 15 zeros, so the earlier fragment was
    // neither kept nor counted. With block length 1 the first call is empty.
    EXPECT_EQ(run(ctx, Bytes(message).first(block - 1)), Data(block - 1));
    EXPECT_EQ(run(ctx, Bytes(message).first(2 * block - 1)),
              run(started(meth, kCipherEncrypt), Bytes(message).first(block)) + Data(block - 1));
  });
}

TEST_F(CipherRecords, ASetUpWithoutAKeyRestartsInEitherDirection) {
  for_each_record([&](const Family& /*family*/, const Z1_CIPH_METH* meth) {
    const Data ciphertext = run(started(meth, kCipherEncrypt), message);
    const Context ctx = started(meth, kCipherDecrypt);
    // Starting from decryption, the list goes through both changes of direction and one restart in
    // the same direction.
    for (const uint32_t direction : {kCipherEncrypt, kCipherDecrypt, kCipherDecrypt, kCipherEncrypt}) {
      // Moves the context off its starting point; 19 bytes leave a byte-wise mode in the middle of
      // a block.
      run(ctx, Bytes(message).first(19));
      // With neither key nor IV given, the context must go back to the ones it was first set up
      // with.
      ASSERT_OK(Z1_CIPH_CTX_set_key(ctx.get(), {}, nullptr, direction));
      const bool encrypting = direction == kCipherEncrypt;
      EXPECT_EQ(run(ctx, encrypting ? message : ciphertext), encrypting ? ciphertext : message);
    }
  });
}

TEST_F(CipherRecords, AnotherImplementationContinuesFromAnExportedState) {
  for_each_record([&](const Family& family, const Z1_CIPH_METH* meth) {
    for (const uint32_t direction : {kCipherEncrypt, kCipherDecrypt}) {
      // The setting 17 is given to the source alone, so the copy can learn it only from the state.
      const Context source = keyed(meth, key_for(meth), iv, direction | kCipherKeepKey, 17);
      // 37 is two AES blocks and five bytes, so a byte-wise mode exports a partly used block.
      run(source, Bytes(message).first(37));
      // The first record hands over to the second, and any other record to the first, so each
      // family needs at least two.
      const Context copy = bound(family.records[meth == family.records[0] ? 1 : 0]);
      ASSERT_OK(Z1_CIPH_CTX_set_state(copy.get(), state_of(source)));
      EXPECT_EQ(run(copy, message), run(source, message));

      // Restarting both without a key shows that the state also carried what a restart needs, not
      // just the current position.
      for (const Context* ctx : {&source, &copy}) ASSERT_OK(Z1_CIPH_CTX_set_key(ctx->get(), {}, nullptr, direction));
      EXPECT_EQ(run(copy, message), run(source, message));
    }
  });
}

TEST_F(CipherRecords, DataNeedsAKey) {
  for_each_record([&](const Family& /*family*/, const Z1_CIPH_METH* meth) {
    // Only kNotInitialised counts as a refusal; another error makes the expectation fail.
    const auto refuses = [](const Context& ctx) {
      uint8_t block[16] = {};
      return Z1_CIPH_CTX_cipher(ctx.get(), block, block) == LayerStatus::kNotInitialised;
    };
    Context ctx = bound(meth);
    EXPECT_TRUE(refuses(ctx));
    // An IV alone is accepted, but it does not make the context ready for data.
    ASSERT_OK(Z1_CIPH_CTX_set_key(ctx.get(), {}, iv.data(), kCipherDecrypt | kCipherKeepKey));
    EXPECT_TRUE(refuses(ctx));
    const Data keyless = state_of(ctx);

    ctx = started(meth, kCipherKeepKey);
    // Importing a state without a key must take away the key that the context already had.
    ASSERT_OK(Z1_CIPH_CTX_set_state(ctx.get(), keyless));
    EXPECT_TRUE(refuses(ctx));

    ctx = started(meth, kCipherKeepKey);
    ASSERT_OK(Z1_CIPH_CTX_new_cipher(ctx.in_out(), meth, nullptr));
    EXPECT_TRUE(refuses(ctx));

    ctx = started(meth, kCipherKeepKey);
    // 257 bytes are too many for every record. The refused key must also remove the old one, kept
    // copy included: the restart without a key fails below, and an exported state brings no key to
    // another context.
    EXPECT_EQ(Z1_CIPH_CTX_set_key(ctx.get(), pattern(257), nullptr, 0), LayerStatus::kBadLength);
    EXPECT_TRUE(refuses(ctx));
    EXPECT_EQ(Z1_CIPH_CTX_set_key(ctx.get(), {}, nullptr, 0), LayerStatus::kBadLength);
    const Context copy = bound(meth);
    ASSERT_OK(Z1_CIPH_CTX_set_state(copy.get(), state_of(ctx)));
    EXPECT_TRUE(refuses(copy));
  });
}

// Re-keying grows and shrinks the allocations of RC4 and RC5.
TEST_F(CipherRecords, EverythingIsWipedBeforeItIsReleased) {
  // The hook sees each block as it is released and compares it with zeros of the same size.
  tracking::on_release([](Bytes block) { EXPECT_EQ(Data(block.begin(), block.end()), Data(block.size())); });
  for_each_record([&](const Family& /*family*/, const Z1_CIPH_METH* meth) {
    Context ctx = started(meth, kCipherKeepKey);
    ASSERT_OK(Z1_CIPH_CTX_set_state(ctx.get(), state_of(ctx)));
    for (const int32_t param : {20, 8}) {
      ASSERT_OK(Z1_CIPH_CTX_set(ctx.get(), kCipherSetParam, param, nullptr));
      ASSERT_OK(Z1_CIPH_CTX_set_key(ctx.get(), pattern(meth->max_key_len), nullptr, kCipherKeepKey));
    }
    run(ctx, Bytes(message).first(19));
    // Rebinding to the null cipher releases what the old record held while the hook is still in
    // place.
    ASSERT_OK(Z1_CIPH_CTX_new_cipher(ctx.in_out(), Z1_CIPH_METH_cipher_null_C(), nullptr));
  });
  // Takes the hook out again, so that it does not act on releases after this test.
  tracking::on_release({});
}

}  // namespace
}  // namespace velm::test
