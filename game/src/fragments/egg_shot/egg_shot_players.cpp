// The egg shot's shooters: their models, spots and walks, the shot, the pads' control schemes, the
// animations after the round, and the computer players that give the same spot and shot bits.
//
// Models by species: 162 or 203. Control schemes 0-3; 1 and 3 reach the empty actions of their
// schemes, so nobody moves or shoots. The computer players' skills come from the level table
// (outside 0-3 the nearer end), with the spots' ratings, shuffle and stable sort. A model without
// animation data plays each animation as finished at once, so that shooters without models still
// become ready and walk.
#include <algorithm>
#include <cmath>

#include "data/minigame.h"
#include "fragments/egg_shot/egg_shot_internal.h"
#include "fragments/minigame_library/mg_colour.h"
#include "fragments/minigame_library/mg_graph.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "models/animation.h"
#include "models/model.h"
#include "models/objects.h"
#include "sound/game_sound.h"

using namespace EggShotDetail;

namespace {

constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100, kButtonA = 0x8000;
// Indexed by side, as is kSideYaw: the player on side 0 starts at spot 2. The yaws are 16-bit
// angles a quarter turn or a multiple of it apart.
constexpr uint16_t kStartSpot[4] = {2, 4, 1, 3};
constexpr uint16_t kSideYaw[4] = {0xA000, 0x6000, 0xE000, 0x2000};

EggShotShooter& ShooterOf(const MgActor* a) {
    return *static_cast<EggShotShooter*>(a->data);
}

// Physics steps in a game frame. The shooters are updated once a step, so time limits in frames
// are multiplied by this to keep their length when the tuning changes.
int32_t Physics() {
    return T().physics.value;
}

// An animation counts as finished once it has played out; a model without that animation stands
// finished at once, so that shooters without animation data still become ready and walk.
bool Finished(const MgActor* a) {
    return a->model.anim.header == nullptr || Anim_IsFinished(&a->model);
}

// Keeps anim in step with the model. PlayAnimations and EggShot_AnimateShooterEnd decide by anim,
// so an animation started without this would leave them in the wrong state.
void Play(MgActor* a, int32_t n) {
    Obj3D_SetAnimation(&a->model, n);
    ShooterOf(a).anim = n;
}

// Swaps the model between its two parts. Callers start an animation with Play right afterwards.
void SetPart(MgActor* a, int32_t part) {
    EggShotShooter& s = ShooterOf(a);
    Obj3D_Detach(&a->model);
    Obj3D_Init(&a->model, 0, -1, G().shooter_models[s.player & 3][part & 1]);
}

// Sets the place, scale and facing for a spot but not s.spot, which the caller has to keep in
// agreement.
void EggShot_PlaceShooter(MgActor* a, int32_t spot) {
    EggShotShooter& s = ShooterOf(a);
    const int32_t side = G().players[s.player & 3].side & 3;
    float p[3];
    SpotPlace(spot, side, p);
    Pos(a) = {p[0], p[1], p[2]};
    SetScale(a, 0.4f * G().so_sc.value);
    a->model.rotation.y = int16_t(kSideYaw[side]);
}

// Returns null before the spawn, after the removal and for a slot that is no longer live, so moves
// and shots asked for then do nothing.
MgActor* ShooterActor(int32_t player) {
    MgActor* a = G().shooters[player & 3].actor;
    return a != nullptr && (a->flags & kMgActorLive) != 0 ? a : nullptr;
}

// Steps the shooter's animation chain: 0 leads through 2 to 1, where the shooter becomes ready,
// and a walk goes from 5 through 6 back to 1. Each step waits for the animation before it to end.
void PlayAnimations(MgActor* a) {
    EggShotShooter& s = ShooterOf(a);
    switch (s.anim) {
    case 0:
        if (Finished(a)) {
            Play(a, 2);
        }
        break;
    case 1:
        a->flags &= ~kEggShotNotReady;
        break;
    case 2:
        // After animation 0 this one plays from its start and ends at frame 4. Shots start it at
        // frame 5, past that test.
        if (Anim_GetNextFrame(&a->model) == 4 || Finished(a)) {
            Play(a, 1);
        }
        break;
    case 5:
        if (Finished(a)) {
            // The shooter changes place only here, between leaving and arriving. Until then spot
            // is the old one, and a new wish in wanted still redirects the walk.
            s.spot = s.wanted;
            EggShot_PlaceShooter(a, s.spot);
            Play(a, 6);
        }
        break;
    case 6:
        if (Finished(a)) {
            Play(a, 1);
        }
        break;
    default:
        break;
    }
    // The shot is over some nine frames after it started, whatever the animation does.
    if (a->frames > 9 * Physics()) {
        a->flags &= ~(kEggShotHasHit | kEggShotShooting | kEggShotMoved);
    }
}

// Acts on an egg within reach of the shot point: pushes it out, then either kicks it or only stops
// it. The egg takes the effect in its next update.
void EggShot_ShootEgg(MgActor* shooter, MgActor* egg) {
    EggShotShooter& s = ShooterOf(shooter);
    EggShotEgg& e = EggOf(egg);
    float d[3] = {s.shot_point[0] - P3(egg)[0], s.shot_point[1] - P3(egg)[1], s.shot_point[2] - P3(egg)[2]};
    const float l = Length(d);
    const float reach = EggShot_EggRadius(egg) + 108.5f;
    if (l >= reach) {
        return;
    }
    // An egg exactly at the shot point leaves d at zero, so it gets no push, but it can still be
    // kicked.
    if (l > 0) {
        for (float& c : d) {
            c /= l;
        }
    }
    for (int i = 0; i < 3; i++) {
        // d points from the egg to the shot point, so this moves the egg away until it is just out
        // of reach: with a reach of 183.5 and a distance of 100 it shifts by 83.5.
        e.push[i] -= d[i] * (reach - l);
    }
    // Late in the shot, or once it has touched an egg, it no longer kicks: the impulse just takes
    // away the egg's speed along the line to the shot point. With 2 physics steps the kick is
    // possible for frames 0 to 4.
    if (shooter->frames >= 3 * Physics() - 1 || (shooter->flags & kEggShotHasHit) != 0) {
        const float along = Dot(egg->velocity, d);
        for (int i = 0; i < 3; i++) {
            e.impulse[i] -= d[i] * along;
        }
    } else {
        const float pw = T().shot_pw.value;
        const float* u = SpotDir(s.spot, G().players[s.player & 3].side & 3);
        // The kick follows the spot's direction and not the line to the egg, with a fixed lift.
        // For shot_pw 10 that is 20 times u across the field and 42.5 upwards.
        e.impulse[0] += 2 * pw * u[0];
        e.impulse[1] += 4.25f * pw;
        e.impulse[2] += 2 * pw * u[2];
        const float vu = Dot(egg->velocity, u);
        // Speed against the kick is removed first; otherwise an egg flying at the shooter would
        // use up part of the impulse.
        if (vu < 0) {
            for (int i = 0; i < 3; i++) {
                egg->velocity[i] -= u[i] * vu;
            }
        }
        Sound_PlayVariantAt(kSoundRequestEggShotShot, s.player, e.sound);
    }
    shooter->flags |= kEggShotHasHit;
}

}  // namespace

namespace EggShotDetail {

const float* SpotBase(int32_t spot) {
    // A spot takes 15 floats: the base point, then one direction of three floats for each of the
    // four sides. Spot 1, side 2 therefore starts at 15 + 3 + 6 = 24.
    return &gEggShotSpotPoints[15 * std::clamp(spot, 0, 4)];
}

const float* SpotDir(int32_t spot, int32_t side) {
    return &gEggShotSpotPoints[15 * std::clamp(spot, 0, 4) + 3 + 3 * (side & 3)];
}

// Moves the stand back from the base point against the shot direction, by 90 when both tunings are
// 1. EggShot_EggInReach repeats this sum, so the two have to change together.
void SpotPlace(int32_t spot, int32_t side, float out[3]) {
    const float* base = SpotBase(spot);
    const float* dir = SpotDir(spot, side);
    const float back = 90 * G().so_sc.value * G().so_pos.value;
    out[0] = base[0] - dir[0] * back;
    out[1] = 30;
    out[2] = base[2] - dir[2] * back;
}

const float* ShotOffset(int32_t entry) {
    return &gEggShotShotOffsets[3 * std::clamp(entry, 0, kEggShotShotOffsets - 1)];
}

}  // namespace EggShotDetail

uint16_t EggShot_SpotMask(int32_t spot) {
    return gEggShotSpotMasks[std::clamp(spot, 0, 4)];
}

// An empty entry counts as species 0 and loads nothing; the shooter still gets its record and
// slot, only without a model.
void EggShot_LoadShooterModels() {
    EggShotGame& g = G();
    for (int32_t i = 0; i < 4; i++) {
        const MgCreatureEntry* entry = g.context->game_entry[i][3];
        const int32_t species = entry != nullptr ? entry->creature.species : 0;
        const int32_t colour = MgCtx_GetPlayerCreatureColor(g.context, 3, i);
        if (species == 162) {
            ModelArchive_LoadFile(142);
            for (int32_t part = 0; part < 2; part++) {
                if (HeapArena* arena = MgGraph_NewFreeArena()) {
                    g.shooter_models[i][part] = static_cast<GraphNode*>(ModelArchive_BuildGeoTinted(arena, 142, part, colour));
                    // Trimming has to wait until the model is built, since the build allocates
                    // from this arena.
                    Heap_TrimArena(arena);
                }
            }
        } else if (species == 203) {
            ModelArchive_LoadFile(223);
            if (HeapArena* arena = MgGraph_NewFreeArena()) {
                // This species has one model, stored under both parts so that SetPart works
                // without a special case.
                g.shooter_models[i][0] = g.shooter_models[i][1] =
                    static_cast<GraphNode*>(ModelArchive_BuildFirstGeoTinted(arena, 223, colour));
                Heap_TrimArena(arena);
            }
        }
    }
    MgActorPool_Init(&g.shooter_pool, g.shooter_slots, 4);
    for (int32_t i = 0; i < 4; i++) {
        // Clearing also sets actor to null, which keeps ShooterActor from handing out a pointer
        // from an earlier round.
        g.shooters[i] = {};
        g.shooters[i].player = i;
    }
}

// Needs the models loaded and the players' sides set, as the side decides the start spot and the
// facing.
void EggShot_SpawnShooters() {
    EggShotGame& g = G();
    for (int32_t i = 0; i < 4; i++) {
        MgActor* a = MgActor_Spawn(&g.shooter_pool, EggShot_ShooterUpdate);
        if (a == nullptr) {
            continue;
        }
        EggShotShooter& s = g.shooters[i];
        // Has to come before SetPart, Play and EggShot_PlaceShooter, which reach the record
        // through data.
        a->data = &s;
        s.actor = a;
        s.cheer_count = 0;
        SetPart(a, 0);
        Play(a, 0);
        // Blocks moves and shots until PlayAnimations has reached animation 1.
        a->flags |= kEggShotNotReady;
        s.spot = s.wanted = kStartSpot[g.players[i].side & 3];
        EggShot_PlaceShooter(a, s.spot);
        s.shot_point[0] = Pos(a).x;
        s.shot_point[1] = Pos(a).y;
        s.shot_point[2] = Pos(a).z;
        MgPlayerTag_Show(&g.tags, i, &a->model, 4, 180, 150);
    }
}

void EggShot_RemoveShooters() {
    EggShotGame& g = G();
    MgActor_DespawnAll(&g.shooter_pool);
    // The records outlive the actors, so their pointers are cleared along with the pool.
    for (EggShotShooter& s : g.shooters) {
        s.actor = nullptr;
    }
}

// Turns the pad into the same spot and shot bits that EggShot_StepComputer returns. A null pad or
// an unknown scheme gives 0.
uint16_t EggShot_ReadHumanInput(const InputPad* pad, int32_t player) {
    if (pad == nullptr) {
        return 0;
    }
    EggShotPlayer& p = G().players[player & 3];
    const uint16_t held = pad->held, pressed = pad->pressed;
    switch (T().operation.value) {
    case 2: {
        // One direction wins, in the order left, right, up, down, so left with up gives 0x0200;
        // with none held the result is 0x8000. The spot follows what is held, but the shot needs a
        // fresh press.
        uint16_t bits = (held & kLeft) != 0 ? 0x0200 : (held & kRight) != 0 ? 0x0100 : (held & kUp) != 0 ? 0x0800
                        : (held & kDown) != 0 ? 0x0400 : 0x8000;
        if ((pressed & kButtonA) != 0) {
            bits |= kEggShotShot;
        }
        return bits;
    }
    case 3:
        return (pressed & kButtonA) != 0 ? kEggShotShot : 0;
    case 1:
        return pressed;
    case 0: {
        // Works over two calls: the first stores the held buttons and returns 0, the next decodes
        // what was stored and clears it. Up and left held together give 0, 0x0002, 0, 0x0002 and
        // so on. Letting go in between drops the stored buttons.
        if (held == 0) {
            p.stored = 0;
            return 0;
        }
        if (p.stored == 0) {
            p.stored = held;
            return 0;
        }
        const uint16_t s = p.stored;
        p.stored = 0;
        const bool up = (s & kUp) != 0, down = (s & kDown) != 0, left = (s & kLeft) != 0, right = (s & kRight) != 0;
        // Most diagonals are tested before the single directions, which would otherwise swallow
        // them.
        if (up && left) {
            return 0x0002;
        }
        if (down && left) {
            return 0x0004;
        }
        if (up && right) {
            return 0x0008;
        }
        if (!up && !down && !left && !right) {
            return s & 0x8000;
        }
        if (down && !up && !left && !right) {
            return 0x0400;
        }
        if (!left && !right) {
            return 0x0800;
        }
        if (down && right) {
            return 0x0001;
        }
        return left ? 0x0200 : 0x0100;
    }
    default:
        return 0;
    }
}

// Reads each player's bits, from the pad or from the computer, and treats both alike from there
// on. In the demo the computer plays for the humans too.
void EggShot_UpdatePlayers() {
    EggShotGame& g = G();
    for (int32_t i = 0; i < 4; i++) {
        const bool human = (g.players[i].flags & kEggShotHuman) != 0 && g.context->kind != kMgKindDemo;
        const uint16_t bits = human ? EggShot_ReadHumanInput(&Input_ReadPad(i), i) : EggShot_StepComputer(i);
        int32_t spot = 0;
        bool found = false;
        // The first matching spot of 0 to 3 wins, and spot 4 counts only when none of them
        // matches. With no match at all the shooter is sent to spot 0.
        for (int32_t k = 0; k < 4 && !found; k++) {
            if ((EggShot_SpotMask(k) & bits) != 0) {
                spot = k;
                found = true;
            }
        }
        if (!found && (EggShot_SpotMask(4) & bits) != 0) {
            spot = 4;
        }
        // Schemes 0, 1 and 3 have move and shot actions of their own that do nothing.
        if (T().operation.value == 2) {
            // Move and shot may come in the same call. The shot then starts from the old spot, and
            // the next call can still bring the shooter over through the second branch of
            // EggShot_MoveToSpot.
            EggShot_MoveToSpot(i, spot);
            if ((bits & kEggShotShot) != 0) {
                EggShot_StartShot(i);
            }
        }
    }
}

// Outside a shot this begins a walk that PlayAnimations completes. During a shot there is no walk:
// the shooter jumps to the spot at once, but only once a shot and only in its first two frames.
// Asking for the present spot changes nothing, and a walk under way goes on.
void EggShot_MoveToSpot(int32_t player, int32_t spot) {
    MgActor* a = ShooterActor(player);
    if (a == nullptr || (a->flags & kEggShotNotReady) != 0) {
        return;
    }
    EggShotShooter& s = ShooterOf(a);
    if (spot == s.spot) {
        return;
    }
    if ((a->flags & kEggShotShooting) == 0) {
        s.wanted = spot;
        // A walk already begun is not started over; it only gets the new goal.
        if (s.anim != 5) {
            Play(a, 5);
        }
    } else if ((a->flags & kEggShotMoved) == 0 && a->frames < 2 * Physics()) {
        s.spot = s.wanted = spot;
        EggShot_PlaceShooter(a, spot);
        Play(a, 2);
        // Resumes the shot pose at the frame where EggShot_StartShot begins it.
        Anim_SetFrame(&a->model, 5);
        a->flags |= kEggShotMoved;
    }
}

// Refused until more than nine frames have passed since the last shot, the same limit at which
// PlayAnimations clears the shot's flags.
void EggShot_StartShot(int32_t player) {
    MgActor* a = ShooterActor(player);
    if (a == nullptr || (a->flags & (kEggShotNotReady | kEggShotShooting)) != 0 || a->frames <= 9 * Physics()) {
        return;
    }
    EggShotShooter& s = ShooterOf(a);
    // The shot's windows all count from this reset. With 2 physics steps, a kick is possible up to
    // frame 4, a jump to another spot up to 3, and the shot is over at 19.
    a->frames = 0;
    a->flags |= kEggShotShooting;
    Play(a, 2);
    Anim_SetFrame(&a->model, 5);
    // The shot has cut off a walk, so the shooter is put back at the spot it had not yet left.
    if (s.wanted != s.spot) {
        EggShot_PlaceShooter(a, s.spot);
    }
    Sound_PlayVariantAt(kSoundRequestEggShotShotStart, player, s.sound);
}

// Refreshes the sound position, the shot point and the name tag, then hands over to the play or
// the results animations. EggShot_ShootEgg depends on the shot point set here earlier in the same
// step.
void EggShot_ShooterUpdate() {
    MgActor* a = gMgCurrentActor;
    EggShotGame& g = G();
    EggShotShooter& s = ShooterOf(a);
    if (g.view_built) {
        MgCam_GetSoundPan(&g.view, &Pos(a), s.sound);
    }
    // The position is fixed point with the frame in its upper 16 bits.
    const int32_t frame = a->model.anim.position >> 16;
    // The offset table begins at frame 4 of animation 2: frame 7 reads entry 3, while earlier
    // frames and the other animations read entry 0.
    const float* o = ShotOffset(s.anim == 2 ? std::max(frame, 4) - 4 : 0);
    s.shot_point[0] = Pos(a).x + o[0];
    s.shot_point[1] = Pos(a).y + o[1];
    s.shot_point[2] = Pos(a).z + o[2];
    // The tag follows the shot offset, 180 higher, but only if the tag pool has a record for this
    // player.
    if (s.player < g.tags.actors.capacity && g.tags.records != nullptr) {
        MgPlayerTag& r = g.tags.records[s.player];
        r.offset[0] = o[0];
        r.offset[1] = o[1] + 180;
        r.offset[2] = o[2];
    }
    if (g.state == kMgResults) {
        EggShot_AnimateShooterEnd(a);
    } else {
        PlayAnimations(a);
    }
}

// Tests each shooting shooter against each live egg. The first egg in reach sets kEggShotHasHit,
// so those after it in the pool are only stopped and pushed away.
void EggShot_ShootAll() {
    EggShotGame& g = G();
    ForLive(g.shooter_pool, [&](MgActor* shooter) {
        if ((shooter->flags & kEggShotShooting) == 0) {
            return;
        }
        ForLive(g.egg_pool, [&](MgActor* egg) { EggShot_ShootEgg(shooter, egg); });
    });
}

// Takes the place of PlayAnimations during the results. Before the celebration, winners walk to
// spot 0 and report their arrival while the others change to animation 4; with the celebrate flag
// set, the player goes into animation 3.
void EggShot_AnimateShooterEnd(MgActor* a) {
    EggShotGame& g = G();
    EggShotShooter& s = ShooterOf(a);
    EggShotPlayer& p = g.players[s.player & 3];
    if ((p.flags & kEggShotCelebrate) == 0) {
        if (!Finished(a)) {
            return;
        }
        if ((p.flags & kEggShotWinner) != 0) {
            if (s.spot != 0) {
                EggShot_MoveToSpot(s.player, 0);
                // Nothing else advances the walk in this state, so the chain is stepped from here
                // until spot 0 is reached.
                PlayAnimations(a);
            } else {
                p.flags |= kEggShotAtCentre;
            }
        } else if (s.anim != 4) {
            SetPart(a, 1);
            Play(a, 4);
            Anim_SetLoopStart(&a->model, 116);
        }
        return;
    }
    if (s.anim == 3) {
        const MgCreatureEntry* entry = g.context->game_entry[s.player & 3][3];
        const bool cheers = entry != nullptr && entry->creature.species == 162;
        // cheer_count counts updates and not sounds. With 2 physics steps it runs from 0 to 3 and
        // the cheer is requested at 0 and 2, which is once in each of two frames.
        if (cheers && Anim_GetNextFrame(&a->model) > 69 && s.cheer_count < 2 * Physics()) {
            if (s.cheer_count % Physics() == 0) {
                Sound_PlayAt(kSoundRequestEggShotWinCheer, s.sound);
            }
            s.cheer_count += 1;
        }
    } else {
        // Runs once, on the first update with the celebrate flag; from then on anim is 3 and the
        // branch above applies.
        SetPart(a, 1);
        Play(a, 3);
        Anim_SetLoopStart(&a->model, 66);
    }
}

// ---- Computer players ----

EggShotSkillDraw EggShot_SkillParameters(int32_t skill, uint32_t r1, uint32_t r2, uint32_t r3) {
    // Higher skills draw from shorter ranges and ask for a better rating. The first number lies
    // between 40 and 80 at skill 0 and between 12 and 24 at skill 3, while the threshold climbs
    // from 0 to 0.9. Skills outside 0 to 3 use the nearer end.
    switch (std::clamp(skill, 0, 3)) {
    case 0: return {int32_t(r1 % 41 + 40), int32_t(r2 % 3), int32_t(r3 % 31), 0.0f};
    case 1: return {int32_t(r1 % 18 + 17), int32_t(r2 & 1), int32_t(r3 % 13), 0.7f};
    case 2: return {int32_t((r1 & 15) + 15), 0, int32_t(r3 % 6), 0.85f};
    default: return {int32_t(r1 % 13 + 12), 0, int32_t(r3 & 3), 0.9f};
    }
}

// Deals the level's skills out at random among the computer players.
void EggShot_AssignComputerSkills() {
    EggShotGame& g = G();
    const int32_t level = std::clamp(int32_t(g.context->level), 0, 3);
    int32_t values[4];
    for (int32_t k = 0; k < 4; k++) {
        values[k] = int32_t(gEggShotSkills[4 * level + k]);
    }
    uint32_t n = 0;
    for (const EggShotPlayer& p : g.players) {
        n += (p.flags & kEggShotComputer) != 0 ? 1 : 0;
    }
    // Only the first n values are mixed and handed out: with two computer players the row's last
    // two are never used. Without any, the remainder by n would divide by zero.
    if (n > 0) {
        for (int32_t s = 0; s < 256; s++) {
            const uint32_t a = Rand_Next(), b = Rand_Next();
            std::swap(values[a % n], values[b % n]);
        }
    }
    int32_t next = 0;
    for (EggShotPlayer& p : g.players) {
        if ((p.flags & kEggShotComputer) != 0) {
            p.skill = values[next++];
        }
    }
}

// Goes round three states: wait, look for a spot, then hold that spot until the shot. The limits
// are drawn anew in each call, so a wait ends at the first call whose draw lies below the counter,
// not at a length fixed in advance.
uint16_t EggShot_StepComputer(int32_t player) {
    EggShotPlayer& p = G().players[player & 3];
    const uint32_t r1 = Rand_Next(), r2 = Rand_Next(), r3 = Rand_Next();
    const EggShotSkillDraw d = EggShot_SkillParameters(p.skill, r1, r2, r3);
    // Repeats the last spot bits, so the shooter stays where it is while it waits or holds.
    uint16_t result = p.held;
    switch (p.ai_state) {
    case 0:
        if (p.ai_frames > d.wait) {
            p.ai_state = 1;
            p.ai_frames = 0;
        }
        break;
    case 1: {
        result = 0;
        const uint16_t m = EggShot_ChooseSpot(player, d.rank, d.threshold);
        // With no spot good enough the state stays, and the choice is tried again in the next
        // call; meanwhile the result is 0.
        if (m != 0) {
            p.ai_state = 2;
            p.ai_frames = 0;
            result = m;
        }
        break;
    }
    default:
        if (p.ai_frames > d.hold) {
            p.ai_state = 0;
            result |= kEggShotShot;
            p.ai_frames = 0;
        }
        break;
    }
    p.ai_frames += 1;
    // The shot bit is not kept, so it goes out for a single call.
    p.held = result & uint16_t(~kEggShotShot);
    return result;
}

// Rates each spot by the best egg it could shoot now, and returns the mask of the chosen spot, or
// 0 if its rating does not exceed the threshold.
uint16_t EggShot_ChooseSpot(int32_t player, int32_t rank, float threshold) {
    EggShotGame& g = G();
    const int32_t side = g.players[player & 3].side & 3;
    float rating[5];
    int32_t spots[5];
    for (int32_t j = 0; j < 5; j++) {
        spots[j] = j;
        const float* u = SpotDir(j, side);
        bool first = true;
        // With no eggs in play each rating stays 0, which passes no threshold, not even the 0 of
        // the lowest skill. The first egg replaces this 0, so a rating can also be negative.
        float best = 0;
        ForLive(g.egg_pool, [&](MgActor* egg) {
            float w[3];
            float value = -1;
            if (EggShot_EggInReach(j, u, egg, w)) {
                // Adds the egg's present speed to the kick and compares the resulting heading,
                // seen from above, with the shot direction. For a direction of length 1, a
                // three-point egg rates 3 straight along it and 1.5 at 60 degrees; an egg out of
                // reach rates -1.
                w[0] += egg->velocity[0];
                w[2] += egg->velocity[2];
                w[1] = 0;
                float x = w[0], z = w[2];
                const float l = std::sqrt(x * x + z * z);
                if (l > 0) {
                    x /= l;
                    z /= l;
                }
                value = float(EggOf(egg).value) * (x * u[0] + z * u[2]);
            }
            best = first ? value : std::max(best, value);
            first = false;
        });
        rating[j] = best;
    }
    for (int32_t s = 0; s < 5; s++) {
        const uint32_t a = Rand_Next() % 5, b = Rand_Next() % 5;
        // Ratings and spots are swapped together so that each rating keeps its spot. The mixing
        // lets chance decide between equal ratings instead of the spot number.
        std::swap(rating[a], rating[b]);
        std::swap(spots[a], spots[b]);
    }
    for (int32_t pass = 0; pass < 4; pass++) {
        for (int32_t j = 3 - pass; j >= 0; j--) {
            if (rating[j + 1] > rating[j]) {
                std::swap(rating[j], rating[j + 1]);
                std::swap(spots[j], spots[j + 1]);
            }
        }
    }
    const int32_t k = std::clamp(rank, 0, 4);
    return threshold < rating[k] ? EggShot_SpotMask(spots[k]) : 0;
}

// Works out ahead what EggShot_ShootEgg would do for a shooter standing at this spot: the same
// reach and the same kick, taken at offset entry 0. out is the unit direction to the egg plus the
// kick, or zero when the egg is too far away.
bool EggShot_EggInReach(int32_t spot, const float u[3], const MgActor* egg, float out[3]) {
    const float* base = SpotBase(spot);
    const float* o = ShotOffset(0);
    const float back = 90 * G().so_sc.value * G().so_pos.value;
    // The stand is computed as in SpotPlace, with height 30, because the shooter need not be at
    // this spot yet.
    const float shot[3] = {base[0] - back * u[0] + o[0], 30 + o[1], base[2] - back * u[2] + o[2]};
    float w[3] = {P3(egg)[0] - shot[0], P3(egg)[1] - shot[1], P3(egg)[2] - shot[2]};
    const float l = Length(w);
    if (l > 0) {
        for (float& c : w) {
            c /= l;
        }
    }
    if (l < 75 * T().egg_size.value * EggOf(egg).size + 108.5f) {
        const float pw = T().shot_pw.value;
        out[0] = w[0] + 2 * pw * u[0];
        out[1] = w[1] + 4.25f * pw;
        out[2] = w[2] + 2 * pw * u[2];
        return true;
    }
    out[0] = out[1] = out[2] = 0;
    return false;
}
