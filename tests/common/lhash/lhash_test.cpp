/*
 * Checks the hash table of text pointers, its hash function and a binary search. The table stores
 * the pointers it is given, so the fixture keeps the names alive and compares results by address.
 * Names go in by index, and filling and checking rely on the table holding the first ones without
 * gaps. Besides contents, the tests compare the table's own counters, which show when buckets are
 * added or merged.
 */
#include "common/lhash/lhash.h"

#include <algorithm>

#include "common/lhash/search.h"
#include "support/layer_test.h"

namespace velm::test {
namespace {

class HashTable : public LayerTest {
 protected:
  HashTable() {
    for (int i = 0; i < 600; ++i) names.push_back("name " + std::to_string(i));
  }

  // Goes on from the number of items already present. A null result means that no equal item was
  // replaced.
  void fill(size_t count) {
    for (size_t i = table->items; i < count; ++i) ASSERT_EQ(LHASH_insert(*table, names[i].data()), nullptr);
  }

  // The table holds the first `count` names and no others.
  void expect_holds(size_t count) {
    ASSERT_EQ(table->items, count);
    for (size_t i = 0; i < names.size(); ++i) {
      // Looks up with a fresh copy of the text, so that a match depends on the characters, and
      // expects the stored pointer back.
      ASSERT_EQ(LHASH_retrieve(*table, std::string(names[i]).c_str()), i < count ? names[i].data() : nullptr) << i;
    }
  }

  // Must not grow once the table is in use, as the table points into these strings.
  std::vector<std::string> names;
  Owned<LHASH> table{LHASH_new(nullptr, nullptr)};
};

TEST_F(HashTable, HashesText) {
  EXPECT_EQ(LHASH_strhash("abc"), 0xf547ad32U);
  // 0x61 | 0x100 is 0x161, its square is 0x1e6c1, and folding the upper half onto the lower gives
  // 0x1e6c0.
  EXPECT_EQ(LHASH_strhash("a"), 0x1e6c0U);
  EXPECT_EQ(LHASH_strhash("\xff"), 0x3fc02U);  // 0x1ff squared, folded: a char is not sign-extended
  EXPECT_EQ(LHASH_strhash(""), 0U);
  EXPECT_EQ(LHASH_strhash(nullptr), 0U);
}

TEST_F(HashTable, GrowsAndShrinksOneBucketAtATime) {
  fill(16);
  EXPECT_EQ(table->buckets_in_use, 8U);
  fill(17);
  // The 17th item finds two for each of the 8 buckets and adds a ninth.
  EXPECT_EQ(table->buckets_in_use, 9U);
  fill(600);
  expect_holds(600);
  EXPECT_EQ(table->buckets_in_use, 300U);
  EXPECT_EQ(table->expansion_reallocations, 5U);
  for (size_t count = 600; count-- != 0;) {
    ASSERT_EQ(LHASH_delete(*table, names[count].c_str()), names[count].data());
    if (count % 50 == 0) expect_holds(count);
  }
  // Merging stops at 16 buckets, and 300 - 16 gives the 284 contractions.
  EXPECT_EQ(table->buckets_in_use, 16U);
  EXPECT_EQ(table->contractions, 284U);
  EXPECT_EQ(table->contraction_reallocations, 4U);
  fill(600);
  expect_holds(600);
}

TEST_F(HashTable, TellsCollidingItemsApartAndReplacesEqualOnes) {
  // A constant hash puts the items into one bucket, so only comparison tells them apart.
  table.reset(LHASH_new([](const void*) { return 7U; }, nullptr));
  fill(3);
  std::string again = names[1];
  EXPECT_EQ(LHASH_insert(*table, again.data()), names[1].data());
  EXPECT_EQ(LHASH_retrieve(*table, names[1].c_str()), again.data());
  EXPECT_EQ(LHASH_delete(*table, "other"), nullptr);
  EXPECT_EQ(table->items, 3U);
  EXPECT_EQ(table->replacements, 1U);
  EXPECT_EQ(table->failed_deletions, 1U);
  // Three insertions, the replacement, the lookup and the failed deletion, in this order. names[1]
  // is second in the chain and takes 2 comparisons.
  EXPECT_EQ(table->compare_calls, 0U + 1 + 2 + 2 + 2 + 3);
}

TEST_F(HashTable, AWalkThatDeletesSeesEachItemOnce) {
  fill(600);
  struct Walk {
    LHASH& table;
    std::vector<std::string> seen;
  } walk{*table};
  const auto delete_most = [](void* data, void* argument) {
    auto& state = *static_cast<Walk*>(argument);
    state.seen.emplace_back(static_cast<char*>(data));
    if (!state.seen.back().ends_with('0')) LHASH_delete(state.table, data);
  };
  LHASH_doall_arg(*table, delete_most, &walk);
  EXPECT_EQ(table->items, 60U);
  // The order of the walk is free, but a name skipped or visited twice would fail.
  EXPECT_TRUE(std::ranges::is_permutation(walk.seen, names));
  LHASH_delete(*table, "name 0");
  EXPECT_EQ(table->contractions, 1U);
}

TEST_F(HashTable, FailedAllocationsLoseNothing) {
  for (size_t nth : {0, 1}) {
    tracking::fail_allocation(nth);
    EXPECT_EQ(LHASH_new(nullptr, nullptr), nullptr);
  }
  for (size_t count = 0; count < 100; ++count) {
    tracking::fail_allocation(0);
    LHASH_insert(*table, names[count].data());
    ASSERT_EQ(table->error, 1U);
    // Adds the refused name again. Had the failed insertion counted it, fill would do nothing and
    // the error would stay.
    fill(count + 1);
    ASSERT_EQ(table->error, 0U);
  }
  for (size_t count = 100; count-- > 10;) {
    tracking::fail_allocation(0);
    ASSERT_EQ(LHASH_delete(*table, names[count].c_str()), names[count].data());
    // Not every deletion allocates, so the failure may go unused. The item is removed either way.
    ASSERT_EQ(table->error, tracking::stop_failing() ? 1U : 0U);
  }
  EXPECT_EQ(table->buckets_in_use, 32U);  // the array could not be halved
  expect_holds(10);
}

TEST(BinarySearch, FindsEveryElementAndNoGap) {
  const int odd[] = {1, 3, 5, 7, 9, 11};
  const auto compare = [](const void* a, const void* b) {
    return *static_cast<const int*>(a) - *static_cast<const int*>(b);
  };
  for (int32_t count = -1; count <= 6; ++count) {
    for (int key = 0; key <= 12; ++key) {
      // 5 / 2 is index 2, so 5 is found from a count of 3 on. Even keys lie in the gaps or
      // outside, and counts of -1 and 0 find nothing.
      const bool present = key % 2 == 1 && key / 2 < count;
      EXPECT_EQ(velm::bsearch(&key, odd, count, sizeof key, compare), present ? &odd[key / 2] : nullptr);
    }
  }
}

}  // namespace
}  // namespace velm::test
