/*
 * Turns a creature entry into the colour value for its model. The context lookups check their
 * indices first and then share MgCreature_GetColor, which separates cartridge creatures from
 * defaults by list_index.
 */
#include "fragments/minigame_library/mg_colour.h"

#include "data/minigame.h"
#include "data/model_table.h"
#include "graphics/graphics_hooks.h"

int32_t MgCreature_GetColor(const MgCreatureEntry* entry, int32_t player) {
    if (entry == nullptr) {
        return 0;
    }
    const CreatureRecord& r = entry->creature;
    if (entry->list_index != 0) {
        if (GraphicsHooks_HueIsShiny(&r) && ModelDb_GetAltColorKind(r.species) == 2) {
            return ModelDb_GetAltColorId(r.species);
        }
        return Model_GetHueShift(&r);
    }
    // Gives the four players different steps through the range. With a range of 0 to 100 a step is
    // 100 / 3 = 33, so player 1 gets 66 and player 3 gets 99; the division comes first, so the top
    // can be missed by up to 2.
    static constexpr int32_t kStep[4] = {0, 2, 1, 3};
    const int32_t f = player >= 0 && player < 4 ? kStep[player] : 0;
    const int32_t lo = int16_t(ModelDb_GetRange(r.species, 0));
    const int32_t hi = int16_t(ModelDb_GetRange(r.species, 1));
    const int32_t t = lo + (hi - lo) / 3 * f;
    return int32_t(uint32_t(uint16_t(t * 64)) << 16);
}

MgCreatureEntry* MgCtx_GetGameCreature(const MgContext* c, int32_t game, int32_t player) {
    if (c == nullptr || game < 0 || game >= kMgGames || player < 0 || player > 3) {
        return nullptr;
    }
    return c->game_entry[player][game];
}

int32_t MgCtx_GetPlayerCreatureColor(const MgContext* c, int32_t game, int32_t player) {
    const MgCreatureEntry* e = MgCtx_GetGameCreature(c, game, player);
    return e != nullptr ? MgCreature_GetColor(e, player) : 0;
}

int32_t MgCtx_GetSlotCreatureColor(int32_t* out, int32_t n, const MgContext* c, int32_t slot) {
    int32_t v = 0;
    // n is the kind to look up, not a count. A bad index still stores 0 through out.
    if (c != nullptr && n >= 0 && n < kMgKinds && slot >= 0 && slot < 4) {
        v = MgCreature_GetColor(&c->slots[slot].entries[n], slot);
    }
    if (out != nullptr) {
        *out = v;
    }
    return v;
}

int32_t MgCtx_IsPlayerCreatureShiny(const MgContext* c, int32_t game, int32_t player) {
    const MgCreatureEntry* e = MgCtx_GetGameCreature(c, game, player);
    return e != nullptr && GraphicsHooks_HueIsShiny(&e->creature) ? 1 : 0;
}
