// The castle finale (fragment1): the presentation after the castle's last room. Three pictures
// (four in the second round) fall or rise into place over a background; with the stage-two flag a
// large picture is revealed in two halves that travel to their place, a 3D model appears with
// confetti, and up to three lines of text are paged with A.
//
// The finale's working values start from the fragment's data (game/link/fragment1.json: the
// states, the pictures' coordinates, bounces and speeds, the scale, the rise of picture C, the
// stage-two element block's template); CastleFinale_Step runs one frame of states 0-5 (5 leaves)
// and castle_finale_screen.cpp draws. Game main thread only.
//
// The 8-byte `CastleFinaleArgument` (16-bit fields), the state (`gCastleFinale`), states 0-5, the
// intro's phases and stage two.
#pragma once

#include <cstdint>

#include "fragments/minigame_library/mg_effects.h"
#include "fragments/minigame_library/mg_pages.h"
#include "pending/pending.h"

// The castle flow's 8-byte argument.
struct CastleFinaleArgument {
    int16_t stage_two;     // the room's group is not 2 and the player's Transfer Pak holds a cartridge
    int16_t second_round;
    int16_t group_two;     // the room's group is 2
    int16_t pad;
};
static_assert(sizeof(CastleFinaleArgument) == 8);

constexpr int32_t kFinaleStateLeave = 5;

// One half of the stage-two picture.
struct FinaleHalf {
    int32_t x, y;        // horizontal and vertical coordinates
    int32_t moving;      // the phase flag: 0 before its start, 1 moving, 2 stopped
    int32_t from_below;  // the direction flag
    int32_t start;       // its start frame
    int32_t frames;      // frames since its start
};

struct CastleFinale {
    CastleFinaleArgument argument;
    bool last_cup;
    int32_t state;
    int32_t text_line;
    int32_t stage;  // 0 intro, 1 stage two, 2 ending
    int32_t phase;  // the intro's phase 0-4
    int32_t counter;
    int32_t timer;
    int32_t coords[3];   // A's x, B's y, C's y
    int32_t bounce[3];
    float speed[3];
    float scale;
    float rise_start;
    double rise_step;
    bool landed[3];
    bool music_sound;  // sound 165 played
    float zoom;        // picture D's zoom
    float zoom_step;
    bool zoom_sound;
    // Stage two.
    FinaleHalf halves[2];
    int32_t stage_frames;
    int32_t halves_stopped;
    bool revealed;
    bool growing;
    bool model_shown;
    int32_t pulse_phase;
    int32_t text_alpha;
    int32_t icon_alpha;
    bool text_fading;
    MgFader fader;
    MgParticlePool* pool;
};

extern CastleFinale gCastleFinale;

// The working values from the fragment's data and the argument.
void CastleFinale_Begin(CastleFinale* f, const CastleFinaleArgument* argument, bool last_cup);
// One frame's step; returns the state (5 leaves).
int32_t CastleFinale_Step(CastleFinale* f, uint16_t pressed);
// The intro's phase on its own, and the stage-two element block reset from its template.
void CastleFinale_StepIntro(CastleFinale* f);
void CastleFinale_ResetStageTwo(CastleFinale* f);
void CastleFinale_StepStageTwo(CastleFinale* f, uint16_t pressed);
// Whether picture B is drawn this frame (never with the last-cup flag).
bool CastleFinale_DrawsPictureB(const CastleFinale* f);
// Picture A's resting x: 320 - 120 s rounded half away from zero.
int32_t CastleFinale_RoundHalfAway(float value);

// The entry: 0 and the argument; returns 0.
uint32_t CastleFinale_Run(uint64_t unused, uint64_t argument);
