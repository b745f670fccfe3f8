/*
 * Checks how Z1_STATE_get and Z1_STATE_set turn a structure into bytes and back under the control
 * of a descriptor table. One table serves both directions, and the fixture's encoded bytes are the
 * expected output of the export and the input of the import. The descriptor's order is the order
 * of the bytes, and a length must come before the array it measures. The tests then vary the room,
 * the input and the pointers to find what is refused.
 */
#include "symmetric/cipher/structure_state.h"

#include "support/layer_test.h"

namespace velm::test {
namespace {

struct Inner {
  uint16_t narrowed[2];
};

struct Sample {
  uint32_t quarters;
  uint16_t eighths[2];
  uint32_t length;
  uint8_t* owned;
  uint8_t* lent;
  Inner* inner;
};

// Each item is written as a two-byte length and its data. Quarters 20 becomes 05, eighths 8 and
// 0x1000 become 0001 and 0200, the null lent pointer becomes a bare zero length, and narrowed
// keeps the low bytes 34 and 78. The entry that enters inner must precede the one that describes
// its field.
constexpr StateWord kDescriptor[] = {
    {StateOp::kIntegersBy4, 1, 4, offsetof(Sample, quarters), 1},
    {StateOp::kIntegersBy8, 2, 2, offsetof(Sample, eighths), 2},
    state_integer(VELM_FIELD(Sample, length), 2),
    state_owned_bytes(VELM_FIELD(Sample, owned)),
    state_bytes_at(VELM_FIELD(Sample, lent), 2),
    state_enter(VELM_FIELD(Sample, inner)),
    StateWord(StateOp::kInlineArray, 1, 2, offsetof(Inner, narrowed), 2).of_sub_object(),
    kStateEnd,
};

class StructureState : public LayerTest {
 protected:
  ~StructureState() override { Z_DMEM_free(target.owned, mem); }

  const Data encoded = from_hex("0001 05  0004 00010200  0002 0003  0003 616263  0000  0002 3478");
  // The high bytes show that an import writes only the low ones: aaaa becomes aa34.
  Inner inner = {{0xaaaa, 0xbbbb}};
  Sample target = {.quarters = UINT32_MAX, .length = UINT32_MAX, .inner = &inner};
};

TEST_F(StructureState, ExportsItemsAndAlwaysReportsTheFullSize) {
  Data text = from_text("abc");
  inner = {{0x1234, 0x5678}};
  Sample sample = {20, {8, 0x1000}, 3, text.data(), nullptr, &inner};
  // The whole encoding takes 24 bytes, so 23 is one short.
  for (const size_t room : {encoded.size(), encoded.size() - 1, size_t{1}}) {
    Data out(room);
    uint32_t size = 0;
    const bool fits = room == encoded.size();
    EXPECT_EQ(Z1_STATE_get(&sample, kDescriptor, out, &size), fits ? LayerStatus::kOk : LayerStatus::kBufferTooSmall);
    EXPECT_EQ(size, encoded.size());
    EXPECT_EQ(out == encoded, fits);
  }

  // One more than a two-byte length can express.
  sample.length = 0x10000;
  EXPECT_EQ(Z1_STATE_get(&sample, kDescriptor, {}, nullptr), LayerStatus::kBadLength);
}

TEST_F(StructureState, ImportsItemsAndReplacesOwnedArrays) {
  // The second round meets the array that the first one allocated and has to replace it. The
  // trailing "more" stays unread.
  for (int round = 0; round < 2; ++round) {
    uint32_t used = 0;
    ASSERT_OK(Z1_STATE_set(&target, kDescriptor, encoded + from_text("more"), &used, mem));
    EXPECT_EQ(used, encoded.size());
  }
  EXPECT_EQ(target.quarters, 20U);
  EXPECT_EQ(target.eighths[1], 0x1000);
  EXPECT_EQ(Data(target.owned, target.owned + target.length), from_text("abc"));
  EXPECT_EQ(inner.narrowed[0], 0xaa34);
  EXPECT_EQ(inner.narrowed[1], 0xbb78);

  // An empty item is accepted although length says 3, and gives a null pointer.
  ASSERT_OK(
      Z1_STATE_set(&target, kDescriptor, from_hex("0001 05 0004 00010200 0002 0003 0000 0000 0000"), nullptr, mem));
  EXPECT_EQ(target.owned, nullptr);
}

TEST_F(StructureState, RefusesShortInputAndItemsOfTheWrongLength) {
  uint32_t used = 99;
  for (size_t size = 0; size < encoded.size(); ++size) {
    const Data front(encoded.begin(), encoded.begin() + size);
    EXPECT_EQ(Z1_STATE_set(&target, kDescriptor, front, &used, mem), LayerStatus::kBufferTooSmall) << size;
  }
  // In the last case length says 2 but the array brings 3 bytes; in the others the first item does
  // not have its one byte.
  for (const char* hex : {"0000", "0002 0005", "0001 05  0004 00010200  0002 0002  0003 616263"}) {
    EXPECT_EQ(Z1_STATE_set(&target, kDescriptor, from_hex(hex), &used, mem), LayerStatus::kBadData) << hex;
  }
  EXPECT_EQ(used, 99U);
}

TEST_F(StructureState, ASubObjectThatIsNotThereIsRefused) {
  Data text = from_text("abc");
  Sample sample = {20, {8, 0x1000}, 3, text.data(), nullptr, nullptr};
  Data out(encoded.size());
  // Even a call without an output buffer refuses, so no size is reported for a structure that
  // cannot be exported.
  EXPECT_EQ(Z1_STATE_get(&sample, kDescriptor, {}, nullptr), LayerStatus::kNotInitialised);
  EXPECT_EQ(Z1_STATE_get(&sample, kDescriptor, out, nullptr), LayerStatus::kNotInitialised);
  target.inner = nullptr;
  EXPECT_EQ(Z1_STATE_set(&target, kDescriptor, encoded, nullptr, mem), LayerStatus::kNotInitialised);
}

}  // namespace
}  // namespace velm::test
