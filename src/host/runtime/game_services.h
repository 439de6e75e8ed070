// The game's records and calls that the system's own tools reach (the cross-check tracer, the
// boot scene, the outside drivers' state dump), as one table of nullable function pointers. The
// game's code fills in what it has (Boot_Start, before its first thread runs); tests fill fakes.
// Every reader below answers 0 (or false) and every setter does nothing where an entry is unset.
#pragma once

#include <cstddef>
#include <cstdint>

// One fighter as the tracer reads and overrides it.
struct GameFighter {
    uint8_t species = 0;
    uint8_t item = 0;
    uint8_t moves[4] = {};
    uint8_t pp[4] = {};
    uint8_t status = 0;
    uint16_t hp = 0;
    uint16_t max_hp = 0;
};

// The most recently loaded fragment: name (empty before the first), cartridge offset, load tick.
struct GameFragment {
    const char* name = "";
    uint32_t rom_offset = 0;
    uint64_t tick = 0;
};

// The water effect's record as the tracer prints it.
struct GameWater {
    uint16_t counter = 0;
    uint16_t limit = 0;
    uint32_t wave = 0;
    uint32_t bands[9] = {};
    uint32_t heights[3] = {};  // the record's words at word offsets 1029, 1664 and 2299
};

struct GameServices {
    // Battle presentation: the acting side (0 or 1), the current move (0 without a move record),
    // the active fighter of a side (0 or 1; false when there is none), a side's battle record
    // (null when there is none; at least 70 bytes).
    int (*battle_acting_side)() = nullptr;
    bool (*battle_has_move)() = nullptr;
    uint32_t (*battle_current_move)() = nullptr;
    bool (*battle_fighter)(int side, GameFighter* out) = nullptr;
    const uint8_t* (*battle_record)(int side) = nullptr;
    // A battle set-up team (the game's own record): its fighter count and its party records.
    uint32_t (*team_count)(const void* team) = nullptr;
    bool (*team_fighter)(const void* team, uint32_t index, GameFighter* out) = nullptr;
    void (*team_set_fighter)(void* team, uint32_t index, const GameFighter& fighter) = nullptr;
    // The battle's effect clock (16-bit) and its setters.
    uint16_t (*effect_clock)() = nullptr;
    void (*set_effect_clock)(uint16_t value) = nullptr;
    void (*battlefx_set_effect_clock)(uint32_t value) = nullptr;
    void (*clock_update_derived)() = nullptr;
    // The backdrop of the battle (colour bytes, 12 light bytes, scale word) and the water effect
    // of move 57; false when they do not exist.
    bool (*backdrop)(uint8_t* rgba, uint8_t* light, uint32_t* scale) = nullptr;
    bool (*water)(GameWater* out) = nullptr;
    // The game's linear congruential generator word and the guRandom seed.
    uint32_t (*rand_word)() = nullptr;
    void (*rand_set_word)(uint32_t word) = nullptr;
    uint32_t (*gu_random_get_seed)() = nullptr;
    void (*gu_random_set_seed)(uint32_t seed) = nullptr;
    // The mode flow.
    bool (*mode_set)(int32_t mode) = nullptr;
    bool (*mode_run_ending)() = nullptr;
    // Mini-game and hub records by the state dump's key ("MG_kind", "SEL_nav", "D_8650C5E4", ...):
    // fills count values, false when the record does not exist.
    bool (*read_values)(const char* key, int64_t* values, size_t count) = nullptr;
    // The most recently loaded fragment.
    GameFragment (*last_fragment)() = nullptr;
};

void game_services_set(const GameServices& services);
const GameServices& game_services();

// Calls through the table with the neutral answers of unset entries.
namespace game {
int acting_side();
uint32_t current_move();
bool fighter(int side, GameFighter* out);
const uint8_t* battle_record(int side);
bool backdrop(uint8_t* rgba, uint8_t* light, uint32_t* scale);
bool water(GameWater* out);
uint16_t effect_clock();
void set_effect_clock(uint16_t value);
void battlefx_set_effect_clock(uint32_t value);
void clock_update_derived();
uint32_t rand_word();
void rand_set_word(uint32_t word);
uint32_t gu_seed();
void gu_random_set_seed(uint32_t seed);
bool mode_set(int32_t mode);
bool mode_run_ending();
// Zeros (and false) when the record is missing.
bool read_values(const char* key, int64_t* values, size_t count);
GameFragment last_fragment();
}  // namespace game
