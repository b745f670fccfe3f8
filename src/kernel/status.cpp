/*
 * Turns the status codes of the inner layers into the public ones that kernels return. A code's
 * distance from kFailed is its index in a constant table, so the order of the rows is the mapping
 * itself, and a row put in or taken out shifts all that follow. A compile-time check ties the
 * table's length to the last named code, and a code outside the table becomes the general failure.
 */
#include <iterator>

#include "kernel/kernel.h"

namespace velm {
namespace {

// clang-format off
constexpr Status error_conversion_table[] = {
    Z_ERR_FAILED,            // 10001 kFailed
    Z_ERR_EOF,               // 10002
    Z_ERR_ALLOC_FAILURE,     // 10003 kNoMemory
    Z_ERR_FAILED,            // 10004
    Z_ERR_IO,                // 10005
    Z_ERR_NOT_FOUND,         // 10006 kMissingValue
    Z_ERR_INTERNAL_ERROR,    // 10007 kDivisionByZero
    Z_ERR_NOT_IMPLEMENTED,   // 10008 kNoInverse
    Z_ERR_BAD_DATA,          // 10009 kBadData
    Z_ERR_INIT_NOT_CALLED,   // 10010 kNotInitialised
    Z_ERR_BUFFER_TOO_SMALL,  // 10011 kBufferTooSmall
    Z_ERR_NULL_ARG,          // 10012 kNullArgument
    Z_ERR_BAD_LENGTH,        // 10013 kBadLength
    Z_ERR_INTERNAL_ERROR,    // 10014 kNoMemoryObject
    Z_ERR_NOT_AVAILABLE,     // 10015 kNoMethod
    Z_ERR_INTERNAL_ERROR,    // 10016 kNoRandomSource
    Z_ERR_BAD_VALUE,         // 10017 kBadParameter
    Z_ERR_BAD_DATA,          // 10018 kBadValue
    Z_ERR_NOT_IMPLEMENTED,   // 10019 kNotSupported
    Z_ERR_INTERNAL_ERROR,    // 10020 kCannotExpand
    Z_ERR_INTERNAL_ERROR,    // 10021 kRefused
    Z_ERR_FAILED, Z_ERR_FAILED, Z_ERR_FAILED, Z_ERR_FAILED, Z_ERR_FAILED,  // 10022 to 10026
    Z_ERR_FAILED, Z_ERR_FAILED, Z_ERR_FAILED, Z_ERR_FAILED, Z_ERR_FAILED,  // 10027 to 10031
    Z_ERR_BAD_DATA,          // 10032
    Z_ERR_BAD_DATA,          // 10033
    Z_ERR_BAD_DATA,          // 10034 kIncompleteData
    Z_ERR_FAILED,            // 10035
    Z_ERR_INTERNAL_ERROR,    // 10036 kNoDigest
    Z_ERR_INTERNAL_ERROR,    // 10037 kFaultyResult
    Z_ERR_NOT_SUPPORTED,     // 10038 kUnsuitableDigest
    Z_ERR_BAD_TYPE,          // 10039
    Z_ERR_INTERNAL_ERROR,    // 10040 kUnsuitableCipher
    Z_ERR_INTERNAL_ERROR,    // 10041 kUnsuitableMode
    Z_ERR_BAD_DATA,          // 10042 kKeyRefused
};
// clang-format on

constexpr uint32_t index_of(LayerStatus status) {
  // kNoMemory, 10003, gives 2, the third row. The subtraction is unsigned, so a code below kFailed
  // wraps to a huge index, which the bounds test in z_ck_err_conv turns away.
  return static_cast<uint32_t>(status) - static_cast<uint32_t>(LayerStatus::kFailed);
}

// From 10001 to 10042 there are 42 rows. This catches a missing or surplus row, but not two that
// are swapped, nor a new code after kKeyRefused.
static_assert(std::size(error_conversion_table) == index_of(LayerStatus::kKeyRefused) + 1);

}  // namespace

Status z_ck_err_conv(LayerStatus status) {
  // Success has no row, so it must be settled before the lookup.
  if (!failed(status)) return Z_OK;
  return index_of(status) < std::size(error_conversion_table) ? error_conversion_table[index_of(status)] : Z_ERR_FAILED;
}

}  // namespace velm
