// The lap race's runners: the infield from the image, the spawn at the start line, one frame of a
// runner (input, steering, speed, jumps, knocks, tosses, yaw), the arena's walls, edges and
// corners, the pushes between runners, lap counting, standings and finishing, the run-in before
// the start and the slow-down after the race, animations and shadows.
//
// The infield from the window (an edge or corner naming a point of 4 or more is dropped; a zone's
// lap-line vector or an edge's direction that does not resolve inside the overlay's data gives a
// zero vector or no direction; one "[laprace] ..." line each a load), zones and corner flags, the
// spawn on the start line, one runner frame (pose, dash, bump, speed caps by standing, height,
// knocks, tosses, yaw easing), steering, the arena's edges, corners and walls (a bump's counter is
// 0 when the top speed is 0), the pair pushes and knock-downs, the lap line, standings (equal
// progress: the lower index first), items per lap, the finish, the run-in and the after-race walk,
// animations and shadows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/minigame.h"
#include "fragments/float_geometry/float_geometry.h"
#include "fragments/lap_race/lap_race_internal.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_graph.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "kernel/game_math.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "models/animation.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/scene_graph.h"
#include "port/address/lift.h"
#include "sound/game_sound.h"

using namespace LapRaceDetail;
using MgCommands::Emit;

namespace {

constexpr uint32_t kWindowBytes = 0x9C70;
constexpr uint32_t kDirectionsOffset = 0x95F8;
// Two runners touch when their centres are closer than two radii.
constexpr float kTouch = 2 * kLapRaceRadius;

float Rate() {
    return float(Video_GetFrameRate());
}

// The float row of the window that holds the 8 bytes at the address, read as host floats.
bool ReadRowVector(uint32_t address, float out[2]) {
    const uint32_t base = kLinkAddress_fragment52;
    struct Row {
        uint32_t offset, bytes;
        const float* floats;
    };
    // Parts of the data window that the program holds as typed arrays. Each row pairs its offset
    // and size in the window with the array that stands for it.
    const Row rows[] = {
        {0x9648, 32, gLapRaceItemChances},
        {0x9668, 32, gLapRaceOutline},
        {0x9BC0, 16, gLapRaceCameraFactors},
        {0x9C38, 56, gLapRaceTuning},
    };
    for (const Row& r : rows) {
        // All 8 bytes must lie in one row. In the 32-byte row at 0x9668, offset 4 gives floats 1
        // and 2, while offset 28 is refused because its second float would fall outside.
        if (address >= base + r.offset && address + 8 <= base + r.offset + r.bytes && (address & 3) == 0) {
            const float* f = r.floats + (address - base - r.offset) / 4;
            out[0] = f[0];
            out[1] = f[1];
            return true;
        }
    }
    // The x and z of a running direction.
    if (address >= base + kDirectionsOffset && address < base + kDirectionsOffset + 48 &&
        (address - base - kDirectionsOffset) % 12 == 0) {
        // Entries are 12 bytes apart and only the start of one is accepted, so offset 24 gives
        // entry 2.
        const LapRaceDirection& d = gLapRaceDirections[(address - base - kDirectionsOffset) / 12];
        out[0] = d.x;
        out[1] = d.z;
        return true;
    }
    return false;
}

// A console address of a two-float vector in the overlay's data: the rows above, or the window's
// bytes before them (read big-endian). False when it names nothing there.
bool ResolveVector(uint32_t address, float out[2]) {
    const uint32_t base = kLinkAddress_fragment52;
    // The upper bound leaves room for 8 bytes, so the last address accepted is the window's end
    // minus 8.
    if (address < base || address > base + kWindowBytes - 8 || (address & 3) != 0) {
        return false;
    }
    if (ReadRowVector(address, out)) {
        return true;
    }
    if (address + 8 > base + 0x95D0) {
        return false;  // inside the typed rows, but not where two floats lie
    }
    const auto* p = static_cast<const uint8_t*>(lift_pointer(address));
    if (p == nullptr || !lift_is_lifted(p) || lift_bytes_from(p) < 8) {
        return false;
    }
    for (int32_t k = 0; k < 2; k++) {
        uint32_t word;
        // Raw bytes are put together in big-endian order, so 3F 80 00 00 reads as 1.0. Otherwise
        // the word is copied in the order it already has.
        if (lift_is_raw_data(p)) {
            word = uint32_t(p[4 * k]) << 24 | uint32_t(p[4 * k + 1]) << 16 | uint32_t(p[4 * k + 2]) << 8 | p[4 * k + 3];
        } else {
            std::memcpy(&word, p + 4 * k, 4);
        }
        // Copies the bit pattern into the float; a cast would convert the number instead.
        std::memcpy(&out[k], &word, 4);
    }
    return true;
}

// The direction entry a console address names (-1: none).
int32_t ResolveDirection(uint32_t address) {
    // The table is 48 bytes, four entries of 12. An address 24 bytes in gives 2, and one 20 bytes
    // in gives -1.
    const uint32_t at = kLinkAddress_fragment52 + kDirectionsOffset;
    if (address < at || address >= at + 48 || (address - at) % 12 != 0) {
        return -1;
    }
    return int32_t((address - at) / 12);
}

const float* Point(int32_t k) {
    return &gLapRaceOutline[2 * (k & 3)];
}

// The running-pose or dash-pose model of the runner's player; true when it changed.
bool ShowPart(MgActor* a, int32_t part, int32_t& shown) {
    if (shown == part) {
        return false;
    }
    // Swapping the model sets the object up again, so callers choose an animation after a true
    // result. The runner's data and index must be set before this is called.
    shown = part;
    Obj3D_Detach(&a->model);
    Obj3D_Init(&a->model, 0, -1, G().runner_models[part & 1][LapRace_RunnerOf(a).index & 3]);
    return true;
}

// The model each player now shows, with -1 for none. It lives outside the game record, so clearing
// that record does not reset it; LapRace_SpawnRunners does.
int32_t gShownPart[4] = {-1, -1, -1, -1};

void PlayAt(MgActor* a, SoundRequest id) {
    LapRaceRunner& r = LapRace_RunnerOf(a);
    Sound_PlayVariantAt(id, r.index, r.sound_place);
}

// Turns a bumped runner: its frame counter from its speed, then the named direction (a finished
// runner only slows and turns back a little).
void Bump(MgActor* a, int32_t direction) {
    LapRaceGame& g = G();
    LapRaceRunner& r = LapRace_RunnerOf(a);
    const float left = g.max_speed != 0 ? 1 - r.speed / g.max_speed : 0;
    // LapRace_UpdateRunner ends the bump once the count passes LapRace_T(2), so starting it higher
    // shortens the bump. With LapRace_T(2) at 4, a runner at full speed starts from 0, one at half
    // speed from 2.
    a->frames = g.max_speed != 0 ? int32_t(left * float(LapRace_T(2))) : 0;
    // A direction of -1, from an edge that names none, marks the bump without turning the runner.
    if (direction >= 0) {
        if ((a->flags & LAPRACE_FINISHED) != 0) {
            a->velocity[0] *= -0.1f;
            a->velocity[2] *= -0.1f;
        } else {
            const LapRaceDirection& d = gLapRaceDirections[direction];
            r.target_yaw = float(d.yaw);
            a->velocity[0] = d.x;
            a->velocity[2] = d.z;
        }
    }
    a->flags |= LAPRACE_BUMPED;
}

// A tossed runner is driven upward until it reaches 92.8, then gravity and lift take turns and
// keep it near that height until the toss ends. All others, finished runners included, just fall.
void StepHeight(MgActor* a) {
    float& vy = a->velocity[1];
    Vec3f& p = Pos(a);
    if ((a->flags & LAPRACE_TOSSED) != 0 && (a->flags & LAPRACE_FINISHED) == 0 && p.y < 92.8f) {
        vy += 9.28f;
        if (double(vy) > 34.80000114440918) {
            vy = 34.8f;
        }
    } else {
        vy -= 9.28f;
    }
    p.y += vy;
    // A landing rebounds at three quarters of its speed. A resting runner's -9.28 becomes 6.96,
    // which the next frame's 9.28 cancels, so it stays at height 0, where the ground tests expect
    // it.
    if (p.y < 0) {
        p.y = 0;
        vy *= -0.75f;
    }
}

// Adds up what LapRace_PushPair stored. Moving the runners only after all the pairs are measured
// keeps the result from depending on the order of the pairs.
void ApplyPush(MgActor* a) {
    LapRaceRunner& r = LapRace_RunnerOf(a);
    Pos(a).x += r.push_x;
    Pos(a).y += r.push_y;
    Pos(a).z += r.push_z;
    r.push_x = r.push_y = r.push_z = 0;
}

void PushAll() {
    for (int32_t i = 0; i < 4; i++) {
        // Starting at i + 1 takes each of the six pairs once.
        for (int32_t j = i + 1; j < 4; j++) {
            LapRace_PushPair(RunnerActor(i), RunnerActor(j));
        }
    }
}

}  // namespace

LapRaceRunner& LapRace_RunnerOf(const MgActor* actor) {
    return *static_cast<LapRaceRunner*>(actor->data);
}

// Prepares the outline for LapRace_CollideArena and the lap vectors for LapRace_CheckLap. It must
// run before either, since both trust the live flags and vectors set here.
void LapRace_InitInfield() {
    LapRaceGame& g = G();
    for (int32_t k = 0; k < 4; k++) {
        LapRaceEdge& e = gLapRaceEdges[k];
        // Checked before Point is called, because Point masks its index and would quietly read
        // point 5 as point 1.
        g.edge_live[k] = e.first < 4 && e.second < 4;
        g.edge_direction[k] = -1;
        if (!g.edge_live[k]) {
            std::fprintf(stderr, "[laprace] edge %d names point %d and %d\n", int(k), int(e.first), int(e.second));
            continue;
        }
        const float* a = Point(e.first);
        const float* b = Point(e.second);
        // Left at full length, so that a position along the edge runs from 0 to 1 in the collision
        // test.
        e.edge[0] = b[0] - a[0];
        e.edge[1] = b[1] - a[1];
        Vec2f_EdgePerpendicular(e.normal, a, b);
        Vec2f_Normalize(&e.normal[0], &e.normal[1]);
        // A direction of 0 means the edge has none and is not reported.
        if (e.direction != 0) {
            g.edge_direction[k] = ResolveDirection(e.direction);
            if (g.edge_direction[k] < 0) {
                std::fprintf(stderr, "[laprace] edge %d: direction 0x%08X is no direction\n", int(k), unsigned(e.direction));
            }
        }
    }
    for (int32_t k = 0; k < 4; k++) {
        LapRaceCorner& c = gLapRaceCorners[k];
        g.corner_live[k] = c.point < 4;
        if (!g.corner_live[k]) {
            std::fprintf(stderr, "[laprace] corner %d names point %d\n", int(k), int(c.point));
            continue;
        }
        // The unit vector from the arena's centre to the corner: a point at (3, 4) gives (0.6,
        // 0.8).
        c.unit[0] = Point(c.point)[0];
        c.unit[1] = Point(c.point)[1];
        Vec2f_Normalize(&c.unit[0], &c.unit[1]);
    }
    for (int32_t z = 0; z < 8; z++) {
        if (!ResolveVector(gLapRaceZoneVectors[z], g.zone_vectors[z])) {
            // With a zero vector the lap test uses the runner's centre instead of a point one
            // radius away.
            g.zone_vectors[z][0] = g.zone_vectors[z][1] = 0;
            std::fprintf(stderr, "[laprace] zone %d: lap vector 0x%08X is not in the data\n", int(z),
                         unsigned(gLapRaceZoneVectors[z]));
        }
    }
}

void LapRace_SpawnRunners() {
    LapRaceGame& g = G();
    int32_t lanes[4] = {0, 1, 2, 3};
    // The limit is drawn again before every pass, so the number of swaps is random and each pass
    // uses three draws. Moving the draw out of the condition would change both.
    for (int32_t i = 0; i < int32_t(4 * (Rand_Next() % 101)); i++) {
        const uint32_t a = Rand_Next(), b = Rand_Next();
        std::swap(lanes[a & 3], lanes[b & 3]);
    }
    for (int32_t i = 0; i < 4; i++) {
        MgActor* a = MgActor_Spawn(&g.runners, nullptr);
        if (a == nullptr) {
            continue;
        }
        // The pool hands out its slots in order; slot i is player i.
        a->data = &g.runner_records[i];
        gShownPart[i] = -1;
        LapRaceRunner& r = g.runner_records[i];
        r = {};
        r.index = i;
        ShowPart(a, 0, gShownPart[i]);
        Obj3D_SetAnimation(&a->model, 1);
        Anim_SetFrame(&a->model, int32_t(Rand_Next() % 7));
        r.speed = 20;
        r.laps_left = g.laps;
        LapRace_DrawLaneOffset(r);
        r.standing = i;
        LapRace_DrawReaction(r);
        a->flags |= LAPRACE_DASH_READY;
        const float lane = float(lanes[i]);
        // The start line is slanted: lane 0 stands at x 116, z -254.3 and lane 3 at x 227.36, z
        // -129.02.
        Pos(a) = {lane * 37.12f + 116, 0, lane * 41.76f - 254.3f};
        SetScale(a, 0.04f);
        a->model.rotation.y = int16_t(0xBFFF);
        a->velocity[0] = -1;
        a->velocity[1] = 0;
        a->velocity[2] = 0;
        a->frames = 0;
        // The same angle as the 0xBFFF put in the model's rotation, so the yaw easing has nothing
        // to turn at first.
        r.target_yaw = r.yaw = -16385;
        MgPlayerTag_Show(&g.tags, i, &a->model, 1.5f, 75, 175);
        LapRace_SpawnShadow(a);
        LapRace_SpawnItemIcons(a);
    }
}

// Zones 0 to 3 are the corners and 4 to 7 the straights between them. Corners are tested first
// because their areas overlap the straights: x -150, z -80 is corner 0, though it also fits
// straight 4. Each corner visited leaves a flag that LapRace_CheckLap needs.
void LapRace_UpdateZone(MgActor* a) {
    LapRaceRunner& r = LapRace_RunnerOf(a);
    const float x = Pos(a).x, z = Pos(a).z;
    int32_t zone = -1;
    if (x <= -124.8f && z <= -69.3f) {
        zone = 0;
        a->flags |= LAPRACE_CORNER_FAR_LEFT;
    } else if (x <= -124.8f && z >= 69.3f) {
        zone = 1;
        a->flags |= LAPRACE_CORNER_NEAR_LEFT;
    } else if (x >= 124.8f && z >= 69.3f) {
        zone = 2;
        a->flags |= LAPRACE_CORNER_NEAR_RIGHT;
    } else if (x >= 124.8f && z <= -69.3f) {
        zone = 3;
        a->flags |= LAPRACE_CORNER_FAR_RIGHT;
    } else if (z <= -92.5f) {
        zone = 6;
    } else if (z >= 92.5f) {
        zone = 7;
    } else if (x <= -148) {
        zone = 4;
    } else if (x >= 148) {
        zone = 5;
    }
    // Over the infield no zone matches and the old one is kept. A new lane offset is drawn on a
    // change of zone, not each frame, so a computer holds one line through a stretch.
    if (zone >= 0 && zone != r.zone) {
        r.zone = zone;
        LapRace_DrawLaneOffset(r);
    }
}

// The bits under 0x0F00 act for as long as they are held, the others just on the frame they are
// pressed.
uint16_t LapRace_HumanInput(int32_t player) {
    return uint16_t((Input_Held(player & 3) & 0x0F00) | Input_Pressed(player & 3));
}

void LapRace_StepPhysics() {
    LapRaceGame& g = G();
    if (g.state == kMgPlay) {
        LapRace_StepRace();
    } else if (g.state == kMgCountdown) {
        LapRace_StepRunIn();
    } else {
        LapRace_StepAfterRace();
    }
    MgActor_UpdateAll(&g.hazards);
    MgActor_UpdateAll(&g.dust);
    LapRace_UpdateItemIcons();
    // Comes last so that runners moved by their speed or by a push are put back inside the arena
    // in the same frame.
    LapRace_CollideArena();
}

// Works in passes: all runners move, then the pushes are measured and applied and laps checked,
// then the standings are sorted, and last the laps just finished are rewarded. Each pass needs the
// results of the one before it for all four runners.
void LapRace_StepRace() {
    LapRaceGame& g = G();
    const bool computers_only = g.context->kind == kMgKindDemo;
    for (int32_t i = 0; i < 4; i++) {
        MgActor* a = RunnerActor(i);
        if (!Live(a)) {
            continue;
        }
        LapRace_UpdateZone(a);
        const bool human = !computers_only && (g.context->humans & (1 << i)) != 0;
        const uint16_t bits = human ? LapRace_HumanInput(i) : LapRace_ComputerInput(a);
        LapRace_UpdateRunner(a, bits);
        a->frames += 1;
    }
    PushAll();
    for (int32_t i = 0; i < 4; i++) {
        MgActor* a = RunnerActor(i);
        if (!Live(a)) {
            continue;
        }
        LapRaceRunner& r = LapRace_RunnerOf(a);
        ApplyPush(a);
        LapRace_CheckLap(a);
        LapRace_AnimateRunner(a);
        LapRace_KickDust(a, r.speed);
    }
    LapRace_UpdateStandings();
    for (int32_t i = 0; i < 4; i++) {
        MgActor* a = RunnerActor(i);
        LapRaceRunner& r = g.runner_records[i];
        if (!Live(a) || !r.lap_done) {
            continue;
        }
        // Cleared here so that one lap gives its items and sounds once.
        r.lap_done = false;
        if (r.laps_left > 0) {
            // Items follow the place: the leader gains none, second place one, last place three,
            // and no runner holds more than three. Second place with 1 item goes to 2.
            r.items = std::min(r.items + r.standing, 3);
            LapRace_ShowItemIcons(a, r.items);
        } else {
            while (r.items > 0) {
                r.items -= 1;
                LapRace_HideItemIcon(a, r.items);
            }
        }
        if (r.standing == 0) {
            if (r.laps_left == 1) {
                Sound_Play(kSoundRequestLapRaceFinalLap);
                LapRace_QueueMusic(100, 30);
            } else if (r.laps_left >= 2) {
                Sound_Play(kSoundRequestLapRaceLap);
            }
        }
    }
}

void LapRace_CheckLap(MgActor* a) {
    LapRaceGame& g = G();
    LapRaceRunner& r = LapRace_RunnerOf(a);
    const float* v = g.zone_vectors[r.zone & 7];
    // Measures the crossing one radius from the centre, along the zone's vector.
    const float px = Pos(a).x + kLapRaceRadius * v[0];
    const float pz = Pos(a).z + kLapRaceRadius * v[1];
    // Turns the position into a fraction of a lap from 0 to 1, starting at the lap line. With
    // lap_quarter 0, an angle of 0 gives -0.25, wrapped to 0.75, and a quarter turn gives about 0.
    float t = float(int16_t(Math_Atan2(px, -pz))) / 65535.0f;
    t -= 0.25f * float(r.lap_quarter + 1);
    if (t < 0) {
        t += 1;
    }
    if (t > 1) {
        t -= 1;
    }
    // A lap needs all four corner flags as well as the line, so stepping back and forth over the
    // line does not count. Clearing the flags makes the next lap start from nothing.
    if (t < 0.25f && (a->flags & LAPRACE_CORNERS) == LAPRACE_CORNERS) {
        r.laps_left -= 1;
        a->flags &= ~LAPRACE_CORNERS;
        LapRace_DrawReaction(r);
        r.lap_done = true;
    }
    if ((a->flags & LAPRACE_FINISHED) == 0) {
        // Laps done plus the fraction: 9 laps with 7 left and t 0.5 give 2.5. A finished runner
        // keeps the value LapRace_CheckFinish gave it.
        r.progress = float(g.laps - r.laps_left) + t;
    }
}

void LapRace_UpdateStandings() {
    LapRaceGame& g = G();
    int32_t order[4] = {0, 1, 2, 3};
    std::stable_sort(order, order + 4,
                     [&](int32_t a, int32_t b) { return g.runner_records[a].progress > g.runner_records[b].progress; });
    for (int32_t k = 0; k < 4; k++) {
        g.runner_records[order[k]].standing = k;
    }
    g.leader = &g.runner_records[order[0]];
}

void LapRace_TryStartDash(MgActor* a, uint16_t bits) {
    if ((a->flags & LAPRACE_DASH_READY) == 0) {
        return;
    }
    const int32_t t10 = LapRace_T(10);
    if (a->frames > t10) {
        a->flags &= ~LAPRACE_DASH_READY;
    } else if ((bits & kLapRaceA) != 0) {
        LapRaceRunner& r = LapRace_RunnerOf(a);
        // The gain shrinks evenly from the full amount at frame 0 to nothing at LapRace_T(10). At
        // a frame rate of 60 the full amount is 7.424, and half the window later it is 3.712.
        r.speed += 0.8f * (556.8f / Rate()) * (1 - float(a->frames) / float(t10));
        a->flags &= ~LAPRACE_DASH_READY;
        r.pose_frames = 30;
    }
}

// Takes one runner through its frame: timers, speed, movement, height, then knock, toss or
// turning, and last the item. Pushes and arena walls are left to the caller's later passes.
void LapRace_UpdateRunner(MgActor* a, uint16_t bits) {
    LapRaceGame& g = G();
    LapRaceRunner& r = LapRace_RunnerOf(a);
    MgCam_GetSoundPan(&g.view, &Pos(a), r.sound_place);
    // On the last lap the count is held at 1, which keeps the dash pose on. Before that it falls
    // to 0 and stops. It is stepped before the start dash, which may set it to 30.
    r.pose_frames = r.laps_left < 2 ? 1 : std::max(r.pose_frames, 1) - 1;
    LapRace_TryStartDash(a, bits);
    if (a->frames > LapRace_T(2)) {
        a->flags &= ~LAPRACE_BUMPED;
    }
    const bool finished = (a->flags & LAPRACE_FINISHED) != 0;
    if (finished) {
        // After the finish, first place slows by 0.97 a frame and fourth by 0.895, so the later
        // ones stop sooner.
        const float k = 0.97f - 0.025f * float(r.standing);
        r.speed *= k;
        r.boost *= k / 2;
        bits = 0;
        LapRace_CheckHazardHits(a);
    } else {
        LapRace_Steer(a, bits);
        if (Pos(a).y <= 0) {
            static constexpr float kCaps[4] = {0.85f, 0.9f, 0.95f, 1.0f};
            // The further back, the higher the cap: with a top speed of 20 the leader gets 17 and
            // the last runner 20. Speed grows on the ground only, and the cap also trims a start
            // dash made in this same call.
            const float cap = g.max_speed * kCaps[r.standing & 3];
            r.speed = std::min(r.speed + g.accel_base * 0.22f * 60 / Rate(), cap);
        }
        r.boost *= 0.9f;
        // Cuts off the endless tail of the decay. A boost of 0.9 of the top speed is gone after 22
        // frames, one of 0.27 after 11.
        if (r.boost < 0.09f * g.max_speed) {
            r.boost = 0;
        }
    }
    // The x and z of velocity hold a heading, and speed and boost give its length; the y is a real
    // vertical speed.
    Pos(a).x += (r.speed + r.boost) * a->velocity[0];
    Pos(a).z += (r.speed + r.boost) * a->velocity[2];
    StepHeight(a);
    {
        bool standing_up = false;
        if ((a->flags & LAPRACE_KNOCKED) != 0) {
            // A knock takes over from a toss, since both count down the same stun_frames.
            a->flags &= ~LAPRACE_TOSSED;
            const int32_t old = r.stun_frames--;
            if (old <= 1) {
                a->velocity[1] = 0;
                Pos(a).y = 0;
                a->flags &= ~LAPRACE_KNOCKED;
                // A runner getting up goes on to the turning and hazard check below in the same
                // frame.
                standing_up = true;
            } else {
                a->model.blend_color = old >= 19 ? 0xFF6464C8u : 0xFF000000u;
                // From a stun of 20 the sound plays when the count reaches 15, 10 and 5.
                if (r.stun_frames % 5 == 0) {
                    PlayAt(a, kSoundRequestLapRaceStunned);
                }
                r.speed *= r.standing == 0 ? 0.9f : r.standing == 1 ? 0.92f : 0.95f;
            }
        }
        if ((a->flags & LAPRACE_KNOCKED) == 0 || standing_up) {
            if ((a->flags & LAPRACE_TOSSED) != 0) {
                const int32_t old = r.stun_frames--;
                if (old < 2) {
                    a->flags &= ~LAPRACE_TOSSED;
                } else {
                    if (r.stun_frames % 5 == 0) {
                        PlayAt(a, kSoundRequestLapRaceStunned);
                    }
                    // Spins by about an eighth of a turn a frame. The yaw follows, so the easing
                    // later starts from where the spin ended. Hazards are not checked in this
                    // branch.
                    a->model.rotation.y = int16_t(uint16_t(a->model.rotation.y) + 0x1FFF);
                    r.yaw = float(a->model.rotation.y);
                    r.speed = 0;
                }
            } else {
                float d = r.target_yaw - r.yaw;
                // Picks the shorter way round: from yaw 40000 to target -16385 the difference is
                // -56385, which becomes 9150, and half of it moves the yaw to 44575.
                if (d > 32767) {
                    d -= 65535;
                } else if (d < -32767) {
                    d += 65535;
                }
                r.yaw += d * 0.5f;
                if (r.yaw < 0) {
                    r.yaw += 65535;
                } else if (r.yaw > 65535) {
                    r.yaw -= 65535;
                }
                // The yaw runs up to 65535, too large for int16_t, so it goes through wider types
                // and wraps.
                a->model.rotation.y = int16_t(uint16_t(int32_t(r.yaw)));
                LapRace_CheckHazardHits(a);
            }
        }
        LapRace_UseItem(a, bits);
    }
    if (a->frames > LapRace_T(8)) {
        a->flags &= ~LAPRACE_DROPPING;
    }
}

void LapRace_Steer(MgActor* a, uint16_t bits) {
    LapRaceRunner& r = LapRace_RunnerOf(a);
    // A bumped or tossed runner keeps its heading whatever is pressed. A knocked one can still
    // steer.
    if ((a->flags & (LAPRACE_BUMPED | LAPRACE_TOSSED)) != 0) {
        bits = 0;
    }
    const float x = Pos(a).x, z = Pos(a).z;
    uint16_t blocked = 0;
    if (x >= kLapRaceWallX) {
        blocked |= kLapRaceRight;
    }
    if (x <= -kLapRaceWallX) {
        blocked |= kLapRaceLeft;
    }
    if (z >= kLapRaceWallZ) {
        blocked |= kLapRaceDown;
    }
    if (z <= -kLapRaceWallZ) {
        blocked |= kLapRaceUp;
    }
    // Within 23.2 units of the infield's side, the direction leading into it is barred, just as
    // the outer walls bar theirs.
    if (x >= -171.2f && x <= -148 && std::fabs(z) < 92.5f) {
        blocked |= kLapRaceRight;
    }
    if (x >= 148 && x <= 171.2f && std::fabs(z) < 92.5f) {
        blocked |= kLapRaceLeft;
    }
    if (z >= -115.7f && z <= -92.5f && std::fabs(x) < 148) {
        blocked |= kLapRaceDown;
    }
    if (z >= 92.5f && z <= 115.7f && std::fabs(x) < 148) {
        blocked |= kLapRaceUp;
    }
    // Directions barred by zone. A straight bars running backwards; a corner also bars the turn
    // towards the inside, so corner 0 leaves Left and Down.
    static constexpr uint16_t kForbidden[8] = {
        kLapRaceUp | kLapRaceRight, kLapRaceUp | kLapRaceLeft, kLapRaceDown | kLapRaceLeft, kLapRaceDown | kLapRaceRight,
        kLapRaceUp,                 kLapRaceDown,              kLapRaceRight,               kLapRaceLeft};
    bits &= uint16_t(~(blocked | kForbidden[r.zone & 7]));
    int32_t entry;
    // One direction wins when several are held, in the order up, down, left, right. In corner 0,
    // holding Down and Left turns the runner down.
    if ((bits & kLapRaceUp) != 0) {
        entry = 3;
    } else if ((bits & kLapRaceDown) != 0) {
        entry = 1;
    } else if ((bits & kLapRaceLeft) != 0) {
        entry = 0;
    } else if ((bits & kLapRaceRight) != 0) {
        entry = 2;
    } else {
        return;
    }
    const LapRaceDirection& d = gLapRaceDirections[entry];
    // Refuses a turn back on itself: a heading of (-1, 0) against (1, 0) gives -1, while a
    // right-angle turn gives 0 and passes.
    if (a->velocity[0] * d.x + a->velocity[2] * d.z >= 0) {
        r.target_yaw = float(d.yaw);
        a->velocity[0] = d.x;
        a->velocity[2] = d.z;
    }
}

void LapRace_CollideArena() {
    LapRaceGame& g = G();
    for (int32_t i = 0; i < 4; i++) {
        MgActor* a = RunnerActor(i);
        if (!Live(a)) {
            continue;
        }
        // A reference, so each correction is seen by the tests that follow it.
        Vec3f& p = Pos(a);
        for (int32_t k = 0; k < 4; k++) {
            if (!g.edge_live[k]) {
                continue;
            }
            const LapRaceEdge& e = gLapRaceEdges[k];
            const float at[2] = {p.x, p.z};
            float foot[2], d;
            Vec2f_ClosestPointOnLine(at, Point(e.first), e.edge, foot, &d);
            if (d >= kLapRaceRadius) {
                continue;
            }
            float t1, s;
            // The foot of the perpendicular must lie between the edge's two ends; past them the
            // corner test takes over.
            if (Vec2f_IntersectLines(at, e.normal, &t1, Point(e.first), e.edge, &s) == 0 || s < 0 || s > 1) {
                continue;
            }
            p.x += e.normal[0] * (kLapRaceRadius - d);
            p.z += e.normal[1] * (kLapRaceRadius - d);
            // A runner already moving along or away from the edge is put back without being
            // bumped.
            if (e.normal[0] * a->velocity[0] + e.normal[1] * a->velocity[2] < 0) {
                Bump(a, g.edge_direction[k]);
            }
        }
        for (int32_t k = 0; k < 4; k++) {
            if (!g.corner_live[k]) {
                continue;
            }
            const LapRaceCorner& c = gLapRaceCorners[k];
            const float* q = Point(c.point);
            float ex = p.x - q[0], ez = p.z - q[1];
            const float d = std::sqrt(ex * ex + ez * ez);
            if (d >= kLapRaceRadius) {
                continue;
            }
            // On the corner point itself there is no direction to push in and a division by zero
            // would follow, so the stored unit vector is used.
            if (d == 0) {
                ex = c.unit[0];
                ez = c.unit[1];
            } else {
                ex /= d;
                ez /= d;
            }
            const float s = ex * c.unit[0] + ez * c.unit[1] >= 0 ? kLapRaceRadius - d : kLapRaceRadius + d;
            p.x += ex * s;
            p.z += ez * s;
        }
        // The outer walls come after the infield, so their limits hold in the end. A runner
        // heading into a wall is turned along the race's direction: down at the left wall, right
        // at the near one, up at the right one and left at the far one.
        if (p.x < -kLapRaceWallX) {
            p.x = -kLapRaceWallX;
            if (a->velocity[0] < 0) {
                Bump(a, 1);
            }
        }
        if (p.x > kLapRaceWallX) {
            p.x = kLapRaceWallX;
            if (a->velocity[0] > 0) {
                Bump(a, 3);
            }
        }
        if (p.z < -kLapRaceWallZ) {
            p.z = -kLapRaceWallZ;
            if (a->velocity[2] < 0) {
                Bump(a, 0);
            }
        }
        if (p.z > kLapRaceWallZ) {
            p.z = kLapRaceWallZ;
            if (a->velocity[2] > 0) {
                Bump(a, 2);
            }
        }
    }
}

// The stun is a fixed 20 frames, not scaled by LapRace_T. From the ground, 46.4 less 9.28 a frame
// carries the runner up to 92.8 before it falls.
void LapRace_KnockDown(MgActor* a) {
    LapRaceRunner& r = LapRace_RunnerOf(a);
    r.stun_frames = 20;
    r.boost = 0;
    a->flags |= LAPRACE_KNOCKED;
    a->velocity[1] = 46.4f;
    PlayAt(a, kSoundRequestLapRaceKnocked);
}

// Stores the push instead of moving the runners, so ApplyPush must follow. The distance includes
// height, so a runner thrown high passes over the others.
void LapRace_PushPair(MgActor* a, MgActor* b) {
    if (!Live(a) || !Live(b)) {
        return;
    }
    LapRaceGame& g = G();
    LapRaceRunner& ra = LapRace_RunnerOf(a);
    LapRaceRunner& rb = LapRace_RunnerOf(b);
    float n[3] = {Pos(b).x - Pos(a).x, Pos(b).y - Pos(a).y, Pos(b).z - Pos(a).z};
    const float d = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (d >= kTouch) {
        return;
    }
    // Two runners on the same spot have no direction between them, so a random one parts them.
    if (d == 0) {
        for (float& c : n) {
            c = float(double(Rand_Next()) / 4294967296.0 * 2 - 1);
        }
        Vec3f_NormalizeParts(&n[0], &n[1], &n[2]);
    } else {
        for (float& c : n) {
            c /= d;
        }
    }
    // Each runner takes half the overlap: 10 units too close moves both by 5.
    const float m = (kTouch - d) * 0.5f;
    ra.push_x -= n[0] * m;
    ra.push_y -= n[1] * m;
    ra.push_z -= n[2] * m;
    rb.push_x += n[0] * m;
    rb.push_y += n[1] * m;
    rb.push_z += n[2] * m;
    // The limit is 0.45 of the top speed. A last-lap boost starts at 0.9 and can knock others
    // down; an earlier one starts at 0.27 and cannot.
    const float h = g.max_speed * 0.9f * 0.5f;
    // The attacker must be heading towards the other, whose own boost must be below the limit, so
    // both cannot go down in one call.
    if (ra.boost > h && a->velocity[0] * n[0] + a->velocity[2] * n[2] >= 0 && rb.boost < h &&
        (b->flags & LAPRACE_KNOCKED) == 0) {
        LapRace_KnockDown(b);
    }
    if (rb.boost > h && -(b->velocity[0] * n[0] + b->velocity[2] * n[2]) >= 0 && ra.boost < h &&
        (a->flags & LAPRACE_KNOCKED) == 0) {
        LapRace_KnockDown(a);
    }
    const bool ta = (a->flags & LAPRACE_TOSSED) != 0, tb = (b->flags & LAPRACE_TOSSED) != 0;
    // When just one of the two is tossed, the touch throws that one upward again.
    if (ta != tb) {
        (ta ? a : b)->velocity[1] = 34.8f;
    }
}

bool LapRace_CheckFinish() {
    LapRaceGame& g = G();
    // Counted before anyone is marked in this call, so runners who cross first in the same frame
    // are all winners. For the same reason the result turns true on the call after the last runner
    // is marked.
    int32_t f = 0;
    for (int32_t i = 0; i < 4; i++) {
        f += (RunnerActor(i)->flags & LAPRACE_FINISHED) != 0 ? 1 : 0;
    }
    bool seen = false, winner = false;
    for (int32_t i = 0; i < 4; i++) {
        MgActor* a = RunnerActor(i);
        LapRaceRunner& r = g.runner_records[i];
        if (!Live(a) || r.laps_left > 0) {
            continue;
        }
        seen = true;
        if (f == 0) {
            a->flags |= LAPRACE_WINNER;
            winner = true;
        }
        if ((a->flags & LAPRACE_FINISHED) == 0) {
            a->flags |= LAPRACE_FINISHED;
            // Far above any lap count, so finished runners stay ahead of running ones and keep
            // their order: 10000 for first, 9999 for second.
            r.progress = float(10000 - r.standing);
            if ((a->flags & LAPRACE_WINNER) != 0) {
                Sound_PlayWithOption(kSoundRequestFanfare3, 68);
            }
            Sound_Play(kSoundRequestRaceGo);
        }
    }
    if (winner) {
        MgTimer_Stop();
        LapRace_HideLapCounter();
    }
    return f == 4 && seen;
}

// From the spawn speed of 20, falling by a fifth each frame, a runner drops below 1 on the 14th
// frame, after about 76 units.
void LapRace_StepRunIn() {
    LapRaceGame& g = G();
    for (int32_t i = 0; i < 4; i++) {
        MgActor* a = RunnerActor(i);
        if (!Live(a)) {
            continue;
        }
        LapRaceRunner& r = LapRace_RunnerOf(a);
        r.speed *= 0.8f;
        Pos(a).x += r.speed * a->velocity[0];
        if (r.speed < 1) {
            // The speed is set to 0 just below, so this starts the camera move once, on the frame
            // runner 0 stops.
            if (i == 0 && r.speed > 0) {
                LapRace_StartCameraMove(0, 1049.5f, 553, 0, 30, 30, 80);
            }
            r.speed = 0;
            if (a->model.anim.id == 1) {
                Obj3D_SetAnimation(&a->model, 0);
                Anim_SetFrame(&a->model, int32_t(Rand_Next() & 15));
            }
        }
    }
    PushAll();
    for (int32_t i = 0; i < 4; i++) {
        MgActor* a = RunnerActor(i);
        if (Live(a)) {
            ApplyPush(a);
            LapRace_KickDust(a, LapRace_RunnerOf(a).speed);
        }
    }
    (void)g;
}

// Runners first coast to a stop. Below a speed of 1 they are marked to celebrate, which later
// frames use to move them a little and choose their animation.
void LapRace_StepAfterRace() {
    LapRaceGame& g = G();
    for (int32_t i = 0; i < 4; i++) {
        MgActor* a = RunnerActor(i);
        if (!Live(a)) {
            continue;
        }
        LapRaceRunner& r = LapRace_RunnerOf(a);
        r.pose_frames = 0;
        LapRace_UpdateZone(a);
        if ((a->flags & LAPRACE_CELEBRATE) != 0) {
            // Speeds up for 19 frames, 2.47 in all, then slows again.
            if (a->frames++ < 19) {
                r.speed += 0.13f;
            } else {
                r.speed *= 0.9f;
            }
        } else {
            r.speed *= 0.94f;
        }
        Pos(a).x += r.speed * a->velocity[0];
        Pos(a).z += r.speed * a->velocity[2];
        StepHeight(a);
    }
    PushAll();
    for (int32_t i = 0; i < 4; i++) {
        MgActor* a = RunnerActor(i);
        if (!Live(a)) {
            continue;
        }
        LapRaceRunner& r = LapRace_RunnerOf(a);
        ApplyPush(a);
        LapRace_KickDust(a, r.speed);
        // The celebrate flag makes this happen once for each runner.
        if (r.speed < 1 && (a->flags & LAPRACE_CELEBRATE) == 0) {
            if (i < g.tags.actors.capacity && g.tags.records != nullptr) {
                g.tags.actors.slots[i].flags |= kMgTagHidden;
            }
            if (i == 0) {
                LapRace_FrameWinners();
            }
            a->flags |= LAPRACE_CELEBRATE;
            // Losers restart from a standstill in the direction they face, as a bump may have left
            // the heading different. Winners keep their speed and heading.
            if ((a->flags & LAPRACE_WINNER) == 0) {
                a->frames = 0;
                const uint16_t yaw = uint16_t(a->model.rotation.y);
                a->velocity[0] = Math_Cos(yaw);
                a->velocity[2] = -Math_Sin(yaw);
                r.speed = 0;
            }
        }
        LapRace_AnimateRunner(a);
    }
}

void LapRace_AnimateRunner(MgActor* a) {
    LapRaceGame& g = G();
    LapRaceRunner& r = LapRace_RunnerOf(a);
    // ShowPart updates this through the reference, so the model is swapped just on a change of
    // pose.
    int32_t& shown = gShownPart[r.index & 3];
    ModelObject& m = a->model;
    if (g.state == kMgPlay) {
        if ((a->flags & LAPRACE_FINISHED) != 0) {
            ShowPart(a, 0, shown);
            if (m.anim.id != 0) {
                Obj3D_SetAnimation(&m, 0);
            }
        } else if (r.pose_frames <= 0) {
            // A fresh model needs its animation set. The random start frame keeps the runners from
            // stepping in time. When the model stays, the animation is set only if it differs, so
            // it is not restarted every frame.
            if (ShowPart(a, 0, shown)) {
                Obj3D_SetAnimation(&m, 1);
                Anim_SetFrame(&m, int32_t(Rand_Next() % 7));
            } else if (m.anim.id != 1) {
                Obj3D_SetAnimation(&m, 1);
            }
            if (Anim_ReachesFrame(&m, 1)) {
                PlayAt(a, kSoundRequestLapRaceStep);
            }
            // A knocked runner's legs move at twice the normal rate.
            Anim_SetSpeed(&m, (a->flags & LAPRACE_KNOCKED) != 0 ? 0x20000 : 0x10000);
        } else {
            if (ShowPart(a, 1, shown) || m.anim.id != 4) {
                Obj3D_SetAnimation(&m, 4);
            }
            PlayAt(a, kSoundRequestLapRaceDash);
        }
    } else if (g.state == kMgResults) {
        ShowPart(a, 0, shown);
        if ((a->flags & LAPRACE_CELEBRATE) == 0) {
            if (m.anim.id != 0) {
                Obj3D_SetAnimation(&m, 0);
            }
        } else if ((a->flags & LAPRACE_WINNER) != 0) {
            if (m.anim.id != 2) {
                Obj3D_SetAnimation(&m, 2);
            }
            // The counter limits each winner to two cheers.
            if (r.cheers < 2 && Anim_ReachesFrame(&m, 4)) {
                r.cheers += 1;
                PlayAt(a, kSoundRequestLapRaceCheer);
            }
        } else {
            if (m.anim.id != 3) {
                Obj3D_SetAnimation(&m, 3);
                // The loop goes back to frame 50, past frame 15 where the sound is played.
                Anim_SetLoopStart(&m, 50);
            }
            if (Anim_ReachesFrame(&m, 15)) {
                PlayAt(a, kSoundRequestLapRaceLoserPose);
            }
        }
    }
}

void LapRace_InitShadows() {
    LapRaceGame& g = G();
    if (HeapArena* arena = MgGraph_NewFreeArena()) {
        g.shadow_model = MgGraph_BuildLayoutData(arena, gLapRaceShadowGeo);
        Heap_TrimArena(arena);
    }
    Sprite_LoadFile(343);
    Sprite_LoadFile(307);
    // The picture must be loaded before a display list can be made from it.
    g.shadow_list = MgSprite_MakeDisplayList(Sprite_Get(307, 0), 0xF000000);
    MgActorPool_InitWithRoot(&gLapRaceShadowRoot, &g.shadows, g.shadow_slots, 4);
}

void LapRace_SpawnShadow(MgActor* runner) {
    LapRaceGame& g = G();
    MgActor* a = MgActor_Spawn(&g.shadows, nullptr);
    if (a == nullptr) {
        return;
    }
    Obj3D_Detach(&a->model);
    Obj3D_Init(&a->model, 0, -1, g.shadow_model);
    // The callback value is the runner, not the shadow's own actor, because the follow callback
    // needs the runner's position and pose.
    GraphNode_SetCallback(&a->model.node, reinterpret_cast<uint64_t>(&LapRace_ShadowFollowCallback),
                          reinterpret_cast<uint64_t>(runner));
    a->model.rotation.x = int16_t(0xC000);
    a->model.scale = {2.5344f, 5.28f, 5.28f};
    a->data = runner;
}

int32_t LapRace_ShadowFollowCallback(int32_t event, GraphNode* node) {
    if (event != 2 || node == nullptr) {
        return 0;
    }
    // The cast relies on the node being the first member of ModelObject.
    auto* object = reinterpret_cast<ModelObject*>(node);
    auto* runner = reinterpret_cast<MgActor*>(node->callback_value);
    if (runner == nullptr) {
        return 0;
    }
    // Height stays 0, so the shadow remains on the ground while its runner is in the air.
    object->position = {Pos(runner).x, 0, Pos(runner).z};
    object->rotation.y = runner->model.rotation.y;
    // The dash pose gets an evenly scaled, smaller shadow; the running pose a longer one.
    object->scale = LapRace_RunnerOf(runner).pose_frames <= 0 ? Vec3f{2.5344f, 5.28f, 5.28f}
                                                              : Vec3f{2.5344f, 2.5344f, 2.5344f};
    return 0;
}

// Draws the same picture and colour for all runners, so it does not look up an actor as the other
// draw callbacks do.
int32_t LapRace_ShadowDrawCallback(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    LapRaceGame& g = G();
    Emit(0xE7000000u, 0);
    Emit(0xFB000000u, 0x00000080u);
    Emit(0xFCFFD3FFu, 0xFFFEFE38u);
    if (SpriteImage* picture = Sprite_Get(307, 0)) {
        Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(Sprite_GetPixels(picture)));
    }
    if (g.shadow_list != nullptr) {
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(g.shadow_list));
    }
    Render_ApplyMaterial();
    return 0;
}

void LapRace_DespawnShadows() {
    LapRaceGame& g = G();
    ForLive(g.shadows, [&](MgActor* a) { MgActor_Despawn(&g.shadows, a); });
}
