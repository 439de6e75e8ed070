// One handle over a run of list entries, wherever they are kept: an element of a save block type
// (0x10-0x1F, save_entries.h) or a data list of the Game Boy cartridge in a Transfer Pak slot
// (kinds 0x20-0x2F). Entries arrive and leave in their in-memory form (CreatureRecord for the
// creature lists). Closing a changed save list seals its element; cartridge lists are written
// back by the cartridge layer itself.
//
//     CreatureList* list = CreatureList_Open(17, 0, box, kCreatureListRead);
//     int32_t n = list != nullptr ? CreatureList_Read(records, 20, list) : 0;
//     CreatureList_Close(list);
//
// The handle comes from the scratch heap and goes back at close. Game threads only.
#pragma once

#include <cstdint>

constexpr uint8_t kCreatureListRead = 0;
constexpr uint8_t kCreatureListWrite = 1;   // the list is emptied at open
constexpr uint8_t kCreatureListAppend = 2;  // positioned after the last entry
constexpr uint8_t kCreatureListChanged = 0x01;

struct CreatureList {
    uint8_t mode;
    uint8_t source;
    uint8_t slot;
    uint8_t index;
    uint8_t flags;
    uint8_t count;
    int16_t capacity;
    int16_t entry_size;
    int16_t position;
};
static_assert(sizeof(CreatureList) == 12);

CreatureList* CreatureList_Open(int32_t source, int32_t slot, int32_t index, int32_t mode);
CreatureList* CreatureList_OpenWithHeader(int32_t source, int32_t slot, int32_t index, const char* name,
                                          uint16_t value);
void CreatureList_InitSaveSource(CreatureList* list);
void CreatureList_InitCartSource(CreatureList* list);
int32_t CreatureList_Read(void* records, int32_t n, CreatureList* list);
int32_t CreatureList_Write(const void* records, int32_t n, CreatureList* list);
int32_t CreatureList_Seek(CreatureList* list, int32_t position);
bool CreatureList_Close(CreatureList* list);
bool CreatureList_CloseInvalidate(CreatureList* list);
