#include <velm/names.h>

#include <algorithm>
#include <bit>
#include <span>
#include <string_view>

#include "common/library/string_table.h"
#include "common/module/crypto/id_strings.h"
#include "common/support/dispatch.h"

using namespace velm;

namespace {

struct Name {
  std::string_view text;
  uint32_t value;
};

// In the order of their values. The last is only ever read.
constexpr Name kTypeNames[] = {
    {"NONE", Z_CR_TYPE_NONE},           {"ASYM", Z_CR_TYPE_ASYM},     {"CIPHER", Z_CR_TYPE_CIPHER},
    {"DIGEST", Z_CR_TYPE_DIGEST},       {"RANDOM", Z_CR_TYPE_RANDOM}, {"KEY_EXCHANGE", Z_CR_TYPE_KEY_EXCHANGE},
    {"SIGNATURE", Z_CR_TYPE_SIGNATURE}, {"MAC", Z_CR_TYPE_MAC},       {"KEYGEN", Z_CR_TYPE_KEYGEN},
    {"PARAMGEN", Z_CR_TYPE_PARAMGEN},   {"KDF", Z_CR_TYPE_KDF},       {"MAX", Z_CR_TYPE_KEYWRAP},
};

// The pairs are only ever read.
constexpr Name kFlagNames[] = {
    {"NONE", Z_CR_SUB_NONE},
    {"SIGN", Z_CR_SUB_SIGN},
    {"VERIFY", Z_CR_SUB_VERIFY},
    {"ENCRYPT", Z_CR_SUB_ENCRYPT},
    {"DECRYPT", Z_CR_SUB_DECRYPT},
    {"PUBLIC", Z_CR_SUB_PUBLIC},
    {"PRIVATE", Z_CR_SUB_PRIVATE},
    {"MAC", Z_CR_SUB_MAC},
    {"SOFTWARE_ONLY", Z_CR_SUB_SOFTWARE_ONLY},
    {"HARDWARE_ONLY", Z_CR_SUB_HARDWARE_ONLY},
    {"PUB_ENC", Z_CR_SUB_PUB_ENC},
    {"PUB_DEC", Z_CR_SUB_PUB_DEC},
    {"PRIV_ENC", Z_CR_SUB_PRIV_ENC},
    {"PRIV_DEC", Z_CR_SUB_PRIV_DEC},
};

constexpr uint32_t kNamedFlags = [] {
  uint32_t flags = 0;
  for (const Name& name : kFlagNames) flags |= name.value;
  return flags;
}();

constexpr std::string_view kSeparator = "|";

const Name* first_beginning_with(std::span<const Name> names, std::string_view text) {
  // Compared by hand: string_view's own test may keep a throwing path, and the module links no C++ runtime.
  const auto found = std::ranges::find_if(names, [&](const Name& name) {
    return name.text.size() >= text.size() && std::equal(text.begin(), text.end(), name.text.begin());
  });
  return found != names.end() ? &*found : nullptr;
}

// Appends what fits of the text, without a terminator.
Status z_concat(char* out, uint32_t* position, uint32_t room, std::string_view text) {
  const size_t count = std::min<size_t>(text.size(), room - *position);
  std::copy_n(text.data(), count, out + *position);
  *position += static_cast<uint32_t>(count);
  return count == text.size() ? Z_OK : Z_ERR_BUFFER_TOO_SMALL;
}

Status copy_out(const char* text, uint32_t room, char* out) {
  if (out == nullptr) return Z_ERR_NULL_ARG;
  if (room == 0) return Z_ERR_BUFFER_TOO_SMALL;
  if (text == nullptr) return Z_ERR_BAD_VALUE;
  uint32_t position = 0;
  const Status status = z_concat(out, &position, room - 1, text);
  out[position] = '\0';
  return status;
}

}  // namespace

Status Z_CR_ID_to_string(int32_t id, uint32_t room, char* out) {
  return copy_out(Z_STRTBL_code_to_description_x(z_cr_id_strings, id, Column::kName, nullptr), room, out);
}

Status Z_CR_ID_from_string(const char* name, int32_t* id) {
  if (any_null(name, id)) return Z_ERR_NULL_ARG;
  *id = Z_STRTBL_description_to_code(z_cr_id_strings, name, Column::kName);
  return *id != Z_CR_ID_UNKNOWN ? Z_OK : Z_ERR_NOT_FOUND;
}

Status Z_CR_ID_sign_to_string(int32_t id, uint32_t room, char* out) {
  const char* text = Z_STRTBL_code_to_description_x(z_cr_signature_strings, id, Column::kName, nullptr);
  return text != nullptr || out == nullptr ? copy_out(text, room, out) : Z_ERR_BAD_VALUE;
}

Status Z_CR_TYPE_to_string(int32_t type, uint32_t room, char* out) {
  return copy_out(type >= 0 && type <= Z_CR_TYPE_KDF ? kTypeNames[type].text.data() : nullptr, room, out);
}

Status Z_CR_TYPE_from_string(const char* text, int32_t* type) {
  if (any_null(text, type)) return Z_ERR_NULL_ARG;
  const Name* name = first_beginning_with(kTypeNames, text);
  if (name == nullptr) return Z_ERR_BAD_VALUE;
  *type = static_cast<int32_t>(name->value);
  return Z_OK;
}

Status Z_CR_SUB_to_string(uint32_t flags, uint32_t room, char* out) {
  if (out == nullptr) return Z_ERR_NULL_ARG;
  if (room == 0) return Z_ERR_BUFFER_TOO_SMALL;
  if ((flags & ~kNamedFlags) != 0) return Z_ERR_BAD_VALUE;
  uint32_t position = 0;
  Status status = Z_OK;
  for (const Name& name : kFlagNames) {
    if (flags == 0 ? name.value != 0 : !std::has_single_bit(name.value) || (flags & name.value) == 0) continue;
    z_concat(out, &position, room, name.text);
    status = z_concat(out, &position, room, kSeparator);
  }
  out[position - 1] = '\0';  // in place of the last separator, or of the last byte that fitted
  return status;
}

Status Z_CR_SUB_from_string(const char* text, uint32_t* flags) {
  if (any_null(text, flags)) return Z_ERR_NULL_ARG;
  uint32_t result = 0;
  for (std::string_view rest = text; !rest.empty();) {
    const size_t length = std::min(rest.find(kSeparator), rest.size());
    const Name* name = first_beginning_with(kFlagNames, {rest.data(), length});
    if (name == nullptr) return Z_ERR_BAD_VALUE;
    result |= name->value;
    rest.remove_prefix(std::min(length + kSeparator.size(), rest.size()));
  }
  *flags = result;
  return Z_OK;
}
