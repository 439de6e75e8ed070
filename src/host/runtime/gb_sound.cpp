/*
 * Keeps the last positive rate and the output's hooks under one mutex, and passes a new rate on
 * only while the sound is on.
 */
#include "host/runtime/gb_sound.h"

#include <cstdio>
#include <mutex>

#include "host/runtime/rt_env.h"

namespace {

std::mutex g_mutex;
int32_t g_rate = 0;
GbSoundOutput g_output;

}  // namespace

void gb_sound_set_output(const GbSoundOutput& output) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_output = output;
}

void gb_sound_set_rate(unsigned frequency) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (rt_env_present("PORT_GB_WAV")) {
        std::printf("[gbsound] rate %d\n", int(frequency));
        std::fflush(stdout);
    }
    if (int(frequency) <= 0) {
        return;
    }
    g_rate = int32_t(frequency);
    // Both hooks run with g_mutex held, so neither may call back into these functions: std::mutex
    // is not recursive.
    if (g_output.apply_rate != nullptr && g_output.sound_on != nullptr && g_output.sound_on()) {
        g_output.apply_rate(g_rate);
    }
}

int32_t gb_sound_rate() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_rate;
}
