// The Cup mode's tables and flow: the cup tables 72-81 made on demand from the castle rooms' trainer
// tables, the room select's team rows, each cup's room, stage and music, and its progress.
#include "enhancements/castle/glc_cup.h"

#include <cstdio>
#include <cstring>

#include "data/save.h"
#include "data/save_format/save_format.h"
#include "data/save_records.h"
#include "data/session.h"
#include "enhancements/castle/glc_cup_lineups.h"
#include "enhancements/castle/glc_extra.h"
#include "kernel/archive.h"
#include "kernel/heap.h"
#include "pending/pending.h"
#include "port/enhancements/EnhancementSettings.h"

namespace {

using namespace glc_cup_detail;

// Whole-record count of each trainer's source table, written when that cup's table is made: 0
// before then or when the source did not load, 1 for an extra trainer. Both rounds share the slot,
// so the round made last is the one read back.
int32_t g_source_sizes[kCups][kCupTrainers];

uint32_t Progress(int32_t round) {
    return enh_glc_cup_progress(round != 0 ? 1 : 0);
}

// The trainer records a loaded table holds whole (its count cut to what fits).
int32_t WholeRecords(const uint8_t* table, uint32_t size) {
    // A table needs its four header bytes before the subtraction below, which is unsigned and
    // would wrap for a smaller size.
    if (table == nullptr || size < 4) return 0;
    const uint32_t fit = (size - 4) / kTrainerRecordBytes;
    // The smaller of stated and fitting counts wins: a table of 460 bytes that states 5 trainers
    // gives (460 - 4) / 152 = 3.
    return int32_t(table[0] < fit ? table[0] : fit);
}

// The source tables of one cup table, loaded from the trainer archive. Entries the archive loads
// afresh for each request (it keeps none cached) are the loader's, freed once the table is made.
struct ArchiveSources {
    RomArchive* archive;
    void* loaded[kCupTrainers];
    int32_t count;
};

const uint8_t* ArchiveSource(int32_t table, uint32_t* size, void* user) {
    auto* sources = static_cast<ArchiveSources*>(user);
    RomArchive* archive = sources->archive;
    if (archive == nullptr || table < 0 || uint32_t(table) >= archive->count) return nullptr;
    // Loaded afresh (so freed here) unless the archive answers from memory or its cache, as the
    // loader decides.
    const bool cached = (archive->flags & kArchiveNeverCache) == 0 &&
                        Archive_PeekEntry(archive, uint32_t(table)) != nullptr;
    // Settled before the Archive_GetEntry call, so that the peek describes the archive as it was
    // before this request.
    const bool owned = (archive->flags & kArchiveInMemory) == 0 && !cached;
    void* data = Archive_GetEntry(archive, uint32_t(table));
    *size = data != nullptr ? archive->entries[table].size : 0;
    // Each trainer of a cup asks for at most one table, so the eight slots are enough for one run
    // of enh_glc_cup_table_make.
    if (data != nullptr && owned && sources->count < kCupTrainers) {
        sources->loaded[sources->count++] = data;
    }
    return static_cast<const uint8_t*>(data);
}

}  // namespace

int32_t enh_glc_cup_table_make(int32_t table, uint8_t* out, CupSourceLoader load, void* user) {
    // The range is tables 72 to 81, two for each of the five cups.
    if (table < kFirstCupTable || table >= kFirstCupTable + 2 * kCups || out == nullptr) return 0;
    // Table 77 gives cup (77 - 72) / 2 = 2 and, being odd, the second round. The low bit can serve
    // as the round because the first cup table is even.
    const int32_t cup = (table - kFirstCupTable) / 2;
    const int32_t round = table & 1;
    // Cleared first, so that a trainer whose source is absent or too short leaves a zeroed record
    // in its place and the others keep their positions.
    std::memset(out, 0, kCupTableBytes);
    out[0] = kCupTrainers;
    for (int32_t t = 0; t < kCupTrainers; t++) {
        const CupEntry& e = kLineups[cup][t];
        uint8_t* record = out + 4 + t * kTrainerRecordBytes;
        if (e.room < 0) {
            enh_extra_trainer_record(e.room == kExtra0 ? 0 : 1, round, record);
            g_source_sizes[cup][t] = 1;
            continue;
        }
        uint32_t size = 0;
        // Room 5 reads table 13 in the first round and 40 in the second; room 24 reads 32 and 59.
        const int32_t source = e.room + (round != 0 ? 35 : 8);
        const uint8_t* data = load != nullptr ? load(source, &size, user) : nullptr;
        const int32_t count = WholeRecords(data, size);
        g_source_sizes[cup][t] = data != nullptr ? count : 0;
        // WholeRecords gives 0 for a null table, so this one test also keeps the copy from reading
        // through a null pointer.
        if (e.row < count) {
            std::memcpy(record, data + 4 + e.row * kTrainerRecordBytes, kTrainerRecordBytes);
        }
    }
    // Closes the list with a record of 0xFF bytes at offset 4 + 8 * 152 = 1220, which means out
    // must have room for 1372 bytes.
    std::memset(out + 4 + kCupTrainers * kTrainerRecordBytes, 0xFF, kTrainerRecordBytes);
    if (enh_log_enabled() != 0) {
        std::fprintf(stderr, "[enh] glc cup: table %d = cup %d round %d\n", table, cup + 1, round + 1);
    }
    return 1;
}

// Any table outside the cup range is a plain archive request. A cup table is built in a new heap
// block that passes to whoever called; it is null when the allocation fails.
void* enh_glc_cup_table_load(RomArchive* archive, int32_t table) {
    if (table < kFirstCupTable || table >= kFirstCupTable + 2 * kCups) {
        return table >= 0 && archive != nullptr ? Archive_GetEntry(archive, uint32_t(table)) : nullptr;
    }
    auto* out = static_cast<uint8_t*>(Heap_Alloc(kCupTableBytes, 0));
    if (out != nullptr) {
        ArchiveSources sources{archive, {}, 0};
        enh_glc_cup_table_make(table, out, ArchiveSource, &sources);
        // The records have been copied into out by now, so the source tables can go, the last one
        // loaded first.
        for (int32_t i = sources.count - 1; i >= 0; i--) {
            Heap_Free(sources.loaded[i]);
        }
    }
    return out;
}

const uint8_t* enh_glc_team_row(RomArchive* archive, int32_t row, uint32_t* size) {
    // Zeroed up front so that every failing path reports a size of 0 along with its null pointer.
    if (size != nullptr) {
        *size = 0;
    }
    if (row >= 72 && row < 82) {
        const auto* table = static_cast<const uint8_t*>(enh_glc_cup_table_load(archive, row));
        if (table != nullptr && size != nullptr) {
            *size = kCupTableBytes;
        }
        return table;
    }
    if (archive == nullptr || row < 0 || uint32_t(row) >= archive->count) {
        return nullptr;
    }
    const auto* entry = static_cast<const uint8_t*>(Archive_GetEntry(archive, uint32_t(row)));
    if (entry != nullptr && size != nullptr) {
        *size = archive->entries[row].size;
    }
    return entry;
}

int32_t enh_glc_cup_source_size(int32_t cup, int32_t trainer) {
    if (cup < 0 || cup >= kCups || trainer < 0 || trainer >= kCupTrainers) return 0;
    return g_source_sizes[cup][trainer];
}

// Flow rooms count four below castle rooms. Flow room 2 is room 6; if that belongs to cup 0, the
// cup's home room 5 comes back as flow room 1.
int32_t enh_glc_cup_room(int32_t flow_room) {
    const int32_t cup = enh_glc_cup_index(flow_room + 4);
    return cup >= 0 ? kHomes[cup] - 4 : flow_room;
}

// Inside a cup, the match number picks the line-up entry and the stage follows that trainer's own
// room and row: match 2 of cup 0 uses room 6, row 1. Outside a cup, or for a match beyond the
// eight, the stage passes through unchanged.
int32_t enh_glc_cup_stage(int32_t stage, int32_t room, int32_t match) {
    const int32_t cup = enh_glc_cup_index(room);
    if (cup < 0 || match < 0 || match >= kCupTrainers) return stage;
    const CupEntry& e = kLineups[cup][match];
    if (e.room < 0) return enh_extra_trainer_stage(e.room == kExtra0 ? 0 : 1);
    return Session_ModeToStage(0x300, e.room, e.row);
}

int32_t enh_glc_cup_music(int32_t room, int32_t match, int32_t* scene, int32_t* index) {
    const int32_t cup = enh_glc_cup_index(room);
    if (cup < 0 || match < 0 || match >= kCupTrainers || scene == nullptr || index == nullptr) return 0;
    const CupEntry& e = kLineups[cup][match];
    if (e.room == kExtra0) {
        *scene = 17;
        *index = 10;
    } else if (e.room == kExtra1) {
        *scene = 18;
        *index = 0;
    } else {
        // func_80067930 supplies the scene and a base index for the trainer's room. A base of -1
        // counts as 1, so row 2 gives index 3; with a base of 4 it gives 6.
        int32_t base = 0;
        func_80067930(e.room - 4, scene, &base);
        *index = e.row + (base == -1 ? 1 : base);
    }
    return 1;
}

int32_t enh_glc_cup_cleared(int32_t room, int32_t second_round) {
    const int32_t cup = enh_glc_cup_index(room);
    if (cup < 0) return -1;
    const int32_t round = second_round != 0 ? 1 : 0;
    // One bit per cup: clearing cup 2 with progress 0b00011 stores 0b00111, and clearing it again
    // changes nothing.
    enh_set_glc_cup_progress(round, Progress(round) | 1u << cup);
    if (enh_log_enabled() != 0) {
        std::fprintf(stderr, "[enh] glc cup: cup %d cleared (round %d)\n", cup + 1, round + 1);
    }
    return cup;
}

void enh_glc_castle_cleared(int32_t second_round) {
    const uint32_t tag = HeapTag("glcs");
    Heap_PushRegion(tag);
    const int32_t round = second_round != 0 ? 1 : 0;
    uint8_t record[kSaveRoundRecordSize] = {};
    // The whole record is read, changed by one bit and put back, which keeps its other contents.
    Settings_GetPlayerRecord(record, round);
    record[2] |= 0x01;  // bit 0x100 of the big-endian second word
    Settings_SetPlayerRecord(record, round);
    // The checksum has to follow the record's change and come before the bank is written, or the
    // saved block would not match it.
    Save_UpdateBlockChecksum(20, 0);
    const int32_t written = Save_WriteBank(3);
    // Only 1 counts as written. Any other result is logged and the function carries on, so the
    // heap region is still popped.
    if (written != 1) {
        std::fprintf(stderr, "[enhancements] the castle's cleared mark of round %d was not saved (%d); the next "
                             "save writes it\n", round + 1, written);
    }
    Heap_PopRegion(tag);
}



// Returns -1 for a bad cup or trainer with the outputs untouched, 0 for an extra trainer and 1 for
// a castle one. Each output pointer may be null. The size is only meaningful once the cup's table
// has been made.
int32_t enh_glc_cup_trainer(int32_t cup, int32_t trainer, int32_t* room, int32_t* row, int32_t* size) {
    if (cup < 0 || cup >= kCups || trainer < 0 || trainer >= kCupTrainers) return -1;
    const CupEntry& e = kLineups[cup][trainer];
    const bool extra = e.room < 0;
    if (room != nullptr) *room = e.room;
    if (row != nullptr) *row = extra ? 0 : e.row;
    if (size != nullptr) *size = extra ? 1 : g_source_sizes[cup][trainer];
    return extra ? 0 : 1;
}

// Gives line-up positions, not rooms. In cup 2 they are 3, 6 and 7: the last listed trainers of
// rooms 11, 12 and 13. out needs space for three values.
int32_t enh_glc_cup_leaders(int32_t cup, int32_t* out) {
    static constexpr int32_t kFirstTwo[3] = {5, 6, 7};
    static constexpr int32_t kThird[3] = {3, 6, 7};
    if (cup < 0 || cup > 2 || out == nullptr) return 0;
    std::memcpy(out, cup == 2 ? kThird : kFirstTwo, sizeof kFirstTwo);
    return 3;
}

int32_t enh_glc_memory_pair(int32_t room, int32_t match, int32_t* table, int32_t* row) {
    const int32_t cup = enh_glc_cup_index(room);
    if (cup < 0 || match < 0 || match >= kCupTrainers) return 0;
    const CupEntry& e = kLineups[cup][match];
    // The extra trainers take 25 and 26, just past the last castle room, 24, so they cannot
    // collide with a room's own number.
    if (table != nullptr) *table = e.room == kExtra0 ? 25 : e.room == kExtra1 ? 26 : e.room;
    if (row != nullptr) *row = e.room < 0 ? 0 : e.row;
    return 1;
}
