#include <velm/memory.h>

#include <atomic>
#include <latch>
#include <set>
#include <thread>

#include "support/every_row.h"

namespace velm::test {
namespace {

std::atomic<int> power_ups;

Z_STATUS count_power_ups(Z_FIPS140_MODULE_DATA*, int32_t, int32_t, const char* name, Z_STATUS, int32_t) {
  if (std::string_view(name) == "DUMMY TEST SET") ++power_ups;
  return Z_OK;
}

class Threads : public EveryRow {
 protected:
  Threads() : EveryRow(Z_FIPS140_MODE_NON_FIPS, count_power_ups) {}

  Data generated_iv() const {
    const Object gcm = make(Z_CR_TYPE_CIPHER, Z_CR_ID_AES_128_GCM);
    Z_ITEM iv = {};
    must(Z_CR_encrypt_init(gcm.get(), secret_key(pattern(16)).get(), &iv));
    Data bytes = data_of(iv);
    Z_free(iv.data);
    return bytes;
  }
};

TEST_F(Threads, ShareAContextFromAColdStart) {
  constexpr size_t kThreads = 8;
  constexpr size_t kIvsEach = 50;
  std::array<std::vector<Data>, kThreads> results;
  std::array<std::vector<Data>, kThreads> ivs;
  std::latch start(kThreads);
  power_ups = 0;
  ASSERT_OK(set_module(Z_FIPS140_INFO_MODE, Z_FIPS140_MODE_FIPS));

  std::vector<std::jthread> threads;
  for (size_t i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      for (size_t n = 0; n < kIvsEach; ++n) ivs[i].push_back(generated_iv());
      for (const Row& row : rows()) {
        const bool slow = row.type == Z_CR_TYPE_KEYGEN || row.type == Z_CR_TYPE_PARAMGEN;
        if (!slow) results[i].push_back(exercise(row));
      }
    });
  }
  threads.clear();

  EXPECT_EQ(power_ups, 1);
  std::set<Data> distinct;
  for (size_t i = 0; i < kThreads; ++i) {
    EXPECT_EQ(results[i], results[0]);
    distinct.insert(ivs[i].begin(), ivs[i].end());
  }
  EXPECT_EQ(distinct.size(), kThreads * kIvsEach);
}

}  // namespace
}  // namespace velm::test
