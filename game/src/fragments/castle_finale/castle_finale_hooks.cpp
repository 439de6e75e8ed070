/*
 * Keeps one table of optional callbacks that others replace whole; the query answers false while
 * its callback is unset.
 */
#include "fragments/castle_finale/castle_finale_hooks.h"

namespace {

CastleFinaleHooks g_hooks;

}  // namespace

const CastleFinaleHooks& CastleFinaleHooks_Get() {
    return g_hooks;
}

void CastleFinaleHooks_Set(const CastleFinaleHooks& hooks) {
    g_hooks = hooks;
}

bool CastleFinaleHooks_GlcFinalCupFlag() {
    return g_hooks.enh_glc_final_cup_flag != nullptr ? g_hooks.enh_glc_final_cup_flag() : false;
}
