// The course: two background pieces scrolling at half speed and wrapping, the pre-goal and goal
// pieces once TIME has run out, the goal gate and the beeps before the goal arrives, the block
// scripts that place enemies and items, and the enemies with what they do to a flyer they touch.
//
// The background pieces, pre-goal and goal pieces, the goal gate, the beeps, the block list and the
// course script, the enemies and their hits. A course entry whose address is not inside the
// window's data, or whose script has no end entry before the data ends, is an empty script, with
// one "[flaprun] course entry %d" line per load; blocks past the table's 44 entries are empty
// scripts.
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "data/minigame.h"
#include "fragments/flap_run/flap_run_internal.h"
#include "game_link.h"
#include "kernel/video.h"
#include "models/objects.h"
#include "port/address/lift.h"
#include "port/runtime/console_trig.h"
#include "sound/game_sound.h"

using namespace FlapRunDetail;

namespace {

// Carries the course past the flyers using one shared scroll value, which is negative while the
// course runs. FlapRun_BuildBlockList turns the course table into script pointers and resets the
// clock; FlapRun_RunCourseScript then adds up the scroll and spawns whatever has come due.
// Background pieces, gate and enemies move themselves in their callbacks from the same value, so
// when the goal piece sets it to zero they all stop together. Enemies look for flyers to hit as
// part of their own update.
constexpr size_t kPieceTypes = 0x3C;  // in the stage bytes
constexpr int32_t kCourseEntries = 44;
constexpr uint32_t kWindowBytes = 0xAD20;
constexpr uint8_t kEndKind = 4;
// An empty script: its first entry ends it.
constexpr uint8_t kEmptyScript[4] = {0, 0, kEndKind, 0};

uint32_t PieceType(int32_t k) {
    return gFlapRunStageData[kPieceTypes + size_t(k)];
}

bool IsGoalPiece(const MgActor* p) {
    return *static_cast<const uint32_t*>(p->data) == PieceType(2);
}

// The type is kept in two places, so a change has to go through here; IsGoalPiece reads the copy
// in data.
void SetPieceType(MgActor* p, uint32_t type) {
    *static_cast<uint32_t*>(p->data) = type;
    p->model.node.callback_value = type;
}

void SpawnGoalGate() {
    FlapRunGame& g = G();
    MgActor* a = MgActor_Spawn(&g.goal_pool, FlapRun_GoalGateCallback);
    if (a == nullptr) {
        return;
    }
    Obj3D_Detach(&a->model);
    Obj3D_Init(&a->model, 0, -1, g.goal_model);
    Obj3D_SetAnimation(&a->model, 0);
    // The gate moves at the same half scroll as the goal piece, which wraps to about 864 on this
    // frame, so it stays about 302 to its right and halts near 312.
    Pos(a) = {1166.4f, -242.92343f, -100};
    SetScale(a, 0.2f);
    // As a signed value this is -4095, about -22.5 degrees.
    Yaw(a) = int16_t(0xF001);
}

const uint8_t* Rewind(int32_t block) {
    return G().block_list[block];
}

}  // namespace

// Does not return null for an entry in the table or past it. A returned script is known to contain
// an end entry, which lets FlapRun_RunCourseScript walk it without a length.
const uint8_t* FlapRun_BlockScript(int32_t entry) {
    const uint32_t address = entry >= 0 && entry < kCourseEntries ? gFlapRunCourse[entry] : 0;
    const uint32_t base = kLinkAddress_fragment49;
    if (entry >= kCourseEntries) {
        return kEmptyScript;
    }
    const uint8_t* script = nullptr;
    uint64_t room = 0;
    if (address >= base && address < base + kWindowBytes) {
        script = static_cast<const uint8_t*>(lift_pointer(address));
        room = script != nullptr ? lift_bytes_from(script) : 0;
        // Both limits apply: the bytes the lifted pointer can reach and the rest of the window.
        room = std::min<uint64_t>(room, base + kWindowBytes - address);
    }
    // Steps by whole four-byte entries: with 10 bytes of room those at 0 and 4 are tested, and the
    // cut-off one at 8 is not read.
    for (uint64_t at = 0; script != nullptr && at + 4 <= room; at += 4) {
        if (script[at + 2] == kEndKind) {
            return script;
        }
    }
    // One bit per entry; the 44 entries fit the 64 bits.
    uint64_t& warned = G().course_warned;
    if ((warned >> entry & 1) == 0) {
        warned |= uint64_t(1) << entry;
        std::fprintf(stderr, "[flaprun] course entry %d\n", entry);
    }
    return kEmptyScript;
}

void FlapRun_SpawnPieces() {
    FlapRunGame& g = G();
    // The pieces start 864 apart, and the wrap moves a piece by 1728, twice that, so they keep
    // following each other without a gap.
    for (float x : {-100.0f, 764.0f}) {
        MgActor* a = MgActor_Spawn(&g.pieces_pool, FlapRun_BackgroundCallback);
        if (a == nullptr) {
            continue;
        }
        SetPieceType(a, PieceType(0));
        Pos(a) = {x, 0, -100};
        SetScale(a, 3.375f);
        Obj3D_Detach(&a->model);
        Obj3D_Init(&a->model, 0, -1, g.piece_model);
        a->model.node.callback_value = PieceType(0);
    }
}

void FlapRun_BackgroundCallback() {
    FlapRunGame& g = G();
    MgActor* p = gMgCurrentActor;
    float& S = T().scroll.value;
    Vec3f& pos = Pos(p);
    if (IsGoalPiece(p)) {
        if (pos.x < 820.8f) {
            g.flags &= uint8_t(~kFlapRunCourseRuns);
        }
        // S refers to the tuning value itself, so this stops everything that scrolls. The other
        // piece is then near -854, just short of the wrap that would place another goal.
        if (pos.x < 10) {
            S = 0;
        } else if (S != 0) {
            const int32_t F = Video_GetFrameRate();
            // Frames left until the piece reaches 10: from 130 with a scroll of -4 it is -120 / -2
            // = 60. At 60 frames per second the beeps come at 90, 60 and 30 frames, and the final
            // sound at 0.
            const int32_t e = int32_t(std::trunc((10 - pos.x) / (S * 0.5f)));
            if (2 * e == F || e == F || 2 * e == 3 * F) {
                Sound_Play(kSoundRequestLastSeconds);
            }
            if (e == 0) {
                Sound_Play(kSoundRequestTimeUp);
            }
        }
    }
    pos.x += S * 0.5f;
    if (pos.x < -864) {
        pos.x += 1728;
        // Types change only at the wrap. After time has run out, the first piece to wrap becomes
        // the pre-goal and the next one the goal, so the goal arrives directly behind it.
        if (T().time.value < 0) {
            if (g.pre_goal_placed != 0) {
                SetPieceType(p, PieceType(2));
                SpawnGoalGate();
                for (FlapRunPlayer& r : g.players) {
                    if (r.actor != nullptr) {
                        r.actor->flags &= ~kFlapRunRacing;
                    }
                }
            } else {
                SetPieceType(p, PieceType(1));
                g.pre_goal_placed = 1;
            }
        }
    }
}

void FlapRun_GoalGateCallback() {
    MgActor* a = gMgCurrentActor;
    const float S = T().scroll.value;
    Pos(a).x += S * 0.5f;
    // The animation position is 16.16 fixed point, so the shift gives the whole frame. Goal items
    // come only once the course has stopped.
    const int32_t frame = a->model.anim.position >> 16;
    if (S == 0 && (frame == 47 || frame == 8)) {
        FlapRun_SpawnGoalItem();
    }
}

void FlapRun_BuildBlockList() {
    FlapRunGame& g = G();
    // The 896 results are dropped, but the draws advance the shared generator; removing them would
    // change every later random number.
    for (int32_t i = 0; i < 7 * 64 * 2; i++) {
        Rand_Next();
    }
    constexpr int32_t kFirst[12] = {6, 0, 7, 1, 12, 18, 13, 19, 24, 30, 25, 31};
    // The first 12 blocks follow the fixed order above, and block 12 onward takes entries 36 and
    // up. Block 19 is entry 43, the last in the table, so blocks 20 to 41 are empty stretches.
    for (int32_t i = 0; i < 42; i++) {
        g.block_list[i] = FlapRun_BlockScript(i < 12 ? kFirst[i] : 36 + (i - 12));
    }
    g.script_clock = 0;
    g.block_index = 0;
    g.script_entry = Rewind(0);
}

void FlapRun_RunCourseScript() {
    FlapRunGame& g = G();
    // The scroll is negative, so subtracting it makes the clock grow.
    g.script_clock -= T().scroll.value;
    // Each block is 1000 units long; after block 41 the course starts again at block 0.
    if (g.script_clock > 1000) {
        g.script_clock = 0;
        g.block_index = g.block_index >= 41 ? 0 : g.block_index + 1;
        g.script_entry = Rewind(g.block_index);
    }
    // The first byte places an entry along the block: 51 is 51 / 255 * 1000 = 200. The loop lets
    // several entries come due in one frame, and an entry waits for those ahead of it.
    while (g.script_entry != nullptr && g.script_entry[2] != kEndKind &&
           g.script_clock > float(g.script_entry[0]) / 255 * 1000) {
        const uint8_t kind = g.script_entry[2], height = g.script_entry[1];
        // Kind 0 appears on every level, kind 1 from level 1 and kind 2 from level 2, so higher
        // levels meet more enemies on the same script.
        if (kind == 0 || (kind == 1 && g.level != 0) || (kind == 2 && g.level >= 2)) {
            FlapRun_SpawnEnemy(height);
        } else if (kind == 3) {
            FlapRun_SpawnPlacedItem(height);
        }
        g.script_entry += 4;
    }
}

void FlapRun_SpawnEnemy(int32_t height) {
    FlapRunGame& g = G();
    MgActor* a = MgActor_Spawn(&g.enemies_pool, FlapRun_EnemyCallback);
    if (a == nullptr) {
        return;
    }
    // A larger byte is lower on the screen: 0 gives 213.7 and 255 gives -230.5.
    const float y = float(height) / -255 * 444.18225f + 213.68527f;
    Pos(a) = {kEnemyRightX, y, 0};
    SetScale(a, 0.64f);
    auto* n = static_cast<FlapRunEnemy*>(a->data);
    n->frames = 0;
    n->base_y = y;
    Obj3D_Detach(&a->model);
    Obj3D_Init(&a->model, 0, -1, g.enemy_model);
    a->model.node.callback_value = reinterpret_cast<uint64_t>(a);
}

void FlapRun_EnemyCallback() {
    FlapRunGame& g = G();
    MgActor* e = gMgCurrentActor;
    auto* n = static_cast<FlapRunEnemy*>(e->data);
    n->frames += 1;
    Pos(e).x += T().scroll.value;
    // Bobs 10 units either way around the spawn height; the factor is a thirtieth of a full turn,
    // so one bob takes 30 frames.
    Pos(e).y = console_trig::sinf(float(n->frames) * 0.2094395f) * 10 + n->base_y;
    for (FlapRunPlayer& r : g.players) {
        FlapRun_HitByEnemy(&r, e);
    }
    if (Pos(e).x < -kEnemyRightX) {
        MgActor_Despawn(&g.enemies_pool, e);
        return;
    }
    // FlapRun_HitByEnemy set the flag and zeroed the frame count; the enemy flashes until frame
    // 16.
    if ((e->flags & kFlapRunEnemyStruck) != 0) {
        if (e->frames >= 16) {
            e->flags &= ~kFlapRunEnemyStruck;
        }
        e->model.blend_color = e->frames % 3 == 0 ? 0xFFFFFF9Fu : 0x0000009Fu;
    } else {
        e->model.blend_color = 0xFFFFFF00u;
    }
}

void FlapRun_HitByEnemy(FlapRunPlayer* r, MgActor* e) {
    MgActor* a = r->actor;
    // A flyer still stunned cannot be hit again, so one touch does not cost items on every frame
    // of contact.
    if (!Live(a) || (a->flags & kFlapRunHit) != 0) {
        return;
    }
    const float d[3] = {Pos(a).x - Pos(e).x, Pos(a).y - Pos(e).y, Pos(a).z - Pos(e).z};
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(len < (FlapRun_Size() + 19.2f) * 0.65f)) {
        return;
    }
    e->flags |= kFlapRunEnemyStruck;
    e->frames = 0;
    MgFlipbook_Spawn(&G().flipbooks, 0, &e->model, 7, -17, 0, 0, 3.7f, 15);
    // With both at the same point there is no direction to take, so the flyer is thrown straight
    // down.
    const float n[3] = {len == 0 ? 0.0f : d[0] / len, len == 0 ? -1.0f : d[1] / len, len == 0 ? 0.0f : d[2] / len};
    for (int k = 0; k < 3; k++) {
        a->velocity[k] += T().enemy_bnd.value * n[k];
    }
    // The loss grows with the score but is at least one: with a drop of 0.5, a score of 6 gives
    // 3.5, cut to 3, and a score of 0 gives 0, raised to 1.
    int32_t drops = int32_t(std::trunc(float(r->score + 1) * T().drop.value));
    if (drops == 0) {
        drops = 1;
    }
    for (int32_t i = 0; i < drops; i++) {
        FlapRun_DropItem(a, r, 0);
    }
    // FlapRun_AnimatePlayer tests knocked and flap before hit, so both must go for the hit
    // animation to show. The zeroed frame count times the stun.
    a->flags &= ~(kFlapRunFlap | kFlapRunKnocked);
    a->flags |= kFlapRunHit;
    a->frames = 0;
    FlapRun_PlayAt(kSoundRequestFlapRunEnemyHit, a);
}
