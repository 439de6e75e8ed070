// The lap race's presentation: the scripted camera and its eased moves, the HUD (lap counter or
// flashing final-lap sign, standings with icons and markers, stopwatch), the music queue, the
// creatures of the pre-game page and the two scenery objects.
//
// The camera (eased moves, its callback once a scene frame), the HUD slides, the lap counter and
// the final-lap sign changing colour every 10 frames, standings with icons and markers, the
// stopwatch, the music queue (empty after play again), the pre-game creatures and the two scenery
// objects.
#include <algorithm>
#include <cmath>

#include "data/minigame.h"
#include "fragments/lap_race/lap_race_internal.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "models/animation.h"
#include "models/objects.h"
#include "models/scene_graph.h"
#include "sound/game_sound.h"

using namespace LapRaceDetail;
using namespace MgCommands;

namespace {

// A full turn is 65536 angle units, so one degree is about 182 of them; 180 degrees comes out at
// roughly 32768, half a turn.
constexpr float kSlideUnitsPerDegree = 182.04167f;

// Each slide starts from where it stands now, so a new destination given in the middle of a slide
// causes no jump. Nothing moves here: LapRace_StepHudSlide changes x and y later.
void SetSlides(const float (*places)[2], int32_t first, int32_t count, int32_t length) {
    LapRaceGame& g = G();
    for (int32_t k = 0; k < count; k++) {
        LapRaceSlide& s = g.slides[first + k];
        s.start_x = s.x;
        s.start_y = s.y;
        s.end_x = places[k][0];
        s.end_y = places[k][1];
        s.frames = 0;
        s.length = length;
    }
}

}  // namespace

// Turns frame f of n into a weight from 0 to 1 along half a cosine wave, slow at both ends. With n
// = 40, f = 10 is 45 degrees and gives about 0.15, f = 20 gives 0.5 and f = 40 gives 1. It divides
// by n, so callers must rule out zero first.
float LapRace_SmoothStep(int32_t f, int32_t n, float units_per_degree) {
    const float degrees = float(f) * 180.0f / float(n);
    const int32_t angle = Round(degrees * units_per_degree);
    return (1 - Math_Cos(uint16_t(angle))) / 2;
}

// Cuts to a view at once. Start, current and end all get the same values, so no trace of an
// earlier move remains.
void LapRace_SetCamera(float ex, float ey, float ez, float tx, float ty, float tz) {
    LapRaceCamera& c = G().camera;
    const float eye[3] = {ex, ey, ez}, target[3] = {tx, ty, tz};
    for (int32_t k = 0; k < 3; k++) {
        c.eye[k] = c.start_eye[k] = c.end_eye[k] = eye[k];
        c.target[k] = c.start_target[k] = c.end_target[k] = target[k];
    }
    // Frames above length marks the camera as idle, since LapRace_StepCamera moves only while
    // frames is below length.
    c.move_frames = 2;
    c.move_length = 1;
}

// Eases from the current view to the given one over n steps. Starting from the current eye and
// target lets a new move take over from an unfinished one without a jump.
void LapRace_StartCameraMove(float ex, float ey, float ez, float tx, float ty, float tz, int32_t n) {
    LapRaceCamera& c = G().camera;
    const float eye[3] = {ex, ey, ez}, target[3] = {tx, ty, tz};
    for (int32_t k = 0; k < 3; k++) {
        c.start_eye[k] = c.eye[k];
        c.start_target[k] = c.target[k];
        c.end_eye[k] = eye[k];
        c.end_target[k] = target[k];
    }
    c.move_length = n;
    c.move_frames = 0;
}

void LapRace_StepCamera() {
    LapRaceCamera& c = G().camera;
    // The stamp is written by LapRace_CameraCallback, not here. Once the callback has run in a
    // frame, further calls in that frame leave the move where it is.
    if (c.stamp == gGameFrameNumber) {
        return;
    }
    if (c.move_frames < c.move_length) {
        // Counting before weighing makes the last step use f = n, a weight of 1, so the move ends
        // exactly on its end points.
        c.move_frames += 1;
        const float s = LapRace_SmoothStep(c.move_frames, c.move_length, gLapRaceCameraFactors[0]);
        for (int32_t k = 0; k < 3; k++) {
            c.eye[k] = c.start_eye[k] * (1 - s) + c.end_eye[k] * s;
            c.target[k] = c.start_target[k] * (1 - s) + c.end_target[k] * s;
        }
    }
}

// Event 0 resets the camera to the origin looking down negative z, and event 2 advances the move.
// With a node, every event then applies the current view to it.
int32_t LapRace_CameraCallback(int32_t event, GraphNode* node) {
    LapRaceCamera& c = G().camera;
    if (event == 0) {
        for (int32_t k = 0; k < 3; k++) {
            c.eye[k] = c.start_eye[k] = c.end_eye[k] = 0;
            c.target[k] = k == 2 ? -100.0f : 0.0f;
        }
        c.move_frames = 2;
        c.move_length = 1;
    } else if (event == 2) {
        LapRace_StepCamera();
    }
    if (node != nullptr) {
        Camera_LookAt(reinterpret_cast<CameraNode*>(node), c.eye[0], c.eye[1], c.eye[2], c.target[0], c.target[1],
                      c.target[2], 0);
    }
    // Stamped after the step: set any earlier, it would make LapRace_StepCamera return without
    // moving.
    c.stamp = gGameFrameNumber;
    return 0;
}

void LapRace_FrameWinners() {
    LapRaceGame& g = G();
    float m[3] = {0, 0, 0};
    int32_t n = 0;
    // The first pass averages the winners' positions. If nobody is flagged, the second takes all
    // four runners, so n is at least 1 when the sum is divided.
    for (int32_t pass = 0; pass < 2 && n == 0; pass++) {
        for (int32_t i = 0; i < 4; i++) {
            MgActor* a = RunnerActor(i);
            if (pass == 0 && (a->flags & LAPRACE_WINNER) == 0) {
                continue;
            }
            m[0] += Pos(a).x;
            m[1] += Pos(a).y;
            m[2] += Pos(a).z;
            n += 1;
        }
    }
    for (float& c : m) {
        c /= float(n);
    }
    LapRace_StartCameraMove(m[0] - 200, m[1] + 450, m[2] + 80, m[0] + 90, m[1] - 40, m[2], 60);
    (void)g;
}

// Places the slide for its current frame, then advances the count unless paused. The first call
// after SetSlides therefore still shows the start place. Returns whether the game is paused.
bool LapRace_StepHudSlide(LapRaceSlide& s) {
    // The count is raised after drawing and so runs one past the length; clamping it holds a
    // finished slide at its end.
    s.frames = std::min(s.frames, s.length);
    // A zero length means the slide has been reset and given no move, so it rests at its start,
    // and the division by length is avoided.
    if (s.length == 0) {
        s.x = s.start_x;
        s.y = s.start_y;
    } else {
        const float t = LapRace_SmoothStep(s.frames, s.length, kSlideUnitsPerDegree);
        s.x = float(Round(s.start_x * (1 - t) + s.end_x * t));
        s.y = float(Round(s.start_y * (1 - t) + s.end_y * t));
    }
    const bool paused = Paused();
    if (!paused) {
        s.frames += 1;
    }
    return paused;
}

void LapRace_ResetHud() {
    LapRaceGame& g = G();
    // Slides 0 to 3 are the standings, first place on top, and slide 4 is the lap counter. These
    // places lie outside a 320 by 240 picture, below it and to its right, until LapRace_ShowHud
    // brings them in.
    static constexpr float kPlaces[5][2] = {{114, 240}, {114, 304}, {114, 368}, {114, 432}, {320, 86}};
    for (int32_t k = 0; k < 5; k++) {
        LapRaceSlide& s = g.slides[k];
        s.x = s.start_x = s.end_x = kPlaces[k][0];
        s.y = s.start_y = s.end_y = kPlaces[k][1];
        s.frames = s.length = 0;
    }
    g.final_lap_colour_old = g.final_lap_colour_new = 0xFFFFFFFFu;
    g.final_lap_frames = 0;
}

void LapRace_ShowHud() {
    static constexpr float kPlaces[5][2] = {{110, 79}, {110, 94}, {110, 109}, {110, 124}, {156, 86}};
    SetSlides(kPlaces, 0, 5, 40);
}

void LapRace_HudToResults() {
    static constexpr float kPlaces[4][2] = {{64, 198}, {116, 198}, {168, 198}, {220, 198}};
    // Puts the four standings side by side in a row. Slide 4 is left alone; LapRace_HideLapCounter
    // moves it off to the left.
    SetSlides(kPlaces, 0, 4, 20);
}

void LapRace_HideLapCounter() {
    static constexpr float kPlaces[1][2] = {{-70, 86}};
    SetSlides(kPlaces, 4, 1, 20);
}

uint32_t LapRace_StepFinalLapColour() {
    LapRaceGame& g = G();
    // The count runs 0 to 9 and wraps on every tenth call. At the wrap the reached colour becomes
    // the old one and the weight returns to 0, so the fade continues without a jump.
    if (g.final_lap_frames++ > 8) {
        g.final_lap_colour_old = g.final_lap_colour_new;
        g.final_lap_frames = 0;
        const uint32_t r = Rand_Next() & 0xFF, gr = Rand_Next() & 0xFF, b = Rand_Next() & 0xFF;
        g.final_lap_colour_new = r << 24 | gr << 16 | b << 8 | 0xFF;
    }
    const float t = float(g.final_lap_frames) / 10;
    uint32_t colour = 0xFF;
    for (int32_t k = 0; k < 3; k++) {
        const float o = float((g.final_lap_colour_old >> (24 - 8 * k)) & 0xFF);
        const float n = float((g.final_lap_colour_new >> (24 - 8 * k)) & 0xFF);
        // Blends one colour byte, red first; from 255 to 55 at t = 0.5 gives 155. Alpha stays at
        // the 0xFF that colour began with.
        colour |= uint32_t(uint8_t(int32_t(o * (1 - t) + n * t))) << (24 - 8 * k);
    }
    return colour;
}

void LapRace_DrawHud() {
    LapRaceGame& g = G();
    if (g.context->kind == kMgKindDemo) {
        return;
    }
    // Slides advance only here, so their lengths count calls to this function, and a demo, which
    // returned above, leaves them still.
    for (LapRaceSlide& s : g.slides) {
        LapRace_StepHudSlide(s);
    }
    const int32_t x = int32_t(g.slides[4].x), y = int32_t(g.slides[4].y);
    // Until there is a leader, the full lap count is shown.
    const int32_t laps_left = g.leader != nullptr ? g.leader->laps_left : g.laps;
    if (laps_left > 1) {
        CallList(kSpriteSetup);
        if (SpriteImage* sign = Sprite_Get(386, 0)) {
            Sprite_Draw(x, y, sign, 0, 0);
        }
        CallList(kSpriteClose);
        MgDraw_BeginSprites();
        Prim(0xE1F0FFFFu);
        Env(0x000000FFu);
        MgHud_DrawDigit(x + 20, y + 20, 0.7f, 0.7f, laps_left);
    } else {
        const uint32_t colour = LapRace_StepFinalLapColour();
        CallList(kSpriteSetup);
        Combine(0xFC50D2A1u, 0xFFA7FFFFu);
        Env(colour);
        if (SpriteImage* sign = Sprite_Get(385, 0)) {
            Sprite_Draw(x - 6, y + 10, sign, 0, 0);
        }
        CallList(kSpriteClose);
    }
    CallList(kSpriteSetup);
    for (int32_t i = 0; i < 4; i++) {
        if (SpriteImage* label = Sprite_Get(387, i)) {
            Sprite_Draw(int32_t(g.slides[i].x), int32_t(g.slides[i].y), label, 0, 0);
        }
    }
    for (int32_t i = 0; i < 4; i++) {
        // Slides belong to places, not runners: a runner whose standing changes is drawn at
        // another slide at once. The mask keeps the index within the four standings slides.
        const LapRaceSlide& s = g.slides[g.runner_records[i].standing & 3];
        SpriteImage* icon = Sprite_Get(434, (g.context->humans & (1 << i)) != 0 ? i + 6 : i + 2);
        if (icon == nullptr) {
            continue;
        }
        Sprite_LoadTexture(icon);
        // The texture step matches the 0.56 scale: 1024 is one texel per pixel, and 1024 / 0.56 is
        // about 1829. A 32-pixel icon is drawn 18 wide.
        Gfx_TexRect(int32_t(s.x) + 18, int32_t(s.y), Round(float(icon->width) * 0.56f), Round(float(icon->height) * 0.56f),
                    0, 0, 1829, 1829, 0);
    }
    CallList(kSpriteClose);
    // A second loop after the icons, so that markers lie over them.
    for (int32_t i = 0; i < 4; i++) {
        const LapRaceSlide& s = g.slides[g.runner_records[i].standing & 3];
        MgMarker_DrawSprite(&g.markers, i, int32_t(s.x) + 18, int32_t(s.y), 0.56f, 0.56f);
    }
    MgTimer_Draw();
}

void LapRace_QueueMusic(int32_t track, int32_t delay) {
    LapRaceGame& g = G();
    Sound_StopMusic(delay);
    g.music_next = track;
    g.music_frames = 0;
    g.music_delay = delay;
}

void LapRace_StepMusic() {
    LapRaceGame& g = G();
    // Frames count only while a different track is waiting. With a delay of 30, the first 30 calls
    // wait and the 31st starts the music.
    if (g.music_next != g.music_current && g.music_frames++ >= g.music_delay) {
        g.music_current = g.music_next;
        Music_Start(g.music_next);
    }
}

void LapRace_ResetMusic() {
    LapRaceGame& g = G();
    // Equal current and next tracks leave nothing waiting, so LapRace_StepMusic starts nothing
    // until another track is queued.
    g.music_current = g.music_next = g.music_frames = g.music_delay = 0;
}

void LapRace_SpawnIntroRunners() {
    LapRaceGame& g = G();
    const float t = Math_Sin(1808) / Math_Cos(1808);
    for (int32_t i = 0; i < 4; i++) {
        MgActor* a = MgActor_Spawn(&g.intro_pool, LapRace_IntroRunnerUpdate);
        if (a == nullptr) {
            continue;
        }
        Obj3D_Detach(&a->model);
        Obj3D_Init(&a->model, 0, -1, g.runner_models[0][i]);
        Obj3D_SetAnimation(&a->model, 0);
        // Random starting frames keep the four from moving in unison.
        Anim_SetFrame(&a->model, int32_t(Rand_Next() & 15));
        a->data = &g.runner_records[i];
        g.runner_records[i].index = i;
        MgHud_PlacePlayerIcon(&Pos(a), i);
        SetScale(a, 0.04f);
        a->model.rotation.x = 0x71C;
        // Must come before the direction is worked out, which uses the lowered height.
        Pos(a).y -= 17;
        // Aims at height -100 and depth 1000, with a sideways part of about 109 that is the same
        // for all four. Normalising leaves a pure direction, which the update multiplies by the
        // growing speed.
        float d[3] = {0.465625f * 1000 * 1.3333334f * t, -100 - Pos(a).y, 1000 - Pos(a).z};
        Vec3f_Normalize(reinterpret_cast<Vec3f*>(d));
        a->velocity[0] = d[0];
        a->velocity[1] = d[1];
        a->velocity[2] = d[2];
        g.runner_records[i].speed = 0;
    }
}

void LapRace_IntroRunnerUpdate() {
    LapRaceGame& g = G();
    MgActor* a = gMgCurrentActor;
    // The runners stand still until the game leaves the page for play.
    if (g.state != kMgToPlay) {
        return;
    }
    LapRaceRunner& r = LapRace_RunnerOf(a);
    if (a->model.anim.id != 1) {
        Obj3D_SetAnimation(&a->model, 1);
        Anim_SetFrame(&a->model, int32_t(Rand_Next() % 7));
    }
    // Speed grows on every call, so the distances covered are 3.5, 7, 10.5 and so on: 21 units
    // after three calls.
    r.speed += 3.5f;
    for (int32_t k = 0; k < 3; k++) {
        (&Pos(a).x)[k] += a->velocity[k] * r.speed;
    }
    if (Anim_ReachesFrame(&a->model, 1)) {
        MgCam_GetSoundPan(&g.view, &Pos(a), r.sound_place);
        Sound_PlayVariantAt(kSoundRequestLapRaceStep, r.index, r.sound_place);
    }
}

void LapRace_DespawnIntroRunners() {
    LapRaceGame& g = G();
    ForLive(g.intro_pool, [&](MgActor* a) { MgActor_Despawn(&g.intro_pool, a); });
}

void LapRace_SpawnScenery() {
    LapRaceGame& g = G();
    for (int32_t k = 0; k < 2; k++) {
        if (g.scenery_models[k] == nullptr) {
            continue;
        }
        // The first object hangs under the shadow root, the second goes to the scene's default
        // place. A missing model simply leaves its object out.
        ModelObject* o = k == 0 ? Scene_AddObjectTo(&g.scenery[0], &gLapRaceShadowRoot) : Scene_AddObject(&g.scenery[1]);
        if (o == nullptr) {
            continue;
        }
        Obj3D_Detach(o);
        Obj3D_Init(o, 0, -1, g.scenery_models[k]);
        o->scale = {0.37f, 0.37f, 0.37f};
    }
}
