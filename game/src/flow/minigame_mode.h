// The mini-game mode: the boot that loads the mini-game library fragments and then alternates
// between the hub and the chosen mini-game (or the quiz) until the hub says to leave, the same
// loop for the attract demo of one game, and the calls into the mini-game library by console
// address. Its records are data/minigame.h.
//
// Steps: -1 the hub, 0-11 the mini-games, 254 the quiz as a mini-game, 255 leave; any other step
// goes back to the hub with one "[minigame] step %d" line. Game main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/minigame.h"

void Mg_BootMiniGames(int32_t demo);
int32_t Mg_AfterGame(int32_t result, int32_t* next);

// The mini-game library's routines, called through their console addresses.
void Mg_CallSetHumans(MgContext* context, int32_t mask, int32_t flag);
void Mg_CallRegisterHumans(MgContext* context, int32_t mask);
void Mg_CallCreditWinners();
void Mg_CallInitSlots();
void Mg_CallOpenCartridges(MgContext* context);
void Mg_CallCloseCartridges(MgContext* context);
void func_80072738();

// The context's fields by the state dump's keys ("MG_kind", "MG_level", "MG_humans", "MG_game",
// "MG_goal", "MG_played" one value; "MG_tokens", "MG_round" four), then the drop-timing game's
// ("D_8650…", "F53_…"), the lamp-press game's ("P_…") and the lane race's ("T_…"): false for any
// other key.
bool Mg_ReadStateValues(const char* key, int64_t* values, size_t count);
