// The lane race's records at their console places and its side of the state dump (the "T_" keys).
// A unit of its own, so that the mini-game mode's dump answer needs nothing else of the game.
// T_prog100 is progress x 100, truncated.
#include <cstddef>
#include <cstring>

#include "fragments/lane_race/lane_race.h"
#include "game_link.h"
#include "kernel/overlay_variables.h"

LaneRaceState gLaneRaceState;
OVERLAY_VARIABLE("fragment55", gLaneRaceState);
LaneRaceRunner gLaneRaceRunners[4];
OVERLAY_VARIABLE("fragment55", gLaneRaceRunners);
LaneRaceCpu gLaneRaceCpu[4];
OVERLAY_VARIABLE("fragment55", gLaneRaceCpu);
LaneRaceEntry gLaneRaceCourse[4][60];
OVERLAY_VARIABLE("fragment55", gLaneRaceCourse);
int32_t gLaneRaceSerials[400];
OVERLAY_VARIABLE("fragment55", gLaneRaceSerials);
LaneRaceScratch gLaneRaceScratch;
OVERLAY_VARIABLE("fragment55", gLaneRaceScratch);
LaneRaceWords gLaneRace;
OVERLAY_VARIABLE("fragment55", gLaneRace);

bool LaneRace_ReadStateValues(const char* key, int64_t* values, size_t count) {
    if (key == nullptr) {
        return false;
    }
    int64_t v[4] = {};
    size_t n = 1;
    if (std::strcmp(key, "T_mode") == 0) {
        v[0] = gLaneRaceState.state;
    } else if (std::strcmp(key, "T_winner") == 0) {
        v[0] = gLaneRaceState.last_finisher;
    } else if (std::strcmp(key, "T_time") == 0) {
        v[0] = gLaneRaceState.time_word;
    } else if (std::strcmp(key, "T_b388") == 0) {
        v[0] = gLaneRaceAutoScroll[0];
    } else if (std::strcmp(key, "T_b3d0") == 0) {
        v[0] = gLaneRaceSpeedMode[0];
    } else if (std::strcmp(key, "T_b394") == 0) {
        v[0] = gLaneRaceFreeze[0];
    } else {
        n = 4;
        for (int k = 0; k < 4; k++) {
            const LaneRaceRunner& r = gLaneRaceRunners[k];
            if (std::strcmp(key, "T_prog100") == 0) {
                v[k] = int64_t(r.progress * 100.0f);
            } else if (std::strcmp(key, "T_state") == 0) {
                v[k] = r.state;
            } else if (std::strcmp(key, "T_flag8") == 0) {
                v[k] = r.recover;
            } else if (std::strcmp(key, "T_rank") == 0) {
                v[k] = r.rank;
            } else {
                return false;
            }
        }
    }
    for (size_t i = 0; i < count; i++) {
        values[i] = i < n ? v[i] : 0;
    }
    return true;
}
