// The moves of the PC's working model (pc_model.h): a creature taken out of its group, put into a
// group at a place, two creatures or two boxes exchanged, and every letter kept with the creature
// that holds it. Each move marks the groups and mail lists it touches as changed; whether anything
// differs from the stored data is the detector's question (pc_commit.h). Game main thread only.
//
// Where a creature's letter lives: in the party, mail list 0 at its party place; in a cartridge
// box, the spare record (cartridge boxes keep no mail); in a game box, mail list 2 at its mail
// slot - 1 (the record's byte 31, 1-30).
//
// A creature is put in at a place, also within its own group. One crossing between the game's boxes
// and the cartridge gets friendship 70 unless it is an egg. Exchanging two creatures that both hold
// letters across the game's boxes and the cartridge also exchanges their slot bytes, so that the
// letter that went into a game box keeps its slot.
#pragma once

#include "fragments/lab_box_lists/box_lists.h"
#include "data/handheld.h"

MailRecord* Pc_FindMailOfCreature(const PcListEntry* entry);
void Pc_RemoveCreatureFromList(PcListEntry* entry, bool delete_mail);
void Pc_RemoveCreature(PcListEntry* entry);
void Pc_InsertCreature(PcListEntry* entry, PcSourceBox* group, int32_t position);
void Pc_SwapCreatures(PcListEntry* a, PcListEntry* b);
// For two creatures about to exchange their held items.
void Pc_SwapCreatureMail(PcListEntry* a, PcListEntry* b);
void Pc_SwapBoxes(PcSourceBox* a, PcSourceBox* b);
void Pc_TransferMail(PcListEntry* from, PcListEntry* to);
void Pc_RehomeMail(PcListEntry* entry, PcSourceBox* group, int32_t position);
void Pc_ExchangeMailOnSwap(PcListEntry* a, PcListEntry* b);
void Pc_DeleteMail(MailRecord* record);
void Pc_InsertMail(const MailRecord* record, int32_t list, int32_t index);
void Pc_AppendMailToList(MailRecord* record, int32_t list);
void Pc_SwapMailRecords(MailRecord* a, MailRecord* b);
void Pc_SwapBytes(uint8_t* a, uint8_t* b);
void Pc_SwapPointers(void** a, void** b);
