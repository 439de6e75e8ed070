// The lane race's scene pieces as rules: the camera's eye, the start sweep and the finish camera,
// the traps' frames, the lane floors' texture rows and blocks, the lane flags, the runner markers
// and the rival indicators.
// The finish camera puts the gate set in place and detaches it.
#include <cmath>

#include "fragments/lane_race/lane_race.h"
#include "game_link.h"
#include "graphics/vectors.h"

namespace {

LaneRaceState& S() {
    return gLaneRaceState;
}

// Puts lap and scroll on one scale, with 32 scroll units to a lap, so runners in different laps
// compare directly: lap 2 with scroll 5 gives 69.
float Distance(const LaneRaceRunner& r) {
    return 32.0f * float(r.lap) + r.scroll;
}

}  // namespace

// Both offsets fold into one radius, so y 60 and z 80 give 100, and with pitch and yaw 0 the eye's
// x is 101. The cut to 16 bits lets the angles wrap, which the finish camera's ever-falling yaw
// relies on.
void LaneRace_CameraEye(float eye[3]) {
    const LaneRaceState& s = S();
    const float d = std::sqrt(s.camera_offset_y * s.camera_offset_y + s.camera_offset_z * s.camera_offset_z);
    const uint16_t pitch = uint16_t(gLaneRace.pitch), yaw = uint16_t(gLaneRace.yaw);
    eye[0] = Math_Cos(pitch) * Math_Cos(yaw) * d + 1.0f;
    eye[1] = Math_Sin(pitch) * d;
    eye[2] = Math_Cos(pitch) * Math_Sin(yaw) * d;
}

int32_t LaneRace_TrapFrame(int32_t& v, bool frozen) {
    if (v >= 72) {
        v = 0;
    }
    int32_t frame = 0;
    if (v < 36) {
        // 171/512 stands in for a third: v 0 to 17 gives frames 0 to 5, and from 18 the frame runs
        // back, so v 18 gives 11 - 6 = 5 and v 35 gives 0.
        frame = (171 * v) >> 9;
        if (v >= 18) {
            frame = 11 - frame;
        }
    } else if (!frozen) {
        // In the resting half the counter gains 1 or 2 at random, so the rest lasts 18 to 36
        // calls. It can step past 72, hence the >= test above.
        v += int32_t(Rand_Next() & 1u);
    }
    if (!frozen) {
        v++;
    }
    return frame;
}

void LaneRace_FloorRows(int32_t slot, int32_t rows[16]) {
    const float scroll = gLaneRaceRunners[slot].scroll;
    for (int32_t i = 0; i < 16; i++) {
        rows[i] = int32_t(32.0f * (gLaneRaceFloorRows[i] + scroll));
    }
}

int32_t LaneRace_FloorBlock(int32_t slot, int32_t quad, int32_t blocks) {
    if (blocks <= 0) {
        return 0;
    }
    const int32_t n = (gLaneRaceRunners[slot].lap + quad) % blocks;
    // The remainder keeps the sign of a negative sum, so -1 with 4 blocks becomes 3.
    return n < 0 ? n + blocks : n;
}

void LaneRace_SpawnSceneActors() {
    static constexpr float kFlagX[4] = {-435.2f, -144.8f, 144.8f, 435.2f};
    for (int32_t j = 0; j < 8; j++) {
        LaneRaceActor& a = gLaneRaceFlags[j];
        a = {};
        // Two flags share a lane, one at each end: j 5 stands in lane 2 at z -580.
        a.x = kFlagX[j / 2];
        a.y = 144.0f;
        a.z = j % 2 == 0 ? 570.0f : -580.0f;
        a.rotation = int16_t(0xC000);
        a.scale = 4.2f;
        a.value = gLaneRaceRunners[j / 2].display_number;
    }
    for (int32_t k = 0; k < 4; k++) {
        LaneRaceActor& a = gLaneRaceMarkers[k];
        const LaneRaceObject& o = gLaneRaceRunnerObjects[k];
        a = {};
        a.x = o.x;
        a.y = o.y;
        // Parked 5000 units back until LaneRace_UpdateRunnerMarker sets the real place.
        a.z = o.z - 5000.0f;
        a.rotation = int16_t(0xC000);
        a.scale = 7.0f;
        a.value = k;
    }
    for (int32_t i = 0; i < 12; i++) {
        LaneRaceActor& a = gLaneRaceRivals[i];
        a = {};
        // Three indicators belong to each lane, so i / 3 is the lane whose runner they serve.
        a.z = gLaneRaceRunnerObjects[i / 3].z - 5000.0f;
        a.scale = 3.2f;
        a.value = i;
        a.alpha = 140;
    }
}

void LaneRace_UpdateRunnerMarker(int32_t slot) {
    LaneRaceActor& a = gLaneRaceMarkers[slot];
    const LaneRaceObject& o = gLaneRaceRunnerObjects[slot];
    a.x = o.x;
    a.y = o.y + 120.0f;
    a.z = o.z - 50.0f;
}

void LaneRace_UpdateRivalIndicator(int32_t i) {
    LaneRaceActor& a = gLaneRaceRivals[i];
    const int32_t lane = i / 3;
    const int32_t rival = LaneRace_Row(4, gLaneRaceRivalTable[i]);
    const LaneRaceRunner& b = gLaneRaceRunners[lane];
    const LaneRaceRunner& r = gLaneRaceRunners[rival];
    a.alpha = 140;
    a.x = gLaneRace.lane_centre[lane] + r.lane_offset;
    a.y = 120.0f;
    a.rotation = int16_t(-48 * 256);
    // The gap in distance becomes depth at 1/0.12 per unit: a rival 12 units behind lies 100 lower
    // in z than its own object. Beyond 600 either way the indicator is parked at -5000.
    const float z = gLaneRaceRunnerObjects[rival].z - (Distance(b) - Distance(r)) / 0.12f;
    a.z = z > 600.0f || z < -600.0f ? -5000.0f : z;
}

bool LaneRace_RanksShown() {
    return S().show_ranks == 1;
}

void LaneRace_ShowGates(bool shown) {
    for (int32_t i = 0; i < 7; i++) {
        gLaneRaceGates[i].model = shown ? kLaneRaceGateFiles[i] : -1;
    }
}

// Call once per step with camera_phase at 0 to begin. The phases run 0, 2, 3, 4, and 4 does
// nothing more; a set freeze flag holds everything where it is.
void LaneRace_UpdateStartSweep() {
    LaneRaceState& s = S();
    LaneRaceWords& w = gLaneRace;
    if (gLaneRaceFreeze[0] != 0) {
        return;
    }
    if (s.camera_phase == 0) {
        w.pitch = 2773;
        s.camera_offset_z = 1610.0f;
        s.target_y = 160.0f;
        w.fov = 13.6f;
        w.sweep_counter = 192;
        LaneRace_ShowGates(true);
        s.camera_phase = 2;
    } else if (s.camera_phase == 2) {
        s.camera_offset_z = std::fmin(s.camera_offset_z + 93.125f, 7570.0f);
        w.pitch = w.pitch < 6552 ? w.pitch + 59 : 6611;
        w.fov = std::fmax(w.fov - 0.09375f, 7.6f);
        s.target_y = std::fmax(s.target_y - 10.0f, 40.0f);
        // A quarter turn toward 16388 as the 16-bit angle wraps.
        w.yaw = w.sweep_counter <= 256 ? int32_t(uint16_t(16388 - 256 * w.sweep_counter)) : 16388;
        w.sweep_counter++;
        if (w.sweep_counter > 266) {
            s.camera_phase = 3;
        }
    } else if (s.camera_phase == 3) {
        LaneRace_ShowGates(false);
        s.camera_phase = 4;
    }
}

// Starts only when camera_phase is 0, so the 4 left by the start sweep must be cleared first.
// Phase 0 sets goals and steps, phase 1 moves until nothing changes, and phase 2 circles.
void LaneRace_UpdateFinishCamera() {
    LaneRaceState& s = S();
    LaneRaceWords& w = gLaneRace;
    if (s.camera_phase == 0) {
        w.followed = 0;
        // Integer division gives 74, so the pitch can stop short of 3437: from the sweep's 6611 it
        // ends at 3503 after 42 steps.
        w.pitch_step = (6400 - 3437) / 40;
        w.offset_z_step = (7570.0f - 3380.0f) / 40.0f;
        s.camera_offset_z = 7570.0f;
        LaneRace_ShowGates(true);
        for (LaneRaceObject* lane : gLaneRaceCourseObjects) {
            for (int32_t i = 0; i < 60; i++) {
                lane[i].model = -1;
            }
        }
        int32_t winners = 0;
        float first_two[2] = {0.0f, 0.0f};
        for (int32_t k = 0; k < 4; k++) {
            LaneRaceRunner& r = gLaneRaceRunners[k];
            LaneRaceObject& o = gLaneRaceRunnerObjects[k];
            if (r.winner == 1) {
                r.state = 9;
                LaneRace_StartAnimation(o, 6, 1.0f);
                w.followed = k;
                w.target_x_goal = o.x;
                // On a tie the first two winners set the aim, while the camera's depth follows the
                // last one.
                if (winners < 2) {
                    first_two[winners] = o.x;
                }
                winners++;
            } else {
                r.state = 7;
                LaneRace_StartAnimation(o, 4, 1.0f);
            }
        }
        if (winners >= 2) {
            w.target_x_goal = (first_two[0] + first_two[1]) / 2.0f;
            // A goal of exactly 0 would make the step 0 and skip the sideways move, so 3 replaces
            // it.
            if (w.target_x_goal == 0.0f) {
                w.target_x_goal = 3.0f;
            }
        }
        if (s.no_winner == 1) {
            w.target_x_goal = 3.0f;
        }
        w.target_x_step = w.target_x_goal / 40.0f;
        s.camera_phase = 1;
    } else if (s.camera_phase == 1) {
        bool moved = false;
        for (int32_t k = 0; k < 4; k++) {
            if (gLaneRaceRunners[k].state == 7 && gLaneRaceRunnerObjects[k].ended != 0) {
                // Leaving state 7 makes animation 5 start only once.
                gLaneRaceRunners[k].state = 8;
                LaneRace_StartAnimation(gLaneRaceRunnerObjects[k], 5, 1.0f);
            }
        }
        const float fz = gLaneRaceRunnerObjects[w.followed].z;
        if (s.target_z > fz) {
            s.target_z = std::fmax(s.target_z - 5.0f, fz);
            moved = true;
        }
        if (w.pitch - w.pitch_step >= 3437) {
            w.pitch -= w.pitch_step;
            moved = true;
        }
        if (s.camera_offset_z - w.offset_z_step >= 3380.0f) {
            s.camera_offset_z -= w.offset_z_step;
            moved = true;
        }
        if (s.target_y + 4.0f <= 200.0f) {
            s.target_y += 4.0f;
            moved = true;
        }
        if (s.target_x != w.target_x_goal && w.target_x_step != 0.0f) {
            const float next = s.target_x + w.target_x_step;
            // Landing exactly on the goal matters, because the != test above ends the move.
            const bool past = w.target_x_step > 0.0f ? next >= w.target_x_goal : next <= w.target_x_goal;
            s.target_x = past ? w.target_x_goal : next;
            moved = true;
        }
        if (!moved) {
            s.camera_phase = 2;
        }
    } else if (s.camera_phase == 2) {
        // A full circle takes 65536 / 128 = 512 calls.
        w.yaw -= 128;
    }
}
