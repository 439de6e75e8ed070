// The creature side of the mini-game context (data/minigame.h): the reset the mini-game mode runs
// when it starts, the human players' creatures read from the Game Boy cartridges in their Transfer
// Paks (or built-in defaults), the choice of one creature per player and game, the
// cartridge-removal watch suspended around play, the reload, and changed creatures written back.
//
// A cartridge is read through the cartridge layer's slots (gbcart/gbcart.h; a main block loads when
// its load error is 0) and creature lists (gbcart/lists.cpp): the party, then 12 or 14 boxes, never
// more than 14; kind 25 takes a creature by its friendship or bit 1; a search ends at the first
// creature of the species. A player's creature for a game is chosen by C-up, C-left and C-right, in
// the cartridge's order, else by a draw of the game's generator between two defaults, with the
// default-allowed fallback. A game whose first candidate is missing takes its first existing one
// (else the first default), with one "[minigame] game %d has no candidate" line per game until the
// next reset. No cartridge has a prize counter.
//
// The write-back writes each cartridge entry once per write and steps the save dialog (fragment3,
// fragments/cart_save/) after that until its write took (a failed one waits for the cartridge to
// come back); an entry whose list place no longer holds its creature (friendship aside) is left
// alone with one "[minigame] port %d entry %d moved" line.
//
// The creature tables (gMgKindSpecies, gMgGameCandidates, gMgDefaultAllowed) are rows of the
// library's data image; a table entry outside 0-17 names no candidate. Game main thread only.
#pragma once

#include <cstdint>

#include "data/minigame.h"

struct CreatureRecord;

// What the mini-game mode calls through the library's console addresses.
void MgCtx_Reset(MgContext* context);
void MgCtx_ChooseCreatures(MgContext* context, int32_t mask);
void MgCtx_LoadCreatures(MgContext* context, int32_t mask, int32_t load);
void MgCtx_SuspendCartWatch(MgContext* context);
void MgCtx_ResumeCartWatch(MgContext* context);

// What the hub calls.
void MgCtx_ReloadSlot(MgContext* context, int32_t port);
// 1 once the cartridge write has finished (at once for a port without its cartridge in use). The
// entries are written at the first call of a write, then the dialog is polled.
int32_t MgCtx_WriteBackSlot(MgContext* context, int32_t port);
// 1 written; 0 the list did not open; -1 the record at the entry's place is no longer the one it
// was copied from (friendship aside), so nothing is written.
int32_t MgCreatureEntry_WriteBack(int32_t port, const MgCreatureEntry* entry);
void MgCartSave_Open();
void MgCartSave_Draw();
int32_t MgCartSave_GetResult();

// The steps the above are made of.
void MgCtx_ChooseGameCreatures(MgContext* context, int32_t mask);
void MgCtx_ResetSlot(MgContext* context, int32_t port);
// The port's trainer block from its cartridge slot (id, 12-byte name, two zero bytes).
void MgCtx_CopyTrainer(MgContext* context, int32_t port);
int32_t MgCtx_RevalidateSlot(MgContext* context, int32_t port);
void MgCtx_PollCartridges();
void MgCreatureEntry_SetDefault(MgCreatureEntry* entry, int32_t kind);
void MgCreatureEntry_Fill(MgCreatureEntry* entry, int32_t port, int32_t kind);
// 1 when the first record of the species among count records qualifies (copied with its place);
// the search stops at that first record either way.
int32_t MgCreatureEntry_FindInList(MgCreatureEntry* entry, int32_t box, const CreatureRecord* records,
                                   int32_t count, int32_t species);
int32_t MgCreatureEntry_FindInParty(int32_t port, MgCreatureEntry* entry, int32_t species);
int32_t MgCreatureEntry_FindInBoxes(int32_t port, MgCreatureEntry* entry, int32_t species);

// The library's write-back and report records as a fresh load leaves them (the reset runs right
// after the mode loads the library).
void MgCtx_ForgetWrites();
// The species of kind k (0 outside 0-17).
int32_t MgCtx_KindSpecies(int32_t kind);
