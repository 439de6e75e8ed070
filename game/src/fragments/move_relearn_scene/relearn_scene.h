// The move relearn scene (fragment57): teaches a new move to one creature of a Game Boy cartridge
// and writes the creature back. An intro of three animated models with captions, then the creature
// in a sparkle with its move animation under a follow camera over a scrolling background, then the
// cartridge write and the save-to-cartridge dialog. Without a request (the debug entry) it is a
// free-running viewer for any species, with the tuning pages (scene_tuning.h).
//
// The scene's state is a native record (RelearnScene); the static tables (the caption entries and
// positions, the caption box template, the light fade values, the camera tracks and their
// samples, the orbit angles) are read from the fragment's data (game/link/fragment57.json).
// RelearnScene_Step runs one step of states 0-14 (14 ends); relearn_scene_camera.cpp holds the
// camera, the lights, the creature's placement with its per-species tuning, the sparkle and the
// particles; relearn_scene_screen.cpp the entry, the loading and the drawing. Models are reached
// through the scenes' model hooks (scene_models.h). Game main thread only.
//
// The 100-byte `RelearnSceneRequest`, the scene's state (`gRelearnScene`), the moves picked from
// the slot word (-1: the first empty slot, slot 0 for a creature without moves), states 0-14
// (`RelearnScene_Step`) with the intro's cues, the captions (slot -1 skips entries 11-15) and the
// cartridge write: nothing is written (and the save dialog does not run) when the list cannot be
// read, the position is not below the count read, the slot is above 3 or the write handle fails,
// with one "[relearn]" line each; after a write, state 12 steps the save dialog
// (`fragments/cart_save/`) until its write took.
#pragma once

#include <cstdint>

#include "fragments/cart_save/cart_save.h"
#include "fragments/move_relearn_scene/scene_tuning.h"
#include "graphics/vectors.h"
#include "pending/pending.h"

struct MgParticlePool;

struct ModelObject;
struct ModelLoader;

// The castle flow's 100-byte request (big-endian words, as the flow builds it).
struct RelearnSceneRequest {
    int16_t move;
    int16_t slot;  // 0-3, or -1: the first empty slot
    uint8_t creature[88];
    uint8_t port;      // controller port + 1 of the Transfer Pak
    uint8_t box;       // 0 the party, n box n - 1
    uint8_t position;  // in that party or box
    uint8_t pad[5];
};
static_assert(sizeof(RelearnSceneRequest) == 100);

constexpr int32_t kRelearnStateEnd = 14;
constexpr int32_t kRelearnLastSpecies = 251;

struct RelearnCaption {
    int32_t index;  // the caption index shown (0-6), -1 none
    int32_t entry;  // its message entry of file 73
    int32_t x, y, width, height;
    int32_t half_width;
    int32_t box;    // 0 closed, 1 opening, 2 open, 3 closing
    int32_t hold;   // frames the open box stays before it closes, -1 until the next caption
    int32_t open_frames;
    int32_t prompt_state;  // 0 hidden, 1 fading in, 2 shown, -1 flashing out
    int32_t prompt_alpha;
    int32_t frames;
    char text[100];
};

struct RelearnScene {
    int32_t state;
    int32_t next_state;
    int32_t frame;
    int32_t phase;  // 1-3 the intro models, 4 the creature
    bool paused;
    bool move_playing;
    bool move_played;
    int32_t move_animation;
    int32_t tex_animation;
    int32_t music_timer;
    int32_t fade_step;     // the light fade's step, 0-21
    int32_t state9_steps;  // state-9 steps since the last species change
    int32_t final_steps;   // steps since the final A press
    bool creature_loaded;
    bool background;
    bool first_frame;      // the camera's first frame of phase 4
    bool settled;
    bool follow;
    int32_t ease[2];
    // The creature's placement and the follow camera.
    CreatureTuning place;
    Vec3f P, P2, G, O, T;
    SceneTuning tuning;
    int32_t sparkle_alpha;
    bool sparkle_active;
    int32_t particles_spawned;
    int32_t rate;
    float frame_scale;
    bool debug;
    int32_t species;
    int32_t new_move;
    int32_t old_move;
    int32_t slot_word;  // the request's slot word as given
    int32_t slot;       // the slot the write fills
    RelearnSceneRequest request;
    RelearnCaption caption;
    CartSaveDialog dialog;
    bool save_due;  // the move went into the cartridge's list: the dialog writes it
    ModelObject* intro[3];
    ModelObject* creature;
    ModelObject* sparkle;
    ModelLoader* loader;
    MgParticlePool* pool;
    bool own_region;     // the creature's load keeps its own heap region (the running scene)
    bool region_pushed;
};

extern RelearnScene gRelearnScene;

// The request (null: the debug mode's built-in one, species 1, move 0, slot -1) and the frame
// rate's constants; picks the moves (RelearnScene_RequestCreatureModel's rules).
void RelearnScene_Begin(RelearnScene* s, int32_t video_rate, const RelearnSceneRequest* request);
// The shown old move and the slot the write fills, from the slot word: 0-3 as given; -1 the
// number of the last non-empty move slot counted from 1 (the first empty slot when moves fill
// from slot 0), slot 0 for a creature without moves.
void RelearnScene_PickMoves(RelearnScene* s);
int32_t RelearnScene_Step(RelearnScene* s, int32_t state);
// Controller 1's buttons as the step reads them.
void RelearnScene_SetInput(uint16_t pressed, uint16_t held, float stick_x, float stick_y);

void RelearnScene_StartCaption(RelearnScene* s, int32_t index);
void RelearnScene_StepCaption(RelearnScene* s);
// The cartridge write; true when the elements were written back (the save dialog then runs).
bool RelearnScene_WriteMove(RelearnScene* s, int32_t port);

// relearn_scene_camera.cpp.
void RelearnScene_ResetCamera(RelearnScene* s);
void RelearnScene_ApplySpeciesTuning(RelearnScene* s, int32_t species);
void RelearnScene_ApplySpeciesTuning2(RelearnScene* s, int32_t species);
void RelearnScene_LoadCreature(RelearnScene* s);
// mode 0 set-up, 1 in state 8, 2 in state 9.
void RelearnScene_UpdateSparkle(RelearnScene* s, int32_t mode);
void RelearnScene_SpawnParticles(RelearnScene* s);
void RelearnScene_FadeLights(RelearnScene* s, int32_t steps);
void RelearnScene_ResetLights(RelearnScene* s);
// The follow camera of phase 4, one frame: the eye and the target it looks with.
void RelearnScene_FollowCamera(RelearnScene* s, Vec3f* eye, Vec3f* target);
// The creature's point (attachment point 100, or 10 for the species that use it, else 9).
Vec3f RelearnScene_CreaturePoint(RelearnScene* s);

// relearn_scene_screen.cpp: the scene graph with the intro models, the sparkle and the creature
// (loaded and waited for), and one frame's drawing between the frame's begin and its present.
void RelearnScene_InitScene(RelearnScene* s);
void RelearnScene_DrawFrame(RelearnScene& s, uint16_t held);

// The entry: a word it ignores and the request (null: the debug mode).
uint32_t fragment57(uint64_t unused, uint64_t request);
