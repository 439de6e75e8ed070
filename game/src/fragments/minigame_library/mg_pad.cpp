/*
 * Merges controller input for menu screens into one button word and remembers which pad supplied
 * it. The public read functions mostly pick a row and a human rule for the shared Read, which
 * hands over to AutoPress when no port is human. The reader's count carries the auto-press delay
 * from one read to the next, so each screen needs its own reader, set up with MgPad_Init.
 */
#include "fragments/minigame_library/mg_pad.h"

#include "data/minigame.h"
#include "kernel/input.h"

namespace {

uint16_t Row(int32_t port, int32_t row) {
    switch (row) {
        case 0: return Input_Held(port);
        case 1: return Input_Pressed(port);
        case 2: return Input_Repeated(port);
        default: return 0;
    }
}

uint8_t Humans(const MgPadReader* r) {
    // A missing context counts as nobody human, so the auto-press applies.
    return r->context != nullptr ? r->context->humans & 15 : 0;
}

// The auto-press step of a read while nobody is human.
uint16_t AutoPress(MgPadReader* r, int32_t delay, uint16_t value) {
    if (delay == -1) {
        return value;
    }
    // With delay 3, three reads count up and pass the value through; the fourth resets the count
    // and answers 0xFFFF.
    if (r->count < delay) {
        r->count++;
        return value;
    }
    r->count = 0;
    return 0xFFFF;
}

uint16_t Read(MgPadReader* r, int32_t delay, int32_t row, bool every_human) {
    uint16_t value = Row(0, row);
    r->last_pad = value != 0 ? 0 : kMgNoPad;
    const uint8_t humans = Humans(r);
    if (humans == 0) {
        return AutoPress(r, delay, value);
    }
    for (int32_t p = 0; p < 4; p++) {
        if ((humans & (1 << p)) == 0) {
            continue;
        }
        if (const uint16_t w = Row(p, row)) {
            // A later pad that answers replaces an earlier one, including controller 1.
            r->last_pad = uint8_t(p);
            value |= w;
        }
        // Stops at the first human even if that pad is idle: with humans 0b0110 pad 2 is not read.
        if (!every_human) {
            break;
        }
    }
    return value;
}

}  // namespace

void MgPad_Init(MgPadReader* r, MgContext* context) {
    r->count = 0;
    r->context = context;
}

uint16_t MgPad_Read(MgPadReader* r, int32_t delay) {
    return Read(r, delay, 1, false);
}

uint16_t MgPad_ReadHeld(MgPadReader* r, int32_t delay) {
    return Read(r, delay, 0, false);
}

uint16_t MgPad_ReadRepeat(MgPadReader* r, int32_t delay) {
    return Read(r, delay, 2, false);
}

uint16_t MgPad_ReadRow(MgPadReader* r, int32_t delay, int32_t row) {
    return Read(r, delay, row, false);
}

uint16_t MgPad_ReadAllHumans(MgPadReader* r, int32_t delay, int32_t row) {
    return Read(r, delay, row, true);
}

uint16_t MgPad_ReadPlayer(MgPadReader* r, int32_t player, int32_t row) {
    const uint16_t value = Row(player, row);
    // An idle pad leaves last_pad as it was, whereas Read sets it to kMgNoPad.
    if (value != 0) {
        r->last_pad = uint8_t(player);
    }
    return value;
}

void MgPad_NotePressingHuman(MgPadReader* r, int32_t delay) {
    r->last_pad = Row(0, 1) != 0 ? 0 : kMgNoPad;
    const uint8_t humans = Humans(r);
    for (int32_t p = 0; p < 4; p++) {
        if ((humans & (1 << p)) != 0 && Row(p, 1) != 0) {
            r->last_pad = uint8_t(p);
        }
    }
    if (humans == 0 && delay != -1) {
        // Runs through the same cycle as AutoPress, but reports no press.
        r->count = r->count < delay ? r->count + 1 : 0;
    }
}

uint8_t MgPad_GetLastPad(const MgPadReader* r) {
    return r->last_pad;
}
