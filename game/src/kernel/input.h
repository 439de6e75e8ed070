// The game's input layer: four pad records that every screen reads (held, pressed and released
// buttons, an auto-repeat word in which the D-pad and C buttons pulse while held, the stick as
// dead-zoned, capped floats with a magnitude and a binary angle), the stick standing in for the
// D-pad, and the EEPROM access calls. It sits on the runtime's controller and EEPROM services; the
// frame pump feeds those from the control deck.
//
// A thread that called Input_StartRead holds the serial-bus lock until its Input_FinishRead; the
// read pair and the EEPROM calls serialise on that lock. Game threads only.
#pragma once

#include <cstdint>

#include "libultra/os_cont.h"
#include "libultra/os_message.h"

struct InputPad {
    uint16_t port;  // 1-4 while linked to a standard controller, else 0
    int16_t raw_x;
    int16_t raw_y;  // positive upward
    uint16_t held;
    uint16_t pressed;
    uint16_t released;
    uint16_t repeat;
    int16_t repeat_counter;
    uint8_t flags;  // bit 0: the stick acts as the D-pad on both axes
    uint16_t angle;  // 0 down, 0x4000 right, 0x8000 up, 0xC000 left; kept while the stick rests
    float magnitude;  // 0-64
    float x;          // -64 to 64
    float y;          // -64 to 64, positive upward
    OSContStatus* status;
    OSContPad* data;
};

constexpr uint16_t kInputRepeatingButtons = 0x0F0F;
// The repeat's timing at the reset (Input_ResetRepeatTiming), which the D-pad repeat keeps: the
// first repeat 10 steps after the press, then one every 2.
constexpr int16_t kInputRepeatDelay = 10;
constexpr int16_t kInputRepeatInterval = 2;

extern InputPad* Input_PlayerPad[4];

void Input_Init();
void Input_LinkPads();
void Input_ReadPads();
void Input_StartRead();
void Input_FinishRead();
void Input_UpdateStick(InputPad* pad);
void Input_UpdateRepeat(InputPad* pad);
uint8_t Input_GetConnectedMask();
// Each value greater than 0 is stored; 0 or less keeps the old one.
void Input_SetRepeatTiming(int16_t delay, int16_t interval);
void Input_ResetRepeatTiming();
void Input_EnableStickAsDpad(InputPad* pad);
void Input_ResetPads();
bool Input_IsStandardController(const InputPad* pad);
bool Input_IsPad1Standard();
InputPad* Input_GetPad(int index);

// The screens' reads of a player's pad (player 0-3, through Input_PlayerPad): a pad that is not
// there (a null record, a player out of range) reads as one at rest, no buttons and the stick
// centred. Screens read pads only through these; the records themselves are for the input layer
// and for what changes a record (a consumed press, the stick as D-pad).
const InputPad& Input_ReadPad(int player);
uint16_t Input_Held(int player);
uint16_t Input_Pressed(int player);
uint16_t Input_Released(int player);
uint16_t Input_Repeated(int player);

// The D-pad repeat that the menus' cursors read, one direction a call. It follows the repeat
// source, a player's pad, and counts as the records' repeat word does at the reset timing (10,
// then 2), but in calls, from the call after the press: a direction newly pressed answers at once
// (up, down, left, right first) and restarts the count, one held answers 10 calls later and then
// every 2 calls; otherwise 0, also while the source has no pad.
//
// Every screen starts with controller 1 as the source and the count restarted (the fragment
// loader's Frag_Run names it; a screen that opens sub-screens of its own names it as each
// starts). Naming a source (player 0-3; another number or a missing record reads as a pad at
// rest) restarts the count, as Input_RestartDpadRepeat does where a menu takes the cursor over
// from another, so that a direction held into it waits the delay again.
void Input_SetRepeatSource(int player);
void Input_RestartDpadRepeat();
uint16_t Input_GetRepeatedDpad();
// One step of the repeat that the records' repeat word and Input_GetRepeatedDpad count, for a
// reader that keeps a count of its own (the lab library's direction reader): of the buttons in
// `pressed` and `held` that repeat, a new press pulses at once and sets the count to `first`;
// otherwise the count goes down one, and once it is out (0) the held buttons pulse and set it to
// `interval`. Answers the buttons that pulse; the caller picks one in its own order. The count is
// the caller's, started at `first` (or reset to it where the caller's menu starts).
uint16_t Input_StepRepeat(int16_t* count, uint16_t pressed, uint16_t held, int16_t first, int16_t interval);
// The source's pad, for reading (at rest while it has none).
const InputPad* Input_GetRepeatSource();

OSMesgQueue* Input_SiEventQueue();

void Si_InitLock();
void Si_Lock();
void Si_Unlock();

bool Eeprom_IsPresent();
// 1 at once without an EEPROM; else the last of up to four transfers (0 success).
int32_t Eeprom_Read(void* destination, int32_t offset, int32_t length);
int32_t Eeprom_Write(const void* source, int32_t offset, int32_t length);

// Tests: the EEPROM transfers in place of the runtime's (null: the runtime's).
struct InputEepromServices {
    s32 (*read)(OSMesgQueue*, u8, u8*, int);
    s32 (*write)(OSMesgQueue*, u8, u8*, int);
};
void Input_SetEepromServicesForTests(const InputEepromServices* services);
// Tests: the pads as before any start-up (none connected, none linked), for a test that never
// starts them after one that did.
void Input_ForgetPadsForTests();
