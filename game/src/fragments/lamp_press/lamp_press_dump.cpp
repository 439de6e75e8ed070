// The lamp-press game's records at their console places and its side of the state dump (the "P_"
// keys). A unit of its own, so that the mini-game mode's dump answer needs nothing else of the game.
#include <cstddef>
#include <cstring>

#include "fragments/lamp_press/lamp_press.h"

LampPressState gLampPressState;
LampPressPlayer gLampPressPlayers[4];
int32_t gLampPressLamps[5];
int32_t gLampPressCom[4];
LampPressWords gLampPress;

bool LampPress_ReadStateValues(const char* key, int64_t* values, size_t count) {
    if (key == nullptr) {
        return false;
    }
    int64_t v[5] = {};
    size_t n = 1;
    if (std::strcmp(key, "P_mode") == 0) {
        v[0] = gLampPressState.mode;
    } else if (std::strcmp(key, "P_tick") == 0) {
        v[0] = gLampPressState.tick;
    } else if (std::strcmp(key, "P_goal") == 0) {
        v[0] = gLampPress.goal;
    } else if (std::strcmp(key, "P_input") == 0) {
        v[0] = gLampPress.input_mode;
    } else if (std::strcmp(key, "P_next") == 0) {
        v[0] = gLampPressState.next;
    } else if (std::strcmp(key, "P_lamp") == 0) {
        n = 5;
        for (int k = 0; k < 5; k++) {
            v[k] = gLampPressLamps[k];
        }
    } else if (std::strcmp(key, "P_com") == 0) {
        n = 4;
        for (int k = 0; k < 4; k++) {
            v[k] = gLampPressCom[k];
        }
    } else {
        int32_t LampPressPlayer::*field = nullptr;
        if (std::strcmp(key, "P_power") == 0) {
            field = &LampPressPlayer::power;
        } else if (std::strcmp(key, "P_latch") == 0) {
            field = &LampPressPlayer::latch;
        } else if (std::strcmp(key, "P_anim") == 0) {
            field = &LampPressPlayer::anim;
        } else {
            return false;
        }
        n = 4;
        for (int k = 0; k < 4; k++) {
            v[k] = gLampPressPlayers[k].*field;
        }
    }
    for (size_t i = 0; i < count; i++) {
        values[i] = i < n ? v[i] : 0;
    }
    return true;
}
