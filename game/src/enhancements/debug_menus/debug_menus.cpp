/*
 * Builds the Battle Debug list and turns button presses into changes of the two menus' state,
 * without drawing anything. A screen calls dbg_battle_menu_rebuild before the first buttons, then
 * passes each frame's presses to a buttons function and acts on the returned action. The list's
 * order matters: entries of one group must stay together, because dbg_battle_move finds groups by
 * walking over neighbours. Both states are globals, so selection, round and numbers outlast a
 * battle.
 */
#include "enhancements/debug_menus/debug_menus.h"

#include "data/session.h"
#include "enhancements/battle/battle_cheats.h"
#include "enhancements/castle/glc_extra.h"
#include "sound/game_sound.h"

namespace {

constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004, kCLeft = 0x0002, kCRight = 0x0001, kL = 0x0020, kR = 0x0010;
constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr int32_t kLastNumber = 251;

struct Builder {
    DbgBattleEntry* out;
    int32_t count = 0;

    void Add(const DbgBattleEntry& e) {
        // Entries past the capacity of out are dropped without a sign to the caller.
        if (count < kDbgBattleMaxEntries) out[count++] = e;
    }
    // One entry per whole record (pairs of trainers in tables 69-71) until the count or a record
    // that starts with 0xFF.
    void Table(uint16_t mode, int32_t room, int32_t n, DbgTableLoader load, void* user) {
        uint32_t size = 0;
        const uint8_t* t = n >= 0 ? load(n, &size, user) : nullptr;
        if (t == nullptr || size < 4) return;
        const bool pairs = n >= 69 && n <= 71;
        const uint32_t stride = pairs ? 2 * kTrainerRecordBytes : kTrainerRecordBytes;
        // The header counts trainers, so a paired table that states 6 has 3 rows. The bytes loaded
        // can lower that further.
        const uint32_t stated = pairs ? t[0] / 2u : t[0];
        const uint32_t fit = (size - 4) / stride;
        const uint32_t rows = stated < fit ? stated : fit;
        for (uint32_t r = 0; r < rows; r++) {
            const uint8_t* record = t + 4 + r * stride;
            // A stop here leaves the rows field of the entries already added at the full count. In
            // a pair this tests the first record, while class and name come from the second.
            if (record[0] == 0xFF) break;
            const uint8_t* who = pairs ? record + kTrainerRecordBytes : record;
            Add({mode, uint8_t(room), uint8_t(r), 255, who[0], who[1], uint8_t(rows)});
        }
    }
};

}  // namespace

int32_t dbg_battle_build_list(int32_t second_round, DbgTableLoader load, void* user, DbgBattleEntry* out) {
    Builder b{out};
    const int32_t round = second_round != 0 ? 1 : 0;
    // Rooms 5 to 24 read tables 13 to 32 in the first round and 40 to 59 in the second.
    for (int32_t room = 5; room <= 24; room++) b.Table(0x300, room, room + (round != 0 ? 35 : 8), load, user);
    for (int32_t extra = 0; extra < 2; extra++) {
        uint8_t record[kTrainerRecordBytes];
        if (enh_extra_trainer_record(extra, round, record) == 0) {
            b.Add({0x300, 14, 0, uint8_t(extra), record[0], record[1], 1});
        }
    }
    struct ModeRooms {
        uint16_t mode;
        int32_t first, last;
    };
    static constexpr ModeRooms kModes[] = {
        {0x400, 25, 27}, {0x600, 0, 0}, {0, 1, 1}, {1, 1, 4}, {3, 1, 1}, {2, 1, 4},
    };
    for (const ModeRooms& m : kModes) {
        for (int32_t room = m.first; room <= m.last; room++) {
            b.Table(m.mode, room, Session_ModeToTable(m.mode, room, round), load, user);
        }
    }
    return b.count;
}

// The result is for comparing, not counting: mode 0 gives 2 and mode 0x400 gives 1026.
int32_t dbg_battle_group(const DbgBattleEntry& e) {
    if (e.mode == 0x300) return e.extra == 255 ? 0 : 1;
    return 2 + e.mode;  // each other mode word a group of its own
}

int32_t dbg_battle_move(const DbgBattleEntry* list, int32_t count, int32_t selected, uint16_t pressed) {
    if (count <= 0) return 0;
    // A stale selection is brought into range before it indexes the list. The chain below then
    // obeys one direction per call, up before down and so on.
    int32_t s = selected < 0 ? 0 : selected >= count ? count - 1 : selected;
    if ((pressed & kUp) != 0) {
        s = s == 0 ? count - 1 : s - 1;
    } else if ((pressed & kDown) != 0) {
        s = s + 1 == count ? 0 : s + 1;
    } else if ((pressed & kLeft) != 0) {
        s = s >= kDbgBattleVisibleRows ? s - kDbgBattleVisibleRows : 0;
    } else if ((pressed & kRight) != 0) {
        s = s + kDbgBattleVisibleRows < count ? s + kDbgBattleVisibleRows : count - 1;
    } else if ((pressed & kCDown) != 0) {
        const int32_t g = dbg_battle_group(list[s]);
        int32_t n = s;
        while (n < count && dbg_battle_group(list[n]) == g) n++;
        // In the last group n reaches count and the selection stays where it is.
        if (n < count) s = n;
    } else if ((pressed & kCUp) != 0) {
        int32_t first = s;
        while (first > 0 && dbg_battle_group(list[first - 1]) == dbg_battle_group(list[s])) first--;
        // Already on the group's first row, so go to the start of the one before. With groups at
        // rows 0-3 and 4-9, row 7 goes to 4, and row 4 goes to 0.
        if (first == s && s > 0) {
            first = s - 1;
            while (first > 0 && dbg_battle_group(list[first - 1]) == dbg_battle_group(list[s - 1])) first--;
        }
        s = first;
    }
    return s;
}



DbgBattleMenu dbg_battle_state;
DbgMoveMenu dbg_move_state;

namespace {

// The selection inside the list and the twelve visible rows around it.
void KeepInView(DbgBattleMenu* m) {
    m->selected = m->count == 0 ? 0 : m->selected >= m->count ? m->count - 1 : m->selected < 0 ? 0 : m->selected;
    if (m->selected < m->first) m->first = m->selected;
    // Scrolls just far enough: selection 15 with first at 0 moves first to 4.
    if (m->selected >= m->first + kDbgBattleVisibleRows) m->first = m->selected - kDbgBattleVisibleRows + 1;
    if (m->first > m->count - kDbgBattleVisibleRows) m->first = m->count - kDbgBattleVisibleRows;
    // Must come last, since a list shorter than the window makes the line above negative: 5
    // entries give -7.
    if (m->first < 0) m->first = 0;
}

}  // namespace

// The selection is kept by row number, so after a change of round it can stand on a different
// trainer.
void dbg_battle_menu_rebuild(DbgBattleMenu* m, DbgTableLoader load, void* user) {
    m->count = dbg_battle_build_list(m->second_round, load, user, m->list);
    KeepInView(m);
}

DbgMenuAction dbg_battle_menu_buttons(DbgBattleMenu* m, uint16_t pressed, DbgTableLoader load, void* user) {
    // With an empty list A does nothing, so request is never filled from a row that does not
    // exist.
    if ((pressed & kA) != 0 && m->count > 0) {
        Sound_PlayEventEffect(kSoundEventConfirm);
        m->request = m->list[m->selected];
        return kDbgMenuBattle;
    }
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventBack);
        return kDbgMenuBack;
    }
    const int32_t was = m->selected;
    bool changed = false;
    // L and R both flip the round, and directions pressed in the same frame are ignored.
    if ((pressed & (kL | kR)) != 0) {
        m->second_round = m->second_round != 0 ? 0 : 1;
        dbg_battle_menu_rebuild(m, load, user);
        changed = true;
    } else {
        m->selected = dbg_battle_move(m->list, m->count, m->selected, pressed);
        changed = m->selected != was;
        KeepInView(m);
    }
    if (changed) Sound_PlayEventEffect(kSoundEventCursor);
    return kDbgMenuNone;
}

DbgMenuAction dbg_move_menu_buttons(DbgMoveMenu* m, uint16_t pressed) {
    if ((pressed & kA) != 0) {
        Sound_PlayEventEffect(kSoundEventConfirm);
        return kDbgMenuBattle;
    }
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventBack);
        return kDbgMenuBack;
    }
    int32_t step = 0;
    if ((pressed & (kUp | kDown)) != 0) {
        m->line = m->line == 0 ? 1 : 0;
        Sound_PlayEventEffect(kSoundEventCursor);
        return kDbgMenuNone;
    }
    if ((pressed & kLeft) != 0) step = -1;
    else if ((pressed & kRight) != 0) step = 1;
    else if ((pressed & kCLeft) != 0) step = -10;
    else if ((pressed & kCRight) != 0) step = 10;
    if (step != 0) {
        int32_t& n = m->line == 0 ? m->species : m->move;
        // The number is shifted to start at 0, wrapped, and shifted back; the added kLastNumber is
        // for negative remainders. From 1, a step of -1 gives 251; from 250, a step of 10 gives 9.
        n = ((n - 1 + step) % kLastNumber + kLastNumber) % kLastNumber + 1;
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    return kDbgMenuNone;
}
