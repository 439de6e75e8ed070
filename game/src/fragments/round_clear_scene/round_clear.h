// The round clear scene (fragment58): the short 3D scene after the game's ending. Four sprites
// converge and a picture flashes (the sprite intro), the opening model plays its timeline, the
// creature of the round appears in a sparkle with particles, three captions are paged with A, and
// on leaving the scene records the round as cleared (and, after the first round, the second round
// as open) in the settings block.
//
// The scene's state is a native record (RoundClearScene) set from the fragment's initial image in
// state 1; its static tables (the camera track, the sprite table, the caption box template,
// entries and positions, the meeting point, the follow goal, the sparkle limit) are read from the
// fragment's data (game/link/fragment58.json). ClearScene_Step runs one step of states 0-8 (8
// ends); the screen part (round_clear_screen.cpp) draws and loads. Models are reached through the
// scenes' model hooks (fragments/move_relearn_scene/scene_models.h). Game main thread only.
//
// The state (`gRoundClear`), states 0-8 (`ClearScene_Step`), the sprite intro, the timeline
// (thresholds of 7 and 140 over the frame scale), the creature's step, the captions and their fades
// (A only at prompt alpha 255), the per-step effects and `ClearScene_RecordClear` (player record
// byte 13, options byte 2 bit 0 in the first round, sealed and written). A null round pointer plays
// round 0.
#pragma once

#include <cstdint>

#include "fragments/move_relearn_scene/scene_tuning.h"
#include "graphics/vectors.h"

struct ModelObject;
struct MgFader;
struct MgParticlePool;

constexpr int32_t kClearSpeciesFirstRound = 83;
constexpr int32_t kClearSpeciesSecondRound = 207;
constexpr int32_t kClearStateEnd = 8;

// The sprite intro: four sprites moving to the meeting point, then the flash.
struct ClearSpriteIntro {
    float x[4], y[4];
    float mirror_x[4], mirror_y[4];
    int32_t count;        // frames since the intro began
    int32_t phase;        // 0 moving, 1 sprite 0 arrived, 2 flash rising, 3 flash falling, 4 fading, 5 done
    int32_t since_arrival;
    int32_t flash_alpha;
};

// The caption box and its text fade.
struct ClearCaption {
    int32_t position;  // 0-2, -1 none
    int32_t shown;     // the position whose text is on screen
    int32_t x, y, width, height;
    int32_t template_fade;
    int32_t half_width;
    int32_t box;     // 0 closed, 1 opening, 2 open, 3 closing
    int32_t fade;    // 0 settled, 1 fading out, 2 waiting, 3 fading in
    int32_t wait;
    int32_t text_alpha;
    int32_t prompt_alpha;
    int32_t frames;  // frames the box has been on screen, for the prompt's animation
};

struct RoundClearScene {
    int32_t state;
    int32_t next_state;
    int32_t frame;
    bool frame_source;  // the frame is the opening model's animation frame
    bool paused;
    bool clearing;      // the screen is cleared each frame
    int32_t creature_step;
    int32_t particle_mode;  // 0 none, 1 burst, 2 trickle
    int32_t counter;
    bool counter_on;
    int32_t sprite_alpha;
    int32_t sub_step;       // the model timeline's next event
    Vec3f point;            // P: the creature's attach point
    Vec3f follow;           // moved toward the follow goal in the second round
    int16_t orbit_angles[2];
    int32_t orbit_radius[2];
    Vec3f orbit_target;
    SceneTuning tuning;     // planes, lights, ambient, the light page
    int32_t sparkle_alpha;
    float sparkle_growth;
    bool sparkle_active;
    int32_t rate;           // R: 30 at 60 Hz, 25 at 50 Hz
    float frame_scale;      // 1.0 at 60 Hz, 1.2 at 50 Hz
    bool second_round;
    int32_t species;
    int32_t move_animation;
    int32_t tex_animation;
    ClearSpriteIntro intro;
    ClearCaption caption;
    ModelObject* opening;
    ModelObject* creature;
    ModelObject* sparkle;
    MgFader* fader;
    MgParticlePool* burst_pool;
    MgParticlePool* trickle_pool;
};

extern RoundClearScene gRoundClear;

// Sets the frame rate's constants and the round (a null round pointer plays round 0).
void ClearScene_Begin(RoundClearScene* s, int32_t video_rate, const int16_t* round);
int32_t ClearScene_Step(RoundClearScene* s, int32_t state);
// Controller 1's buttons as the step reads them (the screen sets them after each read).
void ClearScene_SetInput(uint16_t pressed, uint16_t held, float stick_x, float stick_y);

// The parts the step calls, for the drawing and the tests.
void ClearScene_ResetState(RoundClearScene* s);
void ClearScene_StepIntro(RoundClearScene* s);
void ClearScene_StartCaption(RoundClearScene* s, int32_t position);
void ClearScene_StepCaption(RoundClearScene* s);
void ClearScene_UpdateEffects(RoundClearScene* s);
// The text of the caption at a position (message file 20) into the buffer.
const char* ClearScene_CaptionText(const RoundClearScene* s, int32_t position, char* buffer, int32_t length);
// The settings block's records of the cleared round, written on leaving.
void ClearScene_RecordClear(bool second_round);

// The entry: a word it ignores and a pointer to the round word (non-zero in the second round).
uint32_t fragment58(uint64_t unused, uint64_t round);
