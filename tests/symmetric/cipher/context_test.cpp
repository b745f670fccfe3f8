// Binding, key set-up and state of a cipher context, and the rules of single algorithms.
#include "symmetric/cipher/cipher_test.h"

namespace velm::test {
namespace {

class CipherContext : public CipherLayerTest {
 protected:
  const Data key = pattern(16, 2);
  const Data iv = pattern(16, 3);
  // 64 bytes are whole blocks for 8-byte and 16-byte ciphers alike, so ECB and CBC can take the
  // message in one call.
  const Data message = pattern(64);

  static int32_t number(const Context& ctx, int32_t id) {
    int32_t value = -1;
    // The pointer starts out non-null, so that the check below proves the getter cleared it for a
    // plain number.
    const void* pointer = &value;
    EXPECT_OK(Z1_CIPH_CTX_get(ctx.get(), id, &value, &pointer));
    EXPECT_EQ(pointer, nullptr);
    return value;
  }

  static Data bytes(const Context& ctx, int32_t id) {
    const uint8_t* pointer = nullptr;
    EXPECT_OK(Z1_CIPH_CTX_get(ctx.get(), id, nullptr, &pointer));
    // Copies a fixed 16 bytes, so it suits only items at least that long; of a longer key it gives
    // the first half or less.
    return {pointer, pointer + 16};
  }
};

TEST_F(CipherContext, RefusesWrongCalls) {
  const Z1_CIPH_METH* aes = Z1_CIPH_METH_aes_cbc_fast();
  EXPECT_EQ(Z1_CIPH_CTX_new_cipher(nullptr, aes, mem), LayerStatus::kNullArgument);
  EXPECT_EQ(Z1_CIPH_CTX_set_key(nullptr, key, nullptr, 0), LayerStatus::kNullArgument);
  EXPECT_EQ(Z1_CIPH_CTX_cipher(nullptr, nullptr, {}), LayerStatus::kNullArgument);
  EXPECT_EQ(Z1_CIPH_CTX_get(nullptr, kCipherParam, nullptr, nullptr), LayerStatus::kNullArgument);
  EXPECT_EQ(Z1_CIPH_METH_get(nullptr, nullptr, kCipherName, nullptr, nullptr), LayerStatus::kNullArgument);
  EXPECT_EQ(Z1_CIPH_CTX_get_state(nullptr, {}, nullptr), LayerStatus::kNullArgument);
  EXPECT_EQ(Z1_CIPH_CTX_set_state(nullptr, {}), LayerStatus::kNullArgument);

  Context ctx;
  EXPECT_EQ(Z1_CIPH_CTX_new_cipher(ctx.out(), aes, nullptr), LayerStatus::kNoMemoryObject);
  // With no method bound, key set-up and queries answer kNoMethod, while exporting the state
  // answers kNotSupported.
  ctx = bound(nullptr);
  EXPECT_EQ(Z1_CIPH_CTX_set_key(ctx.get(), key, nullptr, 0), LayerStatus::kNoMethod);
  EXPECT_EQ(Z1_CIPH_CTX_get(ctx.get(), kCipherName, nullptr, nullptr), LayerStatus::kNoMethod);
  EXPECT_EQ(Z1_CIPH_CTX_get_state(ctx.get(), {}, nullptr), LayerStatus::kNotSupported);

  ctx = keyed(aes, key, iv, kCipherEncrypt);
  // This context was keyed without kCipherKeepKey, so it can encrypt but has no key copy to
  // export.
  EXPECT_EQ(Z1_CIPH_CTX_get_state(ctx.get(), {}, nullptr), LayerStatus::kNotInitialised);
  // A key copy without a schedule leaves RC4 with no stream to export.
  const Context rc4 = keyed(Z1_CIPH_METH_rc4_fast(), key, {}, kCipherNoSchedule | kCipherKeepKey);
  Data state(300);
  // The size query is refused just like the call with a buffer, so a caller learns of the missing
  // stream before allocating anything.
  EXPECT_EQ(Z1_CIPH_CTX_get_state(rc4.get(), {}, nullptr), LayerStatus::kNotInitialised);
  EXPECT_EQ(Z1_CIPH_CTX_get_state(rc4.get(), state, nullptr), LayerStatus::kNotInitialised);
  EXPECT_EQ(Z1_CIPH_CTX_ctrl(ctx.get(), kCipherSetParam, nullptr, nullptr), LayerStatus::kNullArgument);
  for (const int32_t id : {-1, 0, 5, 10, 17, 23}) {
    EXPECT_EQ(Z1_CIPH_CTX_get(ctx.get(), id, nullptr, nullptr), LayerStatus::kNotSupported) << id;
  }
}

TEST_F(CipherContext, ReportsItsKeyAndIvs) {
  const Context ctx = keyed(Z1_CIPH_METH_aes_cbc_fast(), key + key, iv, kCipherDecrypt | kCipherKeepKey);
  // The key's 16 bytes serve as one block of ciphertext. CBC decryption chains on the ciphertext,
  // so this block becomes the current IV while the initial IV stays as given.
  run(ctx, key);
  EXPECT_EQ(number(ctx, kCipherKeyLength), 32);
  EXPECT_EQ(number(ctx, kCipherDirection), 0);
  EXPECT_EQ(bytes(ctx, kCipherKeyCopy), key);
  EXPECT_EQ(bytes(ctx, kCipherInitialIv), iv);
  EXPECT_EQ(bytes(ctx, kCipherCurrentIv), key);
}

TEST_F(CipherContext, RebindingKeepsTheParameterAndABlockThatIsLargeEnough) {
  Context ctx = keyed(Z1_CIPH_METH_rc5_32_cbc_fast(), key, iv, kCipherDecrypt, 16);
  // Rebinding to RC4 needs a larger block. When that request is refused, the context must still
  // decrypt with its old method, key and IV, as the comparison below shows.
  tracking::fail_allocation(0);
  EXPECT_EQ(Z1_CIPH_CTX_new_cipher(ctx.in_out(), Z1_CIPH_METH_rc4_fast(), nullptr), LayerStatus::kNoMemory);
  EXPECT_TRUE(tracking::stop_failing());
  EXPECT_EQ(run(ctx, message), run(keyed(Z1_CIPH_METH_rc5_32_cbc_fast(), key, iv, kCipherDecrypt, 16), message));

  // The memory object may be null here, because an existing context already has one; only a new
  // context is refused without it.
  ASSERT_OK(Z1_CIPH_CTX_new_cipher(ctx.in_out(), Z1_CIPH_METH_rc4_fast(), nullptr));
  ASSERT_OK(Z1_CIPH_CTX_set_key(ctx.get(), pattern(40), nullptr, 0));
  const size_t allocations = tracking::allocations();
  ASSERT_OK(Z1_CIPH_CTX_new_cipher(ctx.in_out(), Z1_CIPH_METH_rc5_32_cbc_small(), nullptr));
  // RC4's block is large enough for RC5, so going back makes no request. The key length returns
  // from RC4's 40 to 16.
  EXPECT_EQ(tracking::allocations(), allocations);
  EXPECT_EQ(number(ctx, kCipherKeyLength), 16);

  // Nothing of RC4's state may be taken for RC5's IV or schedule.
  ASSERT_OK(Z1_CIPH_CTX_set_key(ctx.get(), key, nullptr, kCipherEncrypt));
  // No IV was given since the rebinding, so the result must match an IV of eight zero bytes. The
  // expected run also uses 16 rounds, the parameter set before both rebindings.
  EXPECT_EQ(run(ctx, message), run(keyed(Z1_CIPH_METH_rc5_32_cbc_fast(), key, Data(8), kCipherEncrypt, 16), message));
}

TEST_F(CipherContext, ARecordMadeAtRunTimeEndsWithItsContext) {
  void* block = nullptr;
  ASSERT_OK(Z_DMEM_malloc(&block, sizeof(Z1_CIPH_METH), mem, 0));
  auto* meth = new (block) Z1_CIPH_METH(*Z1_CIPH_METH_des_ecb_fast());
  // Naming a memory object in the record hands its block over to the context.
  meth->meth_mem = mem;
  Context ctx = bound(meth);
  // Rebinding to the record already bound must not free it while it is still needed. The test
  // frees nothing itself: a forgotten block fails the leak count, and a second release fails in
  // the tracking allocator.
  ASSERT_OK(Z1_CIPH_CTX_new_cipher(ctx.in_out(), meth, nullptr));
}

TEST_F(CipherContext, AlgorithmsCheckKeyLengthAndParameter) {
  // For RC2 the parameter counts key bits, up to 128 * 8 = 1024, so 1025 and -1 are refused. RC5
  // accepts even -5.
  const struct {
    const char* family;
    size_t key_length;
    int32_t param;
    bool accepted;
  } rows[] = {
      {"aes-ecb", 8, 0, false},   {"aes-ctr", 20, 0, false},  {"des-ecb", 9, 0, false},
      {"des3-cbc", 8, 0, false},  {"des3-cbc", 20, 0, false}, {"rc2-ecb", 128, 1024, true},
      {"rc2-ecb", 1, 1, true},    {"rc2-ecb", 129, 0, false}, {"rc2-ecb", 16, 1025, false},
      {"rc2-ecb", 16, -1, false}, {"rc4", 256, 0, true},      {"rc5-32-ecb", 256, -5, true},
  };
  for (const auto& row : rows) {
    // Binding must accept every parameter, the bad ones included; the refusal comes only when the
    // key is set.
    const Context ctx = bound(records_of(row.family)[0], row.param);
    EXPECT_EQ(Z1_CIPH_CTX_set_key(ctx.get(), pattern(row.key_length), nullptr, 0),
              row.accepted ? LayerStatus::kOk : LayerStatus::kBadLength)
        << row.family << ' ' << row.key_length << ' ' << row.param;
  }
}

TEST_F(CipherContext, ParametersHaveDefaultsAndCeilings) {
  const auto with = [&](const Z1_CIPH_METH* meth, int32_t param) {
    return run(keyed(meth, key, {}, kCipherEncrypt, param), message);
  };
  // A parameter of 0 makes RC2 behave as with 1024 effective bits, and RC5 report 12 rounds.
  EXPECT_EQ(with(Z1_CIPH_METH_rc2_ecb_fast(), 0), with(Z1_CIPH_METH_rc2_ecb_fast(), 1024));
  EXPECT_EQ(number(keyed(Z1_CIPH_METH_rc5_32_ecb_fast(), key, {}, 0), kCipherParam), 12);

  // One context serves every number of rounds, up and down.
  const Context ctx = bound(Z1_CIPH_METH_rc5_32_ecb_fast());
  // The order goes up and down so that a schedule left over from a longer or shorter run would
  // show in the output.
  for (const int32_t rounds : {10, 3, 19, 24, 7, 20}) {
    ASSERT_OK(Z1_CIPH_CTX_set(ctx.get(), kCipherSetParam, rounds, nullptr));
    ASSERT_OK(Z1_CIPH_CTX_set_key(ctx.get(), key, nullptr, kCipherEncrypt));
    // The expected value comes from the other implementation in a fresh context. Rounds stop at
    // 20, so 24 must encrypt exactly as 20 does.
    EXPECT_EQ(run(ctx, message), with(Z1_CIPH_METH_rc5_32_ecb_small(), std::min(rounds, 20))) << rounds;
  }
}

TEST_F(CipherContext, Rc4TakesANewKeyWithoutLeavingItsStream) {
  const Z1_CIPH_METH* rc4 = Z1_CIPH_METH_rc4_fast();
  const Context ctx = keyed(rc4, key, {}, kCipherContinue);
  const Data front = run(ctx, message);
  // With kCipherContinue the new key is stored but the old stream runs on, so the two outputs
  // joined equal one run over 128 bytes.
  ASSERT_OK(Z1_CIPH_CTX_set_key(ctx.get(), pattern(40), nullptr, kCipherContinue));
  EXPECT_EQ(front + run(ctx, message), run(keyed(rc4, key, {}, 0), message + message));
  // An empty key without that flag schedules the stored 40-byte key and starts its stream from the
  // beginning.
  ASSERT_OK(Z1_CIPH_CTX_set_key(ctx.get(), {}, nullptr, 0));
  EXPECT_EQ(run(ctx, message), run(keyed(rc4, pattern(40), {}, 0), message));

  // A length recorded without a key must not reach past the stored one.
  ASSERT_OK(Z1_CIPH_CTX_set_key(ctx.get(), pattern(41), nullptr, kCipherNoSchedule));
  // The recorded length is now 41 while the stored copy holds 40 bytes, so scheduling from it has
  // to fail.
  EXPECT_EQ(Z1_CIPH_CTX_set_key(ctx.get(), {}, nullptr, 0), LayerStatus::kBadLength);
}

TEST_F(CipherContext, TheNullCipherNeedsASetUpButNoKey) {
  const Context ctx = bound(Z1_CIPH_METH_cipher_null_C());
  Data data = from_text("abcdef");
  EXPECT_EQ(Z1_CIPH_CTX_cipher(ctx.get(), data.data(), data), LayerStatus::kNotInitialised);
  ASSERT_OK(Z1_CIPH_CTX_set_key(ctx.get(), {}, nullptr, kCipherKeepKey));
  const Context copy = bound(Z1_CIPH_METH_cipher_null_C());
  // The copy never gets a key set-up of its own; importing the state is what makes it ready.
  ASSERT_OK(Z1_CIPH_CTX_set_state(copy.get(), state_of(ctx)));
  // Input and output overlap by one byte. Copying byte by byte from the front would give "aaaaaa",
  // so the method has to move the bytes as memmove does.
  ASSERT_OK(Z1_CIPH_CTX_cipher(copy.get(), data.data() + 1, Bytes(data).first(5)));
  EXPECT_EQ(data, from_text("aabcde"));
}

TEST_F(CipherContext, TheStateCarriesTheKeyThatWasInstalled) {
  const Context ctx = keyed(Z1_CIPH_METH_aes_ecb_fast(), key, {}, kCipherEncrypt | kCipherKeepKey, 7);
  // This records a length of 32 but installs nothing, so the context reports 32 while the
  // installed key still has 16 bytes.
  ASSERT_OK(Z1_CIPH_CTX_set_key(ctx.get(), pattern(32), nullptr, kCipherNoSchedule));
  EXPECT_EQ(number(ctx, kCipherKeyLength), 32);
  // Two-byte lengths precede the items: 0004 introduces the parameter 7, 0002 the key length 0010,
  // and the last 0010 the 16 key bytes. The length is that of the installed key, not the recorded
  // 32.
  EXPECT_EQ(state_of(ctx), from_hex("0001 01  0004 00000007  0002 0010  0010") + key);
}

TEST_F(CipherContext, ARefusedStateLeavesNoKey) {
  const Z1_CIPH_METH* ofb = Z1_CIPH_METH_des_ofb64_fast();
  // The items are two 8-byte blocks, the position within a block, the parameter, and then the
  // key's length and bytes, which each row supplies.
  const auto state = [](const std::string& position, const std::string& key_items) {
    return from_hex("0001 01  0008 1111111111111111  0008 2222222222222222  0002" + position + "0004 00000000" +
                    key_items);
  };
  // A position must lie below DES's block size of 8. A stated length of 7 with 8 key bytes
  // contradicts itself; 7 with 7 agrees but is no DES key; a prefix of 8 before 7 bytes runs past
  // the end.
  const std::pair<Data, LayerStatus> rows[] = {
      {state("0007", "0002 0008  0008 0123456789abcdef"), LayerStatus::kOk},
      {state("0008", "0002 0008  0008 0123456789abcdef"), LayerStatus::kBadData},
      {state("0007", "0002 0007  0008 0123456789abcdef"), LayerStatus::kBadData},
      {state("0007", "0002 0007  0007 0123456789abcd"), LayerStatus::kBadLength},
      {state("0007", "0002 0008  0008 0123456789abcd"), LayerStatus::kBufferTooSmall},
      {state("0007", "0002 0008  0000"), LayerStatus::kBadData},
  };
  for (const auto& [bytes, status] : rows) {
    // The context starts with a working key, so a refused import must also remove what was there
    // before.
    const Context ctx = keyed(ofb, pattern(8), iv, kCipherKeepKey);
    EXPECT_EQ(Z1_CIPH_CTX_set_state(ctx.get(), bytes), status) << to_hex(bytes);
    EXPECT_EQ(is_keyed(*ctx), !failed(status));
  }
}

TEST_F(CipherContext, AFailedAllocationLeavesNoKeyAndNoLeak) {
  for (const Z1_CIPH_METH* meth : {Z1_CIPH_METH_rc4_fast(), Z1_CIPH_METH_rc5_32_cbc_fast()}) {
    // Setting a longer key makes at least two requests, and each is refused in turn;
    // stop_failing() below confirms that the refusal took place.
    for (const size_t nth : {0, 1}) {
      const Context ctx = keyed(meth, pattern(20), iv, kCipherKeepKey);
      // The 40-byte key outgrows the 20-byte copy, and for RC5 16 rounds outgrow a schedule made
      // for the default 12, so the blocks have to be replaced.
      ASSERT_OK(Z1_CIPH_CTX_set(ctx.get(), kCipherSetParam, 16, nullptr));
      tracking::fail_allocation(nth);
      EXPECT_EQ(Z1_CIPH_CTX_set_key(ctx.get(), pattern(40), nullptr, kCipherKeepKey), LayerStatus::kNoMemory);
      EXPECT_TRUE(tracking::stop_failing());
      EXPECT_FALSE(is_keyed(*ctx));
      ASSERT_OK(Z1_CIPH_CTX_set_key(ctx.get(), key, nullptr, kCipherKeepKey));
      // No IV is passed after the failure, so for RC5 this also shows that the first IV outlived
      // it.
      EXPECT_EQ(run(ctx, message), run(keyed(meth, key, iv, 0, 16), message));
    }
  }
}

}  // namespace
}  // namespace velm::test
