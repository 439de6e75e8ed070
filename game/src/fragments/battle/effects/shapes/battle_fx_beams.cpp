// The beams: six bands of twenty segments that hop around the user's anchor point one after
// another, then stream along their velocity and fade out after the hit; and the prediction log
// that writes one line per live beam and step.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>

#include "fragments/battle/effects/shapes/battle_fx_coded_shapes.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/shapes/battle_fx_shape_draw.h"
#include "fragments/battle/base/overlay_variables.h"
#include "game_link.h"
#include "graphics/texture.h"
#include "graphics/vector_ops.h"
#include "models/scene_draw.h"
#include "port/runtime/console_trig.h"
#include "port/runtime/run_state.h"
#include "port/runtime/rt_env.h"
#include "vev/platform/Platform.h"

// Keeps a fixed pool of beams and one clock shared by them all. BattleFx_ResetBeams frees the
// slots, BattleFx_SpawnBeam fills the first free one, BattleFx_StepBeams ages and moves the live
// ones, and BattleFx_DrawBeams turns their segments into a textured strip. A segment first hops
// around the user's anchor while its wait runs down, then flies with its own velocity. The fade
// belongs to the shared clock, so it dims all live beams together. Stepping also draws random
// numbers and may write the prediction log, while drawing does neither.
FxBeam gFxBeams[kFxBeamCount];
BATTLE_OVERLAY_VARIABLE(gFxBeams);
FxBeamClock gFxBeamClock;
BATTLE_OVERLAY_VARIABLE(gFxBeamClock);

using namespace fx_shape;

namespace {

// The log named by PORT_BEAM_PREDICT_LOG: the switch is read on the first segment update (again
// only after a test resets the switches); the file is opened for writing, never through a link (else
// one "cannot open" line). One line per live beam and step, flushed per line:
// "PRED frame=... slot=... tick=... phase=... origin=..." (the replay frame, slot 0-5, the tick, the
// jitter phase and its writer).
struct PredictLog {
    uint32_t epoch = 0;
    std::FILE* file = nullptr;
};
PredictLog gLog;

std::FILE* LogFile() {
    const uint32_t epoch = rt_env_epoch();
    if (gLog.epoch == epoch) return gLog.file;
    // Stored before the open is tried, so an empty path or a failed open is remembered as a null
    // file and isn't tried again on each step.
    gLog.epoch = epoch;
    if (gLog.file != nullptr) std::fclose(gLog.file);
    gLog.file = nullptr;
    const std::string path = rt_env_path("PORT_BEAM_PREDICT_LOG");
    if (path.empty()) return nullptr;
    std::string reason;
    gLog.file = Vev::Platform::OpenFileForWritingNoLink(path.c_str(), reason);
    if (gLog.file == nullptr) {
        std::fprintf(stderr, "[beam] cannot open PORT_BEAM_PREDICT_LOG %s: %s\n", path.c_str(), reason.c_str());
    }
    return gLog.file;
}

void LogSlot(int32_t slot, const FxBeam& beam) {
    std::FILE* f = LogFile();
    if (f == nullptr) return;
    std::fprintf(f, "PRED frame=%llu slot=%u tick=%d phase=%08x origin=%08x\n",
                 static_cast<unsigned long long>(rt_replay_frame()), unsigned(slot), int(beam.tick),
                 uint32_t(gFxBeamPhase), gFxBeamOrigin);
    // Flushing after each line keeps the log complete up to the last step even if the program
    // stops abruptly.
    std::fflush(f);
}

// The sine of 2 pi (value mod period) / period, the remainder keeping the value's sign.
float Wave(int64_t value, int64_t period) {
    // Taking the remainder in integers keeps the sine's argument within one turn either way,
    // whatever the phase. The periods passed in run from 4 to 33, so the division can't be by
    // zero.
    const int64_t rem = value % period;
    return console_trig::sinf(2.0f * kPi * float(rem) / float(period));
}

void UpdateSegments(FxBeam& beam) {
    Vec3f anchor{};
    // The anchor is looked up once per update, and not at all when no segment is waiting any more.
    bool anchored = false;
    for (FxBeamSegment& s : beam.segments) {
        // Waits start at 0, 2, 4 and so on, so segments leave two updates apart. Segment 3 starts
        // with 6: it hops for six updates and flies from the seventh.
        if (s.wait > 0.0f) {
            // Each initialiser is complete before the next begins, which fixes the order of the
            // four draws. Changing their number or order would shift the random sequence for
            // whatever draws from it afterwards.
            const uint32_t r1 = Random(), r2 = Random(), r3 = Random(), r4 = Random();
            const int64_t phase = gFxBeamPhase;
            const int64_t k = int64_t(r2 % 10) + 4;
            const float f = Wave(int64_t(r1 % 20) + phase + 2, k);
            const int64_t m = int64_t(r3 % 20) + phase + 2;
            const int64_t n = int64_t(r4 % 10);
            const float g = Wave(m, n + 24);
            const float h = Wave(m, n + 4);
            if (!anchored) BattleFx_GetUserAnchorPoint(&anchor), anchored = true;
            s.x = anchor.x;
            // Both waves lie between -1 and 1, so a waiting segment stays within 10 units of the
            // anchor in y and z, with x exactly on it.
            s.y = anchor.y + 10.0f * f * g;
            s.z = anchor.z + 10.0f * h;
            s.wait -= 1.0f;
        } else {
            // Flight goes on from the last hop position, not from the anchor, so released segments
            // start slightly scattered.
            s.z += s.vz;
            s.halfWidth += 3.0f;
            s.turn += beam.turnSpeed;
            s.x += s.vx;
            s.y += s.vy;
            // Growth is cut at the beam's limit: from 2 with a limit of 20 the half width runs 5,
            // 8, 11, 14, 17, 20 and then holds.
            if (s.halfWidth > beam.widthLimit) s.halfWidth = beam.widthLimit;
        }
    }
}

CameraNode* Eye() {
    // The view camera is preferred and the scene's current camera is the fallback; the result can
    // still be null, which BattleFx_BeamSide handles.
    CameraNode* c = BattleFx_GetViewCamera();
    return c != nullptr ? c : gSceneCurrentCamera;
}

}  // namespace

// Fades, textures, combiner inputs and mode are left as they were, because a slot isn't drawn
// until BattleFx_SpawnBeam has filled them. The shared clock is cleared too; otherwise a fade
// begun in an earlier run would go on into the new one.
void BattleFx_ResetBeams() {
    for (FxBeam& b : gFxBeams) {
        b.active = 0;
        b.tick = 0;
        b.lastTick = 0;
        for (int32_t c = 0; c < 4; c++) b.prim[c] = b.env[c] = BattleFxBeamDefaults[c];
        b.primLevel = BattleFxBeamDefaults[4];
        for (FxBeamSegment& s : b.segments) s = FxBeamSegment{0.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0};
    }
    gFxBeamClock = FxBeamClock{};
}

// Takes the first free slot and leaves without a sign to the caller when all are in use. In
// colours, bytes 0 to 3 are the primitive colour with alpha, byte 4 its level, and 5 to 8 the
// environment colour with alpha.
void BattleFx_SpawnBeam(int32_t mode, float x, float y, float z, float vx, float vy, float vz, const uint8_t colours[9],
                        float turnSpeed, float halfWidth, float widthLimit, int32_t lastTick, int32_t texture1,
                        int32_t texture2, const int16_t size1[4], const int16_t size2[4], const int32_t cycle1[8],
                        const int32_t cycle2[8]) {
    for (FxBeam& b : gFxBeams) {
        if (b.active != 0) continue;
        b.active = 1;
        b.mode = int16_t(mode);
        b.tick = 0;
        b.lastTick = int16_t(lastTick);
        for (int32_t c = 0; c < 4; c++) {
            b.prim[c] = colours[c];
            b.env[c] = colours[5 + c];
        }
        b.primLevel = colours[4];
        b.fade1 = b.fade2 = 1.0f;
        b.texture1 = texture1;
        b.texture2 = texture2;
        for (int32_t i = 0; i < 8; i++) {
            b.combine[i] = cycle1[i];
            b.combine[8 + i] = cycle2[i];
        }
        for (int32_t i = 0; i < 4; i++) {
            b.size1[i] = size1[i];
            b.size2[i] = size2[i];
        }
        b.widthLimit = widthLimit;
        b.turnSpeed = turnSpeed;
        for (int32_t k = 0; k < 20; k++) {
            // All twenty segments start at the same point with the same velocity; the rising wait
            // is what later spreads them into a band.
            b.segments[k] = FxBeamSegment{float(2 * k), halfWidth, 0.0f, x, y, z, vx, vy, vz};
        }
        return;
    }
}

int32_t BattleFx_StepBeams() {
    FxBeamClock& c = gFxBeamClock;
    c.clock++;
    // The fading flag latches the end time. Without it fadeEnd would move along with the clock for
    // as long as the mirrored state lasts, and the fade would not be reached.
    if (BattleFx_IsMirrored() == 1 && c.fading == 0) {
        c.fading = 1;
        c.fadeEnd = int16_t(c.clock + 50);
    }
    bool live = false;
    for (int32_t slot = 0; slot < kFxBeamCount; slot++) {
        FxBeam& b = gFxBeams[slot];
        if (b.active != 1) continue;
        b.tick++;
        // A beam with lastTick 60 is updated sixty times and gives up its slot on the sixty-first
        // step.
        if (b.lastTick < b.tick) {
            b.active = 0;
        } else {
            LogSlot(slot, b);
            UpdateSegments(b);
            live = true;
        }
        if (c.fading != 0) {
            // This leaves at once, so slots after this one aren't stepped in the call that reports
            // the end.
            if (c.fadeEnd < c.clock) return -1;
            if (c.clock >= c.fadeEnd - 20) {
                // The fade covers the last twenty counts: with fadeEnd 70 it is 1 at clock 50, 0.5
                // at 60 and 0 at 70, and the step at 71 answers -1.
                const float x = float(c.clock - c.fadeEnd + 20) * 0.05f;
                b.fade1 = b.fade2 = x > 1.0f ? 0.0f : 1.0f - x;
            }
        }
    }
    return live ? 0 : -1;
}

// The cross product of the velocity and the line from eye to point is at right angles to both, so
// the strip turns its flat side to the camera. Modes 0 and 1 give opposite edges.
void BattleFx_BeamSide(int32_t mode, const FxBeamSegment* s, const Vec3f* point, Vec3f* out, float w) {
    const CameraNode* camera = Eye();
    const Vec3f eye = camera != nullptr ? camera->eye : Vec3f{0, 0, 0};
    float nx = 0, ny = 0, nz = 0;
    Math_Cross3(s->vx, s->vy, s->vz, point->x - eye.x, point->y - eye.y, point->z - eye.z, &nx, &ny, &nz);
    Math_Normalize3(&nx, &ny, &nz);
    const float k = mode == 0 ? w : -w;
    *out = Vec3f{nx * k, ny * k, nz * k};
}

void BattleFx_BeamRing(float angle, Vec3f* out, float radius) { *out = TurnAboutX(Degrees(angle), radius); }

Gfx* BattleFx_EmitBeamStrip(Gfx* list, void* vertices) {
    Gfx* out = list;
    auto* v = static_cast<Vtx16*>(vertices);
    // Twenty pairs make nineteen quads, and neighbours share a pair: quad 0 loads vertices 0 to 3,
    // quad 1 loads 2 to 5, and the last loads 36 to 39.
    for (int32_t k = 0; k < 19; k++) {
        Vertices(&out, &v[2 * k], 4);
        Tri2(&out, 0, 2, 1, 1, 2, 3);
    }
    return out;
}

Gfx* BattleFx_LoadBeamTextures(Gfx* list, const FxBeam* beam) {
    // Through the texture layer, which appends at the write pointer.
    Gfx* saved = gGfxWritePos;
    // The global pointer is lent to the texture layer and put back below, because the callers are
    // building their list through a local pointer.
    gGfxWritePos = list;
    const int32_t ids[2] = {beam->texture1, beam->texture2};
    const int16_t* sizes[2] = {beam->size1, beam->size2};
    for (int32_t tile = 0; tile < 2; tile++) {
        const int32_t id = ids[tile];
        // An id outside the registry gives a null image instead of a read past the table.
        const void* image = id >= 0 && id < kFxRegistrySize ? gFxRegistry[id] : nullptr;
        const int16_t* v = sizes[tile];
        // 32 x 32 texels of 16 bits each, tile 1's after tile 0's in texture memory.
        Gfx_LoadTextureBlockTmem(image, 256 * tile, tile, 0, 2, 32, 32, 0, 0, 0, 0, v[0] & 15, v[2] & 15, v[1] & 15,
                                 v[3] & 15);
    }
    Gfx* out = gGfxWritePos;
    gGfxWritePos = saved;
    return out;
}

Gfx* BattleFx_DrawBeams(Gfx* list) {
    Gfx* out = list;
    for (FxBeam& b : gFxBeams) {
        if (b.active != 1) continue;
        auto* v = Tail<Vtx16>(40);
        b.vertices = v;
        // If there is no room for the vertices the beam is skipped for this frame; its motion goes
        // on in BattleFx_StepBeams.
        if (v == nullptr) continue;
        // Declared outside the segment loop on purpose of use: a waiting segment takes the edge
        // offsets of the last released one before it, or zeros if there is none, which folds its
        // pair into a single point.
        Vec3f a{}, bside{};
        for (int32_t k = 0; k < 20; k++) {
            const FxBeamSegment& s = b.segments[k];
            const Vec3f at{s.x, s.y, s.z};
            if (!(s.wait > 0.0f)) {
                if (b.mode == 1) {
                    BattleFx_BeamSide(0, &s, &at, &a, s.halfWidth);
                    BattleFx_BeamSide(1, &s, &at, &bside, s.halfWidth);
                } else {
                    BattleFx_BeamRing(s.turn, &a, s.halfWidth);
                    // Half a turn further round the x axis puts this edge opposite the first.
                    BattleFx_BeamRing(s.turn + kPi, &bside, s.halfWidth);
                }
            }
            // Texture coordinates count 1/32 texel, so 1024 spans the 32-texel image. Segment 1
            // gets 51 and segment 19 gets 972.
            const int16_t t = int16_t(1024 * k / 20);
            v[2 * k] = Vtx16{Coord(at.x + a.x), Coord(at.y + a.y), Coord(at.z + a.z), 0, 0, t, 0x40, 0xFF, 0xFF, 0xFF};
            v[2 * k + 1] = Vtx16{Coord(at.x + bside.x), Coord(at.y + bside.y), Coord(at.z + bside.z), 0, 1024, t,
                                 0x40, 0xFF, 0xFF, 0xFF};
        }
        if (BattleFxBeamSetupList[0] != 0) Material(&out, BattleFxBeamSetupList[0]);
        PackCombine(&out, b.combine);
        // Only alpha is scaled by the fade; the colours stay as spawned.
        Put(&out, 0xFA000000u | b.primLevel,
            Rgba(b.prim[0], b.prim[1], b.prim[2], uint8_t(BattleFx_TruncSaturated(float(b.prim[3]) * b.fade1))));
        Put(&out, 0xFB000000u,
            Rgba(b.env[0], b.env[1], b.env[2], uint8_t(BattleFx_TruncSaturated(float(b.env[3]) * b.fade2))));
        out = BattleFx_LoadBeamTextures(out, &b);
        PipeSync(&out);
        out = BattleFx_EmitBeamStrip(out, v);
    }
    return out;
}
