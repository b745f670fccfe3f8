// The last-error record of a crypto object. A later success does not clear it.
#pragma once

#include "common/library/string_table.h"
#include "common/support/status.h"

struct Z_ERR_INFO {
  static constexpr uint32_t kOwnsData = 0x1;

  int32_t code;
  int32_t reason;
  int32_t detail;
  int32_t function;
  const char* file;
  int32_t line;
  void* data;
  uint32_t data_flags;
};

namespace velm {

Z_ERR_INFO* Z_ERR_INFO_new();  // NULL without memory
Status Z_ERR_INFO_init(Z_ERR_INFO* record);
Status Z_ERR_INFO_clear(Z_ERR_INFO* record);  // drops the attached data
Status Z_ERR_INFO_reset(Z_ERR_INFO* record);  // drops everything
Status Z_ERR_INFO_free(Z_ERR_INFO* record);

// Answers the code, with or without a record.
Status Z_ERR_INFO_log_error(Z_ERR_INFO* record, Status code, int32_t reason, int32_t detail, int32_t function,
                            const char* file, int32_t line);
Status Z_ERR_INFO_log_error_data(Z_ERR_INFO* record, void* data, uint32_t flags);

inline int32_t Z_ERR_INFO_get_error(const Z_ERR_INFO* record) {
  return record != nullptr ? record->code : kUnknownCode;
}
inline int32_t Z_ERR_INFO_get_reason(const Z_ERR_INFO* record) {
  return record != nullptr ? record->reason : kUnknownCode;
}
inline int32_t Z_ERR_INFO_get_detail(const Z_ERR_INFO* record) {
  return record != nullptr ? record->detail : kUnknownCode;
}
inline int32_t Z_ERR_INFO_get_function(const Z_ERR_INFO* record) {
  return record != nullptr ? record->function : kUnknownCode;
}
inline int32_t Z_ERR_INFO_get_line(const Z_ERR_INFO* record) { return record != nullptr ? record->line : kUnknownCode; }
inline const char* Z_ERR_INFO_get_file(const Z_ERR_INFO* record) {
  return record != nullptr ? record->file : kUnknownText;
}

}  // namespace velm
