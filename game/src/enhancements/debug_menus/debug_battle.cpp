/*
 * Answers requests for opponent tables, putting a built table in place of the loaded one while a
 * debug battle runs. dbg_battle_table decides from the running flags and enh_debug_choice, so
 * these must be set before a table is asked for. An extra trainer's table is made from scratch,
 * while Move Debug's is loaded first and then cut by dbg_move_table. Built tables are heap blocks
 * handed to the caller, closed by a record of 0xFF bytes.
 */
#include "enhancements/debug_menus/debug_battle.h"

#include <cstdio>
#include <cstring>

#include "enhancements/battle/battle_cheats.h"
#include "enhancements/castle/glc_cup.h"
#include "enhancements/castle/glc_extra.h"
#include "kernel/archive.h"
#include "kernel/heap.h"

DebugBattleChoice enh_debug_choice;

namespace {

constexpr int32_t kExtraTable = 126;

// A null archive or an index past its end gives 0, which dbg_move_table refuses as too short for
// the four-byte header.
uint32_t LoadedSize(RomArchive* archive, int32_t n) {
    return archive != nullptr && n >= 0 && uint32_t(n) < archive->count ? archive->entries[n].size : 0;
}

}  // namespace

int32_t dbg_move_table(const uint8_t* table, uint32_t size, int32_t species, int32_t move, uint8_t* out) {
    if (table == nullptr || size < 4) return 0;
    const uint32_t fit = (size - 4) / kTrainerRecordBytes;
    // The smaller of the stated count and the whole records that fit: a count of 5 with room for 3
    // gives 3. Below two, out stays untouched and dbg_battle_table returns the loaded table.
    const int32_t count = int32_t(table[0] < fit ? table[0] : fit);
    if (count < 2) return 0;
    std::memset(out, 0, kMoveDebugTableBytes);
    out[0] = 2;
    std::memcpy(out + 4, table + 4, 2 * kTrainerRecordBytes);
    std::memset(out + 4 + 2 * kTrainerRecordBytes, 0xFF, kTrainerRecordBytes);
    for (int32_t t = 0; t < 2; t++) {
        uint8_t* trainer = out + 4 + t * kTrainerRecordBytes;
        // Slots of 24 bytes start at offset 8 of the record; a count byte above 6 is cut so the
        // writes stay within six slots.
        const int32_t members = trainer[4] > 6 ? 6 : trainer[4];
        for (int32_t i = 0; i < members; i++) {
            uint8_t* c = trainer + 8 + 24 * i;
            c[1] = uint8_t(species);
            c[2] = 0;
            c[4] = uint8_t(move);
            std::memset(c + 5, 0, 4);
        }
        std::fprintf(stderr, "[move-debug] species %d move %d (%d Vintari)\n", species, move, members);
    }
    return 1;
}

void* dbg_battle_table(RomArchive* archive, int32_t n) {
    if (enh_debug_battle_running() && !enh_move_debug_battle && n == kExtraTable && enh_debug_choice.extra >= 0) {
        auto* out = static_cast<uint8_t*>(Heap_Alloc(4 + 2 * kTrainerRecordBytes, 0));
        if (out != nullptr) {
            std::memset(out, 0, 4 + 2 * kTrainerRecordBytes);
            out[0] = 1;
            enh_extra_trainer_record(enh_debug_choice.extra, enh_debug_choice.second_round, out + 4);
            std::memset(out + 4 + kTrainerRecordBytes, 0xFF, kTrainerRecordBytes);
        }
        return out;
    }
    void* table = enh_glc_cup_table_load(archive, n);
    if (enh_debug_battle_running() && enh_move_debug_battle && table != nullptr) {
        auto* out = static_cast<uint8_t*>(Heap_Alloc(kMoveDebugTableBytes, 0));
        if (out != nullptr && dbg_move_table(static_cast<const uint8_t*>(table), LoadedSize(archive, n),
                                             enh_debug_choice.species, enh_debug_choice.move, out) != 0) {
            return out;
        }
        if (out != nullptr) Heap_Free(out);
    }
    return table;
}
