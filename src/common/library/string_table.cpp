/*
 * Translates between status codes and their texts by walking tables from the first row until one
 * has no text in the chosen column. Both directions share text_of, which decides where a walk
 * ends, and return the caller's default when nothing fits. The table of common status codes lies
 * here as well and is handed out by pointer, without a length.
 */
#include "common/library/string_table.h"

#include <cstring>

namespace velm {
namespace {

// NULL ends a walk.
const char* text_of(const Z_STRTBL* row, Column column) {
  // Makes a null table behave like an empty one.
  if (row == nullptr) return nullptr;
  if (column == Column::kName) return row->name;
  // A column outside the enumeration also gives null, so the walk stops at the first row and the
  // default is returned.
  return column == Column::kDescription ? row->description : nullptr;
}

}  // namespace

const char* Z_STRTBL_code_to_description_x(const Z_STRTBL* table, int32_t code, Column column, const char* otherwise) {
  // The text is tested before the code, so the zero code of the empty closing row can never match.
  for (const Z_STRTBL* row = table; const char* text = text_of(row, column); ++row) {
    if (row->code == code) return text;
  }
  return otherwise;
}

int32_t Z_STRTBL_description_to_code_x(const Z_STRTBL* table, const char* text, Column column, int32_t otherwise) {
  for (const Z_STRTBL* row = table; const char* candidate = text_of(row, column); ++row) {
    // Compares whole strings, case included. Where rows share a text the first wins: "Bad value"
    // as a description gives Z_ERR_BAD_VALUE, not its deprecated twin.
    if (std::strcmp(candidate, text) == 0) return row->code;
  }
  return otherwise;
}

// The deprecated rows repeat descriptions of earlier ones and must stay behind them, or a search
// by description would return the deprecated code. The empty row must remain last, since it alone
// ends a walk. The extern declaration in the header gives this constexpr array external linkage.
constexpr Z_STRTBL z_com_err_str_table[] = {
    {Z_ERR_BAD_PARAMETER, "BAD_PARAMETER", "Bad parameter"},
    {Z_OK, "NONE", "None"},
    {Z_ERR_FAILED, "FAILED", "Failed"},
    {Z_ERR_IO, "IO", "IO error"},
    {Z_ERR_PROTOCOL, "PROTOCOL", "Protocol error"},
    {Z_ERR_EOF, "EOF", "End Of File"},
    {Z_ERR_ALLOC_FAILURE, "ALLOC_FAILURE", "Alloc failure"},
    {Z_ERR_NOT_FOUND, "NOT_FOUND", "Not found"},
    {Z_ERR_NOT_AVAILABLE, "NOT_AVAILABLE", "Not available"},
    {Z_ERR_NOT_IMPLEMENTED, "NOT_IMPLEMENTED", "Not implemented"},
    {Z_ERR_NOT_SUPPORTED, "NOT_SUPPORTED", "Not supported"},
    {Z_ERR_INVALID_STATE, "INVALID_STATE", "Invalid state"},
    {Z_ERR_INIT_NOT_CALLED, "INIT_NOT_CALLED", "Init not called"},
    {Z_ERR_SHOULD_NOT_HAVE_BEEN_CALLED, "SHOULD_NOT_HAVE_BEEN_CALLED", "Should not have been called"},
    {Z_ERR_METHOD_UNDEFINED, "METHOD_UNDEFINED", "Method undefined"},
    {Z_ERR_BUFFER_TOO_SMALL, "BUFFER_TOO_SMALL", "Buffer too small"},
    {Z_ERR_NULL_ARG, "NULL_ARG", "NULL argument"},
    {Z_ERR_BAD_VALUE, "BAD_VALUE", "Bad value"},
    {Z_ERR_BAD_RANGE, "BAD_RANGE", "Bad range"},
    {Z_ERR_BAD_FORMAT, "BAD_FORMAT", "Bad format"},
    {Z_ERR_BAD_TYPE, "BAD_TYPE", "Bad type"},
    {Z_ERR_BAD_DATA, "BAD_DATA", "Bad data"},
    {Z_ERR_BAD_LENGTH, "BAD_LENGTH", "Bad length"},
    {Z_ERR_ZCOM_LIBRARY_NOT_SUPPORTED, "ZCOM_LIBRARY_NOT_SUPPORTED", "ZCOM library not supported"},
    {Z_ERR_DENIED, "DENIED", "Operation denied"},
    {Z_ERR_AUTHENTICATION_REQUIRED, "AUTHENTICATION_REQUIRED", "Authentication required"},
    {Z_ERR_MODULE_LOAD_FAILED, "MODULE_LOAD_FAILED", "Module load failed"},
    {Z_ERR_INTERNAL_ERROR, "INTERNAL_ERROR", "Internal error"},
    {Z_ERR_BUFFER_TOO_SMALL_DEPRECATED, "BUFFER_TOO_SMALL_DEPRECATED", "Buffer too small"},
    {Z_ERR_NULL_ARG_DEPRECATED, "NULL_ARG_DEPRECATED", "NULL argument"},
    {Z_ERR_BAD_VALUE_DEPRECATED, "BAD_VALUE_DEPRECATED", "Bad value"},
    {Z_ERR_BAD_RANGE_DEPRECATED, "BAD_RANGE_DEPRECATED", "Bad range"},
    {Z_ERR_BAD_FORMAT_DEPRECATED, "BAD_FORMAT_DEPRECATED", "Bad format"},
    {Z_ERR_BAD_TYPE_DEPRECATED, "BAD_TYPE_DEPRECATED", "Bad type"},
    {Z_ERR_BAD_DATA_DEPRECATED, "BAD_DATA_DEPRECATED", "Bad data"},
    {Z_ERR_BAD_LENGTH_DEPRECATED, "BAD_LENGTH_DEPRECATED", "Bad length"},
    {Z_ERR_INVALID_STATE_DEPRECATED, "INVALID_STATE_DEPRECATED", "Invalid state"},
    {Z_ERR_INIT_NOT_CALLED_DEPRECATED, "INIT_NOT_CALLED_DEPRECATED", "Init not called"},
    {Z_ERR_SHOULD_NOT_HAVE_BEEN_CALLED_DEPRECATED, "SHOULD_NOT_HAVE_BEEN_CALLED_DEPRECATED",
     "Should not have been called"},
    {Z_ERR_METHOD_UNDEFINED_DEPRECATED, "METHOD_UNDEFINED_DEPRECATED", "Method undefined"},
    {Z_ERR_MODULE_LOAD_FAILED_DEPRECATED, "MODULE_LOAD_FAILED_DEPRECATED", "Module load failed"},
    {},
};

}  // namespace velm

// Points to static storage, which the caller must not free.
const Z_STRTBL* Z_LIB_CTX_com_err_str_table() { return velm::z_com_err_str_table; }
