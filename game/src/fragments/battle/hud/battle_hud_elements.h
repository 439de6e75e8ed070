// The battle HUD: a fixed table of 52 display elements (gBattleHudElements, in the overlay's data,
// used in place), addressed by (type, side, sub) and driven by commands; one animation step per
// frame; the draw passes; the contents of each element type, read every frame from the battle's
// records; the set-up, the release and the cache of move descriptions.
//
// Commands come from the main thread and from the battle thread; only the holder of the run token
// runs, so nothing here locks. Everything else runs on the main thread.
//
// One file per part: battle_hud_elements.cpp (the table, its lookup and the commands; the layout
// block and the style block are read big-endian through BattleHud_Layout and BattleHud_Style),
// battle_hud_anim.cpp (the animation step and the per-side HUD-idle bytes), battle_hud_draw.cpp
// (the draw passes with the 16:9 anchors), battle_hud_contents.cpp (the contents by element type)
// and battle_hud_setup.cpp (the set-up, the release and the move-description cache). Tests (label
// battlefx): tests/fx/battlefx_hud_elements_test.cpp and battlefx_hud_draw_test.cpp on a small heap
// with captured lists, battlefx_hud_setup_test.cpp on the booted kernel; tests/hud_slots.h and
// tests/hud_table.h put the table and the layout into the tests' memory as the overlay's image
// holds them.
#pragma once

#include <cstdint>

struct BattleHudElement;  // game_link.h (the overlay's record layout)
struct TextPrinter;

constexpr int32_t kHudElementCount = 52;

// Flag bits of an element.
constexpr uint8_t kHudFlagHidden = 0x01;
constexpr uint8_t kHudFlagContentsHidden = 0x02;
constexpr uint8_t kHudFlagHoldsFlow = 0x04;
constexpr uint8_t kHudFlagHideAtEnd = 0x08;
constexpr uint8_t kHudFlagDimmed = 0x10;

// Slots the draw addresses directly.
constexpr int32_t kHudSlotLetterbox = 44;
constexpr int32_t kHudSlotClosing = 45;
constexpr int32_t kHudSlotModeBadge = 46;
constexpr int32_t kHudSlotDemoBadge = 47;
constexpr int32_t kHudSlotTicker = 48;
constexpr int32_t kHudSlotPicture = 36;

// The move-description cache: 48 entries of a move number (0 free) and its text.
constexpr int32_t kHudMoveTextEntries = 48;
constexpr int32_t kHudMoveTextLength = 121;
struct BattleHudMoveText {
    uint8_t move;
    char text[kHudMoveTextLength];
};
static_assert(sizeof(BattleHudMoveText) == 122);

// The HUD's globals.
extern uint8_t gBattleHudPicturePair[8];  // file at byte 0, entry at byte 4 of the picture shown
extern TextPrinter* gBattleHudPrinter;
extern uint8_t gBattleHudPicture[8200];
extern BattleHudMoveText gBattleHudMoveTexts[kHudMoveTextEntries];
extern int16_t gBattleHudTickerWidth;
extern int16_t gBattleHudPromptX[2];

// Layout entries: entry `index` of the big-endian 16-bit table at console address `table` (the
// overlay's layout block), 0 outside it; S(n) is byte n of the style block.
int32_t BattleHud_Layout(uint32_t table, int32_t index = 0);
uint8_t BattleHud_Style(int32_t offset);
// A frame count of the style block (N0, N1, N2 at 0, 4, 8; F at 52); 0 counts as 1.
int32_t BattleHud_FrameCount(int32_t offset);

// Elements and commands.
BattleHudElement* BattleHud_FindElement(int32_t type, int32_t side, int32_t sub);
void BattleHud_ApplyToElement(int32_t type, int32_t side, int32_t sub, int32_t command, int32_t argument);
void BattleHud_ApplyCommand(BattleHudElement* element, int32_t command, int32_t argument);
void BattleHud_ResetLayout(BattleHudElement* element, int32_t variant);
void BattleHud_ResetColor(BattleHudElement* element, int32_t argument);
void BattleHud_SetElementColor(BattleHudElement* element, const uint8_t* rgb);
uint32_t BattleHud_GetElementValue(int32_t type, int32_t side, int32_t sub);
bool BattleHud_TestElementFlag(int32_t type, int32_t side, int32_t sub, int32_t mask);
uint8_t BattleHud_GetDetailSub(int32_t side);
int32_t BattleHud_ReturnZero(int32_t side);

// Animations.
void BattleHud_StepAnimations();
void BattleHud_StepElement(BattleHudElement* element);

// Drawing.
void BattleHud_Draw(int32_t demo);
void BattleHud_DrawClosing();
void BattleHud_SetPrimColor(int32_t r, int32_t g, int32_t b, int32_t a);
void BattleHud_DrawImageStretched(int32_t x, int32_t y, int32_t w, int32_t h, int32_t tw, int32_t th,
                                  const void* pixels, int32_t format, int32_t size);
void BattleHud_DrawPanelFrame(int32_t x, int32_t y, int32_t w, int32_t h);
void BattleHud_DrawHpBar(int32_t x, int32_t y, int32_t length, int32_t fill);

// Contents.
void BattleHud_DrawCreatureName(int32_t x, int32_t y, int32_t species, uint16_t dv, const char* name);
void BattleHud_DrawSpeciesName(int32_t x, int32_t y, int32_t species, uint16_t dv, const char* name);
void BattleHud_DrawPortrait(int32_t x, int32_t y, int32_t w, int32_t h);
// The display column of a member on a side's half (type 11), 255 when it has none.
int32_t BattleHud_MemberColumn(int32_t side, int32_t sub, int32_t member);

// Set-up, release and move descriptions.
void BattleHud_Init(int32_t demo);
void BattleHud_Release();
void BattleHud_PlacePromptOptions();
const char* BattleHud_GetMoveText(int32_t move);
void BattleHud_CacheTeamMoveTexts();
void BattleHud_CacheMoveText(int32_t move);
