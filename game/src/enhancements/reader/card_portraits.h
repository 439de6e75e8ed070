// Card portraits: a small live 3D portrait per card of the battle reader, the model the battle
// uses loaded through the model-loader thread, animated after the card's state (idle, asleep,
// frozen, not brought, fainting) and, for the creature out, after its fighter's animation and eye
// texture. Each frame the portraits of a side are drawn with the game's own object and scene code
// into the summary bars' frame buffer of that side (port_enh's enh_card_frame_buffer), cell j of
// 160 x 160 for card j, by G_SETFB/G_RESETFB inside the game's display list; nothing is drawn
// while the buffer's id is 0, but loads still complete.
//
// Each portrait owns its record, a 32 KiB scene arena and a loader context with a 384 KiB model
// buffer on the host heap, made once per party record: the frame's update allocates nothing. A
// load that answers no model leaves the card without a portrait and is not asked again. Around
// each draw the game's random seed, its animation frame counter and the scene drawer's
// per-object counter are the portrait's own, so the portraits never change the game's sequence
// or timing. Releasing waits for a load in flight, tells the frame interpolation that memory is
// reused and drops the blob slots in the model buffer. With PORT_ENH_LOG, "[enh] card model"
// lines.
//
// Game main thread only (the reader's hooks), under the run token.
#pragma once

#include <cstdint>

struct CardSet;

// Values per side of the battle view (CardModelUpdate's second argument: two sides in a row).
constexpr int32_t kCardViewValues = 11;
enum CardViewValue : int32_t {
    kViewCardOut = 0,       // the card of the creature out, -1 none
    kViewSpecies = 1,       // the species the fighter shows
    kViewAnimation = 2,     // the animation it plays now
    kViewFaint = 3,         // its fainting animation (-1 none)
    kViewFaintEyes = 4,     // the eye track of the fainting animation
    kViewFaintEyesAt = 5,   // frames of the fainting animation before that eye track
    kViewFrozen = 6,        // the animation held while frozen (-1 none)
    kViewFrozenEyes = 7,    // the eye track while frozen
    kViewFrozenFrame = 8,   // the frame held while frozen
    kViewAction = 9,        // the fighter's action animation (-1 none)
    kViewActionEyes = 10,   // the eye track of that action
};

// The slot holds a portrait for the party record (a new one when the record differs); side above
// 1, card above 5 or no record do nothing.
void CardModelRequest(int32_t side, int32_t card, const void* party_record);
void card_portrait_release(int32_t side, int32_t card);
void card_portraits_release_all();
// Made, loaded, and the side's frame buffer exists.
bool card_portrait_ready(int32_t side, int32_t card);
// Once per frame: polls loads, animates and draws both sides; battle_view null on the order
// screen.
void CardModelUpdate(const CardSet* sets, const int16_t* battle_view);

// What a slot holds, for the tests and the benchmark.
struct CardPortraitInfo {
    bool made;
    bool requested;  // a load in flight
    bool loaded;
    bool given_up;   // the load answered no model
    int32_t species;
    const void* record;
    int32_t animation;  // -1 none
    int32_t eye_track;  // -1 none
    int32_t speed;      // 16.16
    bool fainted;       // the fainting has ended
    uint32_t drawn_frames;
};
CardPortraitInfo card_portrait_info(int32_t side, int32_t card);

// The bytes left in the current display list before its tail (the portraits draw only while this
// is above 0xFFFF).
int32_t func_80006E2C();
// Ends the portraits' commands with a pipe sync.
void func_80007090();
