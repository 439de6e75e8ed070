/*
 * Holds what was seen of each trainer in a list of records and keeps it in a checksummed file. The
 * tm_ functions work on a store passed in, and those that change it set its dirty mark; the
 * enh_memory functions own the process's single store, loaded on first use. enh_memory_save builds
 * the complete file image on the calling thread and hands it to MemoryWriter, so the writer thread
 * never touches the records and they need no lock. A failed write travels back through
 * TakeFailure, which the next save or flush turns into a dirty store again.
 */
#include "host/enhancements/TrainerMemory.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>

#include "host/enhancements/Cards.h"
#include "host/enhancements/EnhFiles.h"
#include "host/enhancements/EnhancementSettings.h"
#include "host/runtime/flash.h"

namespace {

constexpr char kMagic[4] = {'Q', 'M', 'T', 'M'};
constexpr uint16_t kVersion = 1;
// A record in the file: key at 0, flags at 5, count at 6, six 16-byte cores at 8, name at 104, six
// pairs of limits at 136, six items at 160. The size equals sizeof(TrainerMemoryRecord) but the
// layout differs (the name is at 140 in memory), so records are converted field by field and
// cannot be copied whole.
constexpr size_t kRecordBytes = 172;
// Magic (4), version (2), record size (2) and record count (4). A 4-byte CRC follows the last
// record, so a file without records has 16 bytes.
constexpr size_t kHeaderBytes = 12;
constexpr uint64_t kMaxFileBytes = 16u << 20;

std::unique_ptr<TrainerMemoryStore> g_store;
std::unique_ptr<std::string> g_path;

// The memory file's writer: the game thread hands it a whole file image and goes on; an image
// handed over while another waits replaces it (the latest wins). Its thread is made with the first
// image and lives until the process ends (tests stop it).
class MemoryWriter {
public:
    void Hand(const std::string& path, std::vector<uint8_t> image, size_t trainers) {
        std::lock_guard<std::mutex> lock(mutex_);
        path_ = path;
        pending_ = std::move(image);
        trainers_ = trainers;
        hasPending_ = true;
        // The new thread blocks on mutex_ until Hand returns, then finds hasPending_ set; the
        // notification matters only for a thread that is already waiting.
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
    }
    // Waits until every image handed over is written (or has failed).
    void Flush() {
        std::unique_lock<std::mutex> lock(mutex_);
        // A held image counts as done here: nothing would write it before the hold ends, and the
        // wait would not return.
        idle_.wait(lock, [this] { return (!hasPending_ || held_) && !writing_; });
    }
    // Whether a write failed since the last call.
    bool TakeFailure() {
        std::lock_guard<std::mutex> lock(mutex_);
        const bool failed = failed_;
        failed_ = false;
        return failed;
    }
    // Both conditions depend on held_: a release lets the writer start on a waiting image, and a
    // hold lets a waiting Flush return.
    void Hold(bool hold) {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = hold;
        wake_.notify_one();
        idle_.notify_all();
    }
    int Writes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return writes_;
    }
    // Ends the hold first, so an image still waiting is written before the thread returns. The
    // join is outside the lock because Run needs the mutex to finish. stop_ is not cleared again,
    // so a stopped writer is not reused.
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            held_ = false;
            stop_ = true;
            wake_.notify_one();
        }
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return (hasPending_ && !held_) || stop_; });
            // Reached without an image only when stopping; with one, the stop waits for another
            // round of the loop.
            if (!hasPending_) {
                return;
            }
            // Everything the write needs is taken under the lock, which is then released for the
            // slow disk work. Hand can meanwhile store a newer image, which the next round picks
            // up; writing_ tells Flush that this one is still under way.
            const std::string path = path_;
            const std::vector<uint8_t> image = std::move(pending_);
            const size_t trainers = trainers_;
            const bool reported = reported_;
            hasPending_ = false;
            writing_ = true;
            lock.unlock();
            const bool written = enh_write_file_atomic(path.c_str(), image.data(), image.size()) == 0;
            if (!written && !reported) {
                std::fprintf(stderr, "[enhancements] could not write %s\n", path.c_str());
            } else if (written && enh_log_enabled() != 0) {
                std::fprintf(stderr, "[enh] memory saved: %zu trainers\n", trainers);
            }
            lock.lock();
            // reported_ follows the latest write, while failed_ stays set until TakeFailure reads
            // it. Two failures in a row print one message, and a later success does not hide them
            // from the next save.
            reported_ = !written;
            failed_ = failed_ || !written;
            writes_ += written ? 1 : 0;
            writing_ = false;
            idle_.notify_all();
        }
    }

    // Guards the fields below except thread_, which Stop reads and joins without the lock; Hand
    // and Stop must therefore not overlap.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::thread thread_;
    std::string path_;
    std::vector<uint8_t> pending_;
    size_t trainers_ = 0;
    bool hasPending_ = false;
    bool writing_ = false;
    bool failed_ = false;
    bool reported_ = false;  // a failure is reported once until a write succeeds
    bool held_ = false;
    bool stop_ = false;
    int writes_ = 0;
};

// Made on first use and never destroyed: the process ends without joining its threads (the tests
// stop it).
MemoryWriter* g_writer = nullptr;
MemoryWriter& Writer() {
    if (g_writer == nullptr) {
        g_writer = new MemoryWriter;
    }
    return *g_writer;
}

// Limits of 0 and 65535 mean that no stat experience bound applies.
TrainerMemoryEntry NewEntry(uint8_t species) {
    TrainerMemoryEntry entry{};
    entry.species = species;
    entry.expUpper = 65535;
    return entry;
}

// A new zeroed record of the key at the end; null when there is no memory for it.
TrainerMemoryRecord* AddRecord(TrainerMemoryStore* store, const TrainerKey& key) {
    try {
        if (store->records.capacity() == 0) {
            store->records.reserve(32);
        }
        TrainerMemoryRecord record{};
        record.key = key;
        // Growing the list can move all records, so record and entry pointers obtained earlier
        // must not be used after an add.
        store->records.push_back(record);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    store->dirty = true;
    return &store->records.back();
}

// The key's record, added (zeroed) when missing; null when there is no memory for it.
TrainerMemoryRecord* FindOrAdd(TrainerMemoryStore* store, const TrainerKey& key) {
    if (TrainerMemoryRecord* found = tm_find(store, key)) {
        return found;
    }
    return AddRecord(store, key);
}

// The species' entry of the key's record, both added when missing; null when the record is full.
TrainerMemoryEntry* FindOrAddEntry(TrainerMemoryStore* store, const TrainerKey& key, uint8_t species) {
    // Species 0 stands for no creature; refusing it before FindOrAdd keeps it from adding an empty
    // record.
    if (species == 0) {
        return nullptr;
    }
    TrainerMemoryRecord* record = FindOrAdd(store, key);
    if (record == nullptr) {
        return nullptr;
    }
    if (TrainerMemoryEntry* entry = tm_find_entry(record, species)) {
        return entry;
    }
    // A seventh species is dropped, not swapped in; the callers treat null as nothing to store.
    if (record->count >= 6) {
        return nullptr;
    }
    record->entries[record->count] = NewEntry(species);
    store->dirty = true;
    return &record->entries[record->count++];
}

// Comparing raw bytes works because the key is five packed single bytes with no padding between
// them.
bool SameKey(const TrainerKey& a, const TrainerKey& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

StatRange EntryRange(const TrainerMemoryEntry& entry) {
    return stat_range_make(entry.speedLowest, entry.speedHighest);
}

// The entry's known range as it shows under lower..upper.
StatRange RangeFor(const TrainerMemoryEntry& entry, uint8_t baseSpeed, uint16_t lower, uint16_t upper) {
    // Under unchanged limits the stored range is returned as it is. Otherwise it is derived again
    // from the base Speed and the entry's level, so a range is meaningful only together with the
    // level it was learnt at.
    if (entry.expLower == lower && entry.expUpper == upper) {
        return EntryRange(entry);
    }
    return stat_range_rederive(EntryRange(entry), baseSpeed, entry.level, entry.expLower, entry.expUpper, lower, upper);
}

}  // namespace

size_t tm_count(const TrainerMemoryStore* store) {
    return store != nullptr ? store->records.size() : 0;
}

TrainerMemoryRecord* tm_find(TrainerMemoryStore* store, const TrainerKey& key) {
    if (store == nullptr) {
        return nullptr;
    }
    for (TrainerMemoryRecord& record : store->records) {
        if (SameKey(record.key, key)) {
            return &record;
        }
    }
    return nullptr;
}

// If a team holds the same species twice, the first entry is found, so whatever is learnt later
// goes to that one.
TrainerMemoryEntry* tm_find_entry(TrainerMemoryRecord* record, uint8_t species) {
    if (record == nullptr || species == 0) {
        return nullptr;
    }
    for (int i = 0; i < record->count && i < 6; i++) {
        if (record->entries[i].species == species) {
            return &record->entries[i];
        }
    }
    return nullptr;
}

int tm_move_known(const TrainerMemoryEntry* entry, uint16_t move) {
    if (entry == nullptr || move == 0) {
        return 0;
    }
    for (int k = 0; k < 4; k++) {
        // The id alone is not enough, since tm_set_team fills in moves that were not yet seen in
        // use. seenMoves 5 (binary 0101) marks slots 0 and 2.
        if (entry->moves[k] == move && (entry->seenMoves >> k & 1) != 0) {
            return 1;
        }
    }
    return 0;
}

int tm_set_team(TrainerMemoryStore* store, const TrainerKey& key, const TrainerMemorySeen* list, int n) {
    TrainerMemoryRecord* record = FindOrAdd(store, key);
    if (record == nullptr) {
        return 0;
    }
    // The entries are rebuilt in place, so the old ones are copied first for the lookups below.
    TrainerMemoryRecord old = *record;
    const int before = old.count;
    record->count = 0;
    std::memset(record->entries, 0, sizeof record->entries);
    // The limit counts list positions, including skipped ones: six positions with one species 0
    // give five entries.
    for (int k = 0; k < n && k < 6; k++) {
        const TrainerMemorySeen& seen = list[k];
        if (seen.species == 0) {
            continue;
        }
        TrainerMemoryEntry entry = NewEntry(seen.species);
        entry.level = seen.level;
        std::memcpy(entry.moves, seen.moves, sizeof entry.moves);
        if (const TrainerMemoryEntry* was = tm_find_entry(&old, seen.species)) {
            entry.flags = was->flags;
            entry.speedLowest = was->speedLowest;
            entry.speedHighest = was->speedHighest;
            entry.expLower = was->expLower;
            entry.expUpper = was->expUpper;
            entry.item = was->item;
            // A range learnt at level 50 says nothing at level 55. Only the flag is cleared; the
            // numbers stay behind but are not read without it.
            if (was->level != 0 && was->level != seen.level) {
                entry.flags &= uint8_t(~kTmSpeedKnown);
            }
            // Seen marks are carried over by move id, because a move may sit in another slot now.
            // If moves 10 and 20 were in slots 0 and 1 with only 10 seen, the new order 20, 10
            // gives seenMoves 2.
            for (int slot = 0; slot < 4; slot++) {
                if (tm_move_known(was, entry.moves[slot]) != 0) {
                    entry.seenMoves |= uint8_t(1 << slot);
                }
            }
        }
        record->entries[record->count++] = entry;
    }
    record->flags |= kTmMet | kTmTeamSeen;
    store->dirty = true;
    return before;
}

void tm_set_name(TrainerMemoryStore* store, const TrainerKey& key, const char* text) {
    TrainerMemoryRecord* record = FindOrAdd(store, key);
    if (record == nullptr) {
        return;
    }
    // The zeroed buffer and the limit of 31 guarantee a final 0 and make the comparison of all 32
    // bytes below exact. A null text clears the name.
    char name[32] = {};
    if (text != nullptr) {
        std::strncpy(name, text, 31);
    }
    if (std::memcmp(name, record->name, sizeof name) != 0) {
        std::memcpy(record->name, name, sizeof name);
        store->dirty = true;
    }
}

int tm_add_creature(TrainerMemoryStore* store, const TrainerKey& key, uint8_t species, uint8_t level) {
    TrainerMemoryEntry* entry = FindOrAddEntry(store, key, species);
    if (entry == nullptr) {
        return 0;
    }
    // A level already known is kept; only tm_set_team replaces it.
    if (entry->level == 0 && level != 0) {
        entry->level = level;
        store->dirty = true;
    }
    if ((entry->flags & kTmShown) == 0) {
        entry->flags |= kTmShown;
        store->dirty = true;
    }
    return entry->flags;
}

void tm_add_move(TrainerMemoryStore* store, const TrainerKey& key, uint8_t species, uint16_t move) {
    TrainerMemoryEntry* entry = FindOrAddEntry(store, key, species);
    // Move 0 has to stop here, as it would match an empty slot below. The species has been added
    // by then.
    if (entry == nullptr || move == 0) {
        return;
    }
    // First the slot that already holds the move, then the first empty one: with moves 33, 0, 0,
    // 0, move 45 goes to slot 1 and sets bit 1 of seenMoves. When four other moves fill the slots,
    // slot stays -1 and the move is ignored.
    int slot = -1;
    for (int k = 0; k < 4 && slot < 0; k++) {
        slot = entry->moves[k] == move ? k : -1;
    }
    for (int k = 0; k < 4 && slot < 0; k++) {
        if (entry->moves[k] == 0) {
            entry->moves[k] = move;
            store->dirty = true;
            slot = k;
        }
    }
    if (slot >= 0 && (entry->seenMoves >> slot & 1) == 0) {
        entry->seenMoves |= uint8_t(1 << slot);
        store->dirty = true;
    }
}

void tm_set_item(TrainerMemoryStore* store, const TrainerKey& key, uint8_t species, uint16_t item) {
    TrainerMemoryEntry* entry = FindOrAddEntry(store, key, species);
    // Item 0 does not erase an item learnt before.
    if (entry != nullptr && item != 0 && item != entry->item) {
        entry->item = item;
        store->dirty = true;
    }
}

void tm_set_speed(TrainerMemoryStore* store, const TrainerKey& key, uint8_t species, uint8_t baseSpeed,
                  uint32_t range, uint16_t expLower, uint16_t expUpper) {
    TrainerMemoryEntry* entry = FindOrAddEntry(store, key, species);
    if (entry == nullptr) {
        return;
    }
    StatRange merged = range;
    if ((entry->flags & kTmSpeedKnown) != 0) {
        const bool sameLimits = entry->expLower == expLower && entry->expUpper == expUpper;
        // Two ranges can be compared only under the same limits, so the known one is carried over
        // to the new limits before the merge.
        merged = stat_range_intersect(RangeFor(*entry, baseSpeed, expLower, expUpper), range);
        // Nothing was learnt, so the store stays as it is and no file write is caused. Under
        // different limits the entry is rewritten even if the numbers agree.
        if (sameLimits && merged == EntryRange(*entry)) {
            return;
        }
    }
    entry->speedLowest = stat_range_lowest(merged);
    entry->speedHighest = stat_range_highest(merged);
    entry->expLower = expLower;
    entry->expUpper = expUpper;
    entry->flags |= kTmSpeedKnown;
    store->dirty = true;
}

int tm_get_speed(const TrainerMemoryEntry* entry, uint8_t baseSpeed, uint16_t expLower, uint16_t expUpper,
                 uint32_t* range) {
    // On 0 the caller's range is left untouched.
    if (entry == nullptr || (entry->flags & kTmSpeedKnown) == 0) {
        return 0;
    }
    *range = RangeFor(*entry, baseSpeed, expLower, expUpper);
    return 1;
}

void tm_forget_speed(TrainerMemoryStore* store, const TrainerKey& key, uint8_t species) {
    // Looks up without adding, so forgetting an unknown trainer or species creates nothing.
    TrainerMemoryEntry* entry = tm_find_entry(tm_find(store, key), species);
    if (entry == nullptr || (entry->flags & kTmSpeedKnown) == 0) {
        return;
    }
    entry->flags &= uint8_t(~kTmSpeedKnown);
    entry->speedLowest = entry->speedHighest = 0;
    // Back to the limits of a new entry; level, moves, item and kTmShown are kept.
    entry->expLower = 0;
    entry->expUpper = 65535;
    store->dirty = true;
}

int tm_dirty(const TrainerMemoryStore* store) {
    return store != nullptr && store->dirty ? 1 : 0;
}

int tm_load(TrainerMemoryStore* store, const char* utf8Path, std::string* reason) {
    // Emptied before the file is read, so every failure leaves an empty, clean store instead of
    // the former contents.
    store->records.clear();
    store->dirty = false;
    std::vector<uint8_t> file;
    const int read = enh_read_file(utf8Path, file, kMaxFileBytes, reason);
    if (read != 0) {
        return read;
    }
    const auto invalid = [&] {
        if (reason != nullptr) {
            *reason = "not a trainer memory file";
        }
        return -2;
    };
    // The size test comes first: 16 bytes are the header and the CRC, and the fields read next lie
    // within them.
    if (file.size() < 16 || std::memcmp(file.data(), kMagic, 4) != 0 || enh_load16(&file[4]) != kVersion) {
        return invalid();
    }
    // The step between records comes from the file. 136 bytes reach the end of the name, 160 add
    // the limits and 172 the items; bytes beyond that are skipped. The exact size test below keeps
    // all reads inside the file: 2 records of 160 bytes need 336.
    const size_t recordBytes = enh_load16(&file[6]);
    const uint64_t n = enh_load32(&file[8]);
    // In 64 bits, so that no count wraps the size around.
    if (recordBytes < 136 || file.size() != 16 + n * recordBytes) {
        return invalid();
    }
    const size_t body = file.size() - 4;
    if (enh_crc32(file.data(), body) != enh_load32(&file[body])) {
        return invalid();
    }
    // The record of each key read so far: a file may hold as many trainers as 16 MiB takes, and a
    // search through the list for each would take minutes.
    std::unordered_map<uint64_t, size_t> index;
    for (uint64_t i = 0; i < n; i++) {
        const uint8_t* r = &file[kHeaderBytes + i * recordBytes];
        TrainerKey key;
        std::memcpy(&key, r, sizeof key);
        // The five key bytes go into a zeroed 64-bit value, so the three unused bytes are equal
        // for all keys and each key gives its own number.
        uint64_t packed = 0;
        std::memcpy(&packed, &key, sizeof key);
        TrainerMemoryRecord* record = nullptr;
        try {
            // The list's current size is the index the new record will get. A key that occurs
            // twice reuses its record, and the later one in the file overwrites the earlier.
            const auto [at, added] = index.try_emplace(packed, store->records.size());
            record = added ? AddRecord(store, key) : &store->records[at->second];
        } catch (const std::bad_alloc&) {
        }
        // Null covers both failures, that of the index and that of AddRecord.
        if (record == nullptr) {
            store->records.clear();
            store->dirty = false;
            if (reason != nullptr) {
                *reason = "no memory for its records";
            }
            return -1;
        }
        record->flags = r[5];
        // Limited to 6 so that the loop stays inside entries and the cores: a stored 9 is read as
        // 6.
        record->count = std::min<uint8_t>(r[6], 6);
        // Needed for a repeated key, whose record still holds the entries read before.
        std::memset(record->entries, 0, sizeof record->entries);
        for (int k = 0; k < record->count; k++) {
            const uint8_t* core = r + 8 + 16 * k;
            TrainerMemoryEntry& entry = record->entries[k];
            entry.species = core[0];
            entry.level = core[1];
            entry.seenMoves = core[2];
            entry.flags = core[3];
            for (int m = 0; m < 4; m++) {
                entry.moves[m] = enh_load16(core + 4 + 2 * m);
            }
            entry.speedLowest = enh_load16(core + 12);
            entry.speedHighest = enh_load16(core + 14);
            // Fields beyond a shorter record take the values of a new entry: no limits and no
            // item. For the last entry, k = 5, the limits end at byte 160 and the item at 172,
            // just the sizes tested.
            entry.expLower = recordBytes >= 160 ? enh_load16(r + 136 + 4 * k) : 0;
            entry.expUpper = recordBytes >= 160 ? enh_load16(r + 138 + 4 * k) : 65535;
            entry.item = recordBytes >= 172 ? enh_load16(r + 160 + 2 * k) : 0;
        }
        std::memcpy(record->name, r + 104, sizeof record->name);
        // The file's last name byte is not relied on to be 0.
        record->name[31] = '\0';
    }
    // AddRecord marked the store dirty for each record, though it now matches the file.
    store->dirty = false;
    return 0;
}

namespace {

// The file's bytes for the store; false when there is no memory for them.
bool FileImage(const TrainerMemoryStore* store, std::vector<uint8_t>& file) {
    const size_t n = store->records.size();
    try {
        // Three trainers take 12 + 3 * 172 + 4 = 532 bytes. The zero fill also sets the byte at 7
        // and the slots after the last entry, which are not written below.
        file.assign(kHeaderBytes + n * kRecordBytes + 4, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::memcpy(file.data(), kMagic, 4);
    enh_store16(&file[4], kVersion);
    enh_store16(&file[6], uint16_t(kRecordBytes));
    enh_store32(&file[8], uint32_t(n));
    for (size_t i = 0; i < n; i++) {
        const TrainerMemoryRecord& record = store->records[i];
        uint8_t* r = &file[kHeaderBytes + i * kRecordBytes];
        std::memcpy(r, &record.key, sizeof record.key);
        r[5] = record.flags;
        r[6] = record.count;
        for (int k = 0; k < record.count && k < 6; k++) {
            const TrainerMemoryEntry& entry = record.entries[k];
            uint8_t* core = r + 8 + 16 * k;
            core[0] = entry.species;
            core[1] = entry.level;
            core[2] = entry.seenMoves;
            core[3] = entry.flags;
            for (int m = 0; m < 4; m++) {
                enh_store16(core + 4 + 2 * m, entry.moves[m]);
            }
            enh_store16(core + 12, entry.speedLowest);
            enh_store16(core + 14, entry.speedHighest);
            enh_store16(r + 136 + 4 * k, entry.expLower);
            enh_store16(r + 138 + 4 * k, entry.expUpper);
            enh_store16(r + 160 + 2 * k, entry.item);
        }
        std::memcpy(r + 104, record.name, sizeof record.name);
    }
    const size_t body = file.size() - 4;
    // Last, because the CRC covers the header and all records.
    enh_store32(&file[body], enh_crc32(file.data(), body));
    return true;
}

}  // namespace

// Writes on the calling thread and waits for the disk, unlike enh_memory_save.
int tm_save(TrainerMemoryStore* store, const char* utf8Path) {
    std::vector<uint8_t> file;
    if (!FileImage(store, file) || enh_write_file_atomic(utf8Path, file.data(), file.size()) != 0) {
        return -1;
    }
    store->dirty = false;
    return 0;
}

const std::string& enh_memory_file_path() {
    if (g_path == nullptr) {
        g_path = std::make_unique<std::string>(flash_file_path() + ".memory");
    }
    return *g_path;
}

TrainerMemoryStore* enh_memory() {
    if (g_store == nullptr) {
        g_store = std::make_unique<TrainerMemoryStore>();
        const std::string& path = enh_memory_file_path();
        std::string reason;
        // A missing file answers 1 and stays silent. After a failure g_store is already set, so
        // the load is not tried again and the empty store remains in use.
        if (tm_load(g_store.get(), path.c_str(), &reason) < 0) {
            std::fprintf(stderr, "[enhancements] %s could not be read (%s): trainer memory starts empty\n",
                         path.c_str(), reason.c_str());
        }
    }
    return g_store.get();
}

void enh_memory_save() {
    if (g_store == nullptr) {
        return;
    }
    // Asked before the dirty test, so that a failed write alone is enough to cause a new one.
    if (g_writer != nullptr && g_writer->TakeFailure()) {
        g_store->dirty = true;  // tried again with the store as it is now
    }
    if (!g_store->dirty) {
        return;
    }
    std::vector<uint8_t> image;
    if (!FileImage(g_store.get(), image)) {
        std::fprintf(stderr, "[enhancements] could not write %s\n", enh_memory_file_path().c_str());
        return;
    }
    // Cleared when the image is handed over, not when it is written; changes made from here on
    // mark the store again for the next save. A failed FileImage returns above and leaves it
    // dirty.
    g_store->dirty = false;
    Writer().Hand(enh_memory_file_path(), std::move(image), g_store->records.size());
}

// Waits only for images already handed over; changes since then need enh_memory_save first. After
// a failure the store is merely marked dirty, and another save has to write it.
void enh_memory_flush() {
    if (g_writer == nullptr) {
        return;
    }
    g_writer->Flush();
    if (g_writer->TakeFailure() && g_store != nullptr) {
        g_store->dirty = true;
    }
}

void enh_memory_writer_hold_for_tests(bool hold) {
    // Makes the writer if needed, so a hold can be set before the first image.
    Writer().Hold(hold);
}

int enh_memory_writes_for_tests() {
    // Counts successful writes only.
    return g_writer != nullptr ? g_writer->Writes() : 0;
}

void enh_memory_reset_for_tests() {
    if (g_writer != nullptr) {
        // The thread has to be joined before the delete, since destroying a joinable std::thread
        // ends the process. Stop also writes an image still waiting, even a held one.
        g_writer->Stop();
        delete g_writer;
        g_writer = nullptr;
    }
    g_store.reset();
    g_path.reset();
}
