/*
 * Keeps the sound settings in one process-wide block of atomics and turns them into an output
 * gain, a fixed-point volume scale and a queue length. Publishing writes field by field and each
 * reader loads what it needs, so a read during a publish can mix old and new values. Window focus
 * shares the block but arrives through its own call.
 */
#include "host/SoundSettings.h"

#include <algorithm>
#include <atomic>

namespace {

struct Block {
    std::atomic<int> master{100};
    std::atomic<int> music{100};
    std::atomic<int> effects{100};
    std::atomic<int> voices{100};
    std::atomic<int> gameBoy{100};
    std::atomic<bool> on{true};
    std::atomic<bool> muteInBackground{false};
    std::atomic<int> delay{0};
    std::atomic<bool> focused{true};
};

Block& block() {
    static Block b;
    return b;
}

}  // namespace

void sound_settings_publish(const SoundSettings& settings) {
    Block& b = block();
    b.master.store(settings.master);
    b.music.store(settings.music);
    b.effects.store(settings.effects);
    b.voices.store(settings.voices);
    b.gameBoy.store(settings.gameBoy);
    b.on.store(settings.on);
    b.muteInBackground.store(settings.muteInBackground);
    // The clamp is applied on the way in, so sound_queue_target switches on 0, 1 or 2; the volumes
    // are stored as given.
    b.delay.store(std::clamp(settings.delay, 0, 2));
}

SoundSettings sound_settings_current() {
    Block& b = block();
    SoundSettings s;
    s.master = b.master.load();
    s.music = b.music.load();
    s.effects = b.effects.load();
    s.voices = b.voices.load();
    s.gameBoy = b.gameBoy.load();
    s.on = b.on.load();
    s.muteInBackground = b.muteInBackground.load();
    s.delay = b.delay.load();
    return s;
}

void sound_set_window_focus(bool focused) {
    block().focused.store(focused);
}

float sound_output_gain(bool gameBoy) {
    Block& b = block();
    if (!b.on.load() || (b.muteInBackground.load() && !b.focused.load())) {
        return 0.0f;
    }
    float fraction = static_cast<float>(b.master.load()) / 100.0f;
    if (gameBoy) {
        fraction *= static_cast<float>(b.gameBoy.load()) / 100.0f;
    }
    // Squared, so master 50 gives 0.25, and with gameBoy 50 as well 0.0625.
    return fraction * fraction;
}

int port_sound_volume_scale(int category) {
    Block& b = block();
    int percent = 100;
    switch (category) {
        case 0: percent = b.music.load(); break;
        case 1: percent = b.effects.load(); break;
        case 2: percent = b.voices.load(); break;
        default: break;
    }
    percent = std::max(percent, 0);
    // Fixed point with 0x8000 as full volume: 50 gives 16384, 33 gives 10813, and a negative
    // volume has already become 0.
    return percent < 100 ? percent * 0x8000 / 100 : 0x8000;
}

double sound_queue_target(double seconds) {
    switch (block().delay.load()) {
        case 1:
            return std::max(0.6 * seconds, 0.02);
        case 2:
            return std::max(seconds, 0.12);
        default:
            return seconds;
    }
}
