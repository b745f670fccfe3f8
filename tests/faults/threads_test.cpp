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

  // From the context's default random object, through a front of its own.
  Data shared_random() const {
    const Object front = make(Z_CR_TYPE_RANDOM, Z_CR_ID_RANDOM_GLOBAL);
    Data out(32);
    uint32_t length = 0;
    must(Z_CR_random_bytes(front.get(), size32(out), out.data(), &length));
    EXPECT_EQ(length, out.size());
    return out;
  }
};

// Key generations stay in, as they draw on the shared default random object; parameter generations take long.
bool slow(const Z_FIPS140_ALGORITHM& row) { return row.type == Z_CR_TYPE_PARAMGEN; }

// The first object of the FIPS mode, and the first use of the default random object, are made by eight threads at once.
TEST_F(Threads, ShareAContextFromAColdStart) {
  constexpr size_t kThreads = 8;
  constexpr size_t kEach = 50;
  std::array<std::vector<Data>, kThreads> results;
  std::array<std::vector<Data>, kThreads> ivs;
  std::array<std::vector<Data>, kThreads> drawn;
  std::latch start(kThreads);
  power_ups = 0;
  ASSERT_OK(set_module(Z_FIPS140_INFO_MODE, Z_FIPS140_MODE_FIPS));

  std::vector<std::jthread> threads;
  for (size_t i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      for (size_t n = 0; n < kEach; ++n) {
        ivs[i].push_back(generated_iv());
        drawn[i].push_back(shared_random());
      }
      for (const Row& row : rows()) {
        if (!slow(row)) results[i].push_back(exercise(row));
      }
    });
  }
  threads.clear();

  EXPECT_EQ(power_ups, 1);
  std::vector<Data> alone;
  for (const Row& row : rows()) {
    if (!slow(row)) alone.push_back(exercise(row));
  }
  std::set<Data> distinct_ivs;
  std::set<Data> distinct_draws;
  for (size_t i = 0; i < kThreads; ++i) {
    EXPECT_EQ(results[i], alone) << "thread " << i;
    distinct_ivs.insert(ivs[i].begin(), ivs[i].end());
    distinct_draws.insert(drawn[i].begin(), drawn[i].end());
  }
  EXPECT_EQ(distinct_ivs.size(), kThreads * kEach);
  EXPECT_EQ(distinct_draws.size(), kThreads * kEach);
}

}  // namespace
}  // namespace velm::test
