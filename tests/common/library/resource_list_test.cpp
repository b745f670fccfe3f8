/*
 * Checks the resource lists, which are arrays closed by an empty entry, by searching them by flags
 * and by changing them. A change may move the list to a new block, so the list pointer is passed
 * by address and has to be read again afterwards. Entries are told apart by their ids, and the
 * order of these shows the result of a change.
 */
#include "support/api_test.h"

namespace velm::test {
namespace {

using ResourceList = ApiTest;
using Ids = std::vector<uint32_t>;

Z_RES_ITEM entry(uint32_t id, uint32_t flags = 0) { return {.type = Z_RES_TYPE_TIME, .id = id, .flags = flags}; }

Ids ids_of(const Z_RES_LIST* list) {
  Ids ids;
  for (; list->type != Z_RES_TYPE_END; ++list) ids.push_back(list->id);
  return ids;
}

// Takes the pointer by reference, since the call may set it to another block.
Z_STATUS change(Z_RES_LIST*& list, int32_t operation, const Z_RES_ITEM& item) {
  return Z_RES_LIST_set_item(&list, operation, &item);
}

TEST_F(ResourceList, FindsTheFirstEntryWithAllTheFlags) {
  Z_RES_ITEM list[] = {entry(1, 0x1), entry(2, 0x3), entry(3, 0x3), {}};
  Z_RES_ITEM* found = nullptr;
  Z_RES_LIST* rest = list;
  for (const uint32_t id : {2, 3}) {
    // Passing rest as both start and result goes on behind the last match. Entry 1 has only 0x1
    // and is passed over, while 0x3 contains the 0x2 asked for.
    ASSERT_OK(Z_RES_LIST_get_item(rest, Z_RES_ANY_TYPE, Z_RES_ANY_ID, 0x2, Z_RES_ANY_SELECTOR, &found, &rest));
    EXPECT_EQ(found->id, id);
  }
  EXPECT_EQ(Z_RES_LIST_get_item(list, Z_RES_TYPE_TIME, 1, 0x2, 0, &found, nullptr), Z_ERR_NOT_FOUND);
}

TEST_F(ResourceList, ChangesAHeapCopyOfAStaticList) {
  Z_RES_ITEM original[] = {entry(1), entry(2), {}};
  Z_RES_LIST* list = original;
  ASSERT_OK(change(list, Z_RES_PREPEND, entry(3)));
  ASSERT_OK(change(list, Z_RES_APPEND, list[1]));  // an entry of the block that moves
  ASSERT_OK(change(list, Z_RES_REMOVE, entry(2)));
  ASSERT_OK(Z_RES_LIST_join(&list, list));
  // Prepending gives 3 1 2, appending a copy of list[1] gives 3 1 2 1, removing 2 leaves 3 1 1,
  // and joining the list to itself doubles it.
  EXPECT_EQ(ids_of(list), (Ids{3, 1, 1, 3, 1, 1}));
  EXPECT_EQ(ids_of(original), (Ids{1, 2}));

  // The empty entry that closes the list does not count as one that can be removed.
  EXPECT_EQ(change(list, Z_RES_REMOVE, {}), Z_ERR_NOT_FOUND);
  tracking::fail_allocation(0);
  EXPECT_EQ(change(list, Z_RES_APPEND, entry(4)), Z_ERR_ALLOC_FAILURE);
  EXPECT_EQ(ids_of(list).size(), 6U);
  EXPECT_OK(Z_RES_LIST_free(list));

  list = original;
  ASSERT_OK(Z_RES_LIST_set_writable(list, Z_RES_LIST_READ_ONLY));
  EXPECT_EQ(change(list, Z_RES_APPEND, entry(4)), Z_ERR_INVALID_STATE);
}

TEST_F(ResourceList, MadeFromNothingEndsWithItsContext) {
  Z_RES_LIST* list = nullptr;
  Z_LIB_CTX* made = nullptr;
  ASSERT_OK(change(list, Z_RES_APPEND, entry(1)));
  ASSERT_OK(Z_LIB_CTX_new(list, 0, &made));
  // Clearing ends the list as well, so it is not freed here.
  ASSERT_OK(Z_LIB_CTX_clear(made));
  EXPECT_EQ(Z_LIB_CTX_get_resource_list(made), nullptr);
  EXPECT_OK(Z_LIB_CTX_free(made));
}

}  // namespace
}  // namespace velm::test
