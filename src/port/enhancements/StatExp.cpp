/*
 * Turns a lower and an upper level into bounds for five values, and reads and stores those limits
 * for each kind. Levels 1 to 5 pick from a table, 6 takes the custom number and 0 sets no limit.
 * enh_stat_exp_get answers from PORT_STATEXP when that is given and from the settings otherwise.
 * Stored and parsed numbers pass through Level and Custom, which keep them in range.
 */
#include "port/enhancements/StatExp.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "port/enhancements/EnhSwitch.h"
#include "port/runtime/setting_registry.h"
#include "vev/bridge/consolevariablebridge.h"

namespace {

constexpr uint16_t kTable[] = {0, 4096, 16384, 36863, 65535};

bool Bounded(uint16_t level) {
    return level >= 1 && level <= 6;
}

uint16_t BoundValue(uint16_t level, uint16_t custom, int kind) {
    return level == 6 ? custom : stat_exp_level_value(level, kind);
}

// The word of a kind in its settings' keys.
const char* KindWord(int kind) {
    return kind == 1 ? "Rental" : "Opponent";
}

uint16_t Custom(long value) {
    // Clamped while still a long: 70000 becomes 65535, where a bare cast would wrap it to 4464.
    return static_cast<uint16_t>(std::clamp(value, 0L, 65535L));
}

uint16_t Level(long value) {
    // A level out of range becomes 0, no limit, and not the nearest level.
    return value >= 0 && value <= 6 ? static_cast<uint16_t>(value) : 0;
}

}  // namespace

const char* stat_exp_level_name(int level) {
    static const char* const names[] = {"Vanilla", "Casual", "Easy", "Medium", "Hard", "Kaizo", "Custom"};
    return level >= 0 && level <= 6 ? names[level] : "";
}

StatExpLimits stat_exp_limits_default() {
    return {0, 0, 0, 65535};
}

uint16_t stat_exp_level_value(int level, int kind) {
    if (level < 1 || level > 5) {
        return 0;
    }
    // Kind 1 reads the table backwards: level 2 gives 36863 for it and 4096 for the other kind.
    return kind == 1 ? kTable[5 - level] : kTable[level - 1];
}

int stat_exp_lower(const StatExpLimits& limits, int kind, uint16_t* value) {
    // With no lower limit the caller's value is left untouched.
    if (!Bounded(limits.lowerLevel)) {
        return 0;
    }
    *value = BoundValue(limits.lowerLevel, limits.lowerCustom, kind);
    return 1;
}

void stat_exp_bounds(const StatExpLimits& limits, int kind, uint16_t* lower, uint16_t* upper) {
    *lower = Bounded(limits.lowerLevel) ? BoundValue(limits.lowerLevel, limits.lowerCustom, kind) : 0;
    *upper = Bounded(limits.upperLevel) ? BoundValue(limits.upperLevel, limits.upperCustom, kind) : 65535;
}

int stat_exp_any_limit(const StatExpLimits& limits) {
    return Bounded(limits.lowerLevel) || Bounded(limits.upperLevel) ? 1 : 0;
}

int stat_exp_fix_order(StatExpLimits* limits, int kind, int lowerEdited) {
    // With one side unlimited the two cannot cross.
    if (!Bounded(limits->lowerLevel) || !Bounded(limits->upperLevel)) {
        return 0;
    }
    uint16_t lower = 0;
    uint16_t upper = 0;
    stat_exp_bounds(*limits, kind, &lower, &upper);
    if (upper >= lower) {
        return 0;
    }
    // The side just edited wins and the other takes over its level and custom number. For
    // opponents, a lower level 4 (36863) set over an upper level 2 (4096) raises the upper to
    // level 4.
    if (lowerEdited != 0) {
        limits->upperLevel = limits->lowerLevel;
        limits->upperCustom = limits->lowerCustom;
    } else {
        limits->lowerLevel = limits->upperLevel;
        limits->lowerCustom = limits->upperCustom;
    }
    return 1;
}

uint16_t stat_exp_clamp(const StatExpLimits& limits, int kind, uint16_t values[5]) {
    uint16_t lower = 0;
    uint16_t upper = 0;
    stat_exp_bounds(limits, kind, &lower, &upper);
    for (int i = 0; i < 5; i++) {
        if (Bounded(limits.lowerLevel) && values[i] < lower) {
            values[i] = lower;
        }
        // Tested after the lower bound, so if the two cross the upper one decides.
        if (Bounded(limits.upperLevel) && values[i] > upper) {
            values[i] = upper;
        }
    }
    // 0 when there is no lower limit.
    return lower;
}

namespace {

// PORT_STATEXP's four slots: rental lower, rental upper, opponent lower, opponent upper.
struct StatExpSwitch {
    bool set;
    StatExpLimits kinds[2];  // rental, opponent
};

StatExpSwitch ParseStatExp(const char* text) {
    StatExpSwitch result{false, {stat_exp_limits_default(), stat_exp_limits_default()}};
    if (text == nullptr || text[0] == '\0') {
        return result;
    }
    result.set = true;
    std::string list = text;
    // Slot i belongs to kind i / 2, with the lower side on even i. "2,5,C1000,0" gives rentals
    // levels 2 and 5, opponents a custom lower bound of 1000 and no upper one. Slots left out keep
    // the defaults.
    for (int i = 0; i < 4; i++) {
        const size_t comma = list.find(',');
        const std::string item = list.substr(0, comma);
        uint16_t level = 0;
        uint16_t custom = i % 2 == 0 ? 0 : 65535;
        if (!item.empty() && (item[0] == 'C' || item[0] == 'c')) {
            level = 6;
            custom = Custom(std::strtol(item.c_str() + 1, nullptr, 10));
        } else {
            // Empty text or text that is no number reads as 0, no limit.
            level = Level(std::atoi(item.c_str()));
        }
        StatExpLimits& slot = result.kinds[i / 2];
        (i % 2 == 0 ? slot.lowerLevel : slot.upperLevel) = level;
        (i % 2 == 0 ? slot.lowerCustom : slot.upperCustom) = custom;
        // Without this stop, npos + 1 would wrap to 0 and the same item would fill the next slot
        // too.
        if (comma == std::string::npos) {
            break;
        }
        list = list.substr(comma + 1);
    }
    return result;
}

EnhSwitch<StatExpSwitch> g_statExp("PORT_STATEXP", ParseStatExp);

}  // namespace

void enh_stat_exp_get(int kind, StatExpLimits* limits) {
    // Once the variable is given it replaces the settings for both kinds, even for slots it leaves
    // out.
    const StatExpSwitch given = g_statExp.Get();
    if (given.set) {
        *limits = given.kinds[kind == 1 ? 0 : 1];
        return;
    }
    limits->lowerLevel = Level(Setting::Get(Setting::kStatExpMin, KindWord(kind)));
    limits->upperLevel = Level(Setting::Get(Setting::kStatExpMax, KindWord(kind)));
    limits->lowerCustom = Custom(Setting::Get(Setting::kStatExpMinCustom, KindWord(kind)));
    limits->upperCustom = Custom(Setting::Get(Setting::kStatExpMaxCustom, KindWord(kind)));
}

void enh_stat_exp_set(int kind, const StatExpLimits& limits) {
    Setting::Set(Setting::kStatExpMin, KindWord(kind), limits.lowerLevel);
    Setting::Set(Setting::kStatExpMax, KindWord(kind), limits.upperLevel);
    Setting::Set(Setting::kStatExpMinCustom, KindWord(kind), limits.lowerCustom);
    Setting::Set(Setting::kStatExpMaxCustom, KindWord(kind), limits.upperCustom);
    // One save after all four values are set.
    CVarSave();
}
