// What one measurement repeats, and the rows that both the benchmark and the instruction counter know.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace velm::bench {

// One run of `run` treats `bytes` bytes, or is one operation when `bytes` is 0.
struct Workload {
  std::function<void()> run;
  uint32_t bytes = 0;
};

inline constexpr uint32_t kMessageBytes = 16 * 1024;
inline constexpr uint32_t kMacMessageBytes = 64;
inline constexpr uint32_t kRsaBits = 2048;
inline constexpr uint32_t kRsaExponent = 65537;
inline constexpr uint32_t kPbkdf2Iterations = 1000;
inline constexpr uint32_t kDerivedKeyBytes = 32;
inline constexpr uint32_t kSignedMessageBytes = 32;

// The same bytes for every implementation, so that none is favoured by its input.
std::span<const uint8_t> message();
std::span<const uint8_t> key_bytes();  // 24 bytes, of which AES takes the first 16
std::span<const uint8_t> iv_bytes();   // 16 bytes, of which GCM and CCM take the first 12 or 13

// The 2048-bit MODP group of RFC 3526, with generator 2.
std::span<const uint8_t> dh_prime();
inline constexpr uint8_t kDhGenerator = 2;

// Stops the process with a message; a benchmark that goes wrong must not go on and report figures.
[[noreturn]] void fail(const std::string& what);

}  // namespace velm::bench
