/*
 * Checks the filters that are stacked on a random generator, and the contexts that hold them. A
 * test builds a chain with the innermost method first, feeds it through a seed or the scripted
 * generator, and draws from the outermost context. Since the input is a known pattern, the
 * position of the bytes that come out tells what a filter has buffered, dropped or refused.
 * Allocation failures are injected one at a time, and released memory is searched for bytes that
 * should have been wiped.
 */
#include "fixture.h"

namespace velm::test {
namespace {

using Context = ChainTest;
using Lock = ChainTest;
using Buffering = ChainTest;
using PassThrough = ChainTest;
using Callback = ChainTest;
using ContinuousTest = ChainTest;
using Pad = ChainTest;
using ModQ = ChainTest;

const Data kStream = pattern(400);

TEST_F(Context, AFailedAllocationLeavesTheOldContextOrNone) {
  for (size_t nth = 0;; ++nth) {
    // Built anew in each round, as the failure of the round before may have left no context.
    build({Z_RAND_METH_otp()});
    const Z_RAND_CTX* old = chain.get();
    tracking::fail_allocation(nth);
    // No memory object is given, which is enough while there is an old context to replace; the
    // last line, with none, gets an error. If the first allocation fails the old context must
    // still be there, and after a later failure the pointer must be null, not dangling.
    const LayerStatus status = Z_RAND_CTX_new_random(chain.in_out(), Z_RAND_METH_hash_df(), nullptr);
    if (!tracking::stop_failing()) {
      EXPECT_OK(status);
      break;
    }
    EXPECT_EQ(status, kNoMemory);
    EXPECT_EQ(chain.get(), nth == 0 ? old : nullptr);
  }
  EXPECT_EQ(Z_RAND_CTX_new_random(chain.out(), Z_RAND_METH_otp(), nullptr), kNoMemoryObject);
}

TEST_F(Context, LivesInTheCallersBlock) {
  Z_RAND_CTX block;
  uint32_t size = sizeof block - 1;
  EXPECT_EQ(Z_RAND_CTX_init_random(chain.out(), Z_RAND_METH_otp(), &block, &size, mem), kBadLength);
  // The same variable is passed again after being one too small, so the refused call must have
  // written the required size into it.
  ASSERT_OK(Z_RAND_CTX_init_random(chain.out(), Z_RAND_METH_otp(), &block, &size, mem));
  EXPECT_OK(seed(kStream));
  // The chain outlives this function but the block does not, so the context has to go first.
  chain.reset();
}

TEST_F(Lock, SurroundsEveryOperationEvenAFailingOne) {
  build({Z_RAND_METH_otp(), Z_RAND_METH_lock()});
  std::string log;
  const RandLock lock = {&log, [](const RandLock& self, RandLock::Operation operation) {
                           *static_cast<std::string*>(self.arg) += operation == RandLock::Operation::kTake ? '(' : ')';
                         }};
  ASSERT_OK(set(kRandLock, kLockRecord, &lock));
  // Neither this refused setting nor the one that installs the lock appears in the log. Its five
  // pairs belong to the five calls that follow, of which the first fails and must still give the
  // lock back.
  EXPECT_EQ(set(kRandLock, 2), kFailed);
  EXPECT_EQ(try_draw(1), kFailed);
  EXPECT_OK(seed(kStream));
  EXPECT_OK(ctrl(99));
  EXPECT_OK(set(99, 0));
  EXPECT_EQ(number(kRandOneTimePad, kPadBytesServed), 0U);
  EXPECT_EQ(log, "()()()()()");
}

TEST_F(Lock, WrapsNothing) {
  // With no inner context the lock has nothing to forward to, and each call must report that
  // instead of following a null pointer.
  build({Z_RAND_METH_lock()});
  EXPECT_EQ(try_draw(1), kFailed);
  EXPECT_EQ(ctrl(kRandFlush), kFailed);
  EXPECT_EQ(set(kRandBlockSize, 20), kFailed);
  EXPECT_EQ(seed(kStream), kNotInitialised);
  EXPECT_EQ(Z_RAND_CTX_get(chain.get(), kRandName, 0, nullptr), kNullArgument);
}

TEST_F(Buffering, DrawsAheadInWholeBlocksAndServesEachByteOnce) {
  build({&kScripted, Z_RAND_METH_buf_mem()});
  script = kStream;
  Data served;
  for (const size_t size : {5, 15, 1, 19, 40, 30}) served = served + draw(size);
  EXPECT_EQ(served, slice(kStream, 0, 110));
  // A refill asks for size / 20 + 1 blocks, by the size of the request and not by what is missing:
  // 40 asks for 60, and 30 asks for 40 although 20 bytes are held. The requests for 15 and 19 are
  // met from the buffer.
  EXPECT_EQ(requests, (std::vector<size_t>{20, 20, 60, 40}));

  ASSERT_OK(ctrl(kRandFlush));
  // Of the 140 bytes drawn, 110 were served; the flush drops the other 30. This request then draws
  // up to 160, and in bypass mode the 17 bytes left over are passed by.
  EXPECT_EQ(draw(3), slice(kStream, 140, 143));
  ASSERT_OK(ctrl(kRandBufferMode, kBufferBypass));
  EXPECT_EQ(draw(3), slice(kStream, 160, 163));
  EXPECT_EQ(requests.back(), 3U);
}

TEST_F(Buffering, ServesNothingOfAFailedRefill) {
  build({&kScripted, Z_RAND_METH_buf_mem()});
  script = slice(kStream, 0, 30);
  EXPECT_EQ(draw(20 - 1).size(), 19U);
  // The refill wants 20 bytes and gets the last 10. Neither these nor the byte still held may be
  // served afterwards.
  EXPECT_EQ(try_draw(5), kFailed);
  EXPECT_EQ(try_draw(1), kFailed);

  script = kStream;
  tracking::fail_allocation(0);
  EXPECT_EQ(try_draw(100), kNoMemory);
  uint8_t byte = 0;
  // Rounding this length up to whole blocks would overflow 32 bits. There is really one byte
  // behind the pointer, so the refusal must come before anything is written.
  EXPECT_EQ(draw_exactly(chain.get(), {&byte, UINT32_MAX - 3}), kBadLength);
  // Starts at the first byte of the script, so the two refused requests have consumed nothing. It
  // draws 120, and the 20 left over must be wiped before the buffer is released.
  EXPECT_EQ(draw(100), slice(kStream, 0, 100));
  EXPECT_FALSE(leaks(slice(kStream, 100, 120), [&] { chain.reset(); }));
}

TEST_F(Buffering, NeedsABlockSize) {
  build({Z_RAND_METH_hmac(), Z_RAND_METH_buf_mem()});
  EXPECT_EQ(try_draw(1), kFailed);
}

TEST_F(PassThrough, OwnsTheContextThatItIsGiven) {
  build({Z_RAND_METH_passthru()});
  EXPECT_EQ(try_draw(1), kNullArgument);
  for (const Z_RAND_METH* meth : {Z_RAND_METH_fips186(), &kScripted}) {
    Z_RAND_CTX* inner = nullptr;
    // A plain pointer, because ownership passes to the filter with the next call. The second round
    // replaces the context of the first, which the filter then has to release.
    ASSERT_OK(Z_RAND_CTX_new_random(&inner, meth, mem));
    ASSERT_OK(set(kRandPassThrough, kPassThroughInner, inner));
  }
  EXPECT_EQ(number(kRandBlockSize), 20U);
}

TEST_F(Callback, IsRefusedWithoutAFunctionOrWithAnImpossibleCount) {
  build({Z_RAND_METH_callback()});
  EXPECT_EQ(try_draw(4), kRefused);
  EXPECT_EQ(seed(kStream), kRefused);

  uint32_t claimed = 3;
  // Fills the whole request but reports whatever count the test has put into claimed: 3 of 4 is a
  // short answer, 3 of 2 is impossible, and -2 becomes 4294967294.
  const RandCallbacks callbacks = {&claimed, [](void* arg, MutableBytes out, uint32_t* produced) {
                                     std::ranges::fill(out, 7);
                                     *produced = *static_cast<uint32_t*>(arg);
                                     return kOk;
                                   }};
  ASSERT_OK(set(kRandCallback, kCallbackRecord, &callbacks));
  EXPECT_EQ(draw(4), Data(3, 7));
  EXPECT_EQ(try_draw(2), kFailed);
  claimed = -2;
  EXPECT_EQ(try_draw(4), kFailed);
}

TEST_F(ContinuousTest, ARepeatedBlockStopsOutputUntilTheFailureIsCleared) {
  const Data block = slice(kStream, 0, 20);
  // The repeat is met in two ways: both blocks within one request, or the second one compared with
  // a block that an earlier request has served.
  for (const size_t first_request : {0, 20}) {
    build({&kScripted, Z_RAND_METH_crngt()});
    script = block + block + slice(kStream, 20, 60);
    EXPECT_EQ(draw(first_request), slice(block, 0, first_request));
    EXPECT_EQ(try_draw(40), kFailed);
    EXPECT_EQ(number(kRandTestStatus, kTestHasFailed), 1U);
    // Turning the test off must not lift a failure already noted; that takes an explicit write of
    // zero.
    ASSERT_OK(set(kRandContinuousTest, kTestOff));
    EXPECT_EQ(try_draw(1), kFailed);

    const uint32_t cleared = 0;
    ASSERT_OK(set(kRandTestStatus, kTestHasFailed, &cleared));
    EXPECT_EQ(draw(50), slice(kStream, 20, 60));  // untested, so it may come short
  }
}

TEST_F(ContinuousTest, ServesOnlyWhatThePadDelivered) {
  build({Z_RAND_METH_otp(), Z_RAND_METH_crngt()});
  EXPECT_EQ(try_draw(1), kFailed);
  ASSERT_OK(seed(slice(kStream, 0, 10)));
  EXPECT_EQ(draw(4), slice(kStream, 0, 4));
  ASSERT_OK(seed(slice(kStream, 10, 100)));
  EXPECT_EQ(draw(95), slice(kStream, 4, 99));
  // One byte is left for a request of two. A pad that runs dry is an error here, but it must not
  // be recorded as a repeated block.
  EXPECT_EQ(try_draw(2), kFailed);
  EXPECT_EQ(number(kRandTestStatus, kTestHasFailed), 0U);
}

TEST_F(ContinuousTest, DropsHeldBytesWithThePadOrTheBlockSize) {
  build({Z_RAND_METH_otp(), Z_RAND_METH_crngt()});
  ASSERT_OK(seed(kStream));
  EXPECT_EQ(draw(1), slice(kStream, 0, 1));
  // Sizes from 20 to 64 are allowed. A refused size leaves the held bytes alone, so the next draw
  // goes on with byte 1.
  EXPECT_EQ(set(kRandBlockSize, 19), kBadParameter);
  EXPECT_EQ(set(kRandBlockSize, 65), kBadParameter);
  EXPECT_EQ(draw(1), slice(kStream, 1, 2));
  ASSERT_OK(set(kRandBlockSize, 20));
  // The first draw took a block of 64 from the pad, and the new size drops what was left of it.
  // With the block of 20 drawn now, the pad has served 84.
  EXPECT_EQ(draw(1), slice(kStream, 64, 65));
  EXPECT_EQ(number(kRandOneTimePad, kPadBytesServed), 84U);
  ASSERT_OK(set(kRandOneTimePad, kPadDiscard));
  EXPECT_EQ(try_draw(1), kFailed);
  EXPECT_EQ(number(kRandOneTimePad, kPadBytesServed), 0U);
}

TEST_F(Pad, ComesShortThenFailsAndSurvivesAFailedSeed) {
  build({Z_RAND_METH_otp()});
  ASSERT_OK(seed(slice(kStream, 0, 10)));
  EXPECT_EQ(draw(4), slice(kStream, 0, 4));
  tracking::fail_allocation(0);
  EXPECT_EQ(seed(kStream), kNoMemory);
  // Added to the six bytes still in the pad, this length would wrap to 3. It must be refused
  // before the data is read.
  EXPECT_EQ(seed({kStream.data(), UINT32_MAX - 2}), kBadLength);
  EXPECT_EQ(draw(10), slice(kStream, 4, 10));
  EXPECT_EQ(try_draw(1), kFailed);

  ASSERT_OK(seed(kStream));
  // Seeding again moves the pad to a larger block, so the secret must be wiped both there and at
  // the end.
  EXPECT_FALSE(leaks(slice(kStream, 50, 60), [&] {
    EXPECT_OK(seed(kStream));
    chain.reset();
  }));
}

TEST_F(Pad, IsAnUntestedWindowOntoAGeneratorWhileOff) {
  build({Z_RAND_METH_otp(), Z_RAND_METH_crngt()});
  ASSERT_OK(seed(kStream));
  ASSERT_OK(set(kRandOneTimePad, kPadModeOff));
  EXPECT_EQ(try_draw(1), kNullArgument);

  Owned<Z_RAND_CTX> generator;
  ASSERT_OK(Z_RAND_CTX_new_random(generator.out(), &kScripted, mem));
  // The pad borrows the generator, and the test goes on owning it.
  ASSERT_OK(set(kRandOneTimePad, kPadSetGenerator, generator.get()));
  script = Data(200, 7);
  // Blocks of equal bytes would fail the continuous test, so getting them shows that it is not
  // applied while the pad is off.
  EXPECT_EQ(draw(150), Data(150, 7));
  EXPECT_EQ(number(kRandOneTimePad, kPadBytesServed), 150U);
  ASSERT_OK(set(kRandOneTimePad, kPadModeOn));
  // Turning the pad on brings the test back, and the seed from before is still there.
  EXPECT_EQ(number(kRandContinuousTest), 1U);
  EXPECT_EQ(draw(5), slice(kStream, 0, 5));
}

// Modulo 65537 the four bytes hhhhllll are llll - hhhh.
TEST_F(ModQ, ReducesDoubleDrawsAndRefusesARepeat) {
  build({&kScripted, Z_RAND_METH_modq()});
  script = from_hex("abcd  000000000001  000000010235  000000000234  000000000009  000000000009  000000000008  00");
  EXPECT_EQ(draw(2), from_hex("abcd"));
  ASSERT_OK(set_bytes(kRandModQ, kModQModulus, from_hex("00010001")));
  // Less than the three bytes of 0x10001 is refused.
  EXPECT_EQ(try_draw(2), kFailed);

  // Each value takes six bytes, twice the length of the modulus. 0x10235 becomes 0x0235 - 1 =
  // 0x234 and is set at the end of the buffer behind zeros. The 1 before it is not served.
  Data out(5, 0xee);
  uint32_t produced = 0;
  ASSERT_OK(Z_RAND_CTX_bytes(chain.get(), out, &produced));
  EXPECT_EQ(out, from_hex("0000000234"));
  EXPECT_EQ(produced, 3U);
  // The draws 0x10235 and 0x234 differ but leave the same remainder, so it is the results that are
  // compared.
  EXPECT_EQ(try_draw(3), kFailed);

  ASSERT_OK(set(kRandContinuousTest, kTestOff));
  EXPECT_EQ(draw(3), from_hex("000009"));
  EXPECT_EQ(draw(3), from_hex("000009"));
  ASSERT_OK(set(kRandContinuousTest, kTestForceFailure));
  EXPECT_EQ(try_draw(3), kFailed);
  ASSERT_OK(set(kRandContinuousTest, kTestOn));
  EXPECT_EQ(try_draw(3), kFailed);  // the generator comes short
  EXPECT_TRUE(script.empty());
}

TEST_F(ModQ, RecoversFromAFailedAllocationWithItsOldModulus) {
  for (size_t nth = 0;; ++nth) {
    build({&kScripted, Z_RAND_METH_modq()});
    script = kStream;
    ASSERT_OK(set_bytes(kRandModQ, kModQModulus, pattern(12, 2)));
    tracking::fail_allocation(nth);
    const bool changed = !failed(set_bytes(kRandModQ, kModQModulus, pattern(20, 3)));
    const bool drew = !failed(try_draw(20));
    if (!tracking::stop_failing()) break;
    // Exactly one of the two calls meets the failed allocation. If it was the setting, the old
    // modulus of 12 bytes stays in force; if it was the draw, the new one of 20 does. The length
    // of the next draw tells which.
    EXPECT_NE(changed, drew);
    EXPECT_EQ(draw(20).size(), changed ? 20U : 12U);
  }
}

}  // namespace
}  // namespace velm::test
