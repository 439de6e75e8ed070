// Visits every sample record a font's host records name: the low, normal and high samples of its
// instruments, then its drums, then its effects (shared records are visited once per use).
#pragma once

#include <initializer_list>

#include "sound/sound_engine.h"

template <typename F>
void SoundFont_ForEachSample(const SoundFont& font, F visit) {
    if (font.instruments != nullptr) {
        for (int i = 0; i < font.instrument_count && i < 126; i++) {
            if (FontInstrument* inst = font.instruments[i]) {
                for (PitchedSample* ps : {&inst->low, &inst->normal, &inst->high}) {
                    if (ps->sample != nullptr) {
                        visit(ps->sample);
                    }
                }
            }
        }
    }
    if (font.drums != nullptr) {
        for (int i = 0; i < font.drum_count; i++) {
            if (FontDrum* drum = font.drums[i]; drum != nullptr && drum->sample.sample != nullptr) {
                visit(drum->sample.sample);
            }
        }
    }
    if (font.effects != nullptr) {
        for (int i = 0; i < font.effect_count; i++) {
            if (font.effects[i].sample.sample != nullptr) {
                visit(font.effects[i].sample.sample);
            }
        }
    }
}
