// The HUD sequences of the battle: the elements it drives (by type), the command rows, the cards,
// the command prompt and the ending's fade. Both threads use them; the HUD itself is reached only
// through BattleHud_ApplyToElement and read back through its element value and flags.
#pragma once

#include <cstdint>

#include "fragments/battle/hud/battle_hud_elements.h"

// HUD elements the battle drives (type numbers).
constexpr int32_t kHudCard = 1;
constexpr int32_t kHudMoveCursor = 10;
constexpr int32_t kHudMemberCursor = 13;
constexpr int32_t kHudRefusal = 15;
constexpr int32_t kHudMessage = 16;
constexpr int32_t kHudSpeech = 17;
constexpr int32_t kHudSpeechTail = 18;
constexpr int32_t kHudGiveUp = 19;
constexpr int32_t kHudBattleClock = 21;
constexpr int32_t kHudCommandClock = 22;
constexpr int32_t kHudPrompt = 23;
constexpr int32_t kHudEnd = 24;
constexpr int32_t kHudReplayBanner = 25;
constexpr int32_t kHudDemoBanner = 26;
constexpr int32_t kHudFade = 29;
// HUD flag bit 0: the element is hidden.
constexpr int32_t kHudHidden = 1;

void BattleHud_ResetRows(int32_t side);
void BattleHud_ShowCard(int32_t side);
void BattleHud_ResetSide(int32_t side);
void BattleHud_ResetCommandRow(int32_t side);
// The command prompt's variant (2 when either side must replace a fainted member).
void BattleHud_UpdatePrompt();
// The ending's fade: the screen and the HUD's fade element, then phase 7.
void BattleFx_FadeOutToEnd(int32_t frames);
