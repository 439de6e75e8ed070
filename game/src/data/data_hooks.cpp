/*
 * Keeps one table of optional callbacks and forwards calls through it; an unset entry does
 * nothing, answers -1 or returns the angle it was given. Setting replaces the whole table, so
 * hooks left out of the new one become unset.
 */
#include "data/data_hooks.h"

namespace {

DataHooks g_hooks;

}  // namespace

const DataHooks& DataHooks_Get() {
    return g_hooks;
}

void DataHooks_Set(const DataHooks& hooks) {
    g_hooks = hooks;
}

void DataHooks_ApplySoundOptions(int32_t output_option, int32_t commentary) {
    if (g_hooks.apply_sound_options != nullptr) {
        g_hooks.apply_sound_options(output_option, commentary);
    }
}

int32_t DataHooks_GlcCupTable(uint16_t mode, int32_t room, int32_t second_round) {
    return g_hooks.enh_glc_cup_table != nullptr ? g_hooks.enh_glc_cup_table(mode, room, second_round) : -1;
}

int32_t DataHooks_HueModelValue(const void* record, int32_t species, int32_t game_angle) {
    return g_hooks.hue_model_value != nullptr ? g_hooks.hue_model_value(record, species, game_angle) : game_angle;
}
