/*
 * Keeps one seed per cup division and turns it into a repeatable value for each team.
 * seeded_cup_input edits a candidate in g_seed, and A makes it the typed seed;
 * seeded_cup_division_start uses that up as the division's seed or makes one from the clock. While
 * a division is started, seeded_cup_roll replaces the caller's value with a mix.
 * seeded_cup_publish sends the entry's state only after something set the changed flag.
 */
#include "enhancements/teams/seeded_cup.h"

#include <cstdio>

#include "port/enhancements/EnhancementSettings.h"
#include "port/enhancements/Mailboxes.h"
#include "port/runtime/clock.h"
#include "sound/game_sound.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kZ = 0x2000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

struct SeedState {
    bool entering = false;
    int32_t digit = 0;
    uint32_t edited = 0;
    // Runs up to 8 while the entry is open and back to 0 once closed; publishing scales it by
    // 0.125, so 3 gives 0.375.
    int32_t blink = 0;
    bool typed = false;
    uint32_t typed_seed = 0;
    uint32_t division_seed = 0;
    bool started = false;
    bool seed_exists = false;
    bool changed = true;
};
SeedState g_seed;

bool On(int32_t is_challenge_cup) {
    return is_challenge_cup != 0 && enh_seeded_cup_enabled() != 0;
}

// Digit 0 is the leftmost, at shift 28. The mask wraps a digit without carrying into its
// neighbour: 0000000F stepped up at digit 7 gives 00000000. A step of -1 works through unsigned
// wraparound.
uint32_t StepDigit(uint32_t value, int32_t digit, int32_t by) {
    const int shift = 4 * (7 - digit);
    const uint32_t nibble = ((value >> shift) + uint32_t(by)) & 0xF;
    return (value & ~(0xFu << shift)) | nibble << shift;
}

}  // namespace

// A cue meant for a cursor-sound player of the port's own, which nothing here describes: the
// game's event sound of that number plays instead, whatever the audio scene.
void sound_play_ui_cue(int32_t cue) {
    Sound_PlayEventEffect(cue);
}

int32_t seeded_cup_input(int32_t is_challenge_cup, uint16_t pressed, uint16_t repeated) {
    if (!On(is_challenge_cup)) {
        if (g_seed.entering || g_seed.blink != 0) g_seed.changed = true;
        g_seed.entering = false;
        g_seed.blink = 0;
        return 0;
    }
    g_seed.changed = true;
    if (!g_seed.entering) {
        if (g_seed.blink > 0) g_seed.blink--;
        if ((pressed & kZ) == 0) return 0;
        g_seed.entering = true;
        g_seed.digit = 0;
        // A typed seed still waiting is edited further; otherwise the last division's seed is
        // offered, so it can be played again.
        g_seed.edited = g_seed.typed ? g_seed.typed_seed : g_seed.division_seed;
        sound_play_ui_cue(kSoundEventCursor);
        return 1;
    }
    if (g_seed.blink < 8) g_seed.blink++;
    if ((repeated & (kLeft | kRight)) != 0) {
        // Adding 7 modulo 8 is one step left, so digit 0 goes to 7.
        g_seed.digit = (g_seed.digit + ((repeated & kLeft) != 0 ? 7 : 1)) & 7;
        sound_play_ui_cue(kSoundEventCursor);
    } else if ((repeated & (kUp | kDown)) != 0) {
        g_seed.edited = StepDigit(g_seed.edited, g_seed.digit, (repeated & kUp) != 0 ? 1 : -1);
        sound_play_ui_cue(kSoundEventCursor);
    }
    // Tested after the digit step, so a step made in the same call is part of the accepted seed.
    if ((pressed & kA) != 0) {
        g_seed.typed_seed = g_seed.edited;
        g_seed.typed = true;
        g_seed.entering = false;
        sound_play_ui_cue(kSoundEventAccept);
        if (enh_log_enabled() != 0) std::fprintf(stderr, "[enh] seeded cup: seed %08X typed\n", g_seed.typed_seed);
    } else if ((pressed & kB) != 0) {
        g_seed.entering = false;
        sound_play_ui_cue(kSoundEventBack);
    } else if ((pressed & kZ) != 0) {
        // Unlike B, which keeps a seed typed earlier, Z drops it too, and the next division draws
        // from the clock.
        g_seed.entering = false;
        g_seed.typed = false;
        sound_play_ui_cue(kSoundEventBack);
    }
    return 1;
}

void seeded_cup_publish() {
    if (!g_seed.changed) return;
    g_seed.changed = false;
    SeedEntrySnapshot s{};
    s.open = g_seed.entering ? 1 : 0;
    s.opening = float(g_seed.blink) * 0.125f;
    s.digit = g_seed.digit;
    s.seed = g_seed.entering ? g_seed.edited : g_seed.typed ? g_seed.typed_seed : g_seed.division_seed;
    s.noSeed = g_seed.typed ? 0 : 1;
    s.fromLast = !g_seed.typed && g_seed.seed_exists ? 1 : 0;
    enh_post_seed_entry(s);
}

void seeded_cup_division_start(int32_t is_challenge_cup) {
    g_seed.entering = false;
    g_seed.started = false;
    g_seed.changed = true;
    if (!On(is_challenge_cup)) {
        g_seed.typed = false;
        return;
    }
    g_seed.started = true;
    g_seed.division_seed =
        g_seed.typed ? g_seed.typed_seed : (clock_get_count() ^ 0xA5A5A5A5u) * 1664525u + 1013904223u;
    // A typed seed serves one division, but lives on as division_seed for the entry to offer.
    g_seed.typed = false;
    g_seed.seed_exists = true;
    if (enh_log_enabled() != 0) {
        std::fprintf(stderr, "[enh] seeded cup: division started with seed %08X\n", g_seed.division_seed);
    }
}

void seeded_cup_reset() {
    g_seed.started = false;
}

uint32_t seeded_cup_mix(uint32_t division_seed, uint8_t round, int32_t trainer) {
    // Round and side share one number: round 2 with an opponent gives 5. The extra constant keeps
    // s = 0 from leaving the seed unchanged.
    const uint32_t s = 2u * round + (trainer != 0 ? 1u : 0u);
    uint32_t x = division_seed ^ (s * 0x9E3779B9u + 0x9E3779B9u);
    // Each step can be undone modulo 2^32, so different seeds give different values for the same
    // round and side.
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    x *= 0xC2B2AE35u;
    x ^= x >> 16;
    return x;
}

uint32_t seeded_cup_roll(uint32_t value, uint8_t round, int32_t trainer) {
    if (!g_seed.started || enh_seeded_cup_enabled() == 0) return value;
    const uint32_t x = seeded_cup_mix(g_seed.division_seed, round, trainer);
    if (enh_log_enabled() != 0) {
        std::fprintf(stderr, "[enh] seeded cup: roll round %u %s -> %08X\n", unsigned(round),
                     trainer != 0 ? "trainer" : "yours", x);
    }
    return x;
}

void seeded_cup_log_team(const void* team) {
    if (enh_log_enabled() == 0 || enh_seeded_cup_enabled() == 0 || team == nullptr) return;
    const auto* r = static_cast<const uint8_t*>(team);
    std::fprintf(stderr, "[enh] seeded cup: team");
    for (int i = 0; i < 6; i++) {
        const uint8_t* c = r + 88 * i;
        std::fprintf(stderr, " %u(L%u i%u %u/%u/%u/%u)", c[0], c[29], c[1], c[2], c[3], c[4], c[5]);
    }
    std::fprintf(stderr, "\n");
}
