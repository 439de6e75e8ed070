// fragment32: the list-order menu's bar and marker motion and the type search's two wheels.
//
// The list-order menu's bar and marker, the type wheels (their type tables are rows without address
// in the map).
#include <cmath>

#include "data/species.h"
#include "fragments/lab_book/book.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

namespace {

// Row counts of the two wheels. They set the dial sizes and also the modulus that wraps a lookup,
// so each must match the length of its type table.
constexpr int32_t kWheelCounts[2] = {17, 18};
constexpr int32_t kMessageFile = 40;

int32_t Rate() {
    return Video_GetFrameRate();
}

}  // namespace

// The speed is rounded from a per-second figure: 30 a frame at 60 Hz, 36 at 50 Hz.
void Book_InitWheels() {
    const int16_t speed = int16_t(std::lround(1800.0 / Rate()));
    for (int32_t w = 0; w < 2; w++) {
        LabUi_InitDial(&gBook.wheels[w], &gBook.wheel[w], uint8_t(kWheelCounts[w]), 140, speed, 10, 0x0300, 14, kSoundEventLabPage);
    }
}

// Only menu rows 0 and 1 own a wheel; the check also keeps the index inside the two-element array.
void Book_UpdateWheel() {
    if (gBook.menu.selected <= 1) {
        LabUi_UpdateDial(&gBook.wheels[gBook.menu.selected]);
    }
}

bool Book_WheelsIdle() {
    for (const LabDial& d : gBook.wheels) {
        if (d.motion != 0 || d.stopRequest != 0 || d.accumulator != 0) {
            return false;
        }
    }
    return true;
}

// Reads the type k rows away from the wheel's current row. A C++ remainder keeps the dividend's
// sign, so row 0 with k = -1 on the first wheel gives -1, and adding 17 turns it into row 16.
int32_t Book_GetWheelType(int32_t wheel, int32_t k) {
    const int32_t n = kWheelCounts[wheel != 0 ? 1 : 0];
    int32_t p = (gBook.wheel[wheel != 0 ? 1 : 0] + k) % n;
    if (p < 0) {
        p += n;
    }
    return wheel != 0 ? gBookWheelTypes2[p] : gBookWheelTypes1[p];
}

const char* Book_GetWheelTypeName(int32_t wheel, int32_t k) {
    const int32_t type = Book_GetWheelType(wheel, k);
    const char* name = type == 255 ? Msg_Get(kMessageFile, 36) : Type_GetName(type);
    return name != nullptr ? name : "";
}

void Book_OpenMenu(int16_t p0, int16_t p1, int16_t p2, int16_t p3, uint8_t count, uint8_t selected) {
    BookMenu& m = gBook.menu;
    m.moving = 0;
    m.positions[0] = p0;
    m.positions[1] = p1;
    m.positions[2] = p2;
    m.positions[3] = p3;
    m.count = count;
    // A start row outside the four positions falls back to row 0, which keeps the index below
    // valid.
    m.selected = selected < 4 ? selected : 0;
    m.target = m.selected;
    m.bar = m.positions[m.selected];
    m.barTarget = m.bar;
    m.angle = 0;
}

// The selected row does not change here, only the target. Book_StepMenu commits it when the bar
// arrives, so a press during a move is still measured from the row the bar left.
void Book_MenuUp(int32_t lowest) {
    BookMenu& m = gBook.menu;
    if (m.selected > lowest) {
        Sound_PlayEventEffect(kSoundEventLabCursor);
        m.target = uint8_t(m.selected - 1);
        m.barTarget = m.positions[m.target];
        m.moving = 1;
    }
}

void Book_MenuDown() {
    BookMenu& m = gBook.menu;
    if (m.selected + 1 < m.count) {
        Sound_PlayEventEffect(kSoundEventLabCursor);
        m.target = uint8_t(m.selected + 1);
        m.barTarget = m.positions[m.target];
        m.moving = 2;
    }
}

void Book_StepMenu() {
    BookMenu& m = gBook.menu;
    m.angle = uint16_t(m.angle + std::lround(138240.0 / Rate()));
    if (m.moving == 0) {
        return;
    }
    // 13 units a frame at 60 Hz, 16 at 50 Hz. From 145 to 195 the bar passes through 158, 171 and
    // 184, then reaches 197 and is snapped back to 195 below.
    const int16_t speed = int16_t(std::lround(780.0 / Rate()));
    m.bar = int16_t(m.moving == 1 ? m.bar - speed : m.bar + speed);
    if ((m.moving == 1 && m.bar <= m.barTarget) || (m.moving == 2 && m.bar >= m.barTarget)) {
        m.bar = m.barTarget;
        m.selected = m.target;
        m.moving = 0;
        LabUi_SetPulseTick(&gBook.titlePulse, 0);
        gBook.blink = 0;
    }
}
