// Byte strings and status assertions for tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// For API and lower-layer statuses alike.
#define ASSERT_OK(...) ASSERT_EQ(static_cast<int32_t>(__VA_ARGS__), 0)
#define EXPECT_OK(...) EXPECT_EQ(static_cast<int32_t>(__VA_ARGS__), 0)

namespace velm::test {

using Data = std::vector<uint8_t>;

// Blanks are ignored, and an odd number of digits is a number without its leading zero. The result's data() is never
// NULL, because the API wants a pointer even for no bytes.
Data from_hex(std::string_view hex);
Data from_text(std::string_view text);
std::string to_hex(std::span<const uint8_t> bytes);

// Bytes that look arbitrary and are the same on every run and target.
Data pattern(size_t size, uint32_t seed = 1);

Data operator+(Data front, const Data& back);

// A big-endian number without its leading zero bytes.
Data stripped(Data number);

inline uint32_t size32(std::span<const uint8_t> bytes) { return static_cast<uint32_t>(bytes.size()); }

// Cuts bytes into pieces of 1, 2, 3, 5, 8 ... bytes, which meet every block boundary off its edge.
std::vector<std::span<const uint8_t>> odd_pieces(std::span<const uint8_t> bytes);

}  // namespace velm::test
