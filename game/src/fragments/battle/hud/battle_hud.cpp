// The battle's HUD sequences.
#include "fragments/battle/hud/battle_hud.h"

#include "battle_records/battle_records.h"
#include "graphics/screen.h"
#include "pending/pending.h"

namespace {

// Turns battle state into fixed runs of HUD commands, which one helper passes to
// BattleHud_ApplyToElement. The routines keep no state of their own: they read the side inputs and
// cards, with the side masked to 0 or 1 for those arrays, and hand the side on unmasked. The
// closing fade also moves the battle to phase 7.
void Hud(int32_t type, int32_t side, int32_t index, int32_t command, int32_t value = 0) {
    BattleHud_ApplyToElement(type, side, index, command, value);
}

bool EitherKind(uint8_t kind) { return gBattle.input[0].commandKind == kind || gBattle.input[1].commandKind == kind; }

}  // namespace

void BattleHud_ResetRows(int32_t side) {
    // The value runs against the row number: row 0 gets 3 and row 3 gets 0.
    for (int32_t row = 0; row < 4; row++) Hud(row, side, 0, 11, 3 - row);
    for (int32_t row = 0; row < 4; row++) Hud(row, side, 0, 4, 4);
}

void BattleHud_ShowCard(int32_t side) {
    if (gBattle.card[side & 1].hp <= 0.0f) return;
    Hud(kHudCard, side, 0, 2);
    Hud(kHudCard, side, 0, 15);
    // Command 10 is held back while this side's command kind is 5 and skipPrompt is set.
    if (!(gBattle.input[side & 1].commandKind == 5 && gBattle.skipPrompt != 0)) Hud(kHudCard, side, 0, 10);
}

void BattleHud_ResetSide(int32_t side) {
    uint8_t kind = gBattle.input[side & 1].commandKind;
    for (int32_t element = 0; element <= 7; element++) Hud(element, side, 0, 1);
    Hud(8, side, 0, 1, kind != 1 ? 1 : 0);
    for (int32_t element = 0; element <= 8; element++) Hud(element, side, 0, 15);
    for (int32_t row = 0; row < 4; row++) Hud(row, side, 0, 10, row);
    for (int32_t row = 0; row < 4; row++) Hud(row, side, 0, 4, 4);
    if (kind == 1) {
        for (int32_t element = 4; element <= 6; element++) Hud(element, side, 0, 5, 3);
    } else if (kind == 2 || kind == 5) {
        Hud(7, side, 0, 5, 3);
        Hud(8, side, 0, 5, 3);
    }
    int32_t command = gBattle.card[side & 1].hp > 0.0f ? 4 : 5;
    Hud(kHudCard, side, 0, command, 16);
    Hud(2, side, 0, command, 16);
}

void BattleHud_ResetCommandRow(int32_t side) {
    Hud(kHudCard, side, 0, 11);
    Hud(kHudCard, side, 0, 4, 4);
}

void BattleHud_UpdatePrompt() {
    int32_t variant = EitherKind(5) ? 1 : 0;
    Hud(kHudPrompt, 0, 0, 7, variant);
    // Variant 0 gives the value 2; variant 1, with either side's kind at 5, gives 4.
    Hud(kHudPrompt, 0, 0, 11, variant * 2 + 2);
    Hud(kHudPrompt, 0, 0, 4, 4);
}

void BattleFx_FadeOutToEnd(int32_t frames) {
    Screen_FadeOut(frames);
    Hud(kHudFade, 0, 0, 10, frames);
    Hud(kHudFade, 0, 0, 4, 4);
    gBattlePhase = 7;
}
