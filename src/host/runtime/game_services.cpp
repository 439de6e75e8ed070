/*
 * Keeps a by-value copy of the service table and wraps entries in null-checked calls. Setting a
 * table replaces the old one whole, so entries unset in the new one become null again. Nothing
 * here locks, so the table must be in place before other threads call through it.
 */
#include "host/runtime/game_services.h"

#include <algorithm>

namespace {
GameServices g_services;
}

void game_services_set(const GameServices& services) {
    g_services = services;
}

const GameServices& game_services() {
    return g_services;
}

namespace game {

int acting_side() {
    return g_services.battle_acting_side ? g_services.battle_acting_side() : 0;
}
uint32_t current_move() {
    // An unset battle_has_move does not mean there is no move: battle_current_move is then still
    // asked. Only a set one answering false skips it.
    if (g_services.battle_has_move && !g_services.battle_has_move()) {
        return 0;
    }
    return g_services.battle_current_move ? g_services.battle_current_move() : 0;
}
bool fighter(int side, GameFighter* out) {
    *out = GameFighter{};
    // When the entry itself answers false, out keeps whatever it wrote; the reset above covers
    // only the unset entry.
    return g_services.battle_fighter ? g_services.battle_fighter(side, out) : false;
}
const uint8_t* battle_record(int side) {
    return g_services.battle_record ? g_services.battle_record(side) : nullptr;
}
bool backdrop(uint8_t* rgba, uint8_t* light, uint32_t* scale) {
    // rgba needs room for 4 bytes and light for 12, even when the entry is unset.
    std::fill(rgba, rgba + 4, uint8_t{0});
    std::fill(light, light + 12, uint8_t{0});
    *scale = 0;
    return g_services.backdrop ? g_services.backdrop(rgba, light, scale) : false;
}
bool water(GameWater* out) {
    *out = GameWater{};
    return g_services.water ? g_services.water(out) : false;
}
uint16_t effect_clock() {
    return g_services.effect_clock ? g_services.effect_clock() : 0;
}
void set_effect_clock(uint16_t value) {
    if (g_services.set_effect_clock) {
        g_services.set_effect_clock(value);
    }
}
void battlefx_set_effect_clock(uint32_t value) {
    if (g_services.battlefx_set_effect_clock) {
        g_services.battlefx_set_effect_clock(value);
    }
}
void clock_update_derived() {
    if (g_services.clock_update_derived) {
        g_services.clock_update_derived();
    }
}
uint32_t rand_word() {
    return g_services.rand_word ? g_services.rand_word() : 0;
}
void rand_set_word(uint32_t word) {
    if (g_services.rand_set_word) {
        g_services.rand_set_word(word);
    }
}
uint32_t gu_seed() {
    return g_services.gu_random_get_seed ? g_services.gu_random_get_seed() : 0;
}
void gu_random_set_seed(uint32_t seed) {
    if (g_services.gu_random_set_seed) {
        g_services.gu_random_set_seed(seed);
    }
}
bool mode_set(int32_t mode) {
    return g_services.mode_set ? g_services.mode_set(mode) : false;
}
bool mode_run_ending() {
    return g_services.mode_run_ending ? g_services.mode_run_ending() : false;
}
bool read_values(const char* key, int64_t* values, size_t count) {
    std::fill(values, values + count, int64_t{0});
    if (g_services.read_values == nullptr) {
        return false;
    }
    // A failing entry may have written part of the array: with count 3 and two values filled, all
    // three go back to 0.
    if (!g_services.read_values(key, values, count)) {
        std::fill(values, values + count, int64_t{0});
        return false;
    }
    return true;
}
GameFragment last_fragment() {
    GameFragment f = g_services.last_fragment ? g_services.last_fragment() : GameFragment{};
    // A set entry may still answer a null name; the empty string lets callers read name without a
    // null check.
    if (f.name == nullptr) {
        f.name = "";
    }
    return f;
}

}  // namespace game
