/*
 * Replaces the game's hue angle and shiny look of a creature with choices kept in two stores,
 * keyed by an id made from its record. The model hook reads the hue store, while the picker's
 * input writes both stores and its drawing shows the result. Battles work through notes instead:
 * hue_battle_record files them under a slot, hue_battle_play makes a slot current, and
 * hue_battle_shiny reads the current pair, so they must run in that order. With the setting off,
 * the model and shiny hooks return the game's own values.
 */
#include "enhancements/hue/hue.h"

#include <cmath>
#include <cstdio>

#include "data/creature.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/input.h"
#include "libultra/os_cont.h"
#include "models/model_loader.h"
#include "data/model_table.h"
#include "host/enhancements/EnhInput.h"
#include "host/enhancements/EnhancementSettings.h"
#include "host/enhancements/HueChoices.h"
#include "host/runtime/input_replay.h"
#include "host/runtime/rt_env.h"
#include "sound/game_sound.h"

namespace {

constexpr int32_t kSlots = 30;
// The 0-23039 circle holds 24 of these coarse steps, each of 15 fine ones.
constexpr int32_t kCoarse = 960;
constexpr int32_t kFine = 64;

// Per slot and side: 0 keeps the game's flag, 1 forces the plain look, 2 the shiny one.
uint8_t g_slot_notes[kSlots][2];
// The pair of the battle now playing, in the same coding.
uint8_t g_current[2];
bool g_standing_aside = false;  // the picker asks the game's own angle
// The part of a stick movement below one unit, carried into the next frame.
float g_stick_remainder = 0.0f;
// Set by fine steps, which change the angle in memory only, until the controls are let go.
bool g_save_pending = false;
uint64_t g_logged[64];
int32_t g_logged_count = 0;

RtCachedSwitch<bool> g_log([] { return rt_env_present("PORT_HUE_LOG"); });

const CreatureRecord* Record(const void* record) {
    return static_cast<const CreatureRecord*>(record);
}

// Any value other than 1 or 2 counts as off.
int32_t Setting() {
    const int32_t s = enh_hue_choice();
    return s == 1 || s == 2 ? s : 0;
}

// The record the hooks act on: the setting on and a species 1-251.
const CreatureRecord* Active(const void* record) {
    const CreatureRecord* r = Record(record);
    return Setting() != 0 && r != nullptr && r->species >= 1 && r->species <= 251 ? r : nullptr;
}

// Creatures equal in species, trainer id and dv get the same id and so share their choices.
uint64_t IdOf(const CreatureRecord* r) {
    return hue_creature_id(r->species, r->trainer_id, r->dv);
}

// The limits are in units of 64, as Stepped multiplies them before use.
HueRange RangeOf(int32_t species) {
    return HueRange{int16_t(ModelDb_GetRange(species, 0)), int16_t(ModelDb_GetRange(species, 1))};
}

// Setting 2 with a species of 1-251 whose range is limited.
bool Limited(int32_t species, HueRange* range) {
    *range = RangeOf(species);
    // Setting 1 thus leaves every species the whole circle. The range is filled in even when the
    // answer is false.
    return Setting() == 2 && species >= 1 && species <= 251 && range->Limited();
}

// The remainder of a negative number is negative in C++, hence the second addition: -64 becomes
// 22976.
int32_t Wrap(int32_t angle) {
    return ((angle % kHueFullCircle) + kHueFullCircle) % kHueFullCircle;
}

// While the flag is up, hue_model_value hands back the game's angle unchanged; without it a stored
// or limited angle could come back here. The upper 16 bits of the shift hold the angle.
int32_t GameAngle(const CreatureRecord* r) {
    g_standing_aside = true;
    const int32_t angle = Model_GetHueShift(r) >> 16;
    g_standing_aside = false;
    return Wrap(angle);
}

// The creature's current angle: its stored one, else the game's (0-23039).
int32_t CurrentAngle(const CreatureRecord* r) {
    uint16_t stored = 0;
    return hue_store(HueStore::kHue).Find(IdOf(r), &stored) ? stored : GameAngle(r);
}

// An angle moved by `delta`: inside a limited range it stays (clamped, never wrapped), else it wraps.
int32_t Stepped(int32_t angle, int32_t delta, bool limited, HueRange range) {
    if (!limited) {
        return Wrap(angle + delta);
    }
    // Measuring from the low end turns a range across zero into a plain interval. For limits -30
    // to 30, low is 21120 and width 3840; angle 1900 lies at 3820, a step of 64 is cut to 3840,
    // and the result wraps to 1920.
    const int32_t low = Wrap(range.lo * 64);
    const int32_t width = Wrap((range.hi - range.lo) * 64);
    int32_t rel = Wrap(hue_into_range(angle, range) - low) + delta;
    rel = rel < 0 ? 0 : rel > width ? width : rel;
    return Wrap(low + rel);
}

// A fine step; true when the angle changed (stored, its save left pending).
bool FineStep(const CreatureRecord* r, int32_t delta, bool newly, bool sounds) {
    HueRange range{};
    const bool limited = Limited(r->species, &range);
    const int32_t h = CurrentAngle(r);
    // The step is judged against the angle as shown, already inside the range, not against a
    // stored one that may lie outside it.
    const int32_t from = limited ? hue_into_range(h, range) : h;
    const int32_t next = Stepped(h, delta, limited, range);
    // At the end of a limited range nothing is stored, and the refusal sounds only on a new press,
    // so a held button does not repeat it.
    if (next == from) {
        if (sounds && newly) {
            Sound_PlayEventEffect(kSoundEventRefused);
        }
        return false;
    }
    // Sounds only when a multiple of 960 is crossed: 896 to 960 does, 960 to 1024 does not.
    if (sounds && next / kCoarse != from / kCoarse) {
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    hue_store(HueStore::kHue).Set(IdOf(r), next);
    g_save_pending = true;
    return true;
}

// L (down) or R (up): to the next multiple of 960 strictly below or above; true when stored.
bool CoarseStep(const CreatureRecord* r, bool up) {
    HueRange range{};
    const bool limited = Limited(r->species, &range);
    const int32_t h0 = CurrentAngle(r);
    const int32_t h = limited ? hue_into_range(h0, range) : h0;
    // From 1000, up gives 1920 and down 960; from 960, down gives 0 because a multiple must not
    // return itself. From 0, down gives -960, which the wrap turns into 22080.
    int32_t next = up ? (h / kCoarse + 1) * kCoarse : ((h + kCoarse - 1) / kCoarse - 1) * kCoarse;
    next = Wrap(next);
    if (limited) {
        next = hue_into_range(next, range);
    }
    // A target brought back by the limit may equal the start; then nothing is stored.
    if (hue_signed(next) == hue_signed(h)) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return false;
    }
    hue_store(HueStore::kHue).Set(IdOf(r), next);
    Sound_PlayEventEffect(kSoundEventCursor);
    return true;
}

// Tries the same step as the input without storing it, so the L and R labels dim exactly when a
// fine step would be refused. An unlimited angle wraps and can always move.
bool CanStep(const CreatureRecord* r, bool up) {
    HueRange range{};
    if (!Limited(r->species, &range)) {
        return true;
    }
    const int32_t h = hue_into_range(CurrentAngle(r), range);
    return Stepped(h, up ? kFine : -kFine, true, range) != h;
}

}  // namespace

// A null record, a species outside 1-251, the setting off or a query from GameAngle all leave
// game_angle as it came.
int32_t hue_model_value(const void* record, int32_t species, int32_t game_angle) {
    const CreatureRecord* r = Active(record);
    if (r == nullptr || g_standing_aside) {
        return game_angle;
    }
    const uint64_t id = IdOf(r);
    uint16_t stored = 0;
    int32_t angle = hue_store(HueStore::kHue).Find(id, &stored) ? int32_t(stored) : game_angle;
    HueRange range{};
    // The range follows the species argument, while the stored choice follows the record's own
    // species. A limited result goes through hue_signed, so callers must accept negative angles.
    if (Limited(species, &range)) {
        angle = hue_signed(hue_into_range(angle, range));
    }
    // Each id is printed once, and after 64 ids nothing more is printed.
    if (g_log.Get() && g_logged_count < 64) {
        bool seen = false;
        for (int32_t i = 0; i < g_logged_count && !seen; i++) {
            seen = g_logged[i] == id;
        }
        if (!seen) {
            g_logged[g_logged_count++] = id;
            std::fprintf(stderr, "[hue] species %d (range of %d) id %016llx game %d -> %d\n", r->species,
                         int32_t(species), static_cast<unsigned long long>(id), game_angle, angle);
        }
    }
    return angle;
}

// A stored 0 counts as a choice too: it hides a shiny look the game would show.
bool hue_shiny_shown(const void* record, int32_t game_value) {
    const CreatureRecord* r = Active(record);
    uint16_t stored = 0;
    if (r != nullptr && hue_store(HueStore::kShiny).Find(IdOf(r), &stored)) {
        return stored != 0;
    }
    return game_value != 0;
}

bool hue_is_shiny(const void* record) {
    const CreatureRecord* r = Record(record);
    return r != nullptr && hue_shiny_shown(record, Creature_IsShinyDv(r->dv) ? 1 : 0);
}

// Slot -1 writes the current pair directly. A null record clears the side's note, so an earlier
// one cannot linger.
void hue_battle_record(int32_t slot, int32_t side, const void* record) {
    if (side < 0 || side > 1 || slot < -1 || slot >= kSlots) {
        return;
    }
    const CreatureRecord* r = Record(record);
    uint8_t note = 0;
    if (r != nullptr) {
        const bool dv = Creature_IsShinyDv(r->dv);
        const bool shown = hue_is_shiny(record);
        // Only a difference from the creature's own state is noted: shown shiny without the dv
        // gives 2, shown plain despite it gives 1.
        note = shown == dv ? 0 : uint8_t(shown ? 2 : 1);
    }
    (slot < 0 ? g_current : g_slot_notes[slot])[side] = note;
}

void hue_battle_clear(int32_t slot) {
    if (slot < -1 || slot >= kSlots) {
        return;
    }
    uint8_t* pair = slot < 0 ? g_current : g_slot_notes[slot];
    pair[0] = pair[1] = 0;
}

// A slot outside 0-29 clears the current pair, so a battle without notes does not inherit those of
// the last one.
void hue_battle_play(int32_t slot) {
    if (slot < 0 || slot >= kSlots) {
        g_current[0] = g_current[1] = 0;
        return;
    }
    g_current[0] = g_slot_notes[slot][0];
    g_current[1] = g_slot_notes[slot][1];
}

int32_t hue_battle_shiny(int32_t side, int32_t game_flag) {
    if (side < 0 || side > 1 || g_current[side] == 0) {
        return game_flag;
    }
    // Notes 1 and 2 become flags 0 and 1.
    return g_current[side] - 1;
}

// The picker reads the stick's x as an analog amount and LZ for itself, so both are taken over
// only while the setting is on.
void hue_picker_begin() {
    if (Setting() != 0) {
        enh_pause_analog_to_digital(1);
        enh_pause_lz();
    }
}

// One kind of input acts per call, in the order LZ, then Z or L/R, then D-pad, then stick. The
// result is 1 when the creature's look changed.
int32_t hue_picker_input(const void* record, const InputPad* pad) {
    const CreatureRecord* r = Active(record);
    if (r == nullptr || pad == nullptr) {
        return 0;
    }
    const uint64_t id = IdOf(r);
    // LZ: flip the shiny look; a choice equal to the creature's own state is no choice.
    if (pad->port >= 1 && pad->port <= 4 && pad_press_edge(pad->port - 1) != 0) {
        const bool dv = Creature_IsShinyDv(r->dv);
        const bool next = !hue_shiny_shown(record, dv ? 1 : 0);
        HueChoiceStore& shiny = hue_store(HueStore::kShiny);
        // Removing the entry instead of storing the same value lets the LZ mark in the picker
        // stand for a real difference.
        if (next == dv) {
            shiny.Remove(id);
        } else {
            shiny.Set(id, next ? 1 : 0);
        }
        Sound_PlayEventEffect(next ? kSoundEventCursor : kSoundEventBack);
        hue_store_save(HueStore::kShiny);
        if (g_log.Get()) {
            std::fprintf(stderr, "[hue] species %d id %016llx shiny %d (game %d)\n", r->species,
                         static_cast<unsigned long long>(id), next ? 1 : 0, dv ? 1 : 0);
        }
        return 1;
    }
    if ((pad->pressed & (Z_TRIG | L_TRIG | R_TRIG)) != 0) {
        bool used = false;
        if ((pad->pressed & Z_TRIG) != 0) {
            // Without a stored angle Z does nothing and makes no sound.
            if (hue_store(HueStore::kHue).Has(id)) {
                hue_store(HueStore::kHue).Remove(id);
                Sound_PlayEventEffect(kSoundEventBack);
                used = true;
            }
        } else {
            // L wins when L and R are pressed in the same frame.
            used = CoarseStep(r, (pad->pressed & L_TRIG) == 0);
        }
        hue_store_save(HueStore::kHue);
        return used ? 1 : 0;
    }
    const bool left = (pad->held & L_JPAD) != 0;
    const bool right = (pad->held & R_JPAD) != 0;
    bool changed = false;
    // Left and right held together cancel out, and the stick decides.
    if (left != right) {
        const uint16_t button = right ? R_JPAD : L_JPAD;
        changed = FineStep(r, right ? kFine : -kFine, (pad->pressed & button) != 0, true);
    } else if (pad->x == 0.0f) {
        // Dropped at the centre, so that a leftover fraction does not leak into the next push.
        g_stick_remainder = 0.0f;
    } else {
        float t = pad->x / 64.0f;
        t = t < -1.0f ? -1.0f : t > 1.0f ? 1.0f : t;
        // Squaring while keeping the sign gives fine control near the centre: x = 32 moves 0.5 *
        // 0.5 * 192 = 48 units a frame, full tilt 192.
        float v = std::fabs(t) * t * 192.0f;
        // Even the slightest tilt counts as one unit; x = 2 would otherwise give under 0.2.
        if (std::fabs(v) < 1.0f) {
            v = t < 0.0f ? -1.0f : 1.0f;
        }
        // At x = 20 the speed is 18.75: the first frame moves 18 and keeps 0.75, the second moves
        // 19 and keeps 0.5.
        v += g_stick_remainder;
        const float whole = std::trunc(v);
        g_stick_remainder = v - whole;
        if (whole != 0.0f) {
            changed = FineStep(r, int32_t(whole), false, true);
        }
    }
    // A held direction changes the angle every frame, so the store is saved once, on the first
    // call with everything released.
    if (!changed && pad->x == 0.0f && !left && !right && g_save_pending) {
        hue_store_save(HueStore::kHue);
        g_save_pending = false;
    }
    return changed ? 1 : 0;
}

void hue_picker_draw(int32_t x, int32_t y, int32_t width, int32_t height, const void* record) {
    const CreatureRecord* r = Active(record);
    if (r == nullptr) {
        return;
    }
    const uint64_t id = IdOf(r);
    HueRange range{};
    const bool limited = Limited(r->species, &range);
    // Shows the angle as limited, even when the stored one lies outside the range.
    const int32_t angle = limited ? hue_into_range(CurrentAngle(r), range) : CurrentAngle(r);
    const bool down = CanStep(r, false), up = CanStep(r, true);
    constexpr int32_t kButton = 16;
    Text_Begin();
    // The band behind the value, and the two buttons in the bottom corners: primitive colours,
    // blended over the picture.
    Gfx_Append(&gGfxWritePos, 0xE7000000, 0);
    Gfx_Append(&gGfxWritePos, 0xE3000A01, 0);
    Gfx_Append(&gGfxWritePos, 0xFCFFFFFF, 0xFFFDF6FB);
    Gfx_Append(&gGfxWritePos, 0xE200001C, 0x00504240);
    Gfx_DrawPrimRectAlpha(x + kButton + 4, y + height - kButton, width - 2 * kButton - 8, kButton, 0, 0, 0, 160);
    const int32_t fill_down = down ? 0x48 : 0x18, fill_up = up ? 0x48 : 0x18;
    Gfx_DrawPrimRectAlpha(x, y + height - kButton, kButton, kButton, 0xFF, 0xFF, 0xFF, fill_down);
    Gfx_DrawPrimRectAlpha(x + width - kButton, y + height - kButton, kButton, kButton, 0xFF, 0xFF, 0xFF, fill_up);
    Text_Begin();  // the text set-up again, for the labels
    Text_SetColor(255, 255, 255, down ? 255 : 96);
    Text_DrawAligned(x + kButton / 2, y + height - kButton, 1, "L");
    Text_SetColor(255, 255, 255, up ? 255 : 96);
    Text_DrawAligned(x + width - kButton / 2, y + height - kButton, 1, "R");
    char value[16];
    // The value is shown in units of 64, so 1920 reads 30, or +30 in a limited range, where the
    // sign tells the direction from zero.
    if (angle == 0) {
        std::snprintf(value, sizeof value, "0");
    } else if (limited) {
        std::snprintf(value, sizeof value, "%+d", hue_signed(angle) / 64);
    } else {
        std::snprintf(value, sizeof value, "%d", angle / 64);
    }
    Text_SetColor(255, 255, 255, 255);
    Text_DrawAligned(x + width / 2, y + height - kButton, 1, value);
    // Marks that there is a stored angle for Z to remove.
    if (hue_store(HueStore::kHue).Has(id)) {
        Text_DrawAligned(x + width - kButton / 2, y + height - 2 * kButton, 1, "Z");
    }
    if (hue_store(HueStore::kShiny).Has(id)) {
        Text_DrawAligned(x + 2, y + 2, 0, "LZ");
    }
    Text_End();
}

// The logged ids may stay, since a count of 0 hides them. The stored choices are not touched.
void hue_reset_for_tests() {
    for (auto& pair : g_slot_notes) {
        pair[0] = pair[1] = 0;
    }
    g_current[0] = g_current[1] = 0;
    g_standing_aside = false;
    g_stick_remainder = 0.0f;
    g_save_pending = false;
    g_logged_count = 0;
}
