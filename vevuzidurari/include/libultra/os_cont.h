// The console pad as the game's code reads it: four 20-byte records in a row, one per controller
// port, filled by the control deck every frame, and the status record of the controller start-up.
#pragma once

#include "libultra/os_message.h"
#include "libultra/os_pi.h"
#include "libultra/os_time.h"
#include "libultra/ultratypes.h"

// Button word bits (a set bit means held).
#define A_BUTTON 0x8000
#define B_BUTTON 0x4000
#define Z_TRIG 0x2000
#define START_BUTTON 0x1000
#define U_JPAD 0x0800
#define D_JPAD 0x0400
#define L_JPAD 0x0200
#define R_JPAD 0x0100
// This system's extra button: mapped like any other, turned into Z by the game's read.
#define LZ_TRIG 0x0040
#define L_TRIG 0x0020
#define R_TRIG 0x0010
#define U_CBUTTONS 0x0008
#define D_CBUTTONS 0x0004
#define L_CBUTTONS 0x0002
#define R_CBUTTONS 0x0001

// Every stick value travels from a mapping to the pad in the console stick's range.
#define STICK_FULL_DEFLECTION 85

// The field name errno collides with the C library's macro: the macro is hidden while the records
// are declared, so the layout holds whatever was included first. Code that names the field must
// not see the macro either.
#pragma push_macro("errno")
#undef errno

typedef struct {
    u16 button;
    s8 stick_x;  // right positive
    s8 stick_y;  // up positive
    u8 errno;    // never written by the deck
    u8 filler1[3];
    f32 gyro_x;  // pitch rate
    f32 gyro_y;  // yaw rate
    s8 right_stick_x;
    s8 right_stick_y;
    u8 filler2[2];
} OSContPad;

typedef struct {
    u16 type;
    u8 status;
    u8 errno;
} OSContStatus;

#pragma pop_macro("errno")

// The motor handle of a Rumble Pak: osMotorInit stores the port (0 to 3) in channel.
typedef struct {
    s32 status;
    OSMesgQueue* queue;
    s32 channel;
    u8 id[32];
    u8 label[32];
    s32 version;
    s32 dir_size;
    s32 inode_table;
    s32 minode_table;
    s32 dir_table;
    s32 inode_start_page;
    u8 banks;
    u8 activebank;
} OSPfs;

#ifdef __cplusplus
extern "C" {
#endif

// Controller start-up (main thread: it starts SDL's gamepad subsystem). Loads the gamepad database
// gamecontrollerdb.txt, takes the control deck from the controller bridge and starts it up. The
// connected bits become 0x01 and port 1's status byte gains bit 0; other records are not touched.
// Returns 0, or -1 without a control deck or when SDL's gamepad subsystem does not start (the
// deck is still started up then, so keyboard and mouse work). Null pointers are skipped.
s32 osContInit(OSMesgQueue* mq, u8* bitpattern, OSContStatus* status);
// Reads are synchronous: always 0.
s32 osContStartReadData(OSMesgQueue* mq);
// Clears the four records (80 bytes) and lets the control deck write them.
void osContGetReadData(OSContPad* pads);
// Starts (start nonzero) or stops the motors of the handle's port. -1 without a control deck or
// for a channel outside 0 to 3. Callable from any thread.
s32 __osMotorAccess(OSPfs* pfs, s32 start);
// Stores the channel in the handle; the motor always counts as present.
s32 osMotorInit(OSMesgQueue* mq, OSPfs* pfs, int channel);

// Accepted and ignored (0, a null handle): the runtime has the working versions under its own
// names, and these never call them.
OSPiHandle* osCartRomInit(void);
s32 osSetTimer(OSTimer* timer, OSTime countdown, OSTime interval, OSMesgQueue* mq, OSMesg msg);
s32 osEPiStartDma(OSPiHandle* handle, OSIoMesg* mb, s32 direction);
u32 osAiGetLength(void);
s32 osAiSetNextBuffer(void* buffer, u32 size);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(OSContPad) == 20, "the game reads 20-byte pad records");
static_assert(offsetof(OSContPad, button) == 0);
static_assert(offsetof(OSContPad, stick_x) == 2);
static_assert(offsetof(OSContPad, stick_y) == 3);
#pragma push_macro("errno")
#undef errno
static_assert(offsetof(OSContPad, errno) == 4);
static_assert(offsetof(OSContPad, filler1) == 5);
static_assert(offsetof(OSContPad, gyro_x) == 8);
static_assert(offsetof(OSContPad, gyro_y) == 12);
static_assert(offsetof(OSContPad, right_stick_x) == 16);
static_assert(offsetof(OSContPad, right_stick_y) == 17);
static_assert(offsetof(OSContPad, filler2) == 18);
static_assert(sizeof(OSContStatus) == 4);
static_assert(offsetof(OSContStatus, type) == 0);
static_assert(offsetof(OSContStatus, status) == 2);
static_assert(offsetof(OSContStatus, errno) == 3);
#pragma pop_macro("errno")
#endif
