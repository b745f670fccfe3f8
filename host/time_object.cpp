// The host's time objects: microseconds since 1970.
#include <ctime>

#include "common/module/dmem/heap.h"
#include "common/support/dispatch.h"
#include "common/support/endian.h"
#include "resources.h"

namespace velm::host {
namespace {

// Keeps a time as one unsigned 64-bit count of microseconds, which the operations read or change
// in place through value_of. A context carries the method table, and each time made from it points
// back to it. The count leaves and enters as big-endian binary, the one form that export_as and
// import_from take.
constexpr int64_t kMicrosecondsPerSecond = 1'000'000;
constexpr int64_t kNanosecondsPerMicrosecond = 1'000;

struct Time : Z_TIME {
  uint64_t microseconds;
};

uint64_t& value_of(Z_TIME* time) { return static_cast<Time*>(time)->microseconds; }

Status context_new(Z_LIB_CTX* /*library*/, uint32_t /*flag*/, Z_TIME_CTX** context) {
  if (context == nullptr) return Z_ERR_NULL_ARG;
  TRY(create(context));
  (*context)->method = static_cast<const Z_TIME_METHOD*>(time_factory(nullptr));
  return Z_OK;
}

Status context_free(Z_TIME_CTX* context) {
  destroy(context);
  return Z_OK;
}

Status time_new(Z_TIME_CTX* context, Z_TIME** time) {
  if (time == nullptr) return Z_ERR_NULL_ARG;
  Time* made = nullptr;
  TRY(create(&made));
  made->context = context;
  *time = made;
  return Z_OK;
}

Status time_free(Z_TIME* time) {
  destroy(static_cast<Time*>(time));
  return Z_OK;
}

Status set_to_now(Z_TIME* time) {
  timespec now = {};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return Z_ERR_FAILED;
  // The division drops the rest of a microsecond: 2 s and 1,999 ns give 2,000,001.
  value_of(time) = now.tv_sec * kMicrosecondsPerSecond + now.tv_nsec / kNanosecondsPerMicrosecond;
  return Z_OK;
}

// Subtracts two truth values, not the counts, whose unsigned difference could wrap: 5 against 9
// gives 0 - 1 = -1, and equal times give 0.
Status compare(Z_TIME* time, Z_TIME* other, int32_t* order) {
  if (any_null(other, order)) return Z_ERR_NULL_ARG;
  *order = int32_t{value_of(time) > value_of(other)} - int32_t{value_of(time) < value_of(other)};
  return Z_OK;
}

Status offset(Z_TIME* time, int32_t seconds) {
  // The 64-bit constant widens the product, so no int32_t overflows it. A negative one converts
  // modulo 2^64, and adding it subtracts: -2 takes off 2,000,000.
  value_of(time) += seconds * kMicrosecondsPerSecond;
  return Z_OK;
}

Status export_as(Z_TIME* time, int32_t form, uint8_t* out, uint32_t* length, uint32_t room) {
  if (any_null(out, length)) return Z_ERR_NULL_ARG;
  if (form != Z_TIME_FORM_BINARY) return Z_ERR_NOT_SUPPORTED;
  *length = Z_TIME_BINARY_SIZE;
  // The length is already written here, so a caller with too little room learns the size needed.
  if (room < *length) return Z_ERR_BUFFER_TOO_SMALL;
  store<kBig>(out, value_of(time));
  return Z_OK;
}

Status import_from(Z_TIME* time, int32_t form, const uint8_t* in, uint32_t length) {
  if (in == nullptr) return Z_ERR_NULL_ARG;
  if (form != Z_TIME_FORM_BINARY) return Z_ERR_NOT_SUPPORTED;
  // Only the exact length passes, since load reads a whole uint64_t.
  if (length != Z_TIME_BINARY_SIZE) return Z_ERR_BAD_LENGTH;
  value_of(time) = load<kBig, uint64_t>(in);
  return Z_OK;
}

constexpr Z_TIME_METHOD kTimeMethod = {
    .context_new = context_new,
    .context_free = context_free,
    .create = time_new,
    .free = time_free,
    .set_to_now = set_to_now,
    .compare = compare,
    .offset = offset,
    .export_as = export_as,
    .import_from = import_from,
};

}  // namespace

const void* time_factory(void* /*data*/) { return &kTimeMethod; }

}  // namespace velm::host
