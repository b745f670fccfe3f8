#include "support/api_test.h"

namespace velm::test {
namespace {

using Digest = ApiTest;

TEST_F(Digest, MatchesNistWholeAndInPiecesAcrossCopies) {
  for (const Case& vector : read_cases(debian_vectors("hashes/SHA2/SHA256ShortMsg.rsp"))) {
    SCOPED_TRACE(vector.where);
    Data message = vector.bytes("Msg");
    message.resize(vector.number("Len") / 8);
    EXPECT_EQ(digest_of(Z_CR_ID_SHA256, message), vector.bytes("MD"));

    Object digest = make(Z_CR_TYPE_DIGEST, Z_CR_ID_SHA256);
    ASSERT_OK(Z_CR_digest_init(digest.get()));
    for (const auto piece : odd_pieces(message)) {
      ASSERT_OK(Z_CR_digest_update(digest.get(), piece.data(), size32(piece)));
      digest = duplicate(digest);
      ASSERT_OK(set(digest, Z_CR_INFO_IMPLEMENTATION_INDEX, 0));
    }
    EXPECT_EQ(output(Z_CR_digest_final, digest, 32), vector.bytes("MD"));
  }
}

}  // namespace
}  // namespace velm::test
