// Sound data loading: the driver's initialisation with the sound data tables, synchronous and
// asynchronous loads of sequences, fonts and sample banks, the slow loads and script loads of
// the sequence player, and the streaming of sample data through small transfer buffers.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game_link.h"
#include "kernel/game_os.h"
#include "pending/pending.h"
#include "port/lang/lang.h"
#include "port/runtime/cart_rom.h"
#include "sound/driver.h"
#include "sound/engine.h"

// Shared state of the driver. SoundData_Init zeroes it as a whole, so whatever has to outlive a
// second init is kept in the variables below instead.
SoundEngineState gSoundEngine;

namespace {

constexpr uint32_t kSequenceBase = 0x14D6660u;
constexpr uint32_t kFontBase = 0x4AD450u;
constexpr uint32_t kBankBase = 0x50F7E0u;

// The tables are converted in place, so this guards against a second pass, which would swap the
// bytes back and add the bases twice.
bool g_tables_converted;
// Fallback heap for a caller that passes none; it is reused by later inits and replaced only when
// a larger one is needed.
uint8_t* g_own_heap;
uint32_t g_own_heap_size;

// Rounds up to a multiple of 16: 1 gives 16, 16 stays 16 and 17 gives 32.
uint32_t Round16(uint32_t v) {
    return (v + 15) & ~15u;
}

// Carries an integer code in the pointer value of a message; SoundData_ProcessScriptLoads reads
// such a code back as a number.
OSMesg M(uintptr_t v) {
    return reinterpret_cast<OSMesg>(v);
}

uint16_t Swap16(uint16_t v) {
    return uint16_t(v >> 8 | v << 8);
}
uint32_t Swap32(uint32_t v) {
    return __builtin_bswap32(v);
}

// Entries the table's storage holds.
int32_t Capacity(int32_t kind) {
    // The header takes 16 bytes and so does each entry: an array of 176 bytes holds (176 - 16) /
    // 16 = 10 entries.
    switch (kind) {
        case kSeqTable: return int32_t((sizeof gSoundSequenceTable - 16) / 16);
        case kFontTable: return int32_t((sizeof gSoundFontTable - 16) / 16);
        default: return int32_t((sizeof gSoundBankTable - 16) / 16);
    }
}

// Bound on the ids that have a load state. EntryCount applies it too, so every entry it admits can
// be looked up in the state arrays.
int32_t MaxIds(int32_t kind) {
    return kind == kSeqTable ? kSequenceIds : kind == kFontTable ? kFontIds : kBankIds;
}

SoundDataTableEntry* Entries(SoundDataTableHeader* table) {
    return reinterpret_cast<SoundDataTableEntry*>(table + 1);
}

// The entries a table really has: its count, within its storage.
int32_t EntryCount(int32_t kind) {
    SoundDataTableHeader* t = SoundData_Table(kind);
    if (t == nullptr) {
        return 0;
    }
    // A negative count becomes 0, and one too large is cut to the smaller of storage and state
    // ids, so an id below the result is valid for both.
    return std::clamp<int32_t>(t->count, 0, std::min(Capacity(kind), MaxIds(kind)));
}

// Swaps the multi-byte fields to the host's byte order. The count has to be swapped before the
// loop, which is bounded by it; medium and cache_policy are left untouched.
void ConvertTable(uint8_t* bytes, int32_t kind) {
    auto* t = reinterpret_cast<SoundDataTableHeader*>(bytes);
    t->count = int16_t(Swap16(uint16_t(t->count)));
    t->medium_param = Swap16(t->medium_param);
    t->rom_base = Swap32(t->rom_base);
    // EntryCount cannot be used here: during the first init the engine's table pointers are not
    // set yet and it would answer 0.
    const int32_t n = std::clamp<int32_t>(t->count, 0, Capacity(kind));
    for (int32_t i = 0; i < n; i++) {
        SoundDataTableEntry& e = Entries(t)[i];
        e.rom_offset = Swap32(e.rom_offset);
        e.size = Swap32(e.size);
        e.short_data1 = Swap16(e.short_data1);
        e.short_data2 = Swap16(e.short_data2);
        e.short_data3 = Swap16(e.short_data3);
    }
}

// Turns offsets within a data block into cartridge addresses, so that loads can hand rom_offset
// straight to a transfer. The table must already be in host byte order, since both the count and
// the offsets are read here.
void Rebase(SoundDataTableHeader* t, int32_t kind, uint32_t base) {
    t->rom_base = base;
    t->medium_param = 0;
    const int32_t n = std::clamp<int32_t>(t->count, 0, Capacity(kind));
    for (int32_t i = 0; i < n; i++) {
        SoundDataTableEntry& e = Entries(t)[i];
        // An entry of size 0 is an alias whose rom_offset holds another entry's id, so adding the
        // base would break the reference. Entries on other media keep their offsets as well.
        if (e.size != 0 && e.medium == kMediumCart) {
            e.rom_offset += base;
        }
    }
}

// One cartridge transfer; only the cartridge is a medium the host has (disk transfers and
// transfers during a console reset do nothing).
bool StartTransfer(OSIoMesg* request, OSMesgQueue* queue, uint32_t dev_addr, void* dest, uint32_t size, int32_t medium) {
    SoundEngineState& s = gSoundEngine;
    // False means that no message will ever reach the queue. A caller that waits for one has to
    // stop, as SoundData_DmaSync does, or post it itself, as the stepped loads do.
    if (medium != kMediumCart || s.reset_timer > 16) {
        return false;
    }
    request->hdr.pri = 0;
    request->hdr.retQueue = queue;
    request->dramAddr = dest;
    request->devAddr = dev_addr;
    // The transfer may write up to 15 bytes more than asked for, so the destination needs room for
    // the rounded size.
    request->size = Round16(size);
    s.cart_handle->transferInfo.cmdType = 2;
    // This only starts the transfer; its end is announced by a message on the queue given above.
    pi_start_dma(s.cart_handle, request, OS_READ);
    return true;
}

// The permanent area is searched first, so a permanent copy wins over a cached one.
uint8_t* FindLoaded(int32_t kind, int32_t id) {
    if (void* p = AudioCache_FindPermanent(kind, id)) {
        return static_cast<uint8_t*>(p);
    }
    return static_cast<uint8_t*>(AudioCache_Find(kind, 2, id));
}

// Memory for an item by its cache policy; null for a policy above 4 or no room.
uint8_t* AllocByPolicy(int32_t kind, int32_t id, const SoundDataTableEntry* e, bool* permanent) {
    // Transfers round their size in the same way, so allocating the rounded size keeps the last
    // one inside the block.
    const uint32_t size = Round16(e->size);
    *permanent = false;
    switch (e->cache_policy) {
        // Only policy 0 reports a permanent item. Callers turn that into kLoadPermanent, a state
        // that SetState does not lower afterwards.
        case 0: *permanent = true; return static_cast<uint8_t*>(AudioCache_AllocPermanent(kind, id, size));
        case 1: return static_cast<uint8_t*>(AudioCache_Alloc(kind, size, 1, id));
        case 2: return static_cast<uint8_t*>(AudioCache_Alloc(kind, size, 0, id));
        case 3:
        // Policy 4 allocates just as 3 does; the difference is in SoundData_GetOrLoadBank, which
        // does not load such a bank on demand.
        case 4: return static_cast<uint8_t*>(AudioCache_Alloc(kind, size, 2, id));
        default: return nullptr;
    }
}

// kMediumUnk passes this test: such an item gets its memory, but SoundData_LoadSync starts no
// transfer for it.
bool Loadable(const SoundDataTableEntry* e) {
    return e != nullptr && e->medium != kMediumNone && e->medium != kMediumDisk;
}

void SetState(int32_t kind, int32_t id, int32_t state) {
    // Id 255 marks "no item" and has no state; ids outside the array are dropped here so that
    // callers need no check of their own.
    if (id == 255 || id < 0 || id >= MaxIds(kind)) {
        return;
    }
    uint8_t* states = SoundData_States(kind);
    // A permanent item keeps its state: a cache hit reporting kLoadComplete or a discard reporting
    // kLoadNone must not change it.
    if (states[id] == kLoadPermanent) {
        return;
    }
    states[id] = uint8_t(state);
    // A cached bank that is found again also passes through here, so SampleBank_Apply can run more
    // than once for the same bank.
    if (kind == kBankTable && (state == kLoadComplete || state == kLoadPermanent)) {
        SampleBank_Apply(id);
    }
}

int32_t GetState(int32_t kind, int32_t id) {
    return id >= 0 && id < MaxIds(kind) ? SoundData_States(kind)[id] : 0;
}

} // namespace

// Tells where the two sample banks of a font are: a memory address if the bank is loaded,
// otherwise its offset on the medium, with the medium field saying which. A nonzero load brings
// missing banks into memory first. The font number is not checked, so it must be below font_count.
SampleRelocInfo SoundData_BankInfo(int32_t font, int32_t load) {
    SampleRelocInfo info{};
    const SoundFont& f = gSoundEngine.fonts[font];
    info.bank1 = f.bank1;
    info.bank2 = f.bank2;
    // The flag is inverted on the way: load 1 becomes no_load 0. Bank 255 means the font has no
    // such bank and gives base 0.
    info.base1 = info.bank1 == 255 ? 0 : SoundData_GetOrLoadBank(info.bank1, &info.medium1, load ? 0 : 1);
    info.base2 = info.bank2 == 255 ? 0 : SoundData_GetOrLoadBank(info.bank2, &info.medium2, load ? 0 : 1);
    return info;
}

namespace {

// An asynchronous load in chunks; null (and nothing started) when it cannot start.
uint8_t* StartAsync(int32_t kind, int32_t id, int32_t chunks, int32_t ret_data, OSMesgQueue* ret_queue) {
    SoundEngineState& s = gSoundEngine;
    // Aliases are followed first, so that the state, the cache and the final message all speak of
    // the entry that owns the data.
    id = SoundData_ResolveId(kind, id);
    SoundDataTableEntry* e = SoundData_Entry(kind, id);
    // An item already on its way gives null too; starting it again would allocate a second block
    // for the same id.
    if (e == nullptr || GetState(kind, id) == kLoadLoading) {
        return nullptr;
    }
    if (uint8_t* mem = FindLoaded(kind, id)) {
        // An item already in memory is answered at once. This message carries only ret_data in its
        // top byte; kind, id and state are zero, unlike in the message of a finished transfer.
        Os_SendMesg(ret_queue, M(uint32_t(ret_data) << 24), OS_MESG_NOBLOCK);
        SetState(kind, id, kLoadComplete);
        return mem;
    }
    if (!Loadable(e)) {
        return nullptr;
    }
    AsyncLoad* slot = nullptr;
    for (AsyncLoad& a : s.async_loads) {
        if (a.status == 0) {
            slot = &a;
            break;
        }
    }
    // Without a free slot nothing is allocated and the state stays as it was, so the item can
    // be asked for again.
    if (slot == nullptr) {
        return nullptr;
    }
    bool permanent = false;
    uint8_t* mem = AllocByPolicy(kind, id, e, &permanent);
    // The slot's status is still 0 at this point, so giving up here leaves it free.
    if (mem == nullptr) {
        return nullptr;
    }
    const uint32_t size = Round16(e->size);
    slot->status = 1;
    // StepAsync counts 3 down to 1 in two calls and starts the first transfer in the third.
    slot->delay = 3;
    slot->dev_addr = e->rom_offset;
    slot->ram = slot->cur_ram = mem;
    slot->remaining = size;
    // One chunk takes the item whole, 0 means pieces of 4096 bytes, and other counts round the
    // share up to a multiple of 256. For 10000 bytes in 3 chunks the share of 3333 becomes 3584,
    // so the pieces are 3584, 3584 and 2832 bytes.
    slot->chunk = chunks == 1 ? int32_t(size) : chunks == 0 ? 4096 : std::max<int32_t>(int32_t((size / uint32_t(chunks) + 255) & ~255u), 256);
    slot->medium = e->medium;
    slot->ret_queue = ret_queue;
    // One byte each for ret_data, kind, id and final state, from the top down: ret_data 5, kind 1
    // and id 7 give 0x050107 followed by the state. FinishAsync takes the last three apart again.
    slot->ret_msg = uint32_t(ret_data) << 24 | uint32_t(kind) << 16 | uint32_t(id) << 8 |
                    (permanent ? kLoadPermanent : kLoadComplete);
    Os_CreateMesgQueue(&slot->queue, slot->slot, 1);
    // From here until FinishAsync the state keeps StartAsync and the synchronous loaders from
    // treating the allocated block as finished data.
    SetState(kind, id, kLoadLoading);
    return mem;
}

// Ends a load once its last transfer has been confirmed: sets the state, relocates a font, frees
// the slot and tells the requester. Messages from SoundData_StartTransferSlot are decoded in the
// same way; if bits 16 to 23 are above kBankTable, no state changes.
void FinishAsync(AsyncLoad* slot) {
    const int32_t kind = int32_t((slot->ret_msg >> 16) & 0xFF);
    const int32_t id = int32_t((slot->ret_msg >> 8) & 0xFF);
    const int32_t state = int32_t(slot->ret_msg & 0xFF);
    if (kind == kFontTable) {
        // With load 0 the banks are only looked up, so no synchronous bank load happens in the
        // middle of a step. A bank that is not in memory gives its offset on the medium.
        const SampleRelocInfo info = SoundData_BankInfo(id, 0);
        SetState(kind, id, state);
        SoundFont_RelocateAndPreload(id, slot->ram, &info, 1);
    } else if (kind <= kBankTable) {
        SetState(kind, id, state);
    }
    // The slot is free before the message goes out, so the receiver can count on it for its next
    // request.
    slot->status = 0;
    Os_SendMesg(slot->ret_queue, M(slot->ret_msg), OS_MESG_NOBLOCK);
}

// Moves a load on by at most one chunk per call: it confirms the previous transfer, then starts
// the next one or finishes. It never waits, except during a reset.
void StepAsync(AsyncLoad* slot, bool resetting) {
    if (slot->delay > 1) {
        slot->delay--;
        return;
    }
    // No transfer precedes the first one, so there is no message to look for yet.
    if (slot->delay == 1) {
        slot->delay = 0;
    } else if (resetting) {
        // The transfer still under way writes into the item's memory, so it has to end before the
        // slot is dropped. The wait is sure to end because a refused transfer posts its own
        // message below. The requester gets no answer for a load dropped here.
        Os_RecvMesg(&slot->queue, nullptr, OS_MESG_BLOCK);
        slot->status = 0;
        return;
    } else if (Os_RecvMesg(&slot->queue, nullptr, OS_MESG_NOBLOCK) == -1) {
        // The previous chunk is still in flight; the next call looks again.
        return;
    }
    // This count drops to 0 when the last piece is started, not when it arrives, so finishing
    // takes one more confirmed message.
    if (slot->remaining == 0) {
        FinishAsync(slot);
        return;
    }
    uint32_t piece = slot->remaining;
    // With chunks of 4096, an item of 10000 bytes goes as 4096, 4096 and 1808. If exactly one
    // chunk is left, the other branch brings the count to 0 just the same.
    if (slot->remaining < uint32_t(slot->chunk)) {
        slot->remaining = 0;
    } else {
        piece = uint32_t(slot->chunk);
        slot->remaining -= piece;
    }
    if (!StartTransfer(&slot->request, &slot->queue, slot->dev_addr, slot->cur_ram, piece, slot->medium)) {
        // Nothing to transfer (no cartridge transfer during a reset): the chunk counts as done.
        Os_SendMesg(&slot->queue, nullptr, OS_MESG_NOBLOCK);
    }
    slot->dev_addr += piece;
    slot->cur_ram += piece;
}

SampleRecord* FontSample(int32_t font, int32_t inst) {
    return SoundFont_GetSample(font, inst);
}

// Steps a slow load through its states: 1 is requested, 2 is transferring and 3 is finished; other
// states are ignored. The first call moves from 1 to 2 and goes straight on to the first piece, as
// there is no earlier message to collect.
void StepSlow(SlowLoad* slot, bool resetting) {
    if (slot->state == 1) {
        slot->state = 2;
    } else if (slot->state == 2) {
        if (slot->medium != kMediumUnk) {
            Os_RecvMesg(&slot->queue, nullptr, OS_MESG_NOBLOCK);
        }
        if (resetting) {
            // A reset ends the load without writing is_done, so that flag keeps the value it had.
            slot->state = 3;
            return;
        }
    } else {
        return;
    }
    if (slot->remaining > 0) {
        // At most 1024 bytes go per call: 2560 bytes need three calls for 1024, 1024 and 512, and
        // a fourth call finishes. For kMediumUnk only the counters move.
        const uint32_t piece = std::min<uint32_t>(uint32_t(slot->remaining), 1024);
        if (slot->medium != kMediumUnk &&
            !StartTransfer(&slot->request, &slot->queue, slot->dev_addr, slot->cur_ram, piece, slot->medium)) {
            Os_SendMesg(&slot->queue, nullptr, OS_MESG_NOBLOCK);
        }
        slot->remaining -= int32_t(piece);
        slot->dev_addr += piece;
        slot->cur_ram += piece;
        return;
    }
    // Address 0 marks a sequence, which has no sample record. For a sample the slot's copy is
    // taken afresh from the live record and then pointed at the loaded data; the live record
    // itself is not changed here.
    if (slot->sample.address != 0 && slot->live != nullptr) {
        slot->sample = *slot->live;
        slot->sample.address = reinterpret_cast<uint64_t>(slot->ram);
        slot->sample.SetMedium(kMediumRam);
    }
    slot->state = 3;
    if (slot->is_done != nullptr) {
        *slot->is_done = 1;
    }
}

// Reuse queues of the transfer buffers.
struct ReuseQueue {
    // Numbers of the buffers that are free for reuse, indexed by the two byte-sized positions
    // below, which wrap from 255 to 0.
    uint8_t* ring;
    // Both positions point into the engine state, so the copies returned by ShortQueue and
    // LongQueue all move the same queue. Equal positions mean empty, which is why a queue must
    // hold fewer than 256 buffers.
    uint8_t* read;
    uint8_t* write;
    SampleDmaBuffer* buffers;
};

ReuseQueue ShortQueue() {
    SoundEngineState& s = gSoundEngine;
    return {s.short_queue, &s.short_read, &s.short_write, s.short_buffers};
}
ReuseQueue LongQueue() {
    SoundEngineState& s = gSoundEngine;
    return {s.long_queue, &s.long_read, &s.long_write, s.long_buffers};
}

// Takes a buffer with ttl 0 out of its queue: the entry at the read position takes its place.
void Unqueue(const ReuseQueue& q, SampleDmaBuffer* b) {
    // With 4, 7, 9 in the ring and the read position at 4, taking out 9 writes 4 over it and
    // advances the read position, leaving 7 and 4 queued. If b is itself at the read position, it
    // just drops out. The queue must not be empty.
    const uint8_t moved = q.ring[*q.read];
    q.ring[b->reuse_index] = moved;
    q.buffers[moved].reuse_index = b->reuse_index;
    (*q.read)++;
}

// The buffer remembers its place in the ring, so that Unqueue can find it without a search. A
// buffer may be queued only once at a time.
void Enqueue(const ReuseQueue& q, int32_t index) {
    q.ring[*q.write] = uint8_t(index);
    q.buffers[index].reuse_index = *q.write;
    (*q.write)++;
}

// The whole range has to lie in one buffer: one at 0x1000 with 0x400 bytes covers 16 bytes at
// 0x13F0 but not 17. The ends are added in 64 bits so that they cannot wrap.
bool Covers(const SampleDmaBuffer& b, uint32_t dev_addr, uint32_t size) {
    return b.ram != nullptr && b.dev_addr <= dev_addr && uint64_t(dev_addr) + size <= uint64_t(b.dev_addr) + b.size;
}

} // namespace

SoundDataTableHeader* SoundData_Table(int32_t table) {
    SoundEngineState& s = gSoundEngine;
    switch (table) {
        case kSeqTable: return s.seq_table;
        case kFontTable: return s.font_table;
        case kBankTable: return s.bank_table;
        default: return nullptr;
    }
}

// Follows an alias: if entry 5 has size 0 and rom_offset 2, id 5 becomes 2. Only one step is
// taken, and an id out of range comes back unchanged, so the result still needs a range check.
int32_t SoundData_ResolveId(int32_t table, int32_t id) {
    if (id < 0 || id >= EntryCount(table)) {
        return id;
    }
    const SoundDataTableEntry& e = Entries(SoundData_Table(table))[id];
    return e.size == 0 ? int32_t(e.rom_offset) : id;
}

// Resolves the id itself, so callers may pass an alias; null stands for an id outside the table,
// before or after resolving.
SoundDataTableEntry* SoundData_Entry(int32_t table, int32_t id) {
    id = SoundData_ResolveId(table, id);
    if (id < 0 || id >= EntryCount(table)) {
        return nullptr;
    }
    return &Entries(SoundData_Table(table))[id];
}

// Any number other than the sequence and font tables gets the bank states, whereas SoundData_Table
// answers null for an unknown table.
uint8_t* SoundData_States(int32_t table) {
    SoundEngineState& s = gSoundEngine;
    return table == kSeqTable ? s.seq_state : table == kFontTable ? s.font_state : s.bank_state;
}

// Sets up the driver in an order that matters: queues, heap and init pool, tables, font records
// and permanent area, then the first reset step and the message that starts the audio task. With a
// null heap the module supplies its own and ignores heap_size.
void SoundData_Init(void* heap, uint32_t heap_size) {
    SoundEngineState& s = gSoundEngine;
    std::memset(&s, 0, sizeof s);
    // The console is an NTSC one: television type 1.
    s.refresh_rate = 60;
    s.frame_period = 16.713f;
    AudioCmd_InitQueue();
    for (int16_t& length : s.ai_lengths) {
        length = 160;
    }
    Os_CreateMesgQueue(&s.sync_queue, s.sync_slot, 1);
    Os_CreateMesgQueue(&s.transfer_queue, s.transfer_slots, 64);
    Os_CreateMesgQueue(&s.async_return_queue, s.async_return_slots, 32);
    Os_CreateMesgQueue(&s.preload_queue, s.preload_slots, 32);
    Os_CreateMesgQueue(&s.script_queue, s.script_slots, 16);
    s.cart_handle = cart_rom_init();

    if (heap == nullptr) {
        const uint32_t size = (2 * gAudioHeapSize + 0x4000 + 14) & ~15u;
        // An earlier heap is kept if it is large enough; its contents are cleared below in either
        // case.
        if (g_own_heap == nullptr || g_own_heap_size < size) {
            std::free(g_own_heap);
            g_own_heap = static_cast<uint8_t*>(std::malloc(size));
            g_own_heap_size = size;
        }
        heap = g_own_heap;
        heap_size = size;
    }
    s.heap = static_cast<uint8_t*>(heap);
    s.heap_size = heap_size;
    // Only whole units of 8 bytes are cleared, so up to 7 bytes at the end of an odd-sized heap
    // stay as they were.
    std::memset(s.heap, 0, heap_size & ~7u);
    AudioHeap_InitMainPools(gAudioInitPoolSize + 16384);
    for (int16_t*& buffer : s.ai_buffers) {
        buffer = static_cast<int16_t*>(AudioPool_AllocZeroed(&s.init_pool, kAiBufferBytes));
    }

    if (!g_tables_converted) {
        // This has to stay ahead of the conversion: it receives the tables with their bytes and
        // offsets still as stored.
        announcer_capture_tables(gSoundFontTable, gSoundBankTable);
        ConvertTable(gSoundSequenceTable, kSeqTable);
        ConvertTable(gSoundFontTable, kFontTable);
        ConvertTable(gSoundBankTable, kBankTable);
        // Rebasing comes after the swap, because the bases are added to offsets in host byte
        // order.
        Rebase(reinterpret_cast<SoundDataTableHeader*>(gSoundSequenceTable), kSeqTable, kSequenceBase);
        Rebase(reinterpret_cast<SoundDataTableHeader*>(gSoundFontTable), kFontTable, kFontBase);
        Rebase(reinterpret_cast<SoundDataTableHeader*>(gSoundBankTable), kBankTable, kBankBase);
        g_tables_converted = true;
    }
    // EntryCount answers 0 until these pointers are set, so the font count below depends on them.
    s.seq_table = reinterpret_cast<SoundDataTableHeader*>(gSoundSequenceTable);
    s.font_table = reinterpret_cast<SoundDataTableHeader*>(gSoundFontTable);
    s.bank_table = reinterpret_cast<SoundDataTableHeader*>(gSoundBankTable);
    s.seq_font_map = gSequenceFontMap;

    // The font records and the permanent area live in the init pool, across resets.
    s.font_count = EntryCount(kFontTable);
    s.fonts = static_cast<SoundFont*>(AudioPool_AllocZeroed(&s.init_pool, uint32_t(s.font_count) * sizeof(SoundFont)));
    if (s.fonts == nullptr) {
        // With a count of 0, SoundData_LoadFontSync turns down every font, so the missing records
        // are not touched there.
        s.font_count = 0;
    }
    for (int32_t i = 0; i < s.font_count; i++) {
        const SoundDataTableEntry& e = Entries(s.font_table)[i];
        SoundFont& f = s.fonts[i];
        // Two byte values share each word: short_data1 of 0x03FF gives bank1 3 and bank2 255,
        // which means no second bank. Instruments and drums are split in the same way.
        f.bank1 = uint8_t(e.short_data1 >> 8);
        f.bank2 = uint8_t(e.short_data1);
        f.instrument_count = uint8_t(e.short_data2 >> 8);
        f.drum_count = uint8_t(e.short_data2);
        f.effect_count = e.short_data3;
    }
    void* permanent = AudioPool_Alloc(&s.init_pool, gAudioPermanentPoolSize);
    // If the allocation failed, the permanent pool is set up with size 0.
    AudioPool_Init(&s.permanent.pool, permanent, permanent != nullptr ? gAudioPermanentPoolSize : 0);

    // Spec 0 is chosen before the reset step runs; SampleDma_InitBuffers reads its buffer sizes
    // from the chosen spec.
    s.spec_to_load = 0;
    s.reset_status = 1;
    AudioHeap_ResetStep();
    s.initialised = 1;
    Os_SendMesg(&s.task_start_queue, M(uint32_t(s.total_tasks)), OS_MESG_NOBLOCK);
}

// Puts a transfer that belongs to no table entry into the asynchronous slots. The caller owns ram
// and must give it room for the size rounded up to 16. False means that all slots are busy, and
// then no message is sent. A chunk of 0 means 4096 bytes.
bool SoundData_StartTransferSlot(uint32_t dev_addr, uint8_t* ram, uint32_t size, int32_t medium, uint32_t chunk,
                                 OSMesgQueue* ret_queue, uint32_t message) {
    for (AsyncLoad& slot : gSoundEngine.async_loads) {
        if (slot.status != 0) {
            continue;
        }
        slot.status = 1;
        slot.delay = 3;
        slot.dev_addr = dev_addr;
        slot.ram = slot.cur_ram = ram;
        slot.remaining = Round16(size);
        slot.chunk = int32_t(chunk == 0 ? 4096 : chunk);
        slot.medium = uint8_t(medium);
        slot.ret_queue = ret_queue;
        slot.ret_msg = message;
        Os_CreateMesgQueue(&slot.queue, slot.slot, 1);
        return true;
    }
    return false;
}

// Copies in pieces of up to 1024 bytes and blocks until each has arrived: 2500 bytes are rounded
// to 2512 and go as 1024, 1024 and 464.
void SoundData_DmaSync(uint32_t dev_addr, void* dest, uint32_t size, int32_t medium) {
    SoundEngineState& s = gSoundEngine;
    size = Round16(size);
    uint8_t* d = static_cast<uint8_t*>(dest);
    while (size != 0) {
        const uint32_t piece = std::min<uint32_t>(size, 1024);
        if (!StartTransfer(&s.sync_request, &s.sync_queue, dev_addr, d, piece, medium)) {
            // No message follows a refused transfer, so waiting would never end. The rest of dest
            // is left as it was, and the caller is not told.
            return;
        }
        Os_RecvMesg(&s.sync_queue, nullptr, OS_MESG_BLOCK);
        dev_addr += piece;
        d += piece;
        size -= piece;
    }
}

// Returns an item's memory, loading it first if need be. did_allocate is 1 only when a new block
// was taken, which tells the caller that the data has not been processed yet.
void* SoundData_LoadSync(int32_t table, int32_t id, int32_t* did_allocate) {
    id = SoundData_ResolveId(table, id);
    SoundDataTableEntry* e = SoundData_Entry(table, id);
    *did_allocate = 0;
    if (e == nullptr) {
        return nullptr;
    }
    if (uint8_t* mem = FindLoaded(table, id)) {
        // A cache hit is reported as complete; SetState ignores this for a permanent item.
        SetState(table, id, kLoadComplete);
        return mem;
    }
    if (!Loadable(e)) {
        return nullptr;
    }
    bool permanent = false;
    uint8_t* mem = AllocByPolicy(table, id, e, &permanent);
    if (mem == nullptr) {
        return nullptr;
    }
    *did_allocate = 1;
    // For kMediumUnk the block is handed out without a transfer, so its contents are not filled
    // here.
    if (e->medium != kMediumUnk) {
        SoundData_DmaSync(e->rom_offset, mem, e->size, e->medium);
    }
    SetState(table, id, permanent ? kLoadPermanent : kLoadComplete);
    return mem;
}

// Gives the bank's memory address or, failing that, its offset on the medium, and writes the
// matching medium. Callers must look at the medium before using the number as a pointer.
uint64_t SoundData_GetOrLoadBank(int32_t bank, int32_t* medium, int32_t no_load) {
    bank = SoundData_ResolveId(kBankTable, bank);
    const SoundDataTableEntry* e = SoundData_Entry(kBankTable, bank);
    if (uint8_t* mem = FindLoaded(kBankTable, bank)) {
        *medium = kMediumRam;
        const int32_t state = GetState(kBankTable, bank);
        // A bank whose asynchronous load is still running has its block already; marking it
        // complete here would report it ready before the data has arrived.
        if (state != kLoadLoading && state != kLoadPermanent) {
            SetState(kBankTable, bank, kLoadComplete);
        }
        return reinterpret_cast<uint64_t>(mem);
    }
    if (e == nullptr) {
        *medium = kMediumNone;
        return 0;
    }
    // A bank with policy 4 is not loaded here even when loading is allowed: its samples stay
    // addressed on the medium.
    if (no_load != 1 && e->cache_policy != 4) {
        int32_t did = 0;
        if (void* mem = SoundData_LoadSync(kBankTable, bank, &did)) {
            *medium = kMediumRam;
            return reinterpret_cast<uint64_t>(mem);
        }
    }
    *medium = e->medium;
    // A load that failed for lack of room ends up here too, so the font can still refer to the
    // samples on the medium.
    return e->rom_offset;
}

void* SoundData_LoadFontSync(int32_t font) {
    font = SoundData_ResolveId(kFontTable, font);
    // A font that is loading asynchronously is left alone, as FinishAsync will relocate it.
    if (font < 0 || font >= gSoundEngine.font_count || GetState(kFontTable, font) == kLoadLoading) {
        return nullptr;
    }
    // The banks are loaded before the font, so that relocation can use their memory addresses.
    const SampleRelocInfo info = SoundData_BankInfo(font, 1);
    int32_t did = 0;
    void* mem = SoundData_LoadSync(kFontTable, font, &did);
    // Only a newly loaded font is relocated; one found in the cache went through this when it was
    // loaded.
    if (mem != nullptr && did == 1) {
        SoundFont_RelocateAndPreload(font, static_cast<uint8_t*>(mem), &info, 0);
    }
    return mem;
}

// The map begins with one big-endian 16-bit offset per sequence, leading to a count byte and then
// that many font ids. For sequence 3, bytes 6 and 7 holding 0x01 0x20 point to the count at 0x120
// and the first font at 0x121. A sequence without fonts gives null and count 0, so a loop over the
// count is skipped.
const uint8_t* SoundData_GetSequenceFonts(int32_t seq, int32_t* count) {
    *count = 0;
    const uint8_t* map = gSoundEngine.seq_font_map;
    constexpr uint32_t kMapSize = sizeof gSequenceFontMap;
    if (map == nullptr || seq < 0 || uint32_t(2 * seq + 2) > kMapSize) {
        return nullptr;
    }
    const uint32_t offset = uint32_t(map[2 * seq]) << 8 | map[2 * seq + 1];
    // Both the count byte and the whole list behind it have to lie within the map.
    if (offset >= kMapSize || offset + 1 + map[offset] > kMapSize) {
        return nullptr;
    }
    *count = map[offset];
    return *count == 0 ? nullptr : map + offset + 1;
}

namespace {

void StartSequence(int32_t player, int32_t seq) {
    if (player < 0 || player >= gSoundEngine.player_count) {
        return;
    }
    SequencePlayer* p = Sound_Player(player);
    // The player is stopped before anything is loaded, so that it does not run on old data which
    // the loads may displace. If a later step gives up, it stays stopped.
    Seq_DisablePlayer(p);
    int32_t count = 0;
    const uint8_t* fonts = SoundData_GetSequenceFonts(seq, &count);
    for (int32_t i = 0; i < count; i++) {
        SoundData_LoadFontSync(fonts[i]);
    }
    seq = SoundData_ResolveId(kSeqTable, seq);
    // An asynchronous load of the same sequence is still filling its block, so the script cannot
    // be started from it.
    if (GetState(kSeqTable, seq) == kLoadLoading) {
        return;
    }
    int32_t did = 0;
    uint8_t* data = static_cast<uint8_t*>(SoundData_LoadSync(kSeqTable, seq, &did));
    if (data == nullptr) {
        return;
    }
    Seq_ResetPlayer(p);
    p->seq_id = uint8_t(seq);
    // The last font in the list is the default one; 255 stands for none.
    p->default_font = count > 0 ? uint8_t(SoundData_ResolveId(kFontTable, fonts[count - 1])) : 255;
    p->seq_data = data;
    const SoundDataTableEntry* entry = SoundData_Entry(kSeqTable, seq);
    p->seq_size = entry != nullptr ? entry->size : 0;
    p->script = SeqScriptState{};
    // The script runs from the first byte of the loaded data, with all its other state fresh from
    // the line above.
    p->script.pc = data;
    p->enabled = 1;
    p->number = uint8_t(player);
}

} // namespace

// Starts are ignored while a reset is counting down. skip_ticks is cleared because an earlier
// skipping start may have left a value in the player.
void SoundData_StartSequence(int32_t player, int32_t seq) {
    if (gSoundEngine.reset_timer != 0 || player < 0 || player >= gSoundEngine.player_count) {
        return;
    }
    Sound_Player(player)->skip_ticks = 0;
    StartSequence(player, seq);
}

// Differs from SoundData_StartSequence only in the value of skip_ticks, which is stored before the
// sequence starts.
void SoundData_StartSequenceSkipping(int32_t player, int32_t seq, int32_t ticks) {
    if (gSoundEngine.reset_timer != 0 || player < 0 || player >= gSoundEngine.player_count) {
        return;
    }
    Sound_Player(player)->skip_ticks = ticks;
    StartSequence(player, seq);
}

// Bit 2 of flags loads the fonts and bit 1 the sequence itself, so 3 loads both; the fonts go
// first.
void SoundData_LoadSequencePartsSync(int32_t seq, int32_t flags, int32_t ret_data, OSMesgQueue* ret_queue) {
    if ((flags & 2) != 0) {
        int32_t count = 0;
        const uint8_t* fonts = SoundData_GetSequenceFonts(seq, &count);
        for (int32_t i = 0; i < count; i++) {
            SoundData_LoadFontSync(fonts[i]);
        }
    }
    if ((flags & 1) != 0) {
        const int32_t id = SoundData_ResolveId(kSeqTable, seq);
        if (GetState(kSeqTable, id) != kLoadLoading) {
            int32_t did = 0;
            SoundData_LoadSync(kSeqTable, id, &did);
        }
    }
    // A ret_data of 0 asks for no message. The message says only that the call has run: it is sent
    // even if a load failed.
    if (ret_data != 0) {
        Os_SendMesg(ret_queue, M(uint32_t(ret_data) << 24), OS_MESG_NOBLOCK);
    }
}

// If nothing could be started, 0xFFFFFFFF is posted so that the requester is not left waiting.
// This includes an item that is already loading. A returned pointer may refer to data still on its
// way; the message tells when it is there.
void* SoundData_LoadSequenceAsync(int32_t id, int32_t ret_data, OSMesgQueue* ret_queue) {
    void* mem = StartAsync(kSeqTable, id, 0, ret_data, ret_queue);
    if (mem == nullptr) {
        Os_SendMesg(ret_queue, M(0xFFFFFFFFu), OS_MESG_NOBLOCK);
    }
    return mem;
}

void* SoundData_LoadBankAsync(int32_t id, int32_t ret_data, OSMesgQueue* ret_queue) {
    void* mem = StartAsync(kBankTable, id, 0, ret_data, ret_queue);
    if (mem == nullptr) {
        Os_SendMesg(ret_queue, M(0xFFFFFFFFu), OS_MESG_NOBLOCK);
    }
    return mem;
}

// A newly loaded font is relocated in FinishAsync, so the returned memory must not be used as a
// font before the message arrives.
void* SoundData_LoadFontAsync(int32_t id, int32_t ret_data, OSMesgQueue* ret_queue) {
    void* mem = StartAsync(kFontTable, id, 0, ret_data, ret_queue);
    if (mem == nullptr) {
        Os_SendMesg(ret_queue, M(0xFFFFFFFFu), OS_MESG_NOBLOCK);
    }
    return mem;
}

void SoundData_DiscardSequenceFonts(int32_t seq) {
    SoundEngineState& s = gSoundEngine;
    int32_t count = 0;
    const uint8_t* fonts = SoundData_GetSequenceFonts(seq, &count);
    for (int32_t i = 0; i < count; i++) {
        const int32_t font = SoundData_ResolveId(kFontTable, fonts[i]);
        // Permanent fonts stay; the area is checked as well as the state, so a font found in
        // either way is spared.
        if (GetState(kFontTable, font) == kLoadPermanent || AudioCache_FindPermanent(kFontTable, font) != nullptr) {
            continue;
        }
        SoundCache& cache = s.caches[kFontTable];
        for (CacheEntry& e : cache.temporary.entries) {
            if (e.id == font) {
                // An id of -1 makes the cache forget the font, so FindLoaded no longer returns it.
                // The memory itself is not released here.
                e.id = -1;
            }
        }
        for (int32_t j = 0; j < cache.persistent.count; j++) {
            if (cache.persistent.entries[j].id == font) {
                cache.persistent.entries[j].id = -1;
            }
        }
        AudioHeap_DiscardFont(font);
        SetState(kFontTable, font, kLoadNone);
    }
}

// Field 0 replaces rom_offset and field 1 the size; others are ignored. The id is not resolved,
// because the entry itself is to be changed, even if it is an alias.
void SoundData_PatchTableEntry(int32_t table, int32_t id, int32_t field, uint32_t value) {
    if (id < 0 || id >= EntryCount(table)) {
        return;
    }
    SoundDataTableEntry& e = Entries(SoundData_Table(table))[id];
    // Only entries without a medium may be patched, which keeps the cartridge entries from being
    // overwritten.
    if (e.medium != kMediumNone) {
        return;
    }
    if (field == 0) {
        e.rom_offset = value;
    } else if (field == 1) {
        e.size = value;
    }
}

// Requests one sample. is_done becomes 2 if the sample is in memory already and 0 if the font has
// no such sample; for a load that was started, StepSlow writes 1 at the end. The flag's address is
// kept until then, so it has to stay valid.
int32_t SoundData_SlowLoadSample(int32_t font, int32_t inst, int8_t* is_done) {
    SoundEngineState& s = gSoundEngine;
    SampleRecord* sample = FontSample(font, inst);
    if (sample == nullptr) {
        *is_done = 0;
        return -1;
    }
    if (sample->Medium() == kMediumRam) {
        *is_done = 2;
        return 0;
    }
    SlowLoad* slot = &s.slow_loads[s.slow_load_current];
    if (slot->state == 3) {
        slot->state = 0;
    }
    slot->sample = *sample;
    // The address of the live record is kept beside the copy, because StepSlow reads the record
    // again when the load ends.
    slot->live = sample;
    uint8_t* mem = SampleCache_AllocEntry(sample->Size(), font, sample->address, int32_t(sample->Medium()), false);
    if (mem == nullptr) {
        *is_done = (sample->Medium() != 1 && sample->Codec() != 2) ? 3 : 0;
        return -1;
    }
    slot->state = 1;
    slot->remaining = int32_t(Round16(sample->Size()));
    slot->ram = slot->cur_ram = mem;
    slot->dev_addr = uint32_t(sample->address);
    slot->medium = uint8_t(sample->Medium());
    slot->is_done = is_done;
    // Flips between slots 0 and 1, so that the next request goes to the other slot.
    s.slow_load_current ^= 1;
    return 0;
}

// Loads into memory supplied by the caller, which must have room for the size rounded up to 16. On
// -1 the is_done flag is not touched.
int32_t SoundData_SlowLoadSequence(int32_t seq, uint8_t* ram, int8_t* is_done) {
    SoundEngineState& s = gSoundEngine;
    seq = SoundData_ResolveId(kSeqTable, seq);
    const SoundDataTableEntry* e = SoundData_Entry(kSeqTable, seq);
    if (e == nullptr || ram == nullptr) {
        return -1;
    }
    SlowLoad* slot = &s.slow_loads[s.slow_load_current];
    // Address 0 and a null live pointer tell StepSlow that there is no sample record to update at
    // the end.
    slot->sample.address = 0;
    slot->live = nullptr;
    slot->state = 1;
    slot->remaining = int32_t(Round16(e->size));
    slot->ram = slot->cur_ram = ram;
    slot->dev_addr = e->rom_offset;
    slot->medium = e->medium;
    slot->is_done = is_done;
    s.slow_load_current ^= 1;
    return 0;
}

void SoundData_ScriptLoad(int32_t table, int32_t id, int8_t* is_done) {
    SoundEngineState& s = gSoundEngine;
    const int32_t index = s.script_index;
    // The ring index travels as ret_data and comes back in the top byte of the answer, which is
    // how SoundData_ProcessScriptLoads finds this flag again. The flag must therefore outlive the
    // request.
    s.script_ring[index] = is_done;
    if (StartAsync(table, id, 0, index, &s.script_queue) == nullptr) {
        Os_SendMesg(&s.script_queue, M(0xFFFFFFFFu), OS_MESG_NOBLOCK);
    }
    // The index runs from 0 to 15 and then starts again at 0.
    s.script_index = (index + 1) & 15;
}

// Handles one answer per call and writes 0 to the flag of a finished load: message 0x03000000, for
// example, belongs to ring entry 3.
void SoundData_ProcessScriptLoads() {
    SoundEngineState& s = gSoundEngine;
    uint32_t m = 0;
    if (Os_RecvMesg(&s.script_queue, &m, OS_MESG_NOBLOCK) == -1) {
        return;
    }
    // A load that could not start answers -1: its top byte names no ring entry.
    const uint32_t index = m >> 24;
    // The failure code gives index 255, so the flag of a load that could not start keeps its
    // value.
    if (index < 16 && s.script_ring[index] != nullptr) {
        *s.script_ring[index] = 0;
    }
}

// Advances the three kinds of load by one step. A nonzero resetting makes the slow and
// asynchronous ones wind down instead of going on.
void SoundData_ProcessLoads(int32_t resetting) {
    SoundData_ProcessSlowLoads(resetting);
    SoundFont_ProcessPreloads(resetting);
    SoundData_ProcessAsyncLoads(resetting);
}

void SoundData_ProcessSlowLoads(int32_t resetting) {
    SoundFont_CheckLanguageSwitch();
    for (SlowLoad& slot : gSoundEngine.slow_loads) {
        StepSlow(&slot, resetting != 0);
    }
}

void SoundData_ProcessAsyncLoads(int32_t resetting) {
    SoundEngineState& s = gSoundEngine;
    if (s.reset_timer == 1) {
        return;
    }
    for (AsyncLoad& slot : s.async_loads) {
        if (slot.status == 1) {
            StepAsync(&slot, resetting != 0);
        }
    }
}

// Abandons all slow loads. Setting up the queues again also drops messages left from earlier
// transfers.
void SoundData_InitSlowLoads() {
    SoundEngineState& s = gSoundEngine;
    for (SlowLoad& slot : s.slow_loads) {
        slot.state = 0;
        slot.sample.address = 0;
        Os_CreateMesgQueue(&slot.queue, slot.slot, 1);
    }
    s.slow_load_current = 0;
}

// The flags are forgotten along with the queued answers, so nothing is written through a pointer
// from before.
void SoundData_InitScriptLoads() {
    SoundEngineState& s = gSoundEngine;
    s.script_index = 0;
    for (int8_t*& p : s.script_ring) {
        p = nullptr;
    }
    Os_CreateMesgQueue(&s.script_queue, s.script_slots, 16);
}

// Status 0 alone marks a slot as free; the other fields are filled in when a load starts.
void SoundData_InitAsyncLoads() {
    for (AsyncLoad& slot : gSoundEngine.async_loads) {
        slot.status = 0;
    }
}

void SampleDma_InitBuffers() {
    SoundEngineState& s = gSoundEngine;
    const AudioSpec& spec = gAudioSpecs[s.spec_to_load];
    // Buffer numbers are bytes: both lists together stay below 256.
    s.long_count = std::min<int32_t>(s.voice_count, 64);
    // For 24 voices and 4 updates per frame, the long list gets 24 buffers and the short one 231,
    // since 24 * 4 * 3 = 288 is cut to 255 - 24.
    s.short_count = std::min<int32_t>(s.voice_count * s.updates_per_frame * 3, 255 - s.long_count);
    s.short_buffers = static_cast<SampleDmaBuffer*>(
        AudioPool_AllocZeroed(&s.misc_pool, uint32_t(s.short_count) * sizeof(SampleDmaBuffer)));
    s.long_buffers = static_cast<SampleDmaBuffer*>(
        AudioPool_AllocZeroed(&s.misc_pool, uint32_t(s.long_count) * sizeof(SampleDmaBuffer)));
    if (s.short_buffers == nullptr) {
        s.short_count = 0;
    }
    if (s.long_buffers == nullptr) {
        s.long_count = 0;
    }
    s.short_read = s.short_write = 0;
    s.long_read = s.long_write = 0;
    for (int32_t i = 0; i < s.short_count; i++) {
        SampleDmaBuffer& b = s.short_buffers[i];
        b.ram = static_cast<uint8_t*>(AudioPool_Alloc(&s.misc_pool, spec.dma_sizes[0]));
        // A buffer without memory keeps its place in the list with size 0; Covers and
        // SampleDma_Fetch both turn it down.
        b.size = b.ram != nullptr ? spec.dma_sizes[0] : 0;
        b.dev_addr = 0;
        b.ttl = 0;
        // Each buffer starts with ttl 0 and in its queue, the two things that go together
        // throughout the code below.
        Enqueue(ShortQueue(), i);
    }
    for (int32_t i = 0; i < s.long_count; i++) {
        SampleDmaBuffer& b = s.long_buffers[i];
        b.ram = static_cast<uint8_t*>(AudioPool_Alloc(&s.misc_pool, spec.dma_sizes[1]));
        b.size = b.ram != nullptr ? spec.dma_sizes[1] : 0;
        b.dev_addr = 0;
        b.ttl = 0;
        Enqueue(LongQueue(), i);
    }
    s.deferred_count = 0;
}

// Takes one off the ttl of each buffer in use and queues it on reaching 0. The data stays in place
// after that, so SampleDma_Fetch can still take the buffer back until it is given to another
// address. Buffers already at 0 are passed over, so none is queued twice.
void SampleDma_AgeBuffers() {
    SoundEngineState& s = gSoundEngine;
    for (int32_t i = 0; i < s.short_count; i++) {
        SampleDmaBuffer& b = s.short_buffers[i];
        if (b.ttl > 0 && --b.ttl == 0) {
            Enqueue(ShortQueue(), i);
        }
    }
    for (int32_t i = 0; i < s.long_count; i++) {
        SampleDmaBuffer& b = s.long_buffers[i];
        if (b.ttl > 0 && --b.ttl == 0) {
            Enqueue(LongQueue(), i);
        }
    }
}

// Returns a pointer to the sample bytes at dev_addr, from a buffer that holds them or one newly
// assigned. buffer_index carries the caller's last buffer in and the current one out: numbers
// below short_count are short buffers, and those from short_count up are long ones.
void* SampleDma_Fetch(uint32_t dev_addr, uint32_t size, int32_t use_long, uint8_t* buffer_index, int32_t medium) {
    SoundEngineState& s = gSoundEngine;
    const int32_t remembered = *buffer_index;
    if (use_long == 0 && remembered < s.short_count) {
        SampleDmaBuffer& b = s.short_buffers[remembered];
        if (Covers(b, dev_addr, size)) {
            if (b.ttl == 0) {
                // At ttl 0 the buffer is waiting for reuse; it must leave the queue, or it could
                // be given to another sample while in use.
                Unqueue(ShortQueue(), &b);
            }
            b.ttl = 2;
            return b.ram + (dev_addr - b.dev_addr);
        }
    }
    // The long buffers are all searched, not just the remembered one. A caller asking for a short
    // buffer comes here only if its last one was long.
    if (use_long != 0 || remembered >= s.short_count) {
        for (int32_t i = 0; i < s.long_count; i++) {
            SampleDmaBuffer& b = s.long_buffers[i];
            if (!Covers(b, dev_addr, size)) {
                continue;
            }
            if (b.ttl == 0 && s.long_read != s.long_write) {
                Unqueue(LongQueue(), &b);
            }
            // A long buffer stays reserved for 32 agings after its last use, a short one found
            // again for only 2.
            b.ttl = 32;
            *buffer_index = uint8_t(s.short_count + i);
            return b.ram + (dev_addr - b.dev_addr);
        }
    }
    // A transfer that cannot be queued this frame would hand out a buffer with stale data: the
    // update stays silent instead.
    if (s.deferred_count >= 64) {
        return nullptr;
    }
    SampleDmaBuffer* b = nullptr;
    int32_t index = 0;
    // If no long buffer is free, the request falls through to the short queue.
    if (use_long != 0 && s.long_read != s.long_write) {
        const uint8_t i = s.long_queue[s.long_read++];
        b = &s.long_buffers[i];
        index = s.short_count + i;
    } else if (s.short_read != s.short_write) {
        const uint8_t i = s.short_queue[s.short_read++];
        b = &s.short_buffers[i];
        index = i;
    } else {
        return nullptr;
    }
    if (b->ram == nullptr || size > b->size) {
        return nullptr;
    }
    b->ttl = 3;
    // The transfer starts at the 16-byte boundary below: for address 0x12345 it begins at 0x12340
    // and the caller gets the buffer's start plus 5.
    b->dev_addr = dev_addr & ~15u;
    // The transfer is only noted here. The returned pointer shows the new data after
    // SoundData_FlushDeferredTransfers has started it and it has completed.
    s.deferred[s.deferred_count++] = {b->dev_addr, b->ram, b->size, medium};
    *buffer_index = uint8_t(index);
    return b->ram + (dev_addr & 15);
}

// Starts the noted transfers and counts those that really began. Each of these posts one message
// to transfer_queue, so transfer_count says how many to expect. The limit of 64 in SampleDma_Fetch
// matches that queue's 64 places.
int32_t SoundData_FlushDeferredTransfers() {
    SoundEngineState& s = gSoundEngine;
    int32_t issued = 0;
    for (int32_t i = 0; i < s.deferred_count; i++) {
        const DeferredTransfer& d = s.deferred[i];
        if (StartTransfer(&s.transfer_requests[issued], &s.transfer_queue, d.dev_addr, d.dest, d.size, d.medium)) {
            issued++;
        }
    }
    s.deferred_count = 0;
    s.transfer_count = issued;
    return issued;
}

// Id 255 means no font, so there is nothing to wait for and it counts as ready. Otherwise the
// state must be beyond kLoadLoading. The sequence and bank checks work alike.
bool SoundData_IsFontReady(int32_t id) {
    id = SoundData_ResolveId(kFontTable, id);
    return id == 255 || GetState(kFontTable, id) > kLoadLoading;
}
bool SoundData_IsSequenceReady(int32_t id) {
    id = SoundData_ResolveId(kSeqTable, id);
    return id == 255 || GetState(kSeqTable, id) > kLoadLoading;
}
bool SoundData_IsBankReady(int32_t id) {
    id = SoundData_ResolveId(kBankTable, id);
    return id == 255 || GetState(kBankTable, id) > kLoadLoading;
}
// Aliases are resolved first, so the state lands on the entry that owns the data. As with every
// SetState call, a permanent item does not change.
void SoundData_SetFontState(int32_t id, int32_t state) {
    SetState(kFontTable, SoundData_ResolveId(kFontTable, id), state);
}
void SoundData_SetSequenceState(int32_t id, int32_t state) {
    SetState(kSeqTable, SoundData_ResolveId(kSeqTable, id), state);
}
void SoundData_SetBankState(int32_t id, int32_t state) {
    SetState(kBankTable, SoundData_ResolveId(kBankTable, id), state);
}

// Makes the next SoundData_Init convert the tables again, so they must hold their stored bytes
// once more by then.
void sound_load_reset_for_tests() {
    g_tables_converted = false;
}

void sound_reset_for_tests() {
    sound_cmd_reset_for_tests();
    sound_thread_reset_for_tests();
    sound_lines_reset_for_tests();
    sound_load_reset_for_tests();
    sound_font_reset_for_tests();
    sound_speech_reset_for_tests();
}
