// The game's own program, its flow unchanged until the race has run for three seconds: from then on
// the play step and the runners' updates hold (the runners, the course, the floors' scroll and the
// camera stand still while the scene goes on being drawn), and the places the picture test projects
// are printed once as "[lane-shot]" lines: the camera, the runners (place, tile count, scroll,
// rank, display number), the course objects that show a model, the runner markers and the rival
// indicators.
#include <cstdio>

#include "fragments/lane_race/lane_race.h"
#include "game_link.h"

extern "C" void __real__Z19LaneRace_UpdatePlayv();
extern "C" void __real__Z21LaneRace_UpdateRunneri(int32_t slot);

namespace {

constexpr int32_t kHoldAt = 150;

bool Held() {
    return gLaneRaceState.state == 1 && gLaneRaceState.play_frames >= kHoldAt;
}

void Print() {
    float eye[3];
    LaneRace_CameraEye(eye);
    const LaneRaceState& s = gLaneRaceState;
    std::fprintf(stderr, "[lane-shot] camera %.3f %.3f %.3f %.3f %.3f %.3f %.4f\n", eye[0], eye[1], eye[2], s.target_x,
                 s.target_y, s.target_z, gLaneRace.fov);
    for (int32_t k = 0; k < 4; k++) {
        const LaneRaceObject& o = gLaneRaceRunnerObjects[k];
        const LaneRaceRunner& r = gLaneRaceRunners[k];
        std::fprintf(stderr, "[lane-shot] runner %d %.3f %.3f %.3f %d %.4f %d %d %.3f %d %d\n", k, o.x, o.y, o.z,
                     r.lap, r.scroll, r.rank, r.display_number, gLaneRace.lane_centre[k],
                     gLaneRaceScene.runners[k] != nullptr ? 1 : 0, gLaneRaceRunnerModels[k].node.first_child != nullptr ? 1 : 0);
    }
    for (int32_t k = 0; k < 4; k++) {
        for (const LaneRaceObject& o : gLaneRaceCourseObjects[k]) {
            if (o.model >= 0) {
                std::fprintf(stderr, "[lane-shot] object %d %d %.3f %.3f %.3f %.3f %.3f\n", k, o.model, o.x, o.y, o.z,
                             o.sx, o.sz);
            }
        }
    }
    for (int32_t k = 0; k < 4; k++) {
        const LaneRaceActor& a = gLaneRaceMarkers[k];
        std::fprintf(stderr, "[lane-shot] marker %d %.3f %.3f %.3f\n", k, a.x, a.y, a.z);
    }
    for (int32_t i = 0; i < 12; i++) {
        const LaneRaceActor& a = gLaneRaceRivals[i];
        std::fprintf(stderr, "[lane-shot] rival %d %.3f %.3f %.3f %d\n", i, a.x, a.y, a.z, gLaneRaceRivalTable[i]);
    }
}

}  // namespace

extern "C" void __wrap__Z19LaneRace_UpdatePlayv() {
    static bool printed = false;
    if (!Held()) {
        __real__Z19LaneRace_UpdatePlayv();
        return;
    }
    if (!printed) {
        printed = true;
        Print();
    }
}

extern "C" void __wrap__Z21LaneRace_UpdateRunneri(int32_t slot) {
    if (!Held()) {
        __real__Z21LaneRace_UpdateRunneri(slot);
    }
}
