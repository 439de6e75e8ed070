// The announcer's two voice slots feeding player 4 (slot 0: species names, slot 1: commentary
// lines in banks), the sound code's blocking cartridge reader and its per-audio-frame tick.
#include <algorithm>

#include "kernel/game_os.h"
#include "pending/pending.h"
#include "host/runtime/cart_rom.h"
#include "sound/driver.h"
#include "sound/game_sound.h"
#include "sound/sound_hooks.h"

namespace {

// A line of -1 marks the slot as empty; the other arrays count only while it holds a line.
int32_t g_line[2] = {-1, -1};
int32_t g_delay[2] = {-1, -1};
uint8_t g_volume[2] = {127, 127};
uint8_t g_bank[2];

OSPiHandle* g_rom_handle;
OSMesgQueue g_read_queue;
OSMesg g_read_slot[1];
OSIoMesg g_read_request;
int32_t g_audio_frames;

// Port n of the slot's channel of player 4.
void SetPort(int slot, uint32_t port, uint32_t value) {
    // The bytes of the word are op 0x06, player 4, channel and port, so 0x06040103 is port 3 of
    // channel 1. It takes effect only after a flush.
    AudioCmd_QueueByte(0x06040000u | uint32_t(slot) << 8 | port, value);
}

void Empty(int slot) {
    g_line[slot] = -1;
    g_delay[slot] = -1;
    g_volume[slot] = 127;
    g_bank[slot] = 0;
}

} // namespace

void Announcer_ResetLines() {
    Empty(0);
    Empty(1);
}

// A second line for the same slot replaces the waiting one. Lines below 266 go to slot 0; 0x3005
// goes to slot 1 as number 5 of bank 2.
void Announcer_QueueLine(int32_t line, int32_t delay, int32_t volume) {
    int slot = 0;
    uint8_t bank = 0;
    int32_t number = line;
    if (line < 266) {
        SetPort(0, 3, 1);
    } else {
        SoundHooks_SubtitleNoteLine(line);
        slot = 1;
        bank = (line & 0xF000) == 0x3000 ? 2 : 1;
        number = line & 0xFFF;
        SetPort(1, 3, 1);
    }
    g_line[slot] = number;
    // A delay of n lets the line out on update n + 1, so 0 becomes 2 and plays on the third
    // update.
    g_delay[slot] = delay == 0 ? 2 : delay;
    g_volume[slot] = uint8_t(volume);
    g_bank[slot] = bank;
}

bool Announcer_LinePending(int32_t slot) {
    return slot >= 0 && slot < 2 && g_line[slot] != -1;
}

void Announcer_StopLines() {
    SetPort(0, 3, 1);
    SetPort(1, 3, 1);
    Announcer_ResetLines();
}

void Announcer_UpdateLines() {
    for (int slot = 0; slot < 2; slot++) {
        if (g_line[slot] == -1) {
            continue;
        }
        if (g_delay[slot] == 1) {
            SetPort(slot, 3, 1);
        }
        if (g_delay[slot] != 0) {
            g_delay[slot]--;
            continue;
        }
        // The number is split over two ports because a port holds one signed byte: 200 goes out as
        // 8 and 3.
        SetPort(slot, 0, uint32_t(g_line[slot] % 64));
        SetPort(slot, 1, uint32_t(g_line[slot] / 64));
        SetPort(slot, 2, g_volume[slot]);
        if (slot == 1) {
            SetPort(slot, 4, g_bank[slot]);
        }
        Empty(slot);
    }
}

void AudioRom_Init(int32_t mode) {
    if (mode != 1) {
        g_rom_handle = cart_rom_init();
    }
    Os_CreateMesgQueue(&g_read_queue, g_read_slot, 1);
}

// Needs AudioRom_Init first, for the handle and the queue. 0x9000 bytes are read as 0x4000, 0x4000
// and 0x1000, each awaited before the shared request is filled again.
void AudioRom_Read(uint32_t address, void* destination, uint32_t length) {
    uint8_t* dest = static_cast<uint8_t*>(destination);
    while (length != 0) {
        const uint32_t piece = std::min<uint32_t>(length, 0x4000);
        // Stale cache lines over the target would otherwise hide the bytes that the DMA puts in
        // memory.
        Audio_InvalidateCache(dest, piece);
        g_read_request.hdr.pri = 0;
        g_read_request.hdr.retQueue = &g_read_queue;
        g_read_request.dramAddr = dest;
        g_read_request.devAddr = address;
        g_read_request.size = piece;
        pi_start_dma(g_rom_handle, &g_read_request, OS_READ);
        Os_RecvMesg(&g_read_queue, nullptr, OS_MESG_BLOCK);
        address += piece;
        dest += piece;
        length -= piece;
    }
}

void Audio_CountFrame() {
    if (GbCry_IsRunning()) {
        GbCry_DriverTick();
    }
    g_audio_frames++;
}

// Hands over the frames counted since the last call and starts again from zero.
int32_t Audio_TakeFrameCount() {
    const int32_t n = g_audio_frames;
    g_audio_frames = 0;
    return n;
}

void sound_lines_reset_for_tests() {
    Announcer_ResetLines();
    g_audio_frames = 0;
}
