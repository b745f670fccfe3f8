/*
 * Checks the lists of typed entries: how their data is owned, replaced, searched, duplicated,
 * compacted and written in binary form. An entry holds either bytes or an integer, and the fixture
 * adds both kinds to one list under a single type. Where contents matter, the whole list is
 * compared as text, which shows order, ids and values at once. The tracking hooks watch releases
 * and make allocations fail, to see what is wiped and what outlives an error.
 */
#include "common/items/items.h"

#include <velm/memory.h>

#include "support/layer_test.h"

namespace velm::test {
namespace {

constexpr int32_t kType = 7;
constexpr uint32_t kCopyOver = Z_EITEMS_COPY | Z_EITEMS_REPLACE;

// "id=bytes" or "id#integer" for each entry.
std::string show(const Z_EITEMS* list) {
  std::string text;
  int32_t index = 0;
  // The call itself moves index on, so the loop has no step of its own and ends with the first
  // status other than Z_EITEMS_OK.
  for (Z_EITEM* entry = nullptr; Z_EITEMS_get_Z_EITEM(list, &index, &entry) == Z_EITEMS_OK;) {
    text += (text.empty() ? "" : " ") + std::to_string(entry->id);
    // Null data marks an integer, whose value is kept in length. An empty byte value with a
    // non-null pointer shows as the id and a bare equals sign.
    text += entry->data != nullptr ? "=" + to_hex(bytes_of(*entry)) : "#" + std::to_string(entry->length);
  }
  return text;
}

class Items : public LayerTest {
 protected:
  int32_t add(int32_t id, Bytes value, uint32_t flags) {
    return Z_EITEMS_add(list.get(), kType, id, 4, value.data(), size32(value), flags);
  }
  int32_t add(int32_t id, uint32_t value) { return Z_EITEMS_add(list.get(), kType, id, 2, nullptr, value, 0); }
  // Only for ids that are in the list, as the result of the search is dereferenced at once.
  Z_EITEM& entry(int32_t id) { return *find_item(list.get(), kType, id); }

  Owned<Z_EITEMS> list{Z_EITEMS_new()};
};

// With no flag the entry points at the caller's bytes, and Z_EITEMS_COPY gives it bytes of its
// own. Z_EITEMS_TAKE hands over the block, which therefore comes from Z_malloc and is not freed
// here.
TEST_F(Items, DataIsBorrowedCopiedOrTaken) {
  Data value = from_hex("0102");
  auto* block = static_cast<uint8_t*>(Z_malloc(1));
  *block = 9;
  ASSERT_OK(add(1, value, 0));
  ASSERT_OK(add(2, value, Z_EITEMS_COPY));
  ASSERT_OK(add(2, {block, 1}, Z_EITEMS_TAKE | Z_EITEMS_REPLACE));  // taking never replaces
  ASSERT_OK(add(3, {value.data(), 0}, Z_EITEMS_COPY));
  value[0] = 0xff;
  EXPECT_EQ(show(list.get()), "1=ff02 2=0102 2=09 3=");
  // A copy of no bytes keeps the caller's pointer.
  EXPECT_EQ(entry(3).data, value.data());
  // Two entries have id 2, and only the first of them goes.
  ASSERT_OK(Z_EITEMS_delete(list.get(), kType, 2, 0));
  EXPECT_EQ(show(list.get()), "1=ff02 2=09 3=");
  EXPECT_EQ(Z_EITEMS_delete(list.get(), kType, 4, 0), Z_EITEMS_FAILED);
}

TEST_F(Items, AValueCanReplaceTheEntryItCameFrom) {
  ASSERT_OK(add(1, from_hex("010203"), Z_EITEMS_COPY));
  ASSERT_OK(add(2, 5));
  // The bytes passed in belong to the entry being replaced, so they must not be released before
  // they are read. The new entry goes to the end, behind 2.
  ASSERT_OK(add(1, bytes_of(entry(1)), kCopyOver));
  ASSERT_OK(add(1, bytes_of(entry(1)).subspan(1), Z_EITEMS_REPLACE));
  ASSERT_OK(Z_EITEMS_add_Z_EITEM(list.get(), &entry(1), Z_EITEMS_KEEP | Z_EITEMS_REPLACE));
  EXPECT_EQ(show(list.get()), "2#5 1=0203");
  ASSERT_OK(Z_EITEM_set(&entry(1), kType, 3, entry(1).data, 1, 0));
  EXPECT_EQ(show(list.get()), "2#5 3=02");
}

TEST_F(Items, GrowsByHalfAndThenByFixedSteps) {
  std::vector<int32_t> capacities;
  for (int32_t id = 1; id <= 5300; ++id) {
    ASSERT_OK(add(id, id));
    if (capacities.empty() || capacities.back() != list->capacity) capacities.push_back(list->capacity);
  }
  // A step adds half the capacity plus 20: 20 + 10 + 20 = 50, then 50 + 25 + 20 = 95. The last one
  // adds 2000, where half of 5126 plus 20 would be 2583.
  EXPECT_EQ(capacities, (std::vector{20, 50, 95, 162, 263, 414, 641, 981, 1491, 2256, 3404, 5126, 7126}));
  EXPECT_EQ(entry(20).length, 20U);
}

// A search goes from the cursor to the end, and Z_EITEMS_WRAP lets it go on from the front. A
// cursor of 6, past the end, starts at the front even without the flag, and -1 finds nothing. Type
// 0 with id 0 takes the next entry whatever it is, but does not wrap.
TEST_F(Items, SearchFollowsItsCursor) {
  for (int32_t id = 1; id <= 5; ++id) ASSERT_OK(add(id, 0));
  const struct {
    // The cursor is an index from 0, and after a match it is one past the entry found. With ids 1
    // to 5 in order, that equals the id.
    int32_t type, id, cursor;
    uint32_t flags;
    int32_t found;  // the id, which is also where the cursor ends; 0 for none
  } cases[] = {
      {kType, 4, 3, 0, 4}, {kType, 2, 3, 0, 0}, {kType, 3, 3, Z_EITEMS_WRAP, 3}, {kType, 6, 3, Z_EITEMS_WRAP, 0},
      {kType, 5, 5, 0, 0}, {kType, 5, 6, 0, 5}, {kType, 5, 5, Z_EITEMS_WRAP, 5}, {kType, 1, -1, Z_EITEMS_WRAP, 0},
      {0, 0, 2, 0, 3},     {kType, 0, 0, 0, 0}, {0, 0, 5, Z_EITEMS_WRAP, 0},     {0, 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    int32_t cursor = c.cursor;
    // Starts out non-null, so that a failed search has to clear it.
    Z_EITEM* found = &entry(1);
    EXPECT_EQ(Z_EITEMS_find_Z_EITEM(list.get(), c.type, c.id, &cursor, &found, c.flags), c.found != 0 ? 0 : 1);
    EXPECT_EQ(found != nullptr ? found->id : 0, c.found);
    EXPECT_EQ(cursor, c.found != 0 ? c.found : c.cursor);
  }
  // Both lists end with 0. Their order is free, and a single missing id, here 6, fails the check.
  const int32_t present[] = {5, 1, 3, 2, 0}, absent[] = {1, 6, 0};
  EXPECT_OK(Z_EITEMS_check_list(list.get(), kType, present));
  EXPECT_EQ(Z_EITEMS_check_list(list.get(), kType, absent), Z_EITEMS_FAILED);
}

TEST_F(Items, DuplicatesOutliveTheirSource) {
  ASSERT_OK(add(1, from_hex("aabb"), Z_EITEMS_COPY | Z_EITEMS_WIPE));
  ASSERT_OK(add(2, 77));
  const Owned<Z_EITEMS> copy(Z_EITEMS_dup(nullptr, list.get(), Z_EITEMS_KEEP));
  const Owned<Z_EITEM> single(Z_EITEM_dup(nullptr, &entry(1), 0));
  list.reset();
  EXPECT_EQ(show(copy.get()), "1=aabb 2#77");
  EXPECT_EQ(to_hex(bytes_of(*single)), "aabb");
  EXPECT_EQ(single->data_type, 4U);
  // The duplicate owns its data although no flag asked for that, and it stays secret because entry
  // 1 was added with Z_EITEMS_WIPE.
  EXPECT_EQ(single->flags, Z_EITEM_FLAG_ON_HEAP | Z_EITEM_FLAG_OWNS_DATA | Z_EITEM_FLAG_SECRET);
}

TEST_F(Items, CompactionGathersTheDataAndEveryCopyIsWiped) {
  const Data secret = pattern(3);
  tracking::on_release([&](Bytes block) { EXPECT_EQ(to_hex(block).find(to_hex(secret)), std::string::npos); });
  ASSERT_OK(add(1, secret, Z_EITEMS_COPY));
  // Borrows the bytes of entry 1, yet compaction gives it a stretch of its own in the buffer.
  ASSERT_OK(add(2, bytes_of(entry(1)), 0));
  ASSERT_OK(Z_EITEMS_compact(list.get(), 0));
  EXPECT_EQ(show(list.get()), "1=" + to_hex(secret) + " 2=" + to_hex(secret) + " 32#0");
  ASSERT_OK(add(3, from_hex("01"), Z_EITEMS_COPY | Z_EITEMS_WIPE));
  ASSERT_OK(Z_EITEMS_compact(list.get(), 0));
  // The buffer holds 3 + 3 + 1 bytes in the order of the entries, so entry 3 starts at 6.
  EXPECT_EQ(to_hex({list->compact_buffer, 7}), to_hex(secret + secret) + "01");
  EXPECT_EQ(entry(3).data, list->compact_buffer + 6);
  Z_EITEM& marker = *find_item(list.get(), Z_EITEMS_MARKER_TYPE, Z_EITEMS_MARKER_ID);
  EXPECT_EQ(marker.length, 7U);
  marker.length = 1U << 30;  // must not decide how much is wiped
  // Released here because the hook refers to secret, which is a local of this test, while the list
  // belongs to the fixture.
  list.reset();
}

TEST_F(Items, BinaryFormRoundTripsAndRefusesEveryTruncation) {
  ASSERT_OK(add(1, from_hex("0102030405"), Z_EITEMS_COPY));
  ASSERT_OK(add(2, 1000));
  uint32_t size = 0;
  ASSERT_OK(Z_EITEMS_to_binary(list.get(), 0, nullptr, &size));
  ASSERT_EQ(size, 57U);
  // Three bytes more than needed, so that reading has to report the 57 it used.
  Data flat(60);
  EXPECT_EQ(Z_EITEMS_to_binary(list.get(), 56, flat.data(), nullptr), Z_EITEMS_FAILED);
  EXPECT_EQ(flat, Data(60));
  ASSERT_OK(Z_EITEMS_to_binary(list.get(), 57, flat.data(), nullptr));

  list.reset(Z_EITEMS_new());
  ASSERT_OK(Z_EITEMS_from_binary(list.get(), 60, flat.data(), Z_EITEMS_TAKE, &size));
  EXPECT_EQ(size, 57U);
  EXPECT_EQ(show(list.get()), "1=0102030405 2#1000");
  // The entry points into flat and has no copy, so flat must stay in place while the list is read.
  EXPECT_EQ(entry(1).data, flat.data() + 28);
  EXPECT_EQ(entry(2).data_type, 2U);
  for (uint32_t cut = 1; cut < 57; ++cut) {
    // A block of exactly cut bytes, so that the sanitizers see a read past the cut.
    const Data front(flat.begin(), flat.begin() + cut);
    EXPECT_EQ(Z_EITEMS_from_binary(list.get(), cut, front.data(), Z_EITEMS_COPY, nullptr), Z_EITEMS_FAILED) << cut;
  }
}

TEST_F(Items, AFailedAllocationLosesNothing) {
  ASSERT_OK(add(1, from_hex("01"), Z_EITEMS_COPY));
  const std::function<bool()> operations[] = {
      [&] { return add(1, from_hex("01"), kCopyOver) == Z_EITEMS_OK; },
      [&] { return static_cast<bool>(Owned(Z_EITEMS_dup(nullptr, list.get(), 0))); },
      [&] { return Z_EITEMS_compact(list.get(), Z_EITEMS_WIPE) == Z_EITEMS_OK; },
  };
  for (const auto& operation : operations) {
    bool done = false;
    // Fails the first allocation, then the second and so on, until the operation succeeds because
    // it no longer reaches the one chosen to fail. A round has to end with either success or a
    // used failure, not with both or neither.
    for (size_t nth = 0; !done; ++nth) {
      tracking::fail_allocation(nth);
      done = operation();
      ASSERT_NE(done, tracking::stop_failing());
      // Only the beginning is compared, since a successful compaction adds its marker.
      ASSERT_TRUE(show(list.get()).starts_with("1=01"));
    }
  }
}

}  // namespace
}  // namespace velm::test
