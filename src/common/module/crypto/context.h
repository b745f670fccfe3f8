// The references of a crypto context, for those who make contexts.
//
// The default random object is itself an object on the context, so each holds the other. To let both end, every
// reference to the context that is taken once that object is stored is also one to the object. The last such release
// frees the object, and the object's own release then brings the context to zero.
#pragma once

#include "common/module/crypto/object.h"

namespace velm {

Status z_crm_ctx_reference_inc(Z_CR_CTX* context);

// Makes the default random object as the last step of a context's creation. A failure leaves the context without.
void make_default_random(Z_CR_CTX& context);

// Gives back one reference, and tells whether the context is now the caller's to destroy. If it is not, it may be gone
// all the same. *random_status is written if there is a default random object to release.
bool release_reference(Z_CR_CTX& context, Status* random_status);

// Frees a record that came from the hooks, and what its fields own.
void destroy_context(Z_CR_CTX* context);

// The references beyond the one that the context was made with, its default random object's not counted.
int32_t further_references(const Z_CR_CTX& context);

}  // namespace velm
