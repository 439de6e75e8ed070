// The item haul's items and runners: spawning on the far edge's lane cells, sliding to the front,
// the pick-up, the stacks, the throw to the containers and the scoring of runs, the items a
// knock-down scatters, the full mark; the runners' spawn by level, their side, the knock-downs
// and near misses, and their shadows.
//
// The item draw follows the unlock bits and the kind-6 limit. A lane footprint of 340 cells or more
// ends the attempt; cells are touched only inside 0..339. The history of 198 kinds stops growing,
// its last entry kept as the latest kind; a throw with no free record or actor is delivered at
// once. The runners: the limit by level, the side choice, the knock-down with its 10-frame guard,
// the near miss's spin.
#include <algorithm>
#include <cmath>

#include "fragments/item_haul/item_haul.h"
#include "fragments/minigame_library/mg_actor.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/game_math.h"
#include "libultra/gu.h"
#include "models/objects.h"
#include "sound/game_sound.h"

using namespace MgActors;

namespace {

HaulState& S() {
    return gHaulState;
}

// Half the footprint in lane cells, rounded down after adding one: a width of 2.0 gives 21.
// Spawning and freeing the lane must both use this value, or the cells cleared would differ from
// those claimed.
int32_t LaneHalf(int32_t kind) {
    return int32_t(ItemHaul_Kind(kind).width * 10.0f + 1.0f);
}

void SetLaneCells(int32_t from, int32_t to_excl, int32_t value) {
    for (int32_t c = std::max(from, 0); c < std::min(to_excl, kHaulLaneCells); c++) {
        gItemHaul.laneCells[c] = value;
    }
}

// The record is not reserved by this call; it counts as taken only once the caller writes live =
// 1.
HaulItemRecord* FreeRecord() {
    for (HaulItemRecord& r : gItemHaul.records) {
        if (r.live == 0) {
            return &r;
        }
    }
    return nullptr;
}

// The box is centred on ix but in z lies behind iz, with m added on each side. Width 3, depth 3
// and m = 0 reach 20 to either side and from iz - 40 to iz.
bool InBox(float ix, float iz, const HaulItemKind& k, float px, float pz, float m) {
    return std::fabs(px - ix) < k.width * 8.333333f * 0.8f + m &&
           iz - (k.depth * 8.333333f * 2.0f * 0.8f + m) < pz && pz < iz + m;
}

// The direction from player p to (t, z), as the pick-up compares it with the facing.
int32_t FacingOffset(int32_t p, float t, float z, int16_t* dir_out) {
    const HaulXZ& at = S().pos[p];
    const int16_t dir = int16_t(Math_Atan2(t - at.x, -(z - at.z)) + 0x3FFF);
    if (dir_out != nullptr) {
        *dir_out = dir;
    }
    return int32_t(S().facing[p]) - int32_t(dir);
}

// The data pointer carries a small number instead of an address: the player for a full mark, the
// lane for a runner.
int32_t PlayerOf(const MgActor* a) {
    return int32_t(reinterpret_cast<intptr_t>(a->data));
}

}  // namespace

// Expects r in 0 to 99, so the ranges are percentages: 3, 13, 16, 14, 16, 18 and 20. The two
// unlock bits swap kind 3 for 8 and kind 4 for 7 without changing the odds.
int32_t ItemHaul_KindForDraw(int32_t r) {
    if (r < 3) {
        return 0;
    }
    if (r < 16) {
        return 1;
    }
    if (r < 32) {
        return 2;
    }
    if (r <= 45) {
        return gItemHaul.unlockKind8 != 0 ? 8 : 3;
    }
    if (r <= 61) {
        return gItemHaul.unlockKind7 != 0 ? 7 : 4;
    }
    if (r < 80) {
        return 5;
    }
    // Counts kind 6 in the list that the edge items fill as they update. With two there already
    // the result is -1, and the caller drops the attempt instead of drawing another kind.
    int32_t sixes = 0;
    for (int32_t k = 0; k < std::clamp(S().itemListCount, 0, 99); k++) {
        sixes += S().itemList[k].kind == 6;
    }
    return sixes >= 2 ? -1 : 6;
}

void ItemHaul_SpawnItem() {
    HaulItemRecord* record = FreeRecord();
    if (record == nullptr) {
        return;
    }
    const int32_t kind = ItemHaul_KindForDraw(int32_t(guRandom() % 100));
    if (kind < 0) {
        return;
    }
    const int32_t e = LaneHalf(kind);
    // The footprint plus 8 spare cells on either side, which keeps neighbouring items apart.
    const int32_t n = 2 * e + 16;
    const uint32_t draw = guRandom();
    // Besides the room, this guards the remainder below, whose divisor would be 0 at n = 340.
    if (n >= kHaulLaneCells) {
        return;  // no room on the edge for a footprint this wide
    }
    const int32_t f = int32_t(draw % uint32_t(kHaulLaneCells - n));
    // One claimed cell ends the attempt; no other place is tried.
    for (int32_t c = std::max(f, 0); c < std::min(f + n, kHaulLaneCells); c++) {
        if (gItemHaul.laneCells[c] != 0) {
            return;
        }
    }
    SetLaneCells(f, f + n, 1);
    MgActor* a = MgActor_Spawn(&gItemHaulPools.items, ItemHaul_UpdateEdgeItem);
    if (a == nullptr) {
        return;
    }
    // The centre cell f + e + 8 less 170, half the lane, so cell 0 corresponds to x = -170.
    const float x = float(e + f - 162);
    a->model.position = {x, 5.5555553f, 235.0f};
    a->frames = 27;
    SetScale(a, 2.0f / 9.0f);
    ItemHaul_GiveModel(a, gItemHaulScene.kinds[kind >= 0 && kind <= 8 ? kind : 0]);
    // The record goes live only now that the actor exists. It starts with owner -1 and not
    // captured, remembers its centre cell for freeing the lane, and has z = 135 as the end of the
    // slide from 235.
    a->data = record;
    *record = {-1, kind, f + e + 8, 0, {x, 0, 135.0f}, 1};
    S().liveItems += 1;
    if (kind == 0) {
        Obj3D_SetTexAnim(&a->model, 0);
        Sound_Play(kSoundRequestItemHaulKind0Appears);
    } else if (kind == 1) {
        Sound_Play(kSoundRequestItemHaulKind1Appears);
    }
}

// An item has two phases. Until it is captured it slides and looks for a player who can take it;
// afterwards its frame count, restarted at the capture, times the lift, the stacking and the
// removal.
void ItemHaul_UpdateEdgeItem() {
    HaulState& s = S();
    MgActor* a = gMgCurrentActor;
    auto* rec = static_cast<HaulItemRecord*>(a->data);
    const HaulItemKind& kind = ItemHaul_Kind(rec->kind);
    const float t = a->model.position.x;
    const float z = a->model.position.z;
    if (rec->captured == 0) {
        // The players are tried in a randomly drawn order, so that when several can reach the item
        // the lowest number does not always win.
        const int32_t* order = ItemHaul_OrderRow(int32_t(guRandom() % 24));
        const float target = rec->target[2];
        // The position one step ahead, at most 3 units on. The blocking test uses it, while the
        // pick-up below tests where the item stood at the start of the call.
        const float o = std::clamp(target, z - 3.0f, z + 3.0f);
        bool blocked = false;
        for (int32_t p = 0; p < 4 && !blocked; p++) {
            if (!InBox(t, o, kind, s.pos[p].x, s.pos[p].z, gItemHaul.reachMargin)) {
                continue;
            }
            // A player in the way who can't take the item stops it: one already picking up (8) or
            // knocked down (10), one whose load would pass 5, or one turned away from it. Weight 2
            // on a load of 4 blocks, on a load of 3 it does not.
            blocked = s.action[p] == 8 || s.action[p] == 10 || kind.weight + s.load[p] > 5 ||
                      FacingOffset(p, t, o, nullptr) > 8191;
        }
        if (!blocked) {
            a->model.position.z = target < z - 3 ? z - 3 : target > z + 3 ? z + 3 : target;
        }
        for (int32_t n = 0; n < 4; n++) {
            const int32_t p = order[n];
            int16_t dir = 0;
            if (!InBox(t, z, kind, s.pos[p].x, s.pos[p].z, gItemHaul.reachMargin) ||
                FacingOffset(p, t, z, &dir) > 8191 || kind.weight + s.load[p] > 5 || s.actionTimer[p] != 0) {
                continue;
            }
            s.action[p] = 8;
            s.actionTimer[p] = 27;
            // Restarts the count that times the captured phase, matching the player's 27 frames of
            // action 8.
            a->frames = 0;
            // With both at the same point there is no direction to turn to, so the facing stays.
            if (t != s.pos[p].x || z != s.pos[p].z) {
                s.targetFacing[p] = s.facing[p] = dir;
            }
            rec->captured = 1;
            rec->owner = p;
            s.aiWait[p] = 0;
            break;
        }
        // An item captured in this very call is still listed, with its position from before the
        // slide. Entries past 99 are dropped.
        if (s.itemListCount >= 0 && s.itemListCount < 99) {
            HaulItemEntry& e = s.itemList[s.itemListCount++];
            e.x = t;
            e.z = z;
            e.kind = rec->kind;
        }
        return;
    }
    const int32_t n = a->frames;
    const int32_t owner = std::clamp(rec->owner, 0, 3);
    // Over these nine frames the item follows the owner's hold point. A lift of 1 gives the scale
    // it had on the edge, and smaller values shrink it and bring it closer to that point.
    if (n >= 9 && n <= 17) {
        const float lift = gItemHaulLift[n - 9];
        const Vec3f hold = ItemHaul_HoldPoint(owner);
        a->model.position = {hold.x, hold.y + lift * -100.0f / 9.0f, hold.z};
        SetScale(a, lift * 2.0f / 9.0f);
        // An exact frame, so the item joins the stack once only.
        if (n == 12) {
            ItemHaul_AddToStack(owner, rec->kind);
        }
    } else if (n >= 26) {
        // Undoes the claim made at the spawn: the centre less e + 8 is the first cell f again.
        // Until here the lane stays taken, through the slide and the lift.
        const int32_t e = LaneHalf(rec->kind);
        SetLaneCells(rec->laneCentre - e - 8, rec->laneCentre + e + 8, 0);
        rec->live = 0;
        MgActor_Despawn(gMgCurrentPool, a);
        s.liveItems -= 1;
        // The sound follows the total weight carried, not the number of items: one item of weight
        // 3 on an empty stack plays the third.
        const int32_t load = s.load[owner];
        if (load >= 1 && load <= 5) {
            static constexpr SoundRequest kPickUps[5] = {kSoundRequestItemHaulPickUp1, kSoundRequestItemHaulPickUp2,
                                                         kSoundRequestItemHaulPickUp3, kSoundRequestItemHaulPickUp4,
                                                         kSoundRequestItemHaulPickUp5};
            Sound_PlayVariantAt(kPickUps[load - 1], owner, s.soundPos[owner]);
        }
    }
}

// Refuses with 0, changing nothing, when five items are held or the weight would pass 5.
int32_t ItemHaul_AddToStack(int32_t p, int32_t kind) {
    HaulState& s = S();
    HaulStack& st = s.stack[p];
    const HaulItemKind& k = ItemHaul_Kind(kind);
    if (st.count >= 5 || k.weight + s.load[p] > 5) {
        return 0;
    }
    // The stack is a ring of five slots: with head 3 and count 4 the new kind goes into slot 2.
    st.kinds[(st.head + st.count) % 5] = kind;
    st.count += 1;
    s.mass[p] += k.mass;
    s.lastPicked[p] = kind;
    s.load[p] += k.weight;
    // Only a load of exactly 5 brings up the mark. The item is stacked even if no actor is free
    // for it.
    if (s.load[p] == 5) {
        if (MgActor* a = MgActor_Spawn(&gItemHaulPools.fullMarks, ItemHaul_UpdateFullMark)) {
            a->data = reinterpret_cast<void*>(intptr_t(p));
            a->model.position = {s.pos[p].x, 82.0f, s.pos[p].z};
            SetScale(a, 0);
            ItemHaul_GiveModel(a, gItemHaulScene.fullMark);
            a->model.node.flags |= 0x08;
        }
    }
    return 1;
}

// Takes the oldest item, from the head, while AddToStack appends at the other end. An empty stack
// gives -1, which ends the emptying loop of a knock-down.
int32_t ItemHaul_PopStack(int32_t p) {
    HaulState& s = S();
    HaulStack& st = s.stack[p];
    if (st.count <= 0) {
        return -1;
    }
    st.count -= 1;
    const int32_t kind = st.kinds[st.head];
    st.head = st.head >= 4 ? 0 : st.head + 1;
    const HaulItemKind& k = ItemHaul_Kind(kind);
    // Takes off the same weight and mass that AddToStack put on; the two must stay in step or the
    // load drifts.
    s.load[p] -= k.weight;
    s.mass[p] -= k.mass;
    return kind;
}

// Follows its player in x and z and grows to full size over 20 frames. It removes itself once the
// load is no longer 5, so whoever pops the stack need not know of it.
void ItemHaul_UpdateFullMark() {
    MgActor* a = gMgCurrentActor;
    const int32_t p = std::clamp(PlayerOf(a), 0, 3);
    a->model.position.x = S().pos[p].x;
    a->model.position.z = S().pos[p].z;
    SetScale(a, a->frames < 20 ? float(a->frames) * 0.05f : 1.0f);
    if (S().load[p] != 5) {
        MgActor_Despawn(gMgCurrentPool, a);
    }
}

void ItemHaul_LaunchThrown(int32_t p, int32_t kind) {
    HaulItemRecord* rec = FreeRecord();
    // The actor is requested only when a record was found, so one test covers both shortages.
    MgActor* a = rec != nullptr ? MgActor_Spawn(&gItemHaulPools.thrown, ItemHaul_UpdateThrown) : nullptr;
    if (a == nullptr) {
        ItemHaul_Deliver(p, kind);  // nowhere to fly: it arrives at once
        return;
    }
    const bool light = kind == 1 || kind == 2;
    a->model.position = {S().pos[p].x, 5.5555553f, light ? -183.33333f : -175.0f};
    // Three coordinates per player, in units nine times finer than the field's, hence the
    // divisions.
    const float* c = &gItemHaulContainers[3 * p];
    *rec = {p, kind, 0, 0, {c[0] / 9.0f, c[1] / 9.0f, c[2] / 9.0f}, 1};
    a->data = rec;
    SetScale(a, 1.0f / 9.0f);
    ItemHaul_GiveModel(a, ItemHaul_ThrownModel(kind));
}

// Flies along one axis at a time, x, then y, then z, and is delivered on arrival.
void ItemHaul_UpdateThrown() {
    MgActor* a = gMgCurrentActor;
    auto* rec = static_cast<HaulItemRecord*>(a->data);
    Vec3f& at = a->model.position;
    const auto toward = [](float& v, float target) {
        // Steps of 8 end with a snap onto the target: a distance of 20 becomes 12, then 4, then 0.
        // The snap is what lets the arrival test below compare floats for equality.
        if (std::fabs(target - v) > 8) {
            v += target > v ? 8.0f : -8.0f;
            return false;
        }
        v = target;
        return true;
    };
    // The short circuit sets the order: y does not move until x has arrived, nor z until y has.
    if (toward(at.x, rec->target[0]) && toward(at.y, rec->target[1])) {
        toward(at.z, rec->target[2]);
    }
    // Goes up on every call that leaves the throw in the air, not once per launch; the arriving
    // call takes its own back.
    S().thrownInFlight += 1;
    if (at.x == rec->target[0] && at.y == rec->target[1] && at.z == rec->target[2]) {
        rec->live = 0;
        MgActor_Despawn(gMgCurrentPool, a);
        S().thrownInFlight -= 1;
        ItemHaul_Deliver(std::clamp(rec->owner, 0, 3), rec->kind);
    }
}

// Scores one item for player a. The same kind as the delivery before continues a run, and a
// different one ends it.
void ItemHaul_Deliver(int32_t a, int32_t kind) {
    HaulState& s = S();
    const int32_t v = s.delivered[a];
    s.delivered[a] = v + 1;
    // The history keeps its 198 entries: once full, its last entry holds the latest kind.
    const int32_t kept = std::min(v, kHaulHistory);
    // The last kind has to be read before the next line writes, since in a full history both use
    // the final slot. The test v >= 1 keeps a first delivery from reading index -1.
    const bool run = v >= 1 && s.history[a][kept - 1] == kind;
    s.history[a][std::min(v, kHaulHistory - 1)] = kind;
    const int32_t points = ItemHaul_Kind(kind).points;
    if (run) {
        // The factor is k + 2, and k stops at 3: for 100 points, a series of one kind pays 100,
        // 200, 300, 400, 500 and then 500 each time.
        const int32_t k = std::min(s.combo[a], 3);
        s.combo[a] = k + 1;
        // Added in 64 bits so the sum can't overflow before the cap, which is the largest score
        // the result table's five digits show.
        s.score[a] = int32_t(std::min<int64_t>(int64_t(s.score[a]) + int64_t(k + 2) * points, 99999));
        static constexpr SoundRequest kRuns[4] = {kSoundRequestItemHaulRun2, kSoundRequestItemHaulRun3,
                                                  kSoundRequestItemHaulRun4, kSoundRequestItemHaulRun5};
        Sound_PlayVariantAt(kRuns[k], a, s.soundPos[a]);
        s.comboShow[a] = 30;
    } else {
        // Ends a burst that is still showing from the run just broken.
        s.comboShow[a] = 0;
        s.score[a] = int32_t(std::min<int64_t>(int64_t(s.score[a]) + points, 99999));
        s.combo[a] = 0;
        Sound_PlayForSide(
            kind == 1 || kind == 2 ? kSoundRequestItemHaulDeliveredKind1Or2 : kSoundRequestItemHaulDelivered, a);
    }
}

void ItemHaul_SpawnScattered(float x, float z, float vx, float vz, int32_t kind) {
    // Drawn before the actor is requested, so a full pool uses up a random number too.
    const uint32_t r = guRandom();
    MgActor* a = MgActor_Spawn(&gItemHaulPools.scattered, ItemHaul_UpdateScattered);
    if (a == nullptr) {
        return;
    }
    a->model.position = {x, 1.0f, z};
    // Clearing the low four bits leaves a random angle in steps of 16; it adds a push of 4 to the
    // velocity passed in.
    const uint16_t j = uint16_t(((r % 65535) >> 4) << 4);
    a->velocity[0] = vx + 4.0f * Math_Cos(j);
    a->velocity[1] = 8.0f;
    a->velocity[2] = vz + 4.0f * Math_Sin(j);
    a->model.fade = 255;
    a->data = reinterpret_cast<void*>(intptr_t(kind));
    SetScale(a, 1.0f / 9.0f);
    ItemHaul_GiveModel(a, ItemHaul_ThrownModel(kind));
}

// Starting at height 1 with a rise of 8 that loses 1 per call, the item is back at 1 after 17
// calls and drops below the limit on the 19th. The fade is then 122, so it never wraps below 0.
void ItemHaul_UpdateScattered() {
    MgActor* a = gMgCurrentActor;
    Vec3f& at = a->model.position;
    at.x += a->velocity[0];
    at.y += a->velocity[1];
    at.z += a->velocity[2];
    a->velocity[1] -= 1.0f;
    a->model.fade = uint8_t(a->model.fade - 7);
    if (at.y < -11.1111f) {
        MgActor_Despawn(gMgCurrentPool, a);
    }
}

// Runners.

int32_t ItemHaul_RunnerLimit() {
    const HaulState& s = S();
    switch (s.level) {
    case 0: return 1;
    // At level 1 the second runner comes only when allHuman is set.
    case 1: return s.allHuman != 0 ? 2 : 1;
    default: return 2;
    }
}

void ItemHaul_SpawnRunner() {
    HaulState& s = S();
    // Two draws are thrown away. They still advance the shared random sequence, so removing them
    // would change what follows.
    guRandom();
    guRandom();
    const uint32_t r3 = guRandom();
    // 61 of 97 draws pass. The count is refused only above the limit, so a limit of 2 lets three
    // runners be out, as many as the runner list holds.
    if (r3 % 97 > 60 || s.runnerCount > ItemHaul_RunnerLimit()) {
        return;
    }
    const int32_t lane = int32_t(guRandom() % 4);
    // One runner to a lane; the flag is cleared when that runner leaves the field.
    if (gItemHaul.runnerLanes[lane] != 0) {
        return;
    }
    const int32_t side = ItemHaul_ChooseRunnerSide(lane);
    if (side == 2) {
        return;
    }
    MgActor* a = MgActor_Spawn(&gItemHaulPools.runners, ItemHaul_UpdateRunner);
    if (a == nullptr) {
        return;
    }
    gItemHaul.runnerLanes[lane] = 1;
    const float z = gItemHaulLaneZ[lane];
    a->data = reinterpret_cast<void*>(intptr_t(lane));
    const uint32_t g = guRandom();
    const uint32_t h = guRandom();
    // The base speed is 5 to 7, or 8 to 10 in 11 of 97 cases.
    const float base = float((g % 97 <= 10 ? 8 : 5) + int32_t(h % 3));
    float x = -270.0f, speed = base;
    if (side == 1) {
        x = 270.0f;
        speed = -base;
    }
    // A speed of 5 becomes 6, so 50 updates cover the ground of 60.
    if (gItemHaul.is60Hz == 0) {
        speed = speed * 6.0f / 5.0f;
    }
    speed *= s.level == 0 ? 0.8f : s.level == 1 ? 0.9f : s.level == 3 ? 1.2f : 1.0f;
    a->model.position = {x, 0.0f, z};
    a->velocity[0] = speed;
    SetScale(a, 0.6f);
    s.runnerCount += 1;
    // The shadow gets its own copy of the speed and no link to the runner. If no actor is free,
    // the runner goes without one.
    if (MgActor* sh = MgActor_Spawn(&gItemHaulPools.runnerShadows, ItemHaul_UpdateRunnerShadow)) {
        sh->model.position = {x, 1.0f, z};
        sh->velocity[0] = speed;
        sh->model.rotation.x = int16_t(0xBFFF);
        sh->model.scale = {2.5f, 1.5f, 2.5f};
        ItemHaul_GiveModel(sh, gItemHaulScene.shadow);
    }
    // The model stands 5 in front of its lane; ItemHaul_UpdateRunner takes the 5 off again for its
    // distance tests.
    a->model.position.z += 5.0f;
    ItemHaul_GiveModel(a, gItemHaulScene.runners[side == 1 ? 1 : 0]);
    Obj3D_SetAnimation(&a->model, 0);
    a->model.node.flags |= 0x08;
}

// Returns 0 to enter from the left, 1 from the right and 2 for no runner now. The choice makes a
// new runner go against the one in a neighbouring lane.
int32_t ItemHaul_ChooseRunnerSide(int32_t lane) {
    const HaulState& s = S();
    const auto in_lane = [&](int32_t k) -> const HaulRunnerEntry* {
        if (k < 0 || k > 3) {
            return nullptr;
        }
        for (int32_t j = 0; j < std::clamp(s.runnerListCount, 0, 3); j++) {
            // The list holds no lane number, so a runner is matched to its lane by z.
            if (std::fabs(s.runnerList[j].z - gItemHaulLaneTellZ[k]) < 5.5555553f) {
                return &s.runnerList[j];
            }
        }
        return nullptr;
    };
    const auto random = [] {
        const uint32_t a = guRandom() % 97;
        const uint32_t b = guRandom() % 97;
        return int32_t((a + b) % 2);
    };
    const auto away = [](const HaulRunnerEntry* r) { return r->vx > 0 ? 1 : 0; };
    // The outer lanes have a single neighbour, so 2 can't come out here.
    if (lane == 0 || lane == 3) {
        const HaulRunnerEntry* r = in_lane(lane == 0 ? 1 : 2);
        return r != nullptr ? away(r) : random();
    }
    const HaulRunnerEntry* a = in_lane(lane - 1);
    const HaulRunnerEntry* b = in_lane(lane + 1);
    if (a == nullptr && b == nullptr) {
        return random();
    }
    if (b == nullptr) {
        return away(a);
    }
    if (a == nullptr) {
        return away(b);
    }
    if (a->vx > 0 && b->vx > 0) {
        return 1;
    }
    if (a->vx < 0 && b->vx < 0) {
        return 0;
    }
    if (a->vx > 0 && b->vx < 0) {
        // With neighbours going opposite ways, the new runner follows one that is past the middle.
        // If a runs right at x = 100, it enters from the left behind it; if neither has passed the
        // middle, none is sent.
        return a->x > 0 ? 0 : b->x < 0 ? 1 : 2;
    }
    if (a->vx < 0 && b->vx > 0) {
        return b->x > 0 ? 0 : a->x < 0 ? 1 : 2;
    }
    return 2;
}

// Moves the runner first, then handles hits, near misses and leaving the field, and lists it last
// for the side choice.
void ItemHaul_UpdateRunner() {
    HaulState& s = S();
    MgActor* a = gMgCurrentActor;
    Vec3f& at = a->model.position;
    const float sp = a->velocity[0];
    const float zc = at.z - 5.0f;
    at.x += sp;
    const float x = at.x;
    uint32_t mask = 0;
    for (int32_t i = 0; i < 4; i++) {
        if (x - 19.2f < s.pos[i].x && s.pos[i].x < x + 19.2f && zc - 19.2f < s.pos[i].z && s.pos[i].z < zc + 19.2f) {
            mask |= uint32_t(gItemHaulPlayerBits[i]);
        }
    }
    for (int32_t i = 0; i < 4; i++) {
        // Players picking up (8) or in action 9 can't be knocked down, nor can one whose guard
        // from an earlier hit is still running.
        if ((mask & uint32_t(gItemHaulPlayerBits[i])) == 0 || s.knockGuard[i] != 0 || s.action[i] == 8 ||
            s.action[i] == 9) {
            continue;
        }
        const float dx = s.pos[i].x - x, dz = s.pos[i].z - zc;
        // The floor avoids a division by zero when player and runner are at the same point.
        const float d = std::max(std::sqrt(dx * dx + dz * dz), 0.01f);
        s.vel[i] = {sp * 0.5f + dx * sp / d / 10.0f, dz * sp / d / 10.0f};
        s.spin[i] = 0;
        s.action[i] = 10;
        bool lost = false;
        // Empties the stack item by item. The velocity has to be set before this, because the
        // scattered items take it over.
        for (int32_t kind = ItemHaul_PopStack(i); kind >= 0; kind = ItemHaul_PopStack(i)) {
            ItemHaul_SpawnScattered(s.pos[i].x, s.pos[i].z, s.vel[i].x, s.vel[i].z, kind);
            lost = true;
        }
        Sound_PlayVariantAt(lost ? kSoundRequestItemHaulKnockedDownLosing : kSoundRequestItemHaulKnockedDown, i,
                            s.soundPos[i]);
        s.actionTimer[i] = 37;
        s.knockGuard[i] = 10;
    }
    // Runs after the knock-downs, so a player hit in this call is already in action 10 and gets no
    // near miss as well.
    for (int32_t i = 0; i < 4; i++) {
        if (s.action[i] == 8 || s.action[i] == 9 || s.action[i] == 10) {
            continue;
        }
        const int32_t l = ItemHaul_LoadIndex(s.load[i]);
        // Two offsets give the top of the stack for this load. They are turned by the stack's
        // angle around the player, so a tall or swinging stack can be brushed while the player is
        // clear.
        const float g = gItemHaulStackTop[2 * l], h = gItemHaulStackTop[2 * l + 1];
        const uint16_t ang = uint16_t(Math_Atan2(g, h) + uint16_t(s.stackAngle[i]));
        const float len = std::sqrt(g * g + h * h);
        const uint16_t j = uint16_t(ang & 0xFFF0);
        const float px = s.pos[i].x - len * Math_Cos(j);
        const float pz = s.pos[i].z + len * Math_Sin(j);
        const float ex = px - x, ez = pz - zc;
        // The distance is left squared, so the table has to hold squared distances. A running
        // action timer rules the near miss out.
        if (ex * ex + ez * ez < gItemHaulNearMiss[i] && s.actionTimer[i] == 0) {
            Sound_PlayVariantAt(kSoundRequestNearMissOrDieBounce, i, s.soundPos[i]);
            // A faster runner holds the player longer: a speed of 9.6 gives 9 frames.
            s.actionTimer[i] = std::abs(int32_t(sp));
            s.vel[i] = {0, 0};
            // The turn depends on the side passed and on the direction: a runner at a smaller z
            // than the player gives -1 when going right and 1 when going left.
            s.spin[i] = int16_t((zc < s.pos[i].z) != (sp > 0) ? 1 : -1);
        }
    }
    // Runners start at exactly 270 from the centre and move inward before this test, so a new one
    // does not end at once.
    if (std::fabs(x) > 270.0f) {
        s.runnerCount -= 1;
        const int32_t lane = std::clamp(PlayerOf(a), 0, 3);
        gItemHaul.runnerLanes[lane] = 0;
        MgActor_Despawn(gMgCurrentPool, a);
        // Leaves before the listing below, so the side choice does not see a runner that has gone.
        return;
    }
    if (s.runnerListCount >= 0 && s.runnerListCount < 3) {
        HaulRunnerEntry& e = s.runnerList[s.runnerListCount++];
        e.x = x;
        e.z = zc;
        e.vx = sp;
        e.vz = a->velocity[2];
    }
    at.z = zc + 5.0f;
}

// Moves by itself at the runner's starting speed and to the same limit. A change to a runner's
// speed after the spawn would have to be made here too, or the two would part.
void ItemHaul_UpdateRunnerShadow() {
    MgActor* a = gMgCurrentActor;
    a->model.position.x += a->velocity[0];
    if (std::fabs(a->model.position.x) > 270.0f) {
        MgActor_Despawn(gMgCurrentPool, a);
    }
}
