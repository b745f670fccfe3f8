// The fixture of the big-integer tests, which give and check numbers as signed hexadecimal text.
#pragma once

#include <functional>

#include "bignum/arithmetic.h"
#include "support/layer_test.h"

namespace velm::test {

class BignumTest : public LayerTest {
 protected:
  ~BignumTest() override { EXPECT_EQ(ctx.depth, 0U); }

  Z1_BN number(std::string_view hex) {
    const bool negative = hex.starts_with('-');
    Z1_BN bn(mem);
    Z1_BN_CTX own(mem);
    EXPECT_OK(Z1_BN_bin2bn(bn, from_hex(hex.substr(negative ? 1 : 0)), own));
    bn.negative = negative;
    return bn;
  }

  // A destination whose old sign and words must not show in a result.
  Z1_BN stale() { return number("-deadbeefdeadbeefdeadbeef"); }

  // Read from the fields, so that a leading zero word or a negative zero shows.
  static std::string text(const Z1_BN& bn) {
    std::string hex = bn.negative ? "-" : "";
    for (uint32_t i = bn.used; i != 0; --i) {
      char word[9];
      std::snprintf(word, sizeof word, i == bn.used ? "%x" : "%08x", bn.words[i - 1]);
      hex += word;
    }
    return bn.used == 0 ? hex + "0" : hex == "0" ? "one zero word" : hex;
  }

  static std::vector<Case> cases(const std::string& file, std::string_view section) {
    std::vector<Case> found = read_cases(project_vectors("bignum/" + file));
    std::erase_if(found, [&](const Case& c) { return !c.in_section(section); });
    EXPECT_FALSE(found.empty());
    return found;
  }

  // Checks an operation with its result in a number of its own and in each operand.
  void expect_result(const std::string& expected, const std::vector<std::string>& operands,
                     const std::function<LayerStatus(Z1_BN& r, const Z1_BN* x)>& operation) {
    for (size_t place = 0; place <= operands.size(); ++place) {
      std::vector<Z1_BN> numbers;
      for (const std::string& operand : operands) numbers.push_back(number(operand));
      numbers.push_back(stale());
      EXPECT_OK(operation(numbers[place], numbers.data()));
      EXPECT_EQ(text(numbers[place]), expected) << "with the result in number " << place;
    }
  }

  // Checks that a failure is both answered and recorded, and clears it.
  void expect_recorded(LayerStatus answered, LayerStatus expected) {
    EXPECT_EQ(answered, expected);
    EXPECT_EQ(std::exchange(ctx.error, LayerStatus::kOk), expected);
  }

  // Refuses each allocation of some work in turn. The work must say so, and give its scratch numbers back.
  void expect_allocation_failures_reported(const std::function<LayerStatus(Z1_BN_CTX& fresh)>& work) {
    for (size_t nth = 0;; ++nth) {
      Z1_BN_CTX fresh(mem);
      tracking::fail_allocation(nth);
      const LayerStatus status = work(fresh);
      const bool refused = tracking::stop_failing();
      ASSERT_EQ(status, refused ? LayerStatus::kNoMemory : LayerStatus::kOk) << "allocation " << nth;
      ASSERT_EQ(fresh.depth, 0U);
      if (!refused) return;
    }
  }

  Z1_BN_CTX ctx{mem};
};

}  // namespace velm::test
