// What the data layer calls above itself: the sound options applied from the settings bank (the
// sound driver), the castle Cup mode's opponent tables and the colour variants' hue of a creature.
// The table is owned here; the additions and the flow fill it (enhancements/install.h,
// flow/hook_install.h) at boot. A hook left unset answers as the game does without the part that
// fills it.
#pragma once

#include <cstdint>

struct DataHooks {
    void (*apply_sound_options)(int32_t output_option, int32_t commentary) = nullptr;
    int32_t (*enh_glc_cup_table)(uint16_t mode, int32_t room, int32_t second_round) = nullptr;
    int32_t (*hue_model_value)(const void* record, int32_t species, int32_t game_angle) = nullptr;
};
const DataHooks& DataHooks_Get();
void DataHooks_Set(const DataHooks& hooks);

void DataHooks_ApplySoundOptions(int32_t output_option, int32_t commentary);
int32_t DataHooks_GlcCupTable(uint16_t mode, int32_t room, int32_t second_round);
int32_t DataHooks_HueModelValue(const void* record, int32_t species, int32_t game_angle);
