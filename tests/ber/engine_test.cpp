/*
 * Tests the BER engine by parsing hex input into linked items, printing the tree as text and
 * encoding it again. The fixture holds one growable stack, which each parse empties first, and the
 * input bytes beside it. Other tests build items by hand to check length recalculation, integers,
 * headers and the growth of the stack. Lengths must be recalculated before a tree made by hand can
 * be encoded.
 */
#include "ber/engine/encoder.h"
#include "ber/engine/parser.h"
#include "support/layer_test.h"

namespace velm::test {
namespace {

// "tag:length" for each item, with its children in brackets.
std::string outline(const BER_ITEM* item) {
  std::string text;
  for (; item != nullptr; item = item->next) {
    text += (text.empty() ? "" : " ") + std::to_string(item->tag) + ":" + std::to_string(item->len);
    // Only children recurse; siblings are taken by the loop. An empty container gets no brackets,
    // so 3000 gives "16:0".
    if (item->child != nullptr) text += "(" + outline(item->child) + ")";
  }
  return text;
}

std::string encoding(BER_ITEM& root) {
  // Recalculation returns the size of the whole output and also stores the new lengths in the
  // items, which the encoder then writes.
  Data out(BER_ITEMS_recalc_length(root));
  uint32_t length = 0;
  EXPECT_OK(BER_ITEMS_encode(root, out, &length));
  EXPECT_EQ(length, out.size());
  return to_hex(out);
}

class Engine : public LayerTest {
 protected:
  Engine() { BER_ITEMS_SK_init(stack, nullptr, 3, 9); }
  ~Engine() override { BER_ITEMS_SK_free(stack); }

  BerStatus parse(Data bytes) {
    BER_ITEMS_SK_free(stack);
    // The bytes move into the fixture so that they outlive this call and a test can still encode
    // the parsed tree.
    input = std::move(bytes);
    return BER_parse(stack, input, nullptr);
  }

  BER_ITEMS stack;
  Data input;
};

// `out` is given only where the encoding differs from the input. The length of an indefinite item
// counts its end-of-contents, which stays in the tree as a 0:0 child: 020105 and 0000 make 5.
TEST_F(Engine, ParsesTreesAndWritesThemBack) {
  const struct {
    const char *in, *tree, *out = in;
  } cases[] = {
      {"3000 0500", "16:0 5:0"},
      {"3009 3005 3003020105 0500 0400", "16:9(16:5(16:3(2:1)) 5:0) 4:0"},
      {"3080 020105 0000", "16:5(2:1 0:0)"},
      {"3080 3080 0000 3002 0500 0000 0500", "16:10(16:2(0:0) 16:2(5:0) 0:0) 5:0"},
      {"3006 3080 0500 0000 0500", "16:6(16:4(5:0 0:0)) 5:0"},
      {"1f1f00 5f814800 9f8fffffff7f00", "31:0 200:0 4294967295:0"},
      {"308106 048300000107", "16:6(4:1)", "3003 040107"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    ASSERT_OK(parse(from_hex(c.in)));
    // The outline has to come first, because encoding() changes the lengths. In the last case the
    // child shrinks from 6 bytes to 3, and its parent's length from 6 to 3.
    EXPECT_EQ(outline(stack.items), c.tree);
    EXPECT_EQ(encoding(stack.items[0]), to_hex(from_hex(c.out)));
  }
}

TEST_F(Engine, RefusesMalformedInput) {
  using enum BerStatus;
  // An item may not reach past its parent even if the input goes on: in 3004 3080 0500 0000 the
  // outer 4 bytes end before the end-of-contents. Five length octets are refused even for the
  // value 1, and an indefinite length needs a constructed item.
  const std::pair<const char*, BerStatus> cases[] = {
      {"", kNoRoom},
      {"0500 05", kNoRoom},
      {"0402 00", kNoRoom},
      {"0484ffffffff 00", kNoRoom},
      {"048100", kNoRoom},
      {"1f81", kNoRoom},
      {"1f01", kNoRoom},
      {"3002 0401 00", kNoRoom},
      {"3080 020105", kNoRoom},
      {"3004 3080 0500", kNoRoom},
      {"3004 3080 0500 0000", kNoRoom},
      {"1f8080808080 01 00", kTagTooLong},
      {"1f9080808002 01 05", kTagTooLong},  // 2^32 + 2 is not INTEGER
      {"0485 0000000001 00", kLengthTooLong},
      {"0000", kStrayEndOfContents},
      {"3080 3002 0000 0000", kStrayEndOfContents},
      {"0480 0000", kUnknownLength},
      {"3080 0080", kUnknownLength},
  };
  for (const auto& [in, status] : cases) EXPECT_EQ(parse(from_hex(in)), status) << in;
}

TEST_F(Engine, DepthCostsNoStack) {
  constexpr size_t kDepth = 100000;
  Data nested(4 * kDepth);
  // The first half opens 100000 indefinite sequences, and the zeros left in the second half close
  // them with two bytes each. outline() would recurse once per level, so the test compares bytes.
  for (size_t i = 0; i < kDepth; ++i) nested[2 * i] = 0x30, nested[2 * i + 1] = 0x80;
  ASSERT_OK(parse(nested));
  Data out(BER_ITEMS_recalc_length(stack.items[0]));
  ASSERT_OK(BER_ITEMS_encode(stack.items[0], out, nullptr));
  EXPECT_TRUE(out == nested);
}

TEST_F(Engine, StackGrowsOnlyIfItMayAndCan) {
  uint32_t index = 0;
  // Twenty items fill the stack, so the next request has to allocate.
  for (int i = 0; i < 20; ++i) ASSERT_OK(BER_ITEMS_SK_get(stack, &index));
  BER_ITEMS_append(stack.items[3], stack.items[19]);
  tracking::fail_allocation(0);
  EXPECT_EQ(BER_ITEMS_SK_get(stack, &index), BerStatus::kNoMemory);
  // The failed request used up no index, so this one gets 20.
  ASSERT_OK(BER_ITEMS_SK_get(stack, &index));
  EXPECT_EQ(index, 20U);
  EXPECT_EQ(stack.capacity, 50U);
  // A link between items must still point into the array after growth, even if the array has
  // moved.
  EXPECT_EQ(stack.items[3].next, &stack.items[19]);

  BER_ITEM array[2];
  std::memset(array, 0xff, sizeof array);  // what is not in use must not be taken for owned data
  BER_ITEMS fixed;
  BER_ITEMS_SK_init(fixed, array, 0, 2);
  EXPECT_OK(BER_parse(fixed, from_hex("0500"), nullptr));
  BER_ITEMS_SK_free(fixed);
  // Three items do not fit in the caller's array of two, which must not be replaced by a larger
  // one.
  EXPECT_EQ(BER_parse(fixed, from_hex("0500 0500 0500"), nullptr), BerStatus::kFixedStack);
}

TEST_F(Engine, LengthsTakeTheFewestOctets) {
  const std::pair<uint32_t, const char*> cases[] = {
      {127, "047f"},       {128, "048180"},       {255, "0481ff"},           {256, "04820100"},
      {65535, "0482ffff"}, {65536, "0483010000"}, {1 << 24, "048401000000"},
  };
  for (const auto& [length, header] : cases) {
    // The longest header here is one tag byte, 84 and four length octets.
    uint8_t out[6];
    EXPECT_EQ(to_hex({out, BER_ITEM_header_write({.len = length, .tag = kTagOctetString}, out)}), header);
  }
}

TEST_F(Engine, SmallIntegersAreMinimalTwosComplement) {
  // The pairs sit on both sides of a change in size: 127 fits in one octet, but 128 needs a
  // leading 00 to stay positive, and -129 needs ff.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "00"},    {127, "7f"},    {128, "0080"},           {-1, "ff"},
      {-128, "80"}, {-129, "ff7f"}, {INT32_MAX, "7fffffff"}, {INT32_MIN, "80000000"},
  };
  uint32_t index = 0;
  ASSERT_OK(BER_ITEMS_SK_get(stack, &index));
  BER_ITEM& item = stack.items[index];
  int32_t read = 0;
  for (const auto& [value, contents] : cases) {
    ASSERT_OK(BER_ITEM_set_long(item, value, nullptr));
    EXPECT_OK(BER_ITEM_cmp_bytes(item, from_hex(contents))) << value;
    ASSERT_OK(BER_ITEM_get_long(item, &read));
    EXPECT_EQ(read, value);
  }
  // The item still holds INT32_MIN from the last case. A prefix of 00 turns 80000000 into the five
  // octets of 2^31, which an int32_t cannot hold.
  BER_ITEM_set_prefix_byte(item, 0);
  EXPECT_OK(BER_ITEM_cmp_bytes(item, from_hex("0080000000")));
  EXPECT_EQ(BER_ITEM_cmp_bytes(item, from_hex("0180000000")), BerStatus::kWrongContents);
  EXPECT_EQ(BER_ITEM_get_long(item, &read), BerStatus::kIntegerTooLong);
  // 22 is the INTEGER tag with the constructed bit set. This parse frees the stack, so `item` must
  // not be used from here on.
  ASSERT_OK(parse(from_hex("2203 020105")));
  EXPECT_EQ(BER_ITEM_get_long(stack.items[0], &read), BerStatus::kWrongTag);
}

TEST_F(Engine, RecalculationCountsWhatIsWritten) {
  const Data null = from_hex("0500");
  BER_ITEM wrapper{}, inner{}, raw{}, childless{}, hidden{};
  BER_ITEM_set_all(wrapper, BER_ITEM::kUniversal, kTagBitString, null, BER_ITEM::kWrapper, 0);
  BER_ITEM_set_prefix_byte(wrapper, 0);
  BER_ITEM_set_header(inner, BER_ITEM::kUniversal, kTagSequence, 0);
  BER_ITEM_set_all(raw, BER_ITEM::kUniversal, kTagSet, null, BER_ITEM::kRaw, 0);
  BER_ITEM_set_all(childless, BER_ITEM::kUniversal, kTagOctetString, null, BER_ITEM::kWrapper, 0);
  ASSERT_OK(BER_ITEMS_under(wrapper, raw));
  // The later child goes in front, so `inner` is written before `raw`.
  ASSERT_OK(BER_ITEMS_under(wrapper, inner));
  EXPECT_EQ(BER_ITEMS_under(hidden, inner), BerStatus::kNotAContainer);
  // A raw item writes its own contents without a header, so this child is accepted but does not
  // appear in the output.
  ASSERT_OK(BER_ITEMS_under(raw, hidden));
  BER_ITEMS_append(wrapper, childless);

  Data out(10);
  EXPECT_EQ(BER_ITEMS_encode(wrapper, out, nullptr), BerStatus::kUnknownLength);
  // The wrapper counts 1 byte of prefix, 2 of `inner` and 2 of `raw`, but not its own data, as it
  // has children. `childless` has none, so its data is written.
  EXPECT_EQ(encoding(wrapper), to_hex(from_hex("0305 00 3000 0500 0402 0500")));
  // The encoding takes 7 + 4 = 11 bytes, one more than `out` has.
  EXPECT_EQ(BER_ITEMS_encode(wrapper, out, nullptr), BerStatus::kNoRoom);
  // Twice 2^31 is 2^32, just past what a 32-bit length can hold.
  raw.len = childless.len = 0x80000000;
  EXPECT_EQ(BER_ITEMS_recalc_length(wrapper), kLengthOverflow);
}

}  // namespace
}  // namespace velm::test
