// The hub's global state pointer gMgHub and the cross-check trace's dump of it (SEL_phase, SEL_menu
// of the select, the board's while phase 5 runs, SEL_nav, and the board's SEL_state to
// SEL_diephase), read by the mode's Mg_ReadStateValues (flow/minigame_mode.cpp); a unit of its own,
// so that the mode's reading takes in nothing of the hub's run.
#include <algorithm>
#include <cstring>

#include "fragments/minigame_hub/minigame_hub.h"
#include "game_link.h"

MgHubState* gMgHub;

namespace {

// The board's one-value members.
bool ReadBoard(const MgHubBoard& b, const char* key, int64_t* out) {
    const struct {
        const char* key;
        int64_t value;
    } members[] = {
        {"SEL_state", b.state},   {"SEL_sub", b.sub},       {"SEL_mode", b.mode},
        {"SEL_next", b.next},     {"SEL_outcome", b.outcome}, {"SEL_frames", b.frames},
        {"SEL_game", b.game},     {"SEL_player", b.player}, {"SEL_die", b.die.face},
        {"SEL_diephase", b.die.phase},
    };
    for (const auto& m : members) {
        if (std::strcmp(key, m.key) == 0) {
            *out = m.value;
            return true;
        }
    }
    return false;
}

}  // namespace

bool MgHub_ReadValues(const char* key, int64_t* values, size_t count) {
    const MgHubState* h = gMgHub;
    if (h == nullptr || key == nullptr) {
        return false;
    }
    int64_t v[48] = {};
    size_t n = 1;
    if (std::strcmp(key, "SEL_phase") == 0) {
        v[0] = h->phase;
    } else if (ReadBoard(h->board, key, &v[0])) {
    } else if (std::strcmp(key, "SEL_menu") == 0) {
        const MgHubSelect& s = h->phase == kMgHubBoard ? h->board.select : h->select;
        const int64_t fields[7] = {s.state, s.cursor, s.target, s.free_choice, s.player, s.roulette_phase,
                                   s.flags};
        std::copy(fields, fields + 7, v);
        n = 7;
    } else if (std::strcmp(key, "SEL_nav") == 0) {
        for (int i = 0; i < 48; i++) {
            v[i] = gMgHubNavigation[i];
        }
        n = 48;
    } else {
        return false;
    }
    for (size_t i = 0; i < count; i++) {
        values[i] = i < n ? v[i] : 0;
    }
    return true;
}
