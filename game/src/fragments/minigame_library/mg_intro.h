// The pre-game page every mini-game shows before its countdown (MgIntroPage, one per game): the
// game's layout with its colour pairs, bars, cursor tables and pulse callbacks bound by tag, a
// small scene under the page root gMgIntroRoot (the games add their models under it), the frames,
// and four player rows (colour bar, human or computer icon, creature name drawn as the argument of
// a fixed format, a pulsing mark for a creature from the player's own cartridge). START begins; B
// backs out in free play. The game of each layout id and the default name entries of message file
// 68 are MgIntro_GetGameOfLayout and MgIntro_GetDefaultNameText. Game main thread only.
#pragma once

#include <cstdint>

#include "fragments/minigame_library/mg_pad.h"
#include "models/scene_graph.h"

struct MgContext;
struct UiNode;
struct CreatureRecord;

struct MgIntroPage {
    void* layout;
    UiNode* tree;
    uint32_t preload;
    GraphNode* scene;
    uint8_t humans;
    const char* names[4];  // null: no name drawn
    uint8_t own[4];        // the row's creature comes from the player's cartridge
    int32_t count;         // frames drawn since set-up
    MgPadReader pad;
};

// A nickname is drawn from at most its 12-byte field.
constexpr int32_t kMgNicknameBytes = 12;

extern MgIntroPage* gMgCurrentIntro;
extern GraphNode gMgIntroRoot;

// The last name set, or null when the layout cannot be had.
const char* MgIntro_Init(int32_t layout, MgIntroPage* page, MgContext* context);
void MgIntro_Draw(MgIntroPage* page);
void MgIntro_DrawPlayerRows(MgIntroPage* page);
// 1 begin (START), 2 back out (B, free play only), else 0.
int32_t MgIntro_ReadStartOrBack(MgIntroPage* page);
const char* MgIntro_SetPlayerNames(int32_t layout, MgIntroPage* page, MgContext* context);
int32_t MgIntro_GetGameOfLayout(int32_t layout);
int32_t MgIntro_GetDefaultNameText(int32_t layout, int32_t player, const CreatureRecord* record);
void MgIntro_PulseCallback(int32_t event, UiNode* node);
void MgIntro_SidePulseCallback(int32_t event, UiNode* node);
void MgIntro_PlayerPulseCallback(int32_t event, UiNode* node);
// The pulses' alpha on frame count: the DBP, EVP (value 0 or 1) and OTP (value = player) forms.
int32_t MgIntro_PulseAlpha(int32_t count);
int32_t MgIntro_SidePulseAlpha(int32_t count, int32_t value);
int32_t MgIntro_PlayerPulseAlpha(int32_t count, int32_t value);
