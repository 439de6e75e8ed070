// The console pad as the game's code reads it: four 20-byte records in a row, one per controller
// port, filled by the control deck every frame, and the status record of the controller start-up.
#pragma once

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
