// "Interface 1.0": library initialisation and release, module information and module settings.
#pragma once

#include <velm/module.h>

namespace velm {

extern const Z_FIPS140_INTERFACE_1_0 interface_1_0;

}  // namespace velm
