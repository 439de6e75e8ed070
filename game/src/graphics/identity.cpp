/*
 * The first call fills the matrix; later calls return the same address.
 */
#include "graphics/identity.h"

const Mtx* Gfx_IdentityMatrix() {
    static const Mtx identity = [] {
        Mtx m;
        guMtxIdent(&m);
        return m;
    }();
    return &identity;
}
