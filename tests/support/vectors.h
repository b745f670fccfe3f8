// The reader of response files: NIST's, and the project's own, which are written the same way.
#pragma once

#include <map>
#include <optional>

#include "support/data.h"

namespace velm::test {

// One paragraph of "name = value" lines. A line without '=', such as FAIL, is a name with an empty value.
struct Case {
  std::string where;                               // file and line, for SCOPED_TRACE
  std::vector<std::string> section;                // the [lines] above it, without their brackets
  size_t index = 0;                                // its place within that section
  std::multimap<std::string, std::string> fields;  // a repeated name keeps its order

  bool has(const std::string& name) const;
  bool in_section(std::string_view text) const;  // whether a section line contains the text

  // The nth field of that name, else a section line "name = value". They throw when there is neither.
  std::string text(const std::string& name, size_t nth = 0) const;
  Data bytes(const std::string& name, size_t nth = 0) const { return from_hex(text(name, nth)); }
  uint32_t number(const std::string& name) const { return std::stoul(text(name)); }
};

// Throws for a file that is missing or holds no case, so that a test cannot pass by checking nothing.
std::vector<Case> read_cases(const std::string& path);
Data read_file(const std::string& path);

// Paths within Debian's python3-cryptography-vectors, and within the project's tests folder.
std::string debian_vectors(const std::string& name);
std::string project_vectors(const std::string& name);

// A path within the folder that VELM_EXTRA_VECTORS names. Without it a test is skipped.
std::optional<std::string> extra_vectors(const std::string& name);

}  // namespace velm::test
