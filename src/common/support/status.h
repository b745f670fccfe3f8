// The two status spaces, and the early return that works on both.
#pragma once

#include <velm/status.h>

#include <cstdint>

namespace velm {

// What the crypto API answers.
using Status = Z_STATUS;

// What the layers below the kernel answer. The numbers overlap those of Status and mean other things, so only the
// kernel's z_ck_err_conv turns one into the other.
// clang-format off
enum class [[nodiscard]] LayerStatus : int32_t {
  kOk = 0,
  kStrengthRefused = 1,
  kNoSuchComponent = 1,  // a key generator has been asked for a number that its key does not have
  kFailed = 10001,
  kNoMemory = 10003,
  kMissingValue = 10006,
  kDivisionByZero = 10007,
  kNoInverse = 10008,
  kBadData = 10009,
  kNotInitialised = 10010,
  kBufferTooSmall = 10011,
  kNullArgument = 10012,
  kBadLength = 10013,
  kNoMemoryObject = 10014,
  kNoMethod = 10015,
  kNoRandomSource = 10016,
  kBadParameter = 10017,
  kBadValue = 10018,
  kNotSupported = 10019,
  kCannotExpand = 10020,
  kRefused = 10021,
  kIncompleteData = 10034,
  kNoDigest = 10036,
  kFaultyResult = 10037,  // a private RSA result that is not the preimage of its input
  kUnsuitableDigest = 10038,
  kUnsuitableCipher = 10040,
  kUnsuitableMode = 10041,
  kKeyRefused = 10042,
};
// clang-format on

constexpr bool failed(Status status) { return status != Z_OK; }
constexpr bool failed(LayerStatus status) { return status != LayerStatus::kOk; }

}  // namespace velm

// Returns a failure to the caller. Guards release whatever is held on the way out.
#define TRY(...)                                                     \
  do {                                                               \
    if (const auto tried_ = (__VA_ARGS__); ::velm::failed(tried_)) { \
      return tried_;                                                 \
    }                                                                \
  } while (false)
