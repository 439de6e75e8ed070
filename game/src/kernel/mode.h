// The mode state the screens read and the flow (flow/main_loop.h) writes: the current and
// previous mode, the selected port and the cursors the flow keeps across screens, the title's
// answer, the seven switch words and the effect clock's derived values. Game main thread only.
#pragma once

#include <cstdint>

#include "kernel/selection.h"

// Mode state.
bool Mode_Set(int32_t mode);  // false when already current
int32_t Mode_Get();
int32_t Mode_GetPrevious();
bool Mode_SetSelectedPort(int32_t port);  // refuses values above 3 (0xFF: none)
void Mode_ResetSelectedPort();             // none (0xFF)
int32_t Mode_GetSelectedPort();
void Mode_SetSelectCursor(int32_t cursor);
int32_t Mode_GetSelectCursor();
void Mode_SetMenuCursor(int32_t cursor);
int32_t Mode_GetMenuCursor();
// Bits 16-23 of the last title command.
void Mode_SetTitleAnswer(int32_t answer);
int32_t Mode_GetTitleAnswer();
// Back to the boot's state: mode 0, no port selected, cursors 0, the switch words clear.
void Mode_ResetState();

// The lab mode's step (the lab's screens read it): 0 PC, 1 book, 2 the zoom view the book asked for,
// 5 exchange, 6 cartridge change, 7 hub, 8 leave; and the model loader the mode made for the book.
struct ModelLoader;
extern uint32_t gLabStep;
extern ModelLoader* gLabModelLoader;

// The seven 16-bit switch words (1-7), cleared at boot.
void GameFlags_Clear();
uint8_t* GameFlags_GetByte(int32_t id);  // null above 7
bool GameFlags_Test(uint32_t code);       // low byte: mask; code >> 8: word

// The effect clock's derived values for the animation code.
struct EffectClock {
    uint32_t shift[6];  // c >> 6 ... c >> 1
    uint32_t third;     // c / 3
};
void Clock_UpdateDerived(uint32_t c);
const EffectClock* Clock_GetDerived();

// The main menu's request (40 bytes), which the flow keeps across the run: the round flag, the
// player choice (0 one player, 1 two), the strength (0-2), a word the menu leaves alone, and the
// suspended party's header as the save holds it (big-endian; its first word, the saved mode word,
// is 0xFFFF when none is suspended).
struct MainMenuRequest {
    uint16_t round_flag;
    uint16_t player_choice;
    uint16_t strength;
    uint16_t unused;
    uint8_t suspended_header[32];
};
static_assert(sizeof(MainMenuRequest) == 40);
