// What the castle's finale asks of the additions: whether the Cup mode's final cup was played.
// The table is owned here; the additions fill it (enhancements/install.h) at boot. A hook left
// unset answers as the game does without the part that fills it.
#pragma once

#include <cstdint>

struct CastleFinaleHooks {
    bool (*enh_glc_final_cup_flag)() = nullptr;
};
const CastleFinaleHooks& CastleFinaleHooks_Get();
void CastleFinaleHooks_Set(const CastleFinaleHooks& hooks);

bool CastleFinaleHooks_GlcFinalCupFlag();
