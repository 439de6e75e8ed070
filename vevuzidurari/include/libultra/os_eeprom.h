// The cartridge EEPROM: 64 blocks of 8 bytes (4 kbit), kept in "default.sav" in the program's
// folder.
#pragma once

#include "libultra/os_message.h"
#include "libultra/ultratypes.h"

#define EEPROM_TYPE_4K 0x01
#define EEPROM_MAXBLOCKS 64
#define EEPROM_BLOCK_SIZE 8

#ifdef __cplusplus
extern "C" {
#endif
// Always present, 4 kbit.
s32 osEepromProbe(OSMesgQueue* mq);
// 0, or -1 when the file is missing, short or unreadable, or the request runs past 512 bytes.
s32 osEepromLongRead(OSMesgQueue* mq, u8 address, u8* buffer, int length);
s32 osEepromRead(OSMesgQueue* mq, u8 address, u8* buffer);
// Rewrites the whole 512-byte file atomically; -1 when it cannot, or the request runs past the
// end (nothing is written then).
s32 osEepromLongWrite(OSMesgQueue* mq, u8 address, u8* buffer, int length);
s32 osEepromWrite(OSMesgQueue* mq, u8 address, u8* buffer);
#ifdef __cplusplus
}
#endif
