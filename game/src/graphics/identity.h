// The fixed-point identity matrix, for lists that load an identity model-view. The game keeps one
// in its resident data at an address this build does not know, so that row reads as zeros; this
// one is made on the host once.
#pragma once

#include "libultra/gu.h"

const Mtx* Gfx_IdentityMatrix();
