#include <algorithm>
#include <cstring>
#include <set>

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

// Every run of eight bytes of a secret: as it stands, reversed, and as 32-bit words of the other byte order.
std::set<Data> traces_of(const std::vector<Data>& secrets) {
  constexpr size_t kRun = 8;
  std::set<Data> traces;
  for (const Data& secret : secrets) {
    for (auto first = secret.begin(); first + kRun <= secret.end(); ++first) {
      Data run(first, first + kRun);
      traces.insert(run);
      std::ranges::reverse(run);
      traces.insert(run);
      std::rotate(run.begin(), run.begin() + kRun / 2, run.end());
      traces.insert(run);
      std::ranges::reverse(run);
      traces.insert(run);
    }
  }
  return traces;
}

TEST_F(Memory, IsReleasedWithoutSecrets) {
  const std::set<Data> traces = traces_of(secrets());
  const size_t run = traces.begin()->size();
  size_t blocks = 0;
  tracking::on_release([&](std::span<const uint8_t> block) {
    ++blocks;
    if (block.empty() || (block[0] == 0 && std::memcmp(block.data(), block.data() + 1, block.size() - 1) == 0)) return;
    for (size_t i = 0; i + run <= block.size(); ++i) {
      ASSERT_FALSE(traces.contains(Data(&block[i], &block[i] + run))) << "in a block of " << block.size();
    }
  });
  for (const Row& row : rows()) exercise(row);
  tracking::on_release({});
  EXPECT_GT(blocks, rows().size());
}

}  // namespace
}  // namespace velm::test
