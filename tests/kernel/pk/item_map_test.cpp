/*
 * Tests two kinds of row lists: info rows, which map an id to get and set handlers, and init rows,
 * which move items into a context. Pushing an array puts its rows in front one by one, so both
 * kinds are walked from the row pushed last to the first. A lookup stops at the first row of the
 * id that has the wanted handler, while an init goes on until a row fails. The handlers leave
 * their numbers in `last_set`, `applied` or the out value, which shows which rows ran.
 */
#include "kernel/pk/item_map.h"

#include <vector>

#include "support/layer_test.h"

namespace velm::test {
namespace {

// Each handler tells which row it belongs to: a get through its out value, a set through `last_set`.
int32_t last_set = 0;

template <int32_t kRow>
Status get_row(Z_CR*, Z2_ALG_CTX*, AlgItem, bool, void* out) {
  return answer<int32_t>(out, kRow);
}

template <int32_t kRow>
Status set_row(Z_CR*, AlgItem, const void*) {
  last_set = kRow;
  return Z_OK;
}

constexpr int32_t kShared = 7;
constexpr int32_t kOwn = 8;

constexpr Z_CK_INFO_MAP_ROW kSharedRows[] = {
    {.id = kShared, .get = get_row<1>, .set = set_row<1>},
    {.id = kOwn, .get = get_row<2>},
};
constexpr Z_CK_INFO_MAP_ROW kOwnRows[] = {
    {.id = kShared, .set = set_row<3>},
    {.id = kOwn, .get = get_row<4>},
};

class ItemMap : public LayerTest {
 protected:
  int32_t got(int32_t id) const {
    // No handler answers 0, so a lookup that wrote nothing cannot pass for a row.
    int32_t row = 0;
    EXPECT_EQ(z_ck_pk_get_info(nullptr, nullptr, rows, id, &row), Z_OK) << id;
    return row;
  }

  std::vector<int32_t> visited() const {
    std::vector<int32_t> ids;
    for (const Z_CK_INFO_MAP_ROW& row : rows) ids.push_back(row.id);
    return ids;
  }

  InfoList rows;
};

TEST_F(ItemMap, TheRowPushedLastWinsUnlessItLacksTheHandler) {
  int32_t row = 0;
  EXPECT_EQ(z_ck_pk_get_info(nullptr, nullptr, rows, kShared, &row), Z_ERR_NOT_SUPPORTED);
  ASSERT_OK(z_ck_info_map_push(&rows, kSharedRows));
  ASSERT_OK(z_ck_info_map_push(&rows, kOwnRows));

  EXPECT_EQ(got(kOwn), 4);
  EXPECT_EQ(got(kShared), 1);  // the newer row of that id can only be set
  ASSERT_OK(z_ck_pk_set_info(nullptr, rows, kShared, nullptr));
  EXPECT_EQ(last_set, 3);
  // Both rows of `kOwn` lack a set handler, so the search runs out of rows.
  EXPECT_EQ(z_ck_pk_set_info(nullptr, rows, kOwn, nullptr), Z_ERR_NOT_SUPPORTED);
  EXPECT_EQ(z_ck_pk_get_info(nullptr, nullptr, rows, kOwn + 1, &row), Z_ERR_NOT_SUPPORTED);
  // Each array comes out backwards, and the newer array before the older one.
  EXPECT_EQ(visited(), (std::vector<int32_t>{kOwn, kShared, kOwn, kShared}));
}

TEST_F(ItemMap, APushThatRunsOutOfMemoryKeepsTheRowsBeforeIt) {
  // The count starts at 0, so the second allocation fails: the first row of the array is in by
  // then and stays.
  tracking::fail_allocation(1);
  EXPECT_EQ(z_ck_info_map_push(&rows, kOwnRows), Z_ERR_ALLOC_FAILURE);
  ASSERT_TRUE(tracking::stop_failing());
  EXPECT_EQ(visited(), std::vector<int32_t>{kShared});

  tracking::fail_allocation(0);
  EXPECT_EQ(z_ck_item_map_push(&rows, &kSharedRows[1]), Z_ERR_ALLOC_FAILURE);
  ASSERT_TRUE(tracking::stop_failing());
  EXPECT_EQ(visited(), std::vector<int32_t>{kShared});

  z_ck_item_map_free(&rows);
  EXPECT_TRUE(rows.empty());
  // The row type is spelled out because it cannot be deduced from a bare nullptr.
  z_ck_item_map_free<Z_CK_INFO_MAP_ROW>(nullptr);
}

// The init rows: an item is set with `set`, else `set_default` is tried.
std::vector<int32_t> applied;

template <int32_t kId, Status kStatus = Z_OK>
Status set_item(Z_CR*, Z2_ALG_CTX*, const Z_EITEM&) {
  // The id is recorded before the status is returned, so a failing handler shows up in `applied`
  // too. Defaults record the negated id.
  applied.push_back(kId);
  return kStatus;
}

template <int32_t kId, Status kStatus = Z_OK>
Status set_default(Z_CR*, Z2_ALG_CTX*, AlgItem) {
  applied.push_back(-kId);
  return kStatus;
}

constexpr AlgItem item(int32_t id) { return {kAlgGeneric, id}; }

class InitRows : public LayerTest {
 protected:
  InitRows() {
    object.items = Z_EITEMS_new();
    // `applied` is global and would otherwise still hold the ids of the test before.
    applied.clear();
  }
  ~InitRows() override { Z_EITEMS_free(object.items); }

  Status apply(InitMap array) {
    InitList rows;
    TRY(z_ck_init_map_push(&rows, array));
    return z_ck_pk_alg_init(&object, nullptr, rows);
  }

  Z_CR object = {};
};

TEST_F(InitRows, AnOptionalRowForgivesAMissingItemOrDefaultButNotAFailedSet) {
  ASSERT_OK(store_number(&object, item(1), 5));
  // Only item 1 is stored. From the last row up: 1 is set, 2 takes its default, the default of 3
  // fails but is forgiven, and 4 has no handler at all and is skipped, which gives 1, -2, -3.
  const Z_CK_INIT_MAP_ROW optional[] = {
      {.item = item(4), .flags = kOptional},
      {item(3), set_item<3>, set_default<3, Z_ERR_BAD_DATA>, kOptional},
      {item(2), set_item<2>, set_default<2>},
      {item(1), set_item<1>},
  };
  ASSERT_OK(apply(optional));
  EXPECT_EQ(applied, (std::vector<int32_t>{1, -2, -3}));

  applied.clear();
  // Item 4 is neither stored, defaulted nor optional, so the init fails there, after the row of
  // item 1 has run.
  const Z_CK_INIT_MAP_ROW required[] = {{.item = item(4)}, {item(1), set_item<1>}};
  EXPECT_EQ(apply(required), Z_ERR_NOT_FOUND);
  EXPECT_EQ(applied, std::vector<int32_t>{1});

  applied.clear();
  // Item 1 is present and its set fails, which kOptional does not excuse; the row of item 2 is not
  // reached.
  const Z_CK_INIT_MAP_ROW failing[] = {{item(2), set_item<2>},
                                       {item(1), set_item<1, Z_ERR_BAD_DATA>, nullptr, kOptional}};
  EXPECT_EQ(apply(failing), Z_ERR_BAD_DATA);
  EXPECT_EQ(applied, std::vector<int32_t>{1});
}

}  // namespace
}  // namespace velm::test
