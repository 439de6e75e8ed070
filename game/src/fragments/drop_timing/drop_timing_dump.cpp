// The drop-timing game's records at their console places and its side of the state dump: its
// words by console address and three arrays from the player records. A unit of its own, so that
// the mini-game mode's dump answer needs nothing else of the game.
// The keys: the "D_8650..." words by console address, "F53_cut_points", "F53_score" and
// "F53_timing", asked through the mini-game mode's answer.
#include <cstddef>
#include <cstring>

#include "fragments/drop_timing/drop_timing.h"
#include "game_link.h"
#include "models/scene_graph.h"

FallTimingState gFallTimingState;
FallTimingPlayer gFallTimingPlayers[4];
GraphNode gFallTimingEffectsGroup;
GraphNode gFallTimingSecondGroup;

bool FallTiming_ReadStateValues(const char* key, int64_t* values, size_t count) {
    if (key == nullptr) {
        return false;
    }
    const struct {
        const char* key;
        const int32_t* words;
        size_t n;
    } kWords[] = {
        {"D_8650C5E4", &gFallTimingState.drop_frame, 1},
        {"D_8650C4DC", gFallTimingTargetOffset, 1},
        {"D_8650D9D4", gFallTimingFramesToTop, 1},
        {"D_8650C5E8", &gFallTimingState.phase, 1},
        {"D_8650C5EC", &gFallTimingState.state, 1},
        {"D_8650C610", &gFallTimingState.round_end_state, 1},
        {"D_8650C494", gFallTimingFreeze, 1},
        {"D_8650C45C", gFallTimingStrengths, 4},
    };
    int64_t v[4] = {};
    size_t n = 0;
    for (const auto& w : kWords) {
        if (std::strcmp(key, w.key) == 0) {
            n = w.n;
            for (size_t i = 0; i < n; i++) {
                v[i] = w.words[i];
            }
        }
    }
    if (n == 0) {
        int32_t FallTimingPlayer::*field = nullptr;
        if (std::strcmp(key, "F53_cut_points") == 0) {
            field = &FallTimingPlayer::tex_split;
        } else if (std::strcmp(key, "F53_score") == 0) {
            field = &FallTimingPlayer::total;
        } else if (std::strcmp(key, "F53_timing") == 0) {
            field = &FallTimingPlayer::press_frame;
        } else {
            return false;
        }
        n = 4;
        for (int p = 0; p < 4; p++) {
            v[p] = gFallTimingPlayers[p].*field;
        }
    }
    for (size_t i = 0; i < count; i++) {
        values[i] = i < n ? v[i] : 0;
    }
    return true;
}
