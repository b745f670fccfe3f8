#include "support/every_row.h"

namespace velm::test {
namespace {

using Memory = EveryRow;

// The early allocations one by one; later ones, which only long operations reach, ever more thinly.
TEST_F(Memory, MayRunOutAtAnyAllocation) {
  for (const Row& row : rows()) {
    const Data expected = exercise(row);
    const size_t live = tracking::live_blocks();
    const bool slow = row.type == Z_CR_TYPE_KEYGEN || row.type == Z_CR_TYPE_PARAMGEN || row.type == Z_CR_TYPE_SIGNATURE;
    bool refused = true;
    for (size_t nth = 0; refused; nth += 1 + nth / (slow ? 16 : 256)) {
      SCOPED_TRACE(testing::Message() << "id " << row.id << ", allocation " << nth);
      std::optional<Data> result;
      tracking::fail_allocation(nth);
      try {
        result = exercise(row);
      } catch (const std::runtime_error&) {
        result.reset();
      }
      refused = tracking::stop_failing();
      ASSERT_TRUE(result ? result == expected : refused);
      ASSERT_EQ(tracking::live_blocks(), live);
    }
  }
}

}  // namespace
}  // namespace velm::test
