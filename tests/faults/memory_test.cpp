#include <velm/ber.h>

#include <algorithm>

#include "fipstest/vectors.h"
#include "support/every_row.h"

namespace velm::test {
namespace {

using Memory = EveryRow;
using List = std::unique_ptr<Z_EITEMS, Free>;

// Refuses the first allocation of a run, then the second, and so on; with `sampled`, later ones ever more thinly. A run
// must fail, or give what a run that was refused nothing gave, and leave no block.
template <class Run>
void starve_each(bool sampled, Run run) {
  const Data expected = run();
  const size_t live = tracking::live_blocks();
  bool refused = true;
  for (size_t nth = 0; refused; nth += 1 + (sampled ? nth / 16 : 0)) {
    SCOPED_TRACE(testing::Message() << "allocation " << nth);
    std::optional<Data> result;
    tracking::fail_allocation(nth);
    try {
      result = run();
    } catch (const std::runtime_error&) {
      result.reset();
    }
    refused = tracking::stop_failing();
    ASSERT_TRUE(result ? result == expected : refused);
    ASSERT_EQ(tracking::live_blocks(), live);
  }
}

TEST_F(Memory, MayRunOutAtAnyAllocation) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(testing::Message() << "id " << row.id);
    // A long generation makes thousands of allocations.
    const bool generation = row.type == Z_CR_TYPE_KEYGEN || row.type == Z_CR_TYPE_PARAMGEN;
    ASSERT_NO_FATAL_FAILURE(starve_each(generation, [&] { return exercise(row); }));
  }
}

// The self-tests' RSA key, written as an RSAPrivateKey and read back.
Data private_key_round_trip() {
  constexpr uint32_t kInteger = 2;
  std::vector<KeyField> fields(vectors::rsa_signing.key.begin(), vectors::rsa_signing.key.end());
  fields.push_back(vectors::rsa_1024_public.back());
  const List list(Z_EITEMS_new());
  if (!list || Z_EITEMS_add(list.get(), PK_RSA, PK_RSA_PRIME_COUNT, 0, nullptr, 2, 0) != Z_EITEMS_OK) {
    throw std::runtime_error("no list");
  }
  for (const auto& [id, value] : fields) {
    if (Z_EITEMS_add(list.get(), PK_RSA, id, kInteger, value.data(), size32(value), Z_EITEMS_COPY) != Z_EITEMS_OK) {
      throw std::runtime_error("no entry");
    }
  }
  uint32_t length = 0;
  must(PK_encode_rsa_private_key(list.get(), nullptr, &length, 0));
  Data der(length);
  must(PK_encode_rsa_private_key(list.get(), der.data(), &length, size32(der)));

  const List decoded(Z_EITEMS_new());
  if (!decoded) throw std::runtime_error("no list");
  must(PK_decode_rsa_private_key(decoded.get(), der.data(), size32(der), nullptr));
  Data read = der;
  for (const auto& [id, value] : fields) {
    Z_EITEM* entry = nullptr;
    if (Z_EITEMS_find_Z_EITEM(decoded.get(), PK_RSA, id, nullptr, &entry, 0) != Z_EITEMS_OK) {
      throw std::runtime_error("not decoded");
    }
    // A decoder keeps the zero before a set top bit.
    const std::span<const uint8_t> number(entry->data, entry->length);
    const Data magnitude(std::ranges::find_if(number, [](uint8_t b) { return b != 0; }), number.end());
    EXPECT_EQ(magnitude, Data(value.begin(), value.end())) << "field " << id;
    read.insert(read.end(), number.begin(), number.end());
  }
  return read;
}

TEST_F(Memory, MayRunOutInBerEncodingAndDecoding) { starve_each(false, private_key_round_trip); }

}  // namespace
}  // namespace velm::test
