// The clock of a second-generation cartridge: its own count of days (0-511), hours, minutes and
// seconds runs on the host's clock from the moment the companion file's clock section names; the
// save's offset is added on top. A cartridge without that section starts at the host's time of
// day on day 0.
#include <ctime>

#include "gbcart/slot_record.h"

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kRawDays = 512;

struct ClockTime {
    int64_t day;
    int64_t hour, minute, second;
};

GbSlotRecord* ClockSlot(int32_t port) {
    GbSlotRecord* s = GbCart_Slot(port);
    const GbSaveLayout* l = s != nullptr ? GbCart_LoadedLayout(*s) : nullptr;
    if (l == nullptr || !l->second) {
        return nullptr;
    }
    GbCart_EnsureCompanion(*s);
    if (!s->companion.has_clock) {
        // The host's time of day, on the cartridge's day 0.
        const int64_t now = GbCart_HostNow();
        const std::time_t t = std::time_t(now);
        const std::tm* local = std::localtime(&t);
        const int64_t of_day = local != nullptr ? local->tm_hour * 3600 + local->tm_min * 60 + local->tm_sec : now % kDay;
        s->companion.clock = GbCartClockBase{};
        s->companion.clock.base = now - of_day;
        s->companion.has_clock = true;
    }
    return s;
}

ClockTime Raw(const GbSlotRecord& s) {
    int64_t elapsed = GbCart_HostNow() - s.companion.clock.base;
    if (elapsed < 0) {
        elapsed = 0;
    }
    return {elapsed / kDay % kRawDays, elapsed % kDay / 3600, elapsed % 3600 / 60, elapsed % 60};
}

void Out(const ClockTime& t, uint16_t* day, uint8_t* hour, uint8_t* minute, uint8_t* second) {
    if (day != nullptr) {
        *day = uint16_t(t.day);
    }
    if (hour != nullptr) {
        *hour = uint8_t(t.hour);
    }
    if (minute != nullptr) {
        *minute = uint8_t(t.minute);
    }
    if (second != nullptr) {
        *second = uint8_t(t.second);
    }
}

// Stores a raw time as the new clock; 0, or 1 with the clock as it was when it could not be stored.
int32_t SetRaw(GbSlotRecord& s, const ClockTime& t) {
    const GbCartClockBase before = s.companion.clock;
    s.companion.clock.base = GbCart_HostNow() - (t.day * kDay + t.hour * 3600 + t.minute * 60 + t.second);
    if (!GbCart_WriteCompanion(s)) {
        s.companion.clock = before;
        return 1;
    }
    return 0;
}

}  // namespace

int32_t GbCart_ReadRawClock(int32_t port, uint16_t* day, uint8_t* hour, uint8_t* minute, uint8_t* second) {
    const GbSlotRecord* s = ClockSlot(port);
    if (s == nullptr) {
        return 1;
    }
    Out(Raw(*s), day, hour, minute, second);
    return 0;
}

int32_t GbCart_ReadGameClock(int32_t port, uint16_t* day, uint8_t* hour, uint8_t* minute, uint8_t* second) {
    const GbSlotRecord* s = ClockSlot(port);
    if (s == nullptr) {
        return 1;
    }
    const GbCartClockBase& o = s->companion.clock;
    ClockTime t = Raw(*s);
    t.second += o.second;
    t.minute += o.minute + t.second / 60;
    t.second %= 60;
    t.hour += o.hour + t.minute / 60;
    t.minute %= 60;
    t.day += o.day + t.hour / 24;
    t.hour %= 24;
    if (t.day > 0x3FFF) {
        return 2;
    }
    Out(t, day, hour, minute, second);
    return 0;
}

int32_t GbCart_SetGameClock(int32_t port, int32_t day, int32_t hour, int32_t minute, int32_t second) {
    GbSlotRecord* s = ClockSlot(port);
    if (s == nullptr) {
        return 1;
    }
    const GbCartClockBase& o = s->companion.clock;
    ClockTime t{day, hour, minute, second - o.second};
    if (t.second < 0) {
        t.second += 60;
        t.minute--;
    }
    t.minute -= o.minute;
    if (t.minute < 0) {
        t.minute += 60;
        t.hour--;
    }
    t.hour -= o.hour;
    if (t.hour < 0) {
        t.hour += 24;
        t.day--;
    }
    t.day -= o.day;
    if (t.day < 0) {
        return 1;
    }
    return SetRaw(*s, t);
}

int32_t GbCart_SetRawClock(int32_t port, int32_t day, int32_t hour, int32_t minute, int32_t second) {
    GbSlotRecord* s = ClockSlot(port);
    if (s == nullptr || day < 0) {
        return 1;
    }
    return SetRaw(*s, {day, hour, minute, second});
}
