// The drop catch's players: a human's lane from L and R, a computer's from the objects falling
// toward it, the moves between lanes (with or without the transition poses), the catch poses, the
// stun, and the computer profiles.
//
// The poses between lanes: interpolation, quick catch, re-aim; the stun's end. The computer
// profiles go by strength, with the computer's watch, avoidance and spoiling. The computer's
// window, when its base is smaller than the draw's share, wraps as an unsigned number, so every
// falling object then counts.
#include "data/minigame.h"
#include "fragments/drop_catch/drop_catch.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/game_math.h"
#include "kernel/input.h"

namespace {

constexpr uint16_t kButtonR = 0x0010, kButtonL = 0x0020;
constexpr uint16_t kDpadAndC = 0x0F0F;

float Unit() {
    return float(double(Rand_Next()) * (1.0 / 4294967296.0));
}

// The lane a position word asks for: 1 the right lane (3), 2 the centre (1), 3 the left (2).
int32_t LaneOfPosition(int32_t position) {
    switch (position) {
    case 1: return 3;
    case 2: return 1;
    case 3: return 2;
    default: return 0;
    }
}

int32_t PositionOfLane(int32_t lane) {
    return lane == 3 ? 1 : lane == 2 ? 3 : 2;
}

}  // namespace

int32_t DropCatch_Wish(uint16_t held) {
    if ((held & kDpadAndC) != 0 || (held & (kButtonL | kButtonR)) == 0) {
        return 2;
    }
    const bool r = (held & kButtonR) != 0, l = (held & kButtonL) != 0;
    if (r && !l) {
        return 1;
    }
    if (l && !r) {
        return 3;
    }
    return 2;
}

bool DropCatch_CanQuickCatch(int32_t slot, int32_t object) {
    if (gDropCatchQuickCatch[0] == 0) {
        return true;
    }
    DropCatchPlayer& r = gDropCatchPlayers[slot];
    const int32_t lane = LaneOfPosition(r.position);
    if (lane != gDropCatchFalling[slot][object].lane) {
        return false;
    }
    r.pose = lane;
    return true;
}

void DropCatch_ChoosePose(int32_t slot) {
    DropCatchPlayer& r = gDropCatchPlayers[slot];
    const bool interpolate = gDropCatchInterpolation[0] != 0;
    const bool reaim = gDropCatchReaim[0] == 1;
    const int32_t pose = r.pose;
    int32_t next = pose;
    switch (r.position) {
    case 1:
        if (interpolate || pose == 12) {
            next = pose == 0 ? 3 : pose == 1 ? 4 : pose == 2 ? 8 : (pose == 10 || pose == 11) && reaim ? 3 : pose;
        } else {
            next = 3;
        }
        break;
    case 2:
        if (interpolate || pose == 10) {
            next = pose == 0 ? 1 : pose == 2 ? 7 : pose == 3 ? 5 : (pose == 11 || pose == 12) && reaim ? 1 : pose;
        } else {
            next = 1;
        }
        break;
    case 3:
        if (interpolate || pose == 11) {
            next = pose == 0 ? 2 : pose == 1 ? 6 : pose == 3 ? 9 : (pose == 10 || pose == 12) && reaim ? 2 : pose;
        } else {
            next = 2;
        }
        break;
    default: break;
    }
    if (next != pose) {
        r.pose = next;
        DropCatch_StartAnimation(gDropCatchPlayerObjects[slot], next, 0.0f);
    }
}

void DropCatch_SpawnStunSparkle(int32_t slot) {
    const int32_t angle = int32_t(Rand_Next() % 31u) * 512;
    const float size = 7.2f * float(Rand_Next()) / 4294967296.0f;
    if (gDropCatchSparkles.ready) {
        ModelObject& o = gDropCatchModels.players[slot];
        MgFlipbook_Spawn(&gDropCatchSparkles.scene, 0, &o, 20, o.attach[0].position.y - o.position.y + 30, 0, angle,
                         size, 1);
    }
}

void DropCatch_UpdatePlayer(int32_t slot) {
    if (gDropCatch.state != 1 || gDropCatch.freeze != 0) {
        return;
    }
    DropCatchPlayer& r = gDropCatchPlayers[slot];
    DropCatchObject& o = gDropCatchPlayerObjects[slot];
    const uint16_t held = Input_Held(slot);
    const int32_t wish = DropCatch_Wish(held);
    if ((held & kDpadAndC) == 0 && (held & (kButtonL | kButtonR)) != 0) {
        if (wish == 1) {
            r.r_held++;
            r.l_held = 0;
        } else if (wish == 3) {
            r.l_held++;
            r.r_held = 0;
        }
    }
    if (r.stun_timer > 0) {
        r.stun_timer++;
        if (r.stun_timer > gDropCatchStunTime[0]) {
            r.stun_timer = 0;
        }
    }
    if (r.strength != 0) {
        DropCatch_CpuUpdate(slot);
    }
    // A human asks with the buttons only while standing in a lane (with the quick catch, also while
    // catching); the pose follows the lane asked for in every pose but the stun, so that a computer
    // can re-aim from a catch pose.
    const int32_t limit = gDropCatchQuickCatch[0] != 0 ? 12 : 3;
    if (r.strength == 0 && r.pose <= limit) {
        r.position = wish;
    }
    if (r.pose != 13) {
        DropCatch_ChoosePose(slot);
    }
    if (r.pose == 13) {
        DropCatch_SpawnStunSparkle(slot);
        o.colour[3] = 128;
    } else {
        o.colour[3] = 0;
    }
    DropCatch_UpdateScatter(slot);
    if (o.ended != 0 && r.pose >= 4 && r.pose <= 13) {
        int32_t next = r.pose;
        switch (r.pose) {
        case 6: case 9: case 11: next = 2; break;
        case 5: case 7: case 10: next = 1; break;
        case 4: case 8: case 12: next = 3; break;
        case 13: next = 1; r.position = 2; break;
        default: break;
        }
        r.pose = next;
        DropCatch_StartAnimation(o, next, 0.0f);
    }
    if (r.pose >= 4 && r.pose <= 9) {
        o.speed = float(gDropCatchTransitionSpeed[0]);
    } else if (r.pose >= 10 && r.pose <= 12) {
        o.speed = 2.0f;
    } else {
        o.speed = 1.0f;
    }
}

void DropCatch_InitCpuProfiles() {
    for (int32_t slot = 0; slot < 4; slot++) {
        DropCatchPlayer& r = gDropCatchPlayers[slot];
        r.window = 20.0f;
        const bool favoured = slot == gDropCatch.favoured;
        switch (r.strength) {
        case 1:
            r.reaction = 0.2f + 0.2f * Unit();
            if (favoured) {
                r.reaction = 0.01f;
            }
            r.caution = 0.3f + 0.3f * Unit();
            break;
        case 2:
            r.reaction = 0.5f + 0.5f * Unit();
            r.caution = 0.5f + 0.5f * Unit();
            break;
        case 3:
            r.reaction = 1.0f + Unit();
            r.caution = 1.0f + Unit();
            break;
        case 4:
            r.reaction = 1.5f + 1.5f * Unit();
            r.caution = 1.5f + 1.5f * Unit();
            break;
        default: break;
        }
    }
}

void DropCatch_CpuUpdate(int32_t slot) {
    DropCatchPlayer& r = gDropCatchPlayers[slot];
    const float catch_height = gDropCatch.catch_height;
    const float range = float(gDropCatchCatchRange[0]);
    DropCatchFalling* objects = gDropCatchFalling[slot];
    DropCatchObject* models = gDropCatchFallingObjects[slot];
    if (r.target >= 0 && r.target < 40) {
        if (models[r.target].y >= catch_height - range * r.reaction) {
            return;
        }
        // The difference is formed unsigned: with many objects in the air it wraps, and the window
        // then takes in every falling object.
        const uint32_t c = (Rand_Next() % 21u) * uint32_t(gDropCatch.live_objects);
        static constexpr uint32_t kBase[5] = {200, 200, 150, 120, 80};
        const int32_t s = r.strength >= 1 && r.strength <= 4 ? r.strength : 1;
        r.window = float(kBase[s] - (s == 4 ? c / 2u : c / 4u));
        r.target = -1;
    }
    float limit = catch_height + r.window;
    int32_t t = -1, g = -1, b = -1;
    for (int32_t i = 0; i < 40; i++) {
        if (objects[i].kind == -1) {
            continue;
        }
        const float y = models[i].y;
        if (y > catch_height - 5.0f * range && y <= limit) {
            limit = y;
            t = i;
            (objects[i].kind == 1 ? b : g) = i;
        }
    }
    if (t < 0) {
        return;
    }
    r.target = t;
    int32_t lane = objects[t].lane;
    bool spoil = true;
    if (objects[t].kind != 1) {
        if (b >= 0 && objects[b].lane == lane && models[b].y < models[t].y + r.caution * gDropCatchCautionScale[0]) {
            return;
        }
    } else if (int32_t(Rand_Next() % 101u) < gDropCatchAvoidRate[0]) {
        spoil = false;
        lane = lane == 2 ? 1 : 2;
        for (int32_t i = 0; i < 40; i++) {
            if (i == t || objects[i].kind == -1 || models[i].y != models[t].y) {
                continue;
            }
            lane = objects[i].kind == 1 ? 6 - (objects[i].lane + objects[t].lane) : objects[i].lane;
        }
    }
    const int32_t a = int32_t(Rand_Next() % 101u);
    const int32_t extra = int32_t(Rand_Next() % 11u);
    const int32_t level = gDropCatch.level >= 0 && gDropCatch.level <= 4 ? gDropCatch.level : DropCatch_Row(5, gDropCatch.level);
    const int32_t phase = gDropCatch.phase >= 0 && gDropCatch.phase <= 5 ? gDropCatch.phase : 0;
    if (spoil && a > gDropCatchSpoil[6 * level + phase] + extra) {
        lane = lane == 3 ? 1 : lane + 1;
        if (b >= 0 && objects[b].lane == lane) {
            lane++;
            if (lane > 3) {
                r.position = 2;
                return;
            }
        }
    }
    r.position = PositionOfLane(lane);
}
