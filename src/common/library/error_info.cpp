#include "common/library/error_info.h"

#include <velm/memory.h>

#include <new>

namespace velm {

Z_ERR_INFO* Z_ERR_INFO_new() {
  void* block = Z_malloc(sizeof(Z_ERR_INFO));
  return block != nullptr ? new (block) Z_ERR_INFO() : nullptr;
}

Status Z_ERR_INFO_init(Z_ERR_INFO* record) {
  if (record == nullptr) return Z_ERR_NULL_ARG;
  *record = {};
  return Z_OK;
}

Status Z_ERR_INFO_clear(Z_ERR_INFO* record) { return Z_ERR_INFO_log_error_data(record, nullptr, 0); }

Status Z_ERR_INFO_reset(Z_ERR_INFO* record) {
  TRY(Z_ERR_INFO_clear(record));
  return Z_ERR_INFO_init(record);
}

Status Z_ERR_INFO_free(Z_ERR_INFO* record) {
  TRY(Z_ERR_INFO_reset(record));
  Z_free(record);
  return Z_OK;
}

Status Z_ERR_INFO_log_error(Z_ERR_INFO* record, Status code, int32_t reason, int32_t detail, int32_t function,
                            const char* file, int32_t line) {
  if (record != nullptr) *record = {code, reason, detail, function, file, line, record->data, record->data_flags};
  return code;
}

Status Z_ERR_INFO_log_error_data(Z_ERR_INFO* record, void* data, uint32_t flags) {
  if (record == nullptr) return Z_ERR_NULL_ARG;
  if ((record->data_flags & Z_ERR_INFO::kOwnsData) != 0 && record->data != data) Z_free(record->data);
  record->data = data;
  record->data_flags = flags;
  return Z_OK;
}

}  // namespace velm
