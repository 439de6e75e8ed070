// The audio commands the game's sound front end queues most: sequence starts, player volumes and
// fades, and channel input bytes (command 0x06 pp cc ii).
#pragma once

#include <cstdint>

#include "sound/driver.h"

namespace SoundCmd {

inline void StartSequence(uint32_t player, uint32_t sequence) {
    AudioCmd_QueueInt(0x82000000u | player << 16 | (sequence & 0xFF) << 8, 0);
}
inline void Volume(uint32_t player, float volume) {
    AudioCmd_QueueFloat(0x41000000u | player << 16, volume);
}
inline void FadeOut(uint32_t player, uint32_t time) {
    AudioCmd_QueueInt(0x83000000u | player << 16, time);
}
inline void Port(uint32_t player, uint32_t channel, uint32_t port, uint32_t value) {
    AudioCmd_QueueByte(0x06000000u | player << 16 | channel << 8 | port, value);
}

}  // namespace SoundCmd
