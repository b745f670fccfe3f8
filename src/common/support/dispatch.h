// What every front end does: check an object, then call one slot of its method table.
#pragma once

#include "common/support/status.h"

namespace velm {

template <class... Pointers>
constexpr bool any_null(Pointers... pointers) {
  return ((pointers == nullptr) || ...);
}

// Calls a slot, or answers kEmpty when there is none.
template <Status kEmpty = Z_ERR_NOT_SUPPORTED, class Slot, class... Arguments>
Status call_slot(Slot slot, Arguments... arguments) {
  return slot != nullptr ? slot(arguments...) : kEmpty;
}

}  // namespace velm
