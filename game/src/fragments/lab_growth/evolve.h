// The creature-growth overlay (fragment38), which the PC and the exchange call directly: the
// rules on a creature's move slots and its level-up learnset, the evolution rules of each cause,
// the coloured move name, the yes/no menu and move list panels, and the lab's message box.
// Game main thread only.
//
// Move slots (`Evolve_PutMove` takes the first empty slot, else the forget slot; a forget slot
// above 3 puts no move), the learnset walk (moves of exactly the creature's level, unknown to it,
// whose edition mask has the port's bit, each once; the cursor is read only inside the lifted
// list), the level targets (friendship 221 and up, the time of day on the lab's cartridge, attack
// against defence; none on a first-generation cartridge), the trade targets, the six item tables
// and the coloured move name (its markup kept whole, the name cut to fit 128 bytes). The PC's
// status and follow-up words and the forget slot are host globals.
#pragma once

#include <cstdint>

#include "data/creature.h"
#include "fragments/lab_library/lab_library.h"

// Why an evolution is looked for: 0 a trade, 1 a level gain, 2-7 one of six evolution items.
using EvolutionCause = int32_t;

// The PC screen's status word (0 browsing, 1 choosing the second creature of a held-item exchange,
// 2 an exchange cancelled, 3 choosing a creature for a bag item, 4 a message box is open) and its
// follow-up countdown, kept in this overlay's data.
extern uint32_t gPcScreenStatus;
extern uint32_t gPcFollowUp;
// The slot the forget list picked (0-3); a value above 3 puts no move.
extern uint8_t gEvolveForgetSlot;
// From the cartridge image (game_link.h): the move list panel's formats gEvolveMoveFormats (power
// with a text, power with a number, accuracy, maximum PP; 8 bytes each), used only when they take
// exactly the conversions given.

struct EvolveYesNo {
    LabPanel* panel;
    LabMenu menu;
    const char* entries[2];
    uint32_t reopen;  // the closed callback gives the input back to the forget list
};

struct EvolveMoveList {
    LabPanel* panel;
    int16_t x, y;
    CreatureRecord* creature;
    int16_t cursor;
    int16_t count;
};

constexpr uint32_t kEvolveMsgBoxText = 512;
struct EvolveMsgBox {
    LabPanel* panel;
    LabMenu menu;
    const char* entry;
    char text[kEvolveMsgBoxText];
    uint32_t* focus;
    uint32_t* visible;
    LabCallback finish;
};
extern EvolveMsgBox* gEvolveMsgBox;

// Move slots.
int32_t Evolve_CountMoves(const CreatureRecord* c);
int32_t Evolve_KnowsMove(const CreatureRecord* c, int32_t move);
int32_t Evolve_PutMove(CreatureRecord* c, int32_t move);
// The move's name in its type's colour, as text-printer markup; the name is cut so that the
// whole text fits 128 bytes.
constexpr uint32_t kEvolveMoveText = 128;
char* Evolve_FormatMoveName(char* buffer, int32_t move);

// The learnset walk: moves of exactly the creature's level that it does not know and that the
// port's cartridge kind may learn, each once, in list order.
int32_t Evolve_FirstLearnableMove(const uint8_t** cursor, const CreatureRecord* c, int32_t port);
int32_t Evolve_NextLearnableMove(const uint8_t** cursor, const CreatureRecord* c, int32_t port);
uint8_t Evolve_LearnsetMask(int32_t kind);

// Evolution targets (0 none).
int32_t Evolve_FindLevelTarget(const CreatureRecord* c, int32_t clock);
int32_t Evolve_FindTradeTarget(const CreatureRecord* c, int32_t port);
int32_t Evolve_ItemKind2Target(int32_t species);
int32_t Evolve_ItemKind3Target(int32_t species);
int32_t Evolve_ItemKind4Target(int32_t species);
int32_t Evolve_ItemKind5Target(int32_t species);
int32_t Evolve_ItemKind6Target(int32_t species);
int32_t Evolve_ItemKind7Target(int32_t species);

// Dialog pieces.
void Evolve_DrawTextBox(const LabMenu* menu);
void Evolve_DrawMenu(const LabPanel* panel, const LabMenu* menu);
void Evolve_InitYesNoMenu(EvolveYesNo* menu);
int32_t Evolve_InitMoveList(EvolveMoveList* list, CreatureRecord* c, int16_t x, int16_t y);
void Evolve_DrawMoveList(const EvolveMoveList* list);
// round(accuracy x 100 / 255), halves away from zero.
int32_t Evolve_AccuracyPercent(int32_t accuracy);

// The message box: a one-entry menu panel over the caller. With a visibility word it answers the
// box; without one it marks the PC's status word 4 and answers that word. Null when the scratch
// heap or the panel pool had no room: nothing opened and the caller keeps its focus.
void* Evolve_OpenMsgBox(const char* text, int16_t x, int16_t y, uint32_t anchor, uint8_t r, uint8_t g, uint8_t b,
                        uint8_t delay, uint8_t layer, uint32_t* focus, uint32_t* visible, LabCallback opened,
                        LabCallback finish);
void Evolve_MsgBoxOpened();
void Evolve_MsgBoxUpdate();
void Evolve_MsgBoxDraw();
void Evolve_MsgBoxClosed();
