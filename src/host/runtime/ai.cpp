/*
 * Models an audio interface with two buffer slots, drained by counting retraces, and plays what it
 * is handed through a host stream. settle() charges the retraces since the last call to the
 * current buffer and then to the waiting one, so calls that read or fill the slots run it first.
 * ai_set_next_buffer() fills a slot, then lets play() queue the samples and steer the speed.
 * Nothing from playback flows back into the slots, so the game sees the same timing with or
 * without a device.
 */
#include "host/runtime/ai.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "host/runtime/clock.h"
#include "host/runtime/rt_env.h"
#include "host/runtime/gb_sound.h"
#include "host/save/PortFile.h"

namespace {

constexpr double kVideoClock = 48681812.0;
constexpr double kRetraceRate = 59.82609785651611;
constexpr double kBaseTarget = 0.07;
constexpr double kMaxTarget = 0.12;

enum class Sound { Undecided, On, Off };

struct Ai {
    int rate = 0;
    uint32_t remaining = 0;
    // Bytes waiting behind remaining; nonzero only while remaining is nonzero too.
    uint32_t next = 0;
    uint64_t settled = 0;
    double carry = 0;

    std::unique_ptr<AiStream> stream;
    bool open = false;
    int streamRate = 0;
    Sound sound = Sound::Undecided;
    double target = kBaseTarget;
    bool started = false;
    double level = 0;
    double integral = 0;
    double ratio = 1.0;
    float lastGain = -1.0f;
    uint64_t lastHandOff = 0;
    uint64_t total = 0;
    uint64_t reportRetrace = 0;
    double reportPlayed = 0;
    double reportTime = 0;

    bool dumpTried = false;
    std::FILE* dump = nullptr;
    std::FILE* dumpFrames = nullptr;
};

std::mutex g_ai_mutex;
Ai g_ai;
AiHooks g_hooks;

RtCachedSwitch<bool> g_trace([] { return rt_env_present("PORT_TRACE_AUDIO_OUT"); });

// Carries the fraction of a 4-byte stereo frame over between calls. At 32000 Hz one retrace earns
// 2139.53 bytes: 2136 drain and 3.53 stay in carry, so the next retrace drains 2140. A count that
// stands still or goes back changes nothing, which also keeps r - settled from wrapping.
void settle(Ai& ai) {
    const uint64_t r = clock_retrace_count();
    if (r <= ai.settled) {
        return;
    }
    double x = ai.carry;
    if (ai.rate > 0) {
        x += static_cast<double>(ai.rate) * static_cast<double>(r - ai.settled) / kRetraceRate * 4.0;
    }
    ai.settled = r;
    uint64_t n = static_cast<uint64_t>(x) & ~uint64_t{3};
    ai.carry = x - static_cast<double>(n);
    while (ai.remaining != 0) {
        const uint64_t m = std::min<uint64_t>(n, ai.remaining);
        ai.remaining -= static_cast<uint32_t>(m);
        if (ai.remaining == 0) {
            ai.remaining = ai.next;
            ai.next = 0;
        }
        if (m == n) {
            break;
        }
        n -= m;
    }
    // Idle time earns no credit, so a later buffer does not drain early.
    if (ai.remaining == 0) {
        ai.carry = 0;
    }
}

// Decided on first use and kept until ai_reset_for_tests(); PORT_SOUND, if present, overrides the
// speed check.
bool sound_enabled(Ai& ai) {
    if (ai.sound == Sound::Undecided) {
        const bool on = rt_env_present("PORT_SOUND") ? rt_env_int("PORT_SOUND", 0) != 0 : rt_speed_factor() == 1.0;
        ai.sound = on ? Sound::On : Sound::Off;
    }
    return ai.sound == Sound::On;
}

// Opens (or reopens at a new rate) the stream; false when there is none.
bool ensure_stream(Ai& ai) {
    if (ai.open && ai.streamRate != ai.rate) {
        ai.stream->Destroy();
        ai.open = false;
    }
    if (ai.open) {
        return true;
    }
    if (!ai.stream) {
        ai.stream = ai_sdl_stream();
    }
    std::string error;
    if (!ai.stream->InitSubsystem(error)) {
        std::fprintf(stderr, "[audio] SDL audio init failed: %s\n", error.c_str());
        // Gives up until the next reset: later hand-offs skip the host but still fill the slots.
        ai.sound = Sound::Off;
        return false;
    }
    if (!ai.stream->Open(ai.rate, error)) {
        std::fprintf(stderr, "[audio] no audio device: %s\n", error.c_str());
        ai.sound = Sound::Off;
        return false;
    }
    ai.open = true;
    ai.streamRate = ai.rate;
    // Derived from the base every time: a raise after quick underruns lasts until the next reopen.
    ai.target = g_hooks.queue_target != nullptr ? g_hooks.queue_target(kBaseTarget) : kBaseTarget;
    if (g_trace.Get()) {
        std::fprintf(stderr, "[audio-out] queue target %.1f ms\n", ai.target * 1000.0);
    }
    ai.lastGain = -1.0f;
    ai.ratio = 1.0;
    ai.integral = 0;
    ai.lastHandOff = 0;
    ai.started = false;
    return true;
}

void play(Ai& ai, const void* samples, uint32_t length) {
    AiStream& s = *ai.stream;
    const double bytesPerSecond = static_cast<double>(ai.rate) * 4.0;
    double q = static_cast<double>(s.Queued());
    const uint64_t now = s.NowNs();
    const double dt = ai.lastHandOff != 0 ? static_cast<double>(now - ai.lastHandOff) / 1e9 : 0.0;
    // A short queue alone is not an underrun: the stream must also have nothing left to give. A
    // negative q, from a failed query, does not count.
    const bool underrun = ai.started && q >= 0 && q < length && s.Available() == 0;
    const bool excess = q > 0.28 * bytesPerSecond;
    if (underrun || excess) {
        if (g_trace.Get()) {
            std::fprintf(stderr, "[audio-out] frame %llu rebuffering (%s)\n", static_cast<unsigned long long>(ai.settled),
                         underrun ? "empty queue" : "excess backlog");
        }
        // Steps the target from 0.07 to 0.105 to 0.12 s, but only after 600 retraces and when
        // hand-offs came less than 0.1 s apart; after a longer gap the late hand-off explains the
        // empty queue.
        if (underrun && dt < 0.1 && ai.settled > 600 && ai.target < kMaxTarget) {
            ai.target = std::min(1.5 * ai.target, kMaxTarget);
            if (g_trace.Get()) {
                std::fprintf(stderr, "[audio-out] queue target raised to %.1f ms\n", ai.target * 1000.0);
            }
        }
        s.PauseDevice();
        s.Clear();
        ai.started = false;
        ai.integral = 0;
        ai.ratio = 1.0;
        s.SetFrequencyRatio(1.0f);
        q = 0;
    }
    ai.lastHandOff = now;
    if (ai.started) {
        // Smooths the queue depth, then corrects the speed with a slow integral and a small
        // proportional part. With level 0.08, target 0.07 and no integral, the ratio is 1 + 0.16 *
        // 0.01 = 1.0016, slightly fast, so the queue shrinks. The cap on h keeps one long gap from
        // swinging the filter.
        const double h = std::min(dt, 0.1);
        ai.level += std::min(2 * h, 1.0) * (q / bytesPerSecond - ai.level);
        ai.integral = std::clamp(ai.integral + 0.01 * (ai.level - ai.target) * h, -0.03, 0.03);
        ai.ratio = std::clamp(1 + ai.integral + std::clamp(0.16 * (ai.level - ai.target), -0.005, 0.005), 0.97, 1.03);
        s.SetFrequencyRatio(static_cast<float>(ai.ratio));
    }
    const float gain = g_hooks.output_gain != nullptr ? g_hooks.output_gain(false) : 1.0f;
    if (gain != ai.lastGain) {
        s.SetGain(gain);
        ai.lastGain = gain;
    }
    s.Put(samples, static_cast<int>(length));
    // The device stays paused until the target is queued. At 32006 Hz, 0.07 s is 8962 bytes, so
    // with 2136-byte buffers the fifth one starts it. level begins at the target so that steering
    // begins without an error.
    if (!ai.started && static_cast<double>(s.Queued()) >= bytesPerSecond * ai.target) {
        ai.started = true;
        ai.level = ai.target;
        s.ResumeDevice();
    }
    ai.total += length;
    if (g_trace.Get() && ai.settled >= ai.reportRetrace + 120) {
        const double t = static_cast<double>(s.NowMs()) / 1000.0;
        const double played = static_cast<double>(ai.total) - static_cast<double>(s.Queued());
        const double span = t - ai.reportTime;
        std::fprintf(stderr, "[audio-out] t %.3f frame %llu queued %.1f ms (avg %.1f) ratio %.4f, played %.0f Hz\n", t,
                     static_cast<unsigned long long>(ai.settled), q * 1000.0 / bytesPerSecond, ai.level * 1000.0,
                     ai.ratio, span > 0 ? (played - ai.reportPlayed) / 4.0 / span : 0.0);
        ai.reportRetrace = ai.settled;
        ai.reportPlayed = played;
        ai.reportTime = t;
    }
}

void dump(Ai& ai, const void* samples, uint32_t length) {
    // One attempt per reset: a file that fails to open is not tried again.
    if (!ai.dumpTried) {
        ai.dumpTried = true;
        if (const char* path = rt_env_raw("PORT_AUDIO_DUMP")) {
            ai.dump = port_fopen(path, "wb");
            ai.dumpFrames = port_fopen((std::string(path) + ".frames").c_str(), "w");
        }
    }
    if (ai.dump != nullptr) {
        std::fwrite(samples, 1, length, ai.dump);
        std::fflush(ai.dump);
    }
    if (ai.dumpFrames != nullptr) {
        std::fprintf(ai.dumpFrames, "%llu %u\n", static_cast<unsigned long long>(ai.settled), length / 4);
        std::fflush(ai.dumpFrames);
    }
}

}  // namespace

// Hooks run with the mutex held, so they must not call back into the functions here that lock it.
// A new gain applies at the next buffer played, a new queue target when the stream is next opened.
void ai_set_hooks(const AiHooks& hooks) {
    std::lock_guard<std::mutex> lock(g_ai_mutex);
    g_hooks = hooks;
}

int32_t ai_set_frequency(uint32_t frequency) {
    if (frequency == 0) {
        return -1;
    }
    // Only whole dividers exist, so the real rate can differ from the one asked for: 32000 gives
    // divider 1521 and rate 32006. Requests above about 370 kHz fall under 132 and fail.
    const uint32_t divider = static_cast<uint32_t>(kVideoClock / frequency + 0.5);
    if (divider < 132) {
        return -1;
    }
    int rate;
    {
        std::lock_guard<std::mutex> lock(g_ai_mutex);
        // Charges past retraces at the old rate before it changes.
        settle(g_ai);
        g_ai.rate = static_cast<int>(kVideoClock / divider);
        rate = g_ai.rate;
        if (rt_env_present("PORT_AUDIO_DUMP")) {
            std::printf("[audio] rate %d (asked %u) at frame %llu\n", rate, frequency,
                        static_cast<unsigned long long>(g_ai.settled));
            std::fflush(stdout);
        }
    }
    gb_sound_set_rate(frequency);
    return rate;
}

int32_t ai_set_next_buffer(const void* samples, uint32_t length) {
    std::lock_guard<std::mutex> lock(g_ai_mutex);
    Ai& ai = g_ai;
    settle(ai);
    // Refuses only when both slots are full; settle() has just freed any that ran out.
    if (ai.next != 0) {
        return -1;
    }
    // Whole 8-byte units, so 2139 becomes 2136; fewer than 8 bytes are accepted and ignored.
    length &= ~uint32_t{7};
    if (length == 0) {
        return 0;
    }
    if (ai.remaining == 0) {
        ai.remaining = length;
    } else {
        ai.next = length;
    }
    dump(ai, samples, length);
    if (!sound_enabled(ai) || ai.rate == 0) {
        return 0;
    }
    if (!ensure_stream(ai)) {
        return 0;
    }
    play(ai, samples, length);
    return 0;
}

uint32_t ai_get_length() {
    std::lock_guard<std::mutex> lock(g_ai_mutex);
    settle(g_ai);
    return g_ai.remaining;
}

uint32_t ai_get_status() {
    std::lock_guard<std::mutex> lock(g_ai_mutex);
    settle(g_ai);
    return g_ai.next != 0 ? 0x80000000u : 0;
}

AiOutputState ai_output_state() {
    std::lock_guard<std::mutex> lock(g_ai_mutex);
    AiOutputState s;
    s.stream = g_ai.open;
    s.streamRate = g_ai.streamRate;
    s.started = g_ai.started;
    s.queueTarget = g_ai.target;
    s.level = g_ai.level;
    s.integral = g_ai.integral;
    s.ratio = g_ai.ratio;
    s.total = g_ai.total;
    s.rate = g_ai.rate;
    s.remaining = g_ai.remaining;
    s.next = g_ai.next;
    s.carry = g_ai.carry;
    return s;
}

void ai_reset_for_tests(std::unique_ptr<AiStream> stream) {
    std::lock_guard<std::mutex> lock(g_ai_mutex);
    // Ai holds raw file handles, so they are closed before the assignment below drops them; the
    // old stream frees itself.
    if (g_ai.dump != nullptr) {
        std::fclose(g_ai.dump);
    }
    if (g_ai.dumpFrames != nullptr) {
        std::fclose(g_ai.dumpFrames);
    }
    g_ai = Ai{};
    g_ai.stream = std::move(stream);
    g_hooks = AiHooks{};
}
