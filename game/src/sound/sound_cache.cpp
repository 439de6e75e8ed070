// The data caches (a permanent area, a persistent stack and a two-slot temporary cache per kind),
// the two sample caches, and the relocation of the loaded fonts' samples onto a sample bank's
// memory and back.
#include <cstring>
#include <initializer_list>

#include "sound/driver.h"
#include "sound/engine.h"
#include "sound/font_walk.h"

namespace {

// Hands out and looks up memory for sequences, fonts and sample banks, and keeps load states and
// sample addresses in step when that memory is reused. AudioCache_Alloc places a block on the
// persistent stack or in one of two temporary slots, and AudioCache_Find searches those records
// and the permanent ones. When a bank or a cached sample gives up its memory, the samples pointing
// into it get their source address and medium back, so a revert has to run while the cache entry
// still exists. All state is in gSoundEngine, and nothing here takes a lock.
bool FontInUse(int32_t font) {
    const SoundEngineState& s = gSoundEngine;
    for (int i = 0; i < s.voice_count; i++) {
        if ((s.voices[i].attributes.flags_a & 1) != 0 && s.voices[i].font_id == font) {
            return true;
        }
    }
    return false;
}

bool SequenceInUse(int32_t seq) {
    for (int p = 0; p < gSoundEngine.player_count; p++) {
        const SequencePlayer* player = Sound_Player(p);
        if (player->enabled && player->seq_id == seq) {
            return true;
        }
    }
    return false;
}

// An id outside the kind's table reads as 0 (kLoadNone), so AllocTemporary treats such a slot as
// free. Banks share the font limit, which works because kFontIds and kBankIds are both 100.
uint8_t StateOf(int32_t kind, int32_t id) {
    return id >= 0 && id < (kind == kSeqTable ? kSequenceIds : kFontIds) ? SoundData_States(kind)[id] : 0;
}

// Clears the load state and detaches the users of the data, but leaves the cache entry itself to
// the caller. With discard_sequence false, players running the sequence are left alone.
void Evict(int32_t kind, int32_t id, bool discard_sequence) {
    uint8_t* states = SoundData_States(kind);
    switch (kind) {
        case kBankTable:
            // The revert finds the bank's memory through its cache entry, so callers may blank
            // that entry only after this returns.
            SampleBank_Revert(id);
            states[id] = 0;
            break;
        case kFontTable:
            states[id] = 0;
            AudioHeap_DiscardFont(id);
            break;
        default:
            states[id] = 0;
            if (discard_sequence) {
                AudioHeap_DiscardSequence(id);
            }
            break;
    }
}

// Slot 0 grows up from the pool's start and slot 1 sits against its end, so two blocks of
// different sizes can coexist until they meet. Returns null when the block is larger than the pool
// or both slots are still loading.
void* AllocTemporary(int32_t kind, uint32_t size, int32_t id) {
    TemporaryCache& t = gSoundEngine.caches[kind].temporary;
    if (t.pool.start == nullptr || uint32_t(t.pool.size) < size) {
        return nullptr;
    }
    uint8_t* states = SoundData_States(kind);
    CacheEntry* e = t.entries;
    uint8_t s0 = e[0].id == -1 ? 0 : StateOf(kind, e[0].id);
    uint8_t s1 = e[1].id == -1 ? 0 : StateOf(kind, e[1].id);
    if (kind == kFontTable) {
        // A font marked "maybe" becomes discardable once no enabled voice plays it. Both the table
        // and the local copy change, since the choice below reads the local one.
        if (s0 == kLoadMaybeDiscardable && !FontInUse(e[0].id)) {
            s0 = states[e[0].id] = kLoadDiscardable;
        }
        if (s1 == kLoadMaybeDiscardable && !FontInUse(e[1].id)) {
            s1 = states[e[1].id] = kLoadDiscardable;
        }
    }
    int32_t slot;
    // Order of preference: an empty slot, a discardable one, then a complete one that nobody uses.
    // If both are discardable, next picks the one not used last.
    if (s0 == 0) {
        slot = 0;
    } else if (s1 == 0) {
        slot = 1;
    } else if (s0 == kLoadDiscardable && s1 == kLoadDiscardable) {
        slot = t.next;
    } else if (s0 == kLoadDiscardable) {
        slot = 0;
    } else if (s1 == kLoadDiscardable) {
        slot = 1;
    } else {
        auto idle = [kind](int32_t slot_id) {
            return kind == kSeqTable ? !SequenceInUse(slot_id) : kind == kFontTable ? !FontInUse(slot_id) : false;
        };
        // Banks have no in-use test, so a complete bank skips this step and goes straight to the
        // choice by next.
        if (kind != kBankTable && s0 == kLoadComplete && idle(e[0].id)) {
            slot = 0;
        } else if (kind != kBankTable && s1 == kLoadComplete && idle(e[1].id)) {
            slot = 1;
        } else {
            slot = t.next;
            const uint8_t chosen = slot == 0 ? s0 : s1;
            const uint8_t other = slot == 0 ? s1 : s0;
            // A slot that is still loading must not be overwritten. With next 0, s0 loading and s1
            // complete but in use, slot 0 is flipped to 1; only when both are loading does the
            // request fail.
            if (chosen == kLoadLoading) {
                if (other == kLoadLoading) {
                    return nullptr;
                }
                slot ^= 1;
            }
        }
    }
    if (e[slot].id != -1) {
        Evict(kind, e[slot].id, false);
        e[slot].id = -1;
    }
    uint8_t* start = t.pool.start;
    uint8_t* end = t.pool.start + t.pool.size;
    uint8_t* address;
    if (slot == 0) {
        address = start;
        // For this cache, current marks the end of slot 0's block; the slot 1 branch compares
        // against it to detect a collision.
        t.pool.current = start + size;
        // The new block runs into slot 1, so that entry goes too, and any player running its
        // sequence is stopped.
        if (e[1].id != -1 && e[1].address < t.pool.current) {
            Evict(kind, e[1].id, true);
            e[1] = {end, 0, int16_t(kind), -1};
        }
    } else {
        // Rounding down keeps the block 16-byte aligned and within the end. With the end at 0x1000
        // and size 100, 0xF9C becomes 0xF90.
        address = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(end - size) & ~uintptr_t(15));
        if (e[0].id != -1 && address < t.pool.current) {
            Evict(kind, e[0].id, true);
            e[0] = {start, 0, int16_t(kind), -1};
            t.pool.current = start;
        }
    }
    e[slot] = {address, size, int16_t(kind), int16_t(id)};
    // Set last, because evicting a bank looks it up through FindTemporary, which may change next.
    t.next = slot ^ 1;
    return address;
}

// With take_on_failure, a full pool still gets an entry, with a null address. Lookups then yield
// null for it, and AudioCache_PopPersistent removes it without rewinding the pool.
void* AllocPersistent(int32_t kind, uint32_t size, int32_t id, bool take_on_failure) {
    PersistentCache& p = gSoundEngine.caches[kind].persistent;
    if (p.count >= kPersistentEntries) {
        return nullptr;
    }
    void* mem = AudioPool_Alloc(&p.pool, size);
    if (mem == nullptr && !take_on_failure) {
        return nullptr;
    }
    p.entries[p.count++] = {static_cast<uint8_t*>(mem), size, int16_t(kind), int16_t(id)};
    return mem;
}

// The memory of a loaded sample bank (a temporary hit marks the other slot as next).
uint8_t* BankMemory(int32_t bank) {
    return static_cast<uint8_t*>(AudioCache_Find(kBankTable, 2, bank));
}

// The font's bank ids are resolved before the comparison, so bank must be a resolved id as well.
// 255 in both fields means the font has no bank.
bool FontUsesBank(int32_t font, int32_t bank) {
    const SoundFont& f = gSoundEngine.fonts[font];
    if (f.bank1 == 255 && f.bank2 == 255) {
        return false;
    }
    return SoundData_ResolveId(kBankTable, f.bank1) == bank || SoundData_ResolveId(kBankTable, f.bank2) == bank;
}

// The lookup has a side effect: a hit in a temporary slot makes the font cache's other slot the
// next to be replaced.
bool FontLoaded(int32_t font) {
    return gSoundEngine.font_state[font] >= kLoadComplete &&
           AudioCache_Find(kFontTable, 2, font) != nullptr;
}

// Moves sample addresses between the bank's range on its medium and its range in memory, for each
// loaded font that uses the bank. Does nothing if the bank has no memory or no table entry.
void Relocate(int32_t bank, bool apply) {
    SoundEngineState& s = gSoundEngine;
    uint8_t* mem = BankMemory(bank);
    const SoundDataTableEntry* e = SoundData_Entry(kBankTable, bank);
    if (mem == nullptr || e == nullptr || s.fonts == nullptr) {
        return;
    }
    const uint64_t rom = e->rom_offset;
    const uint64_t memory = reinterpret_cast<uint64_t>(mem);
    const uint64_t size = e->size;
    for (int32_t f = 0; f < s.font_count; f++) {
        if (!FontUsesBank(f, bank) || !FontLoaded(f)) {
            continue;
        }
        SoundFont_ForEachSample(s.fonts[f], [&](SampleRecord* sample) {
            if (apply) {
                if (sample->Medium() == e->medium && sample->address >= rom && sample->address < rom + size) {
                    // The offset within the bank is kept: with rom 0x20000 and memory at
                    // 0x50000000, 0x20400 becomes 0x50000400. The medium changes along with the
                    // address because it tells which of the two ranges the address belongs to.
                    sample->address += memory - rom;
                    sample->SetMedium(kMediumRam);
                }
            } else if (sample->Medium() == kMediumRam && sample->address >= memory && sample->address < memory + size) {
                // rom - memory may wrap below zero, but unsigned 64-bit arithmetic wraps back in
                // the addition and gives the right offset.
                sample->address += rom - memory;
                sample->SetMedium(e->medium);
            }
        });
    }
}

// Matches only samples whose address is exactly the start of the cached copy, because each entry
// holds one whole sample.
void RevertEntryForFont(const SampleCacheEntry& entry, int32_t font) {
    const uint64_t cached = reinterpret_cast<uint64_t>(entry.cached);
    SoundFont_ForEachSample(gSoundEngine.fonts[font], [&](SampleRecord* sample) {
        if (sample->address == cached) {
            sample->address = entry.source;
            sample->SetMedium(entry.medium);
        }
    });
}

void RevertEntry(const SampleCacheEntry& entry) {
    SoundEngineState& s = gSoundEngine;
    for (int32_t f = 0; f < s.font_count; f++) {
        // For bank values 0 and 254 the bank test is skipped and every loaded font is searched.
        const bool any = entry.bank == 0 || entry.bank == 254;
        if ((any || FontUsesBank(f, entry.bank)) && FontLoaded(f)) {
            RevertEntryForFont(entry, f);
        }
    }
}

// Ranges are half-open, so blocks that merely touch do not overlap: 0-16 and 16-32 give false.
bool Overlaps(const uint8_t* a, uint32_t a_size, const uint8_t* b, uint32_t b_size) {
    return a < b + b_size && b < a + a_size;
}

void InitSampleCache(SampleCache* cache, uint32_t size) {
    SoundEngineState& s = gSoundEngine;
    AudioPool* from = s.external_pool.start != nullptr ? &s.external_pool : &s.misc_pool;
    void* mem = AudioPool_Alloc(from, size);
    AudioPool_Init(&cache->pool, mem, mem != nullptr ? size : 0);
    // A failed allocation leaves an empty cache; SampleCache_AllocEntry refuses temporary requests
    // when start is null.
    if (mem == nullptr) {
        cache->pool.start = cache->pool.current = nullptr;
        cache->pool.size = 0;
    }
    cache->count = 0;
    cache->entries[0] = {};
}

} // namespace

// Policy 0 is temporary, 1 persistent, 2 persistent with temporary as fallback, and any other
// value persistent with an entry taken even when the pool is full. These codes differ from
// SoundDataTableEntry's cache_policy, where 0 is permanent and 2 temporary.
void* AudioCache_Alloc(int32_t kind, uint32_t size, int32_t policy, int32_t id) {
    switch (policy) {
        case 0: return AllocTemporary(kind, size, id);
        case 1: return AllocPersistent(kind, size, id, false);
        case 2:
            if (void* mem = AllocPersistent(kind, size, id, false)) {
                return mem;
            }
            return AllocTemporary(kind, size, id);
        default: return AllocPersistent(kind, size, id, true);
    }
}

void* AudioCache_FindPermanent(int32_t kind, int32_t id) {
    const PermanentCache& p = gSoundEngine.permanent;
    for (int32_t i = 0; i < p.pool.count && i < kPermanentEntries; i++) {
        if (p.entries[i].kind == kind && p.entries[i].id == id && p.entries[i].address != nullptr) {
            return p.entries[i].address;
        }
    }
    return nullptr;
}

namespace {

// A hit points next at the other slot, so the entry just used is not the preferred victim. Empty
// slots hold id -1, so callers must reject negative ids first.
void* FindTemporary(int32_t kind, int32_t id) {
    TemporaryCache& t = gSoundEngine.caches[kind].temporary;
    if (t.entries[0].id == id) {
        t.next = 1;
        return t.entries[0].address;
    }
    if (t.entries[1].id == id) {
        t.next = 0;
        return t.entries[1].address;
    }
    return nullptr;
}

void* FindPersistent(int32_t kind, int32_t id) {
    const PersistentCache& p = gSoundEngine.caches[kind].persistent;
    for (int32_t i = 0; i < p.count; i++) {
        if (p.entries[i].id == id) {
            return p.entries[i].address;
        }
    }
    return nullptr;
}

} // namespace

// Permanent data wins under every policy. Policy 3 stops there, 0 goes on to the temporary slots,
// 2 to everything, and other values to the persistent stack.
void* AudioCache_Find(int32_t kind, int32_t policy, int32_t id) {
    if (kind < 0 || kind > 2 || id < 0) {
        return nullptr;
    }
    if (void* mem = AudioCache_FindPermanent(kind, id)) {
        return mem;
    }
    if (policy == 3) {
        return nullptr;
    }
    return AudioCache_FindRegular(kind, policy, id);
}

void* AudioCache_FindRegular(int32_t kind, int32_t policy, int32_t id) {
    if (kind < 0 || kind > 2 || id < 0) {
        return nullptr;
    }
    if (policy == 0) {
        return FindTemporary(kind, id);
    }
    if (void* mem = FindPersistent(kind, id)) {
        return mem;
    }
    if (policy != 2) {
        return nullptr;
    }
    // Needed for direct callers, which have not been through the permanent search in
    // AudioCache_Find.
    if (void* mem = AudioCache_FindPermanent(kind, id)) {
        return mem;
    }
    return FindTemporary(kind, id);
}

void* AudioCache_AllocPermanent(int32_t kind, int32_t id, uint32_t size) {
    PermanentCache& p = gSoundEngine.permanent;
    // The pool's own count serves as the entry count, so the index is read before AudioPool_Alloc
    // takes the block.
    const int32_t index = p.pool.count;
    if (index >= kPermanentEntries) {
        return nullptr;
    }
    void* mem = AudioPool_Alloc(&p.pool, size);
    if (mem == nullptr) {
        p.entries[index].address = nullptr;
        return nullptr;
    }
    p.entries[index] = {static_cast<uint8_t*>(mem), size, int16_t(kind), int16_t(id)};
    return mem;
}

// Removes the newest entry, since a bump pool can only give back its last block. Returns the id
// removed, or 0 for a bad kind or an empty stack.
int32_t AudioCache_PopPersistent(int32_t kind) {
    if (kind < 0 || kind > 2) {
        return 0;
    }
    PersistentCache& p = gSoundEngine.caches[kind].persistent;
    if (p.count == 0) {
        return 0;
    }
    const CacheEntry e = p.entries[p.count - 1];
    if (kind == kFontTable) {
        AudioHeap_DiscardFont(e.id);
    } else if (kind == kBankTable) {
        // Must come before count drops, or the lookup of the bank's memory would no longer see
        // this entry.
        SampleBank_Revert(e.id);
    }
    if (e.id >= 0) {
        SoundData_States(kind)[e.id] = kLoadNone;
    }
    // An entry taken without memory has nothing to rewind; only a real block moves current back to
    // its start.
    if (e.address != nullptr) {
        p.pool.current = e.address;
        p.pool.count--;
    }
    p.count--;
    return e.id;
}

// Cuts the font's voices at once and puts them on the global free list. A voice still playing for
// its layer also ends that layer, so the layer does not carry on with a voice it has lost.
void AudioHeap_DiscardFont(int32_t font) {
    SoundEngineState& s = gSoundEngine;
    for (int i = 0; i < s.voice_count; i++) {
        Voice* v = &s.voices[i];
        if (v->font_id != font) {
            continue;
        }
        if (v->playback_state == 0 && v->priority != 0 && v->layer != nullptr) {
            v->layer->enabled = 0;
            v->layer->finished = 1;
        }
        Voice_Disable(v);
        // The link belongs to one list at a time, so it is taken out before being appended to the
        // free list.
        VoiceList_Remove(&v->link);
        VoiceList_Append(&s.global_pool.free, &v->link);
    }
}

// The gentler counterpart of AudioHeap_DiscardFont: voices stay on their lists, drop to priority 1
// and enter the envelope's release stage (bit 4).
void AudioHeap_ReleaseVoicesOfFont(int32_t font) {
    SoundEngineState& s = gSoundEngine;
    for (int i = 0; i < s.voice_count; i++) {
        Voice* v = &s.voices[i];
        if (v->font_id == font && v->priority != 0) {
            v->priority = 1;
            v->envelope.release_rate = s.updates_per_frame_inv;
            v->envelope.state |= 0x10;
        }
    }
}

void AudioHeap_DiscardSequence(int32_t sequence) {
    for (int p = 0; p < gSoundEngine.player_count; p++) {
        SequencePlayer* player = Sound_Player(p);
        if (player->enabled && player->seq_id == sequence) {
            Seq_DisablePlayer(player);
        }
    }
}

// Forgets every load except permanent ones, whose memory is not in the caches being reset. It
// changes only the states, not the cache entries or sample addresses.
void AudioHeap_ResetLoadStatus() {
    for (int32_t kind = 0; kind < 3; kind++) {
        uint8_t* states = SoundData_States(kind);
        const int32_t n = kind == kSeqTable ? kSequenceIds : kFontIds;
        for (int32_t i = 0; i < n; i++) {
            if (states[i] != kLoadPermanent) {
                states[i] = kLoadNone;
            }
        }
    }
}

void SampleBank_Apply(int32_t bank) {
    Relocate(bank, true);
}

void SampleBank_Revert(int32_t bank) {
    Relocate(bank, false);
}

// Covers the temporary slots and the persistent stack; the permanent entries are not walked.
void SampleBank_RevertAll() {
    SoundCache& c = gSoundEngine.caches[kBankTable];
    for (const CacheEntry& e : c.temporary.entries) {
        if (e.id != -1) {
            SampleBank_Revert(e.id);
        }
    }
    for (int32_t i = 0; i < c.persistent.count; i++) {
        SampleBank_Revert(c.persistent.entries[i].id);
    }
}

void SampleCache_Init(uint32_t persistent_size, uint32_t temporary_size) {
    InitSampleCache(&gSoundEngine.persistent_samples, persistent_size);
    InitSampleCache(&gSoundEngine.temporary_samples, temporary_size);
}

// Reserves room for one sample and records where it came from, so that it can be reverted later.
// Filling the memory and pointing the sample at it are left to the caller.
uint8_t* SampleCache_AllocEntry(uint32_t size, int32_t bank, uint64_t source, int32_t medium, bool persistent) {
    SoundEngineState& s = gSoundEngine;
    SampleCacheEntry* entry = nullptr;
    uint8_t* mem = nullptr;
    if (persistent) {
        SampleCache& c = s.persistent_samples;
        // The persistent cache holds a single sample and never evicts it.
        if (c.count >= 1) {
            return nullptr;
        }
        mem = static_cast<uint8_t*>(AudioPool_Alloc(&c.pool, size));
        if (mem == nullptr) {
            return nullptr;
        }
        entry = &c.entries[0];
        c.count = 1;
    } else {
        SampleCache& c = s.temporary_samples;
        // The pool rounds sizes up to 16, so the test does too: 100 bytes need 112.
        if (c.pool.start == nullptr || uint32_t(c.pool.size) < ((size + 15) & ~15u)) {
            return nullptr;
        }
        mem = static_cast<uint8_t*>(AudioPool_Alloc(&c.pool, size));
        if (mem == nullptr) {
            // When the pool is full, allocation starts over from the beginning, so the new block
            // may cover older samples. The two loops below deal with those.
            AudioPool_Reset(&c.pool);
            mem = static_cast<uint8_t*>(AudioPool_Alloc(&c.pool, size));
            if (mem == nullptr) {
                return nullptr;
            }
        }
        for (int32_t i = 0; i < s.preload_count; i++) {
            PreloadEntry& p = s.preloads[i];
            if (!p.done && p.sample != nullptr && Overlaps(p.ram, p.sample->Size(), mem, size)) {
                // This preload's target now belongs to the new sample, so the preload is closed.
                p.done = 1;
            }
        }
        int32_t freed = -1;
        for (int32_t i = 0; i < c.count; i++) {
            SampleCacheEntry& e = c.entries[i];
            if (e.in_use && Overlaps(e.cached, e.size, mem, size)) {
                // Fonts must stop pointing at the old copy before the caller overwrites it; only
                // then is the entry free for reuse.
                RevertEntry(e);
                e.in_use = 0;
                if (freed == -1) {
                    freed = i;
                }
            }
        }
        if (freed == -1) {
            for (int32_t i = 0; i < c.count; i++) {
                if (!c.entries[i].in_use) {
                    freed = i;
                    break;
                }
            }
        }
        if (freed == -1) {
            // There is room for one entry, so a sample still in use that the new block does not
            // overlap makes the call return null.
            if (c.count >= 1) {
                return nullptr;
            }
            freed = c.count++;
        }
        entry = &c.entries[freed];
    }
    entry->in_use = 1;
    entry->cached = mem;
    entry->size = size;
    entry->bank = uint8_t(bank);
    entry->source = source;
    entry->medium = uint8_t(medium);
    return mem;
}

// Sets the samples of permanent fonts back to their sources for each cached copy in use. It goes
// by the permanent cache directly, without the bank and load-state tests of RevertEntry, and
// leaves the sample entries marked in use.
void SampleCache_RevertPermanentFonts() {
    SoundEngineState& s = gSoundEngine;
    const PermanentCache& p = s.permanent;
    for (int32_t i = 0; i < p.pool.count && i < kPermanentEntries; i++) {
        const CacheEntry& e = p.entries[i];
        if (e.kind != kFontTable || e.address == nullptr || e.id < 0 || e.id >= s.font_count) {
            continue;
        }
        for (const SampleCache* c : {&s.persistent_samples, &s.temporary_samples}) {
            for (int32_t j = 0; j < c->count; j++) {
                if (c->entries[j].in_use) {
                    RevertEntryForFont(c->entries[j], e.id);
                }
            }
        }
    }
}
