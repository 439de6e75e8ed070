// The colour-variation value of a player's creature model in the mini-games (16.16, the form of
// Model_GetHueShift): a cartridge creature's own value (or its alternate-colour model when it shows
// shiny), for a default creature a tint from its species' colour range picked by the player, so
// that four defaults of one species are told apart. A game above 11, a player outside 0-3 or a slot
// entry from 18 has no creature: colour 0, no tint.
#pragma once

#include <cstdint>

struct MgContext;
struct MgCreatureEntry;

int32_t MgCreature_GetColor(const MgCreatureEntry* entry, int32_t player);
int32_t MgCtx_GetPlayerCreatureColor(const MgContext* context, int32_t game, int32_t player);
int32_t MgCtx_GetSlotCreatureColor(int32_t* out, int32_t n, const MgContext* context, int32_t slot);
int32_t MgCtx_IsPlayerCreatureShiny(const MgContext* context, int32_t game, int32_t player);
// Null for a game above 11 or a player outside 0-3.
MgCreatureEntry* MgCtx_GetGameCreature(const MgContext* context, int32_t game, int32_t player);
