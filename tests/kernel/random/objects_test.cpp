#include "random_test.h"

namespace velm::test {
namespace {

using RandomObjects = RandomTest;

TEST_F(RandomObjects, TheDefaultGeneratorsKeyThemselves) {
  for (const int32_t id : {Z_CR_ID_RANDOM, Z_CR_ID_RANDOM_GLOBAL, Z_CR_ID_RANDOM_HMAC_SHA256}) {
    EXPECT_NE(draw(generator(id), 100), draw(generator(id), 100)) << id;
  }
}

}  // namespace
}  // namespace velm::test
