// Two checks on the tracking allocator: that secrets are wiped, and that every allocation may fail.
#pragma once

#include <algorithm>

#include "support/data.h"
#include "support/tracking_allocator.h"

namespace velm::test {

// While it lives, a block that is released with one of the secrets in it fails the test.
class ReleaseWatch {
 public:
  explicit ReleaseWatch(std::vector<Data> secrets) {
    tracking::on_release([secrets = std::move(secrets)](std::span<const uint8_t> block) {
      for (const Data& secret : secrets) {
        const auto place = std::search(block.begin(), block.end(), secret.begin(), secret.end());
        EXPECT_TRUE(place == block.end()) << "released unwiped: " << to_hex(secret);
      }
    });
  }
  ReleaseWatch(const ReleaseWatch&) = delete;
  ~ReleaseWatch() { tracking::on_release({}); }
};

// The low bytes of secret numbers, as they lie in a byte string and in a big integer's words on either kind of
// machine.
inline std::vector<Data> traces_of(const std::vector<Data>& numbers) {
  std::vector<Data> traces;
  for (const Data& number : numbers) {
    const Data low(number.end() - 8, number.end());
    traces.push_back(low);
    traces.emplace_back(low.rbegin(), low.rend());
    traces.push_back(Data(low.begin() + 4, low.end()) + Data(low.begin(), low.begin() + 4));
  }
  return traces;
}

// Runs an operation with its first allocation refused, then its second, and so on. Each of those runs must answer a
// failure, and the last, which is refused nothing, must succeed.
template <class Operation>
void starve(Operation operation) {
  for (size_t nth = 0;; ++nth) {
    tracking::fail_allocation(nth);
    const auto status = static_cast<int32_t>(operation());
    const bool refused = tracking::stop_failing();
    EXPECT_EQ(status != 0, refused) << "status " << status << " with allocation " << nth << " to be refused";
    if (!refused) return;
  }
}

}  // namespace velm::test
