/*
 * Turns the lines of a response file into cases and builds the paths of such files. Each line is
 * trimmed, then either joins the section of the case to come or becomes a field of the current
 * case, which a blank or bracketed line ends. Lookups try a case's fields first and its section
 * lines second.
 */
#include "support/vectors.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace velm::test {
namespace {

std::string trimmed(std::string_view text) {
  // Files are opened in binary mode, so the '\r' of a CRLF line end has to be stripped here.
  constexpr std::string_view kBlanks = " \t\r";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

std::pair<std::string, std::string> name_and_value(std::string_view line) {
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return {trimmed(line), ""};
  return {trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1))};
}

std::ifstream open_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  return file;
}

}  // namespace

bool Case::has(const std::string& name) const { return fields.contains(name); }

bool Case::in_section(std::string_view text) const {
  return std::ranges::any_of(section, [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

std::string Case::text(const std::string& name, size_t nth) const {
  // Equal names stay in insertion order, so stepping from lower_bound reaches the nth one. With
  // two such fields, nth = 2 falls through to the section lines, where nth plays no part.
  if (nth < fields.count(name)) return std::next(fields.lower_bound(name), static_cast<ptrdiff_t>(nth))->second;
  for (const std::string& line : section) {
    if (const auto [key, value] = name_and_value(line); key == name) return value;
  }
  throw std::runtime_error(where + ": no field " + name);
}

std::vector<Case> read_cases(const std::string& path) {
  std::ifstream file = open_file(path);
  std::vector<Case> cases;
  Case next;  // the section and index of the case to come
  bool in_case = false;
  size_t number = 0;
  for (std::string raw; std::getline(file, raw);) {
    const std::string line = trimmed(raw);
    ++number;
    if (line.empty()) {
      in_case = false;
    } else if (line.front() == '[') {
      // A nonzero index means that a case has already used this section, so a new one starts.
      // Bracketed lines with no case between them gather in one section.
      if (next.index != 0) next = {};
      // In "[Keylen = 128]" the bracket closes at 13, so 12 characters are kept.
      next.section.push_back(line.substr(1, line.rfind(']') - 1));
      in_case = false;
    } else if (line.front() != '#') {
      if (!in_case) {
        next.where = path + ":" + std::to_string(number);
        // The copy is made before the index rises, so the first case of a section has index 0.
        cases.push_back(next);
        ++next.index;
        in_case = true;
      }
      cases.back().fields.insert(name_and_value(line));
    }
  }
  if (cases.empty()) throw std::runtime_error("no case in " + path);
  return cases;
}

Data read_file(const std::string& path) {
  std::ifstream file = open_file(path);
  return {std::istreambuf_iterator<char>(file), {}};
}

std::string debian_vectors(const std::string& name) { return VELM_VECTORS "/" + name; }

std::string project_vectors(const std::string& name) { return VELM_TEST_SOURCES "/" + name; }

std::optional<std::string> extra_vectors(const std::string& name) {
  const char* folder = std::getenv("VELM_EXTRA_VECTORS");
  if (folder == nullptr) return std::nullopt;
  return folder + ("/" + name);
}

}  // namespace velm::test
