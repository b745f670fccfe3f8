// Lookups in code-to-text tables. Each takes the first row that fits.
#pragma once

#include <velm/library.h>

namespace velm {

// For one row, kName picks a text such as "NOT_FOUND" and kDescription "Not found".
enum class Column : int32_t { kName = 1, kDescription = 2 };

inline constexpr const char* kUnknownText = "UNKNOWN";
// A table may list -1 as a real code; callers who must tell the two apart pass their own default
// to the _x form.
inline constexpr int32_t kUnknownCode = -1;

const char* Z_STRTBL_code_to_description_x(const Z_STRTBL* table, int32_t code, Column column, const char* otherwise);
int32_t Z_STRTBL_description_to_code_x(const Z_STRTBL* table, const char* text, Column column, int32_t otherwise);

inline const char* Z_STRTBL_code_to_description(const Z_STRTBL* table, int32_t code, Column column) {
  return Z_STRTBL_code_to_description_x(table, code, column, kUnknownText);
}

inline int32_t Z_STRTBL_description_to_code(const Z_STRTBL* table, const char* text, Column column) {
  return Z_STRTBL_description_to_code_x(table, text, column, kUnknownCode);
}

// Has no length here; walk it to the empty row.
extern const Z_STRTBL z_com_err_str_table[];

}  // namespace velm
