/*
 * Builds a flat list of selectable battles from the trainer tables and works out cursor movement
 * and a button combination for debug menus. The list is filled in a fixed order: castle rooms, the
 * two extra trainers, then the rooms of the other modes. That order matters, because the group
 * jumps in the cursor code rely on entries of one group lying next to each other. Tables come
 * through a loader passed in by the caller, and the cursor functions keep no state of their own.
 */
#include "enhancements/debug_menus.h"

#include "data/session.h"
#include "enhancements/glc_extra.h"

namespace {

constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004, kL = 0x0020, kR = 0x0010;

struct Builder {
    DbgBattleEntry* out;
    int32_t count = 0;

    void Add(const DbgBattleEntry& e) {
        // Entries past kDbgBattleMaxEntries are dropped, so count never exceeds the array.
        if (count < kDbgBattleMaxEntries) out[count++] = e;
    }
    // One entry per whole record (pairs of trainers in tables 69-71) until the count or a record
    // that starts with 0xFF.
    void Table(uint16_t mode, int32_t room, int32_t n, DbgTableLoader load, void* user) {
        uint32_t size = 0;
        // A negative table number means there is no table, and the loader is not asked.
        const uint8_t* t = n >= 0 ? load(n, &size, user) : nullptr;
        if (t == nullptr || size < 4) return;
        const bool pairs = n >= 69 && n <= 71;
        const uint32_t stride = pairs ? 2 * kTrainerRecordBytes : kTrainerRecordBytes;
        // Paired tables count single trainers: a count of 10 makes 5 rows of 304 bytes each.
        const uint32_t stated = pairs ? t[0] / 2u : t[0];
        const uint32_t fit = (size - 4) / stride;
        const uint32_t rows = stated < fit ? stated : fit;
        for (uint32_t r = 0; r < rows; r++) {
            const uint8_t* record = t + 4 + r * stride;
            if (record[0] == 0xFF) break;
            // For a pair, the class and name shown are those of the second trainer.
            const uint8_t* who = pairs ? record + kTrainerRecordBytes : record;
            // 255 marks an ordinary entry, which dbg_battle_group tells apart from extras 0 and 1.
            // The last field is the row count worked out above, even if a 0xFF record ends the
            // list sooner.
            Add({mode, uint8_t(room), uint8_t(r), 255, who[0], who[1], uint8_t(rows)});
        }
    }
};

}  // namespace

int32_t dbg_battle_build_list(int32_t second_round, DbgTableLoader load, void* user, DbgBattleEntry* out) {
    Builder b{out};
    const int32_t round = second_round != 0 ? 1 : 0;
    for (int32_t room = 5; room <= 24; room++) b.Table(0x300, room, room + (round != 0 ? 35 : 8), load, user);
    for (int32_t extra = 0; extra < 2; extra++) {
        uint8_t record[kTrainerRecordBytes];
        // A return of 0 means the record was built; its first two bytes are the class and name.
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

int32_t dbg_battle_group(const DbgBattleEntry& e) {
    if (e.mode == 0x300) return e.extra == 255 ? 0 : 1;
    // The offset of 2 keeps mode 0 clear of the castle's groups 0 and 1.
    return 2 + e.mode;  // each other mode word a group of its own
}

int32_t dbg_battle_move(const DbgBattleEntry* list, int32_t count, int32_t selected, uint16_t pressed) {
    if (count <= 0) return 0;
    // A selection left over from a longer or different list is pulled back into range before it is
    // used as an index.
    int32_t s = selected < 0 ? 0 : selected >= count ? count - 1 : selected;
    // One move per call: with several buttons pressed, the first match in this chain wins. Single
    // steps wrap around the ends, while page steps stop at them.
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
        // In the last group the scan runs to count and the selection stays where it is.
        if (n < count) s = n;
    } else if ((pressed & kCUp) != 0) {
        int32_t first = s;
        while (first > 0 && dbg_battle_group(list[first - 1]) == dbg_battle_group(list[s])) first--;
        // Already at the top of a group, so go to the top of the one before. With groups 0, 0, 1,
        // 1, index 3 moves to 2, and index 2 moves to 0.
        if (first == s && s > 0) {
            first = s - 1;
            while (first > 0 && dbg_battle_group(list[first - 1]) == dbg_battle_group(list[s - 1])) first--;
        }
        s = first;
    }
    return s;
}

bool dbg_move_quit_check_buttons(uint16_t held, uint16_t pressed) {
    // Both buttons must be down and at least one newly pressed, so holding them triggers once and
    // they need not go down in the same frame.
    return (held & (kL | kR)) == (kL | kR) && (pressed & (kL | kR)) != 0;
}
