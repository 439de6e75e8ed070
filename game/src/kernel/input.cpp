/*
 * Turns raw controller data into the four pad records once per read, and moves EEPROM data over
 * the same serial bus. Input_Init must run first: it makes the lock and the event queue, finds the
 * controllers and links their records. Input_StartRead then takes the lock and asks for data, and
 * Input_FinishRead waits for it, releases the lock and derives stick, buttons and repeat for each
 * linked pad. Screens reach the records through Input_PlayerPad, while the menu D-pad repeat keeps
 * a count of its own. Controller reads and EEPROM transfers share one event queue, so the lock
 * must span each request and its answer.
 */
#include "input.h"

#include <cmath>
#include <cstring>

#include "game_link.h"
#include "game_math.h"
#include "kernel/game_os.h"
#include "libultra/os_eeprom.h"
#include "kernel/kernel_hooks.h"
#include "pending/pending.h"
#include "host/runtime/cont.h"
#include "host/runtime/input_replay.h"

namespace {

InputPad g_pads[4];
// Bit n stands for controller n; Input_Init clears the bits of devices that are not standard
// controllers.
uint8_t g_connected;
uint8_t g_eeprom_present;
OSContStatus g_status[4];
OSContPad g_data[4];
OSMesgQueue g_si_lock;
OSMesg g_si_lock_slot[1];
OSMesgQueue g_si_events;
OSMesg g_si_event_slot[1];
InputEepromServices g_eeprom = {osEepromLongRead, osEepromLongWrite};

constexpr uint16_t kDpad = 0x0F00;
constexpr uint16_t kDpadOrder[4] = {0x0800, 0x0400, 0x0200, 0x0100};

// The D-pad repeat's source (a player) and count.
int g_repeat_player = 0;
int16_t g_dpad_count = kInputRepeatDelay;

// Values from -7 to 7 become 0 and the rest move 6 toward the centre, so 8 gives 2 and 80 gives
// 74.
float DeadZone(int16_t v) {
    if (v <= -8) {
        return float(v + 6);
    }
    if (v >= 8) {
        return float(v - 6);
    }
    return 0.0f;
}

// Caps the stick's length, not each axis, so the direction survives: raw (60, 60) becomes (54,
// 54), length about 76.4, and is scaled to about (45.3, 45.3). At length 0 the angle is left
// alone, so the last direction stays readable.
void ConvertStick(InputPad* pad) {
    pad->x = DeadZone(pad->raw_x);
    pad->y = DeadZone(pad->raw_y);
    float m = std::sqrt(pad->x * pad->x + pad->y * pad->y);
    if (m > 64.0f) {
        float scale = 64.0f / m;
        pad->x *= scale;
        pad->y *= scale;
        pad->magnitude = 64.0f;
        pad->angle = Math_Atan2(-pad->y, pad->x);
    } else {
        pad->magnitude = m;
        if (m > 0.0f) {
            pad->angle = Math_Atan2(-pad->y, pad->x);
        }
    }
}

// The offset is rounded down to an 8-byte block and the length up to whole blocks: offset 12,
// length 10 moves 16 bytes from byte 8. The buffer must hold the rounded length, and offsets must
// stay below 2048 to fit the 8-bit block number.
int32_t EepromTransfer(s32 (*op)(OSMesgQueue*, u8, u8*, int), void* buffer, int32_t offset, int32_t length) {
    if (!g_eeprom_present) {
        return 1;
    }
    Si_Lock();
    u8 block = u8(offset >> 3);
    int bytes = (length + 7) & ~7;
    int32_t result = -1;
    for (int attempt = 0; attempt < 4; attempt++) {
        result = op(&g_si_events, block, static_cast<u8*>(buffer), bytes);
        if (result == 0) {
            break;
        }
    }
    Si_Unlock();
    return result;
}

}  // namespace

InputPad* Input_PlayerPad[4] = {&g_pads[0], &g_pads[1], &g_pads[2], &g_pads[3]};

// The lock is a one-slot queue holding one message as a token: Si_Lock takes it and Si_Unlock puts
// it back. Without this first send, the first Si_Lock would wait forever.
void Si_InitLock() {
    Os_CreateMesgQueue(&g_si_lock, g_si_lock_slot, 1);
    Os_SendMesg(&g_si_lock, nullptr, OS_MESG_NOBLOCK);
}

// Not recursive: a thread that calls an EEPROM transfer between Input_StartRead and
// Input_FinishRead waits for the token it holds itself.
void Si_Lock() {
    Os_RecvMesg(&g_si_lock, nullptr, OS_MESG_BLOCK);
}

void Si_Unlock() {
    Os_SendMesg(&g_si_lock, nullptr, OS_MESG_NOBLOCK);
}

OSMesgQueue* Input_SiEventQueue() {
    return &g_si_events;
}

void Input_Init() {
    Si_InitLock();
    Os_CreateMesgQueue(&g_si_events, g_si_event_slot, 1);
    Os_SetEventMesg(OS_EVENT_SI, &g_si_events, reinterpret_cast<OSMesg>(uintptr_t(0)));
    cont_init_request(&g_si_events, &g_connected, g_status);
    for (int n = 0; n < 4; n++) {
        if ((g_status[n].type & 0x1F07) != 5) {
            g_connected &= uint8_t(~(1u << n));
        }
    }
    g_eeprom_present = uint8_t(osEepromProbe(&g_si_events));
    Input_LinkPads();
}

// Clears whole records, so held buttons, repeat counts and the stick-as-D-pad flag are lost too.
// Port 0 then marks an unlinked record, whose status and data stay null.
void Input_LinkPads() {
    std::memset(g_pads, 0, sizeof g_pads);
    for (int n = 0; n < 4; n++) {
        if (g_connected & (1u << n)) {
            g_pads[n].port = uint16_t(n + 1);
            g_pads[n].status = &g_status[n];
            g_pads[n].data = &g_data[n];
        }
    }
}

void Input_StartRead() {
    Si_Lock();
    pad_start_read(&g_si_events);
}

void Input_FinishRead() {
    Os_RecvMesg(&g_si_events, nullptr, OS_MESG_BLOCK);
    pad_read(g_data);
    int32_t axes = enh_analog_to_digital_axes();
    // Released only once the completion message is taken and the data copied, so that an EEPROM
    // transfer cannot consume this read's message.
    Si_Unlock();
    for (InputPad& pad : g_pads) {
        if (pad.port == 0) {
            pad.held = pad.pressed = pad.released = 0;
            continue;
        }
        const OSContPad& d = g_data[pad.port - 1];
        uint16_t buttons = d.button;
        pad.raw_x = d.stick_x;
        pad.raw_y = d.stick_y;
        ConvertStick(&pad);
        // Bit 0 maps x to left and right, bit 1 maps y to up and down; the pad's own flag turns on
        // both.
        int32_t mode = (pad.flags & 1) ? 3 : axes;
        if (mode & 1) {
            // Compared after dead zone and cap: raw x 38 gives 32 and counts with y centred, but
            // with raw y 80 it scales to about 25 and does not.
            if (pad.x <= -32.0f) {
                buttons |= 0x0200;
            } else if (pad.x >= 32.0f) {
                buttons |= 0x0100;
            }
        }
        if (mode & 2) {
            if (pad.y <= -32.0f) {
                buttons |= 0x0400;
            } else if (pad.y >= 32.0f) {
                buttons |= 0x0800;
            }
        }
        // Stick and D-pad can name opposite directions at once; both are dropped, so readers never
        // see up with down or left with right.
        if ((buttons & 0x0C00) == 0x0C00) {
            buttons &= uint16_t(~0x0C00);
        }
        if ((buttons & 0x0300) == 0x0300) {
            buttons &= uint16_t(~0x0300);
        }
        // Both edges compare with the previous read's held, so held is replaced last. Going from
        // 0x0800 to 0x0900 gives pressed 0x0100 and released 0.
        pad.pressed = buttons & uint16_t(~pad.held);
        pad.released = pad.held & uint16_t(~buttons);
        pad.held = buttons;
        Input_UpdateRepeat(&pad);
    }
    KernelHooks_CartRemovalPoll();
}

void Input_ReadPads() {
    Input_StartRead();
    Input_FinishRead();
}

void Input_UpdateStick(InputPad* pad) {
    ConvertStick(pad);
}

uint16_t Input_StepRepeat(int16_t* count, uint16_t pressed, uint16_t held, int16_t first, int16_t interval) {
    *count = pressed != 0 ? first : int16_t(*count - 1);
    uint16_t pulses = pressed;
    // Stopping at 0 keeps an idle count from running down until it wraps. With `first` 0 the press
    // itself lands here and sets `interval` at once.
    if (*count <= 0) {
        *count = 0;
        if (held != 0) {
            pulses |= held;
            *count = interval;
        }
    }
    return pulses;
}

void Input_UpdateRepeat(InputPad* pad) {
    // The read of the press is the first of the delay's reads: at delay 10 a press on read 0
    // repeats on read 9.
    const uint16_t pulses = Input_StepRepeat(&pad->repeat_counter, pad->pressed & kInputRepeatingButtons,
                                             pad->held & kInputRepeatingButtons, int16_t(gInputRepeatDelay - 1),
                                             gInputRepeatInterval);
    // Buttons outside kInputRepeatingButtons appear here only on the read of their press, and do
    // not restart the count.
    pad->repeat = pulses | pad->pressed;
}

uint8_t Input_GetConnectedMask() {
    return g_connected;
}

void Input_SetRepeatTiming(int16_t delay, int16_t interval) {
    if (delay > 0) {
        gInputRepeatDelay = delay;
    }
    if (interval > 0) {
        gInputRepeatInterval = interval;
    }
}

void Input_ResetRepeatTiming() {
    gInputRepeatDelay = kInputRepeatDelay;
    gInputRepeatInterval = kInputRepeatInterval;
}

void Input_EnableStickAsDpad(InputPad* pad) {
    pad->flags |= 1;
}

// Held buttons are kept, so one still down does not count as a new press on the next read.
void Input_ResetPads() {
    for (InputPad& pad : g_pads) {
        pad.flags &= uint8_t(~1u);
    }
    Input_ResetRepeatTiming();
}

bool Input_IsStandardController(const InputPad* pad) {
    return pad->status != nullptr && (pad->status->type & 0x1F07) == 5;
}

bool Input_IsPad1Standard() {
    if ((g_connected & 1) == 0) {
        return false;
    }
    return Input_IsStandardController(Input_PlayerPad[0]);
}

void Input_ForgetPadsForTests() {
    g_connected = 0;
    std::memset(g_status, 0, sizeof g_status);
    std::memset(g_data, 0, sizeof g_data);
    Input_LinkPads();
}

InputPad* Input_GetPad(int index) {
    return &g_pads[index];
}

const InputPad& Input_ReadPad(int player) {
    static const InputPad resting{};
    if (player < 0 || player >= 4 || Input_PlayerPad[player] == nullptr) {
        return resting;
    }
    return *Input_PlayerPad[player];
}

uint16_t Input_Held(int player) {
    return Input_ReadPad(player).held;
}

uint16_t Input_Pressed(int player) {
    return Input_ReadPad(player).pressed;
}

uint16_t Input_Released(int player) {
    return Input_ReadPad(player).released;
}

uint16_t Input_Repeated(int player) {
    return Input_ReadPad(player).repeat;
}

void Input_SetRepeatSource(int player) {
    g_repeat_player = player;
    Input_RestartDpadRepeat();
}

void Input_RestartDpadRepeat() {
    g_dpad_count = kInputRepeatDelay;
}

// Every call steps the count, and a press stays visible until the next pad read, so two calls
// between reads answer it twice. Pressing left while up is held answers left, but when both repeat
// later, up wins by kDpadOrder.
uint16_t Input_GetRepeatedDpad() {
    const InputPad& pad = Input_ReadPad(g_repeat_player);
    // Counted from the call after the press: a press on call 0 repeats on call 10.
    const uint16_t pulses = Input_StepRepeat(&g_dpad_count, pad.pressed & kDpad, pad.held & kDpad,
                                             kInputRepeatDelay, kInputRepeatInterval);
    for (uint16_t direction : kDpadOrder) {
        if ((pulses & direction) != 0) {
            return direction;
        }
    }
    return 0;
}

const InputPad* Input_GetRepeatSource() {
    return &Input_ReadPad(g_repeat_player);
}

bool Eeprom_IsPresent() {
    return g_eeprom_present != 0;
}

int32_t Eeprom_Read(void* destination, int32_t offset, int32_t length) {
    return EepromTransfer(g_eeprom.read, destination, offset, length);
}

int32_t Eeprom_Write(const void* source, int32_t offset, int32_t length) {
    return EepromTransfer(g_eeprom.write, const_cast<void*>(source), offset, length);
}

// The services are copied, so the caller's struct need not outlive the call. The presence flag is
// untouched and still decides whether a transfer runs.
void Input_SetEepromServicesForTests(const InputEepromServices* services) {
    g_eeprom = services != nullptr ? *services : InputEepromServices{osEepromLongRead, osEepromLongWrite};
}
