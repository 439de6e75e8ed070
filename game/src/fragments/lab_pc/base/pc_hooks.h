// What the PC's lower sections ask of its upper ones: the entry's close of a sub-screen, the
// chooser's calls back into the list and the mail screen that opened it (their item-list records,
// the list's effects, the mail screen's sound and steps) and the rows the two-list effects draw of
// the creature arrangement and the mail screen. The table is owned here; the entry fills it
// (Pc_InstallHooks, entry/pc_entry.h) before the PC runs. A hook left unset does nothing and
// answers null or false. Game main thread only.
//
// The list fills the pocket hooks with PcList_GetPocket (list/pc_list.cpp), the mail screen with
// PcMail_GetPocket (mail/pc_mail.cpp): the chooser lists into the record of the screen that opened
// it.
#pragma once

#include <cstdint>

struct CreatureRecord;
struct MailRecord;

struct PcHooks {
    void (*closeSubScreen)(int32_t index, uint32_t region) = nullptr;
    // The item-list record of a chooser type: the list's (types 0-2), the mail screen's (3-5).
    void* (*listPocket)(int32_t type) = nullptr;
    void* (*mailPocket)(int32_t type) = nullptr;
    // The list's effects that a choice starts: the held-item exchange, a machine's move, a stat item.
    bool (*startHeldItemExchange)(void* record) = nullptr;
    bool (*startMoveTeach)() = nullptr;
    bool (*startStatItem)() = nullptr;
    // The mail screen's confirm sound, its step after a creature was picked, its placing of a
    // taken letter, and the mark of an item leaving its letter (while the mail screen runs).
    void (*mailConfirmSound)() = nullptr;
    void (*mailAfterCreaturePick)() = nullptr;
    void (*mailBeginPlaceHeld)() = nullptr;
    void (*mailItemLeaves)() = nullptr;
    // The rows of the creature arrangement and of the mail screen, in the text colour set.
    void (*drawCreatureRow)(int32_t x, int32_t y, const CreatureRecord* record) = nullptr;
    void (*drawMailRow)(int32_t x, int32_t y, const MailRecord* mail) = nullptr;
};
const PcHooks& PcHooks_Get();
void PcHooks_Set(const PcHooks& hooks);

void* PcHooks_ListPocket(int32_t type);
void* PcHooks_MailPocket(int32_t type);
bool PcHooks_StartHeldItemExchange(void* record);
bool PcHooks_StartMoveTeach();
bool PcHooks_StartStatItem();
void PcHooks_MailConfirmSound();
void PcHooks_MailAfterCreaturePick();
void PcHooks_MailBeginPlaceHeld();
void PcHooks_MailItemLeaves();
void PcHooks_DrawCreatureRow(int32_t x, int32_t y, const CreatureRecord* record);
void PcHooks_DrawMailRow(int32_t x, int32_t y, const MailRecord* mail);
