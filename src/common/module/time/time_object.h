// Lets Owned hold time objects.
#pragma once

#include <velm/time_object.h>

inline void dispose(Z_TIME_CTX* context) { Z_TIME_CTX_free(context); }
inline void dispose(Z_TIME* time) { Z_TIME_free(time); }
