// The private state of a context whose method table only says how large it is: {.init = construct_state<State>, ...}.
#pragma once

#include <new>

#include "common/support/status.h"

namespace velm {

template <class State, class Context>
State& state_of(Context& ctx) {
  return *static_cast<State*>(ctx.state);
}

template <class State, class Context>
LayerStatus construct_state(Context& ctx) {
  new (ctx.state) State();
  return LayerStatus::kOk;
}

// The context wipes the memory afterwards.
template <class State, class Context>
void destroy_state(Context& ctx) {
  state_of<State>(ctx).~State();
}

}  // namespace velm
