// Fonts and samples: the host records of a font built from its big-endian image in a per-font
// arena (the image itself stays untouched), the placing of samples onto their sample banks, the
// preloading of samples, and the reload of the announcer's fonts when the voice language changes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/game_os.h"
#include "pending/pending.h"
#include "port/lang/lang.h"
#include "port/runtime/rt_env.h"
#include "sound/driver.h"
#include "sound/font_walk.h"

namespace {

// Once a font has this many distinct samples, offsets already in the table still resolve, but a
// new one yields a null sample and a line on stderr.
constexpr int kDedupLimit = 2048;
constexpr int kUsedLimit = 640;
// A preload's index travels in the top byte of its 32-bit message, so this limit can't go beyond
// 256 without indexes wrapping.
constexpr int kPreloadLimit = 120;

// A bump allocator: pieces are handed out from used upwards and never released singly. prev_base
// keeps the arena of the build before, so record pointers taken just before a rebuild still point
// at live memory until the next one.
struct Arena {
    uint8_t* base;
    uint32_t size;
    uint32_t used;
    uint8_t* prev_base;
};

Arena g_arenas[kFontIds];

// Keyed by where the sample's header sits in the image. Instruments, drums and effects that name
// the same header share one record, so moving that sample to RAM through one of them moves it for
// all.
struct DedupEntry {
    uint32_t offset;
    SampleRecord* record;
};

// The relocation of one font: its image, the arena and the shared-sample table.
struct Relocation {
    int32_t font;
    const uint8_t* image;
    uint32_t raw;
    Arena* arena;
    const SampleRelocInfo* info;
    DedupEntry dedup[kDedupLimit];
    int32_t dedup_count;
    bool reported;
};

// One scratch record serves every font, so two builds must not overlap. A build empties the dedup
// table by resetting its count only; old entries stay behind it unread.
Relocation g_reloc;

// PORT_TRACE_FONTS prints a line for each font built.
RtCachedSwitch<bool> g_trace_fonts([] { return rt_env_present("PORT_TRACE_FONTS"); });

// Assembled byte by byte, so neither the host's byte order nor the pointer's alignment matters: 00
// 01 02 03 gives 0x00010203.
uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

float BeFloat(const uint8_t* p) {
    const uint32_t bits = Be32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Whether [offset, offset + length) lies inside the image; reports the first offset that does not.
bool Inside(Relocation& r, uint64_t offset, uint64_t length) {
    // The sum is made in 64 bits. In 32 bits an offset of 0xFFFFFFF8 with length 16 would wrap to
    // 8 and pass.
    if (offset + length <= r.raw) {
        return true;
    }
    if (!r.reported) {
        std::fprintf(stderr, "[audio] font %d: offset 0x%X outside its image\n", r.font, uint32_t(offset));
        r.reported = true;
    }
    return false;
}

// A zero-filled piece of the arena, or null (with one line) when it would pass the arena's end.
void* Place(Relocation& r, uint32_t size) {
    Arena* a = r.arena;
    // The size is used as given, with no rounding, so the alignment of the next piece depends on
    // the sizes callers ask for. The zero filling comes from the calloc of the whole arena.
    if (a->base == nullptr || uint64_t(a->used) + size > a->size) {
        std::fprintf(stderr, "[audio] font arena overflow\n");
        return nullptr;
    }
    void* p = a->base + a->used;
    a->used += size;
    return p;
}

// Turns a sample header in the image into a host record, or finds the one already made for that
// offset. The tuning belongs to the use, not to the sample, so it is returned beside the shared
// record and is set even when the sample is null.
PitchedSample SoundFont_RelocateSample(Relocation& r, uint32_t offset, float tuning) {
    PitchedSample out{nullptr, tuning};
    for (int32_t i = 0; i < r.dedup_count; i++) {
        if (r.dedup[i].offset == offset) {
            out.sample = r.dedup[i].record;
            return out;
        }
    }
    if (r.dedup_count >= kDedupLimit) {
        std::fprintf(stderr, "[audio] font has more than %d samples\n", kDedupLimit);
        return out;
    }
    if (!Inside(r, offset, 16)) {
        return out;
    }
    auto* rec = static_cast<SampleRecord*>(Place(r, sizeof(SampleRecord)));
    if (rec == nullptr) {
        return out;
    }
    // Entered before the loop and codebook are read, so a record that ends up without one of them
    // is still shared, not built again at its next use.
    r.dedup[r.dedup_count++] = {offset, rec};
    const uint8_t* h = r.image + offset;
    const uint8_t b0 = h[0];
    const uint32_t size = uint32_t(h[1]) << 16 | uint32_t(h[2]) << 8 | h[3];
    // The flag byte is repacked with its top bit lowest, and the 24-bit size goes above it. For b0
    // = 0x2A and size 0x1234: the top bit gives 0, the next three (2) give 0x04, the next two (2)
    // give 0x20, the next gives 0x40 and the last 0, so bits is 0x123464.
    rec->bits = uint32_t(b0 >> 7) | uint32_t((b0 >> 4) & 7) << 1 | uint32_t((b0 >> 2) & 3) << 4 |
                uint32_t((b0 >> 1) & 1) << 6 | uint32_t(b0 & 1) << 7 | size << 8;
    rec->address = Be32(h + 4);
    // A sample that is empty or already marked as relocated keeps its address as read, gets no
    // loop or codebook and isn't listed for preloading.
    if (!rec->Relocated() && size != 0) {
        const uint32_t loop_offset = Be32(h + 8);
        if (Inside(r, loop_offset, 16)) {
            if (auto* loop = static_cast<SampleLoop*>(Place(r, sizeof(SampleLoop)))) {
                const uint8_t* l = r.image + loop_offset;
                loop->start = Be32(l);
                loop->end = Be32(l + 4);
                loop->count = Be32(l + 8);
                loop->sample_end = Be32(l + 12);
                // The state follows the four loop words and is read only for a loop that repeats.
                // If the image ends before byte 48 of the loop, the state stays zero.
                if (loop->count != 0 && uint64_t(loop_offset) + 48 <= r.raw) {
                    std::memcpy(loop->state, l + 16, sizeof loop->state);
                }
                rec->loop = loop;
            }
        }
        const uint32_t book_offset = Be32(h + 12);
        if (Inside(r, book_offset, 8)) {
            int32_t order = int32_t(Be32(r.image + book_offset));
            int32_t predictors = int32_t(Be32(r.image + book_offset + 4));
            // Holding both to 0..16 also bounds the product below: at most 16 * 16 * 16 = 4096
            // bytes, so it can't overflow.
            if (order < 0 || order >= 17 || predictors < 0 || predictors >= 17) {
                order = predictors = 0;
            }
            const uint32_t coefficients = uint32_t(order * predictors * 16);
            if (!Inside(r, uint64_t(book_offset) + 8, coefficients)) {
                order = predictors = 0;
            }
            // The coefficients' size is a multiple of 16, so this adds exactly 16 bytes, which
            // leaves room for the two counts ahead of them. Order 2 with 4 predictors has 128
            // bytes of coefficients and takes 144; an emptied codebook takes 16.
            const uint32_t bytes = (uint32_t(order * predictors * 16) + 16) & ~15u;
            if (auto* book = static_cast<AdpcmCodebook*>(Place(r, bytes < 16 ? 16 : bytes))) {
                book->order = order;
                book->predictors = predictors;
                std::memcpy(book->book, r.image + book_offset + 8, uint32_t(order * predictors * 16));
                rec->book = book;
            }
        }
        // In the image the medium field only chooses between the font's two banks. It is replaced
        // by the chosen bank's real medium, and the else matters: if medium1 is 1, a second
        // separate test would add base2 as well.
        if (rec->Medium() == 0) {
            rec->address += r.info->base1;
            rec->SetMedium(uint32_t(r.info->medium1));
        } else if (rec->Medium() == 1) {
            rec->address += r.info->base2;
            rec->SetMedium(uint32_t(r.info->medium2));
        }
        // Set after address and medium are final. SoundFont_LoadSampleSync leaves a sample alone
        // until it counts as relocated.
        rec->bits |= 1u << 7;
        SoundEngineState& s = gSoundEngine;
        // The medium is now the bank's own, not the selector, so zero no longer means the first
        // bank here.
        if (rec->Preload() && rec->Medium() != 0 && s.used_sample_count < kUsedLimit) {
            s.used_samples[s.used_sample_count++] = rec;
        }
    }
    out.sample = rec;
    return out;
}

// The envelope is not copied. The pointer leads into the image, so the image's memory must stay in
// place as long as the font's records are used.
const uint8_t* Envelope(Relocation& r, uint32_t offset) {
    return Inside(r, offset, 4) ? r.image + offset : nullptr;
}

// A cheap fingerprint of where a sample lies: size 0x1000 at 0x20000 on medium 2 gives 0x21002.
// Once the record is moved to RAM or placed elsewhere the sum normally differs, which tells a
// queued preload that it is out of date.
uint64_t SampleKey(const SampleRecord* s) {
    return uint64_t(s->Size()) + s->address + s->Medium();
}

// Splits a large sample into nearly equal chunks of at most 4096 bytes, rounded up to 256. For
// 10000 bytes: 10000 / 4096 + 1 = 3 parts, 10000 / 3 = 3333, rounded up to 3584. A smaller sample
// goes in one piece.
uint32_t PreloadChunk(uint32_t size) {
    if (size < 4096) {
        return size;
    }
    return (size / (size / 4096 + 1) + 255) & ~255u;
}

void StartPreload(int32_t index) {
    PreloadEntry& e = gSoundEngine.preloads[index];
    SoundData_StartTransferSlot(uint32_t(e.sample->address), e.ram, e.sample->Size(), int32_t(e.sample->Medium()),
                                PreloadChunk(e.sample->Size()), &gSoundEngine.preload_queue, e.message);
}

// Loads the used-sample list: at once, or through the preload queue.
void PreloadListed(const SampleRelocInfo* info, int32_t async, bool disk_as_any) {
    SoundEngineState& s = gSoundEngine;
    // If entries are already queued, a transfer is under way and its completion leads on to the
    // new ones. Starting another here would run two chains at once.
    const bool was_empty = s.preload_count == 0;
    for (int32_t i = 0; i < s.used_sample_count; i++) {
        SampleRecord* sample = s.used_samples[i];
        const int32_t medium = int32_t(sample->Medium());
        int32_t bank;
        // The first bank is tested first, so when both banks lie on the same medium the sample
        // counts as the first bank's.
        if (medium == info->medium1) {
            bank = info->bank1;
        } else if (medium == info->medium2) {
            bank = info->bank2;
        } else if (disk_as_any && medium == kMediumDisk) {
            bank = 254;
        } else {
            continue;
        }
        if (async == 0) {
            uint8_t* mem = SampleCache_AllocEntry(sample->Size(), bank, sample->address, medium, true);
            if (mem == nullptr) {
                continue;
            }
            if (medium != kMediumUnk) {
                SoundData_DmaSync(uint32_t(sample->address), mem, sample->Size(), medium);
            }
            // The old address is the source of the transfer, so it may be replaced only after the
            // copy, and together with the medium that says how to read it.
            sample->address = reinterpret_cast<uint64_t>(mem);
            sample->SetMedium(kMediumRam);
        } else {
            if (s.preload_count >= kPreloadLimit) {
                break;
            }
            uint8_t* mem = SampleCache_AllocEntry(sample->Size(), bank, sample->address, medium, false);
            if (mem == nullptr) {
                continue;
            }
            const int32_t index = s.preload_count++;
            // The key is taken while the sample still has its bank address. Index 3 gives the
            // message 0x03FFFFFF, from which SoundFont_ProcessPreloads gets the 3 back.
            s.preloads[index] = {SampleKey(sample), sample, mem, uint32_t(index) << 24 | 0xFFFFFFu, 0};
        }
    }
    // The list is worked off from its end, so the last entry is the first to load.
    if (async != 0 && was_empty && s.preload_count > 0) {
        StartPreload(s.preload_count - 1);
    }
}

SoundFont* FontRecord(int32_t font) {
    SoundEngineState& s = gSoundEngine;
    return font >= 0 && font < s.font_count ? &s.fonts[font] : nullptr;
}

// A missing sample counts as a failure here, so callers test the key range first for the low and
// high samples, which an instrument may lack.
int32_t LoadIfPresent(PitchedSample& ps, int32_t font) {
    return ps.sample == nullptr ? -1 : SoundFont_LoadSampleSync(ps.sample, font);
}

// The cache entry that holds an item, or null.
CacheEntry* HeldEntry(int32_t kind, int32_t id) {
    // Permanent entries of all kinds share one list, so the kind is compared there; the other two
    // caches are separate for each kind. The pointer leads into the live cache, and Forget writes
    // through it.
    SoundEngineState& s = gSoundEngine;
    for (int32_t i = 0; i < s.permanent.pool.count && i < kPermanentEntries; i++) {
        CacheEntry& e = s.permanent.entries[i];
        if (e.kind == kind && e.id == id && e.address != nullptr) {
            return &e;
        }
    }
    PersistentCache& p = s.caches[kind].persistent;
    for (int32_t i = 0; i < p.count; i++) {
        if (p.entries[i].id == id && p.entries[i].address != nullptr) {
            return &p.entries[i];
        }
    }
    for (CacheEntry& e : s.caches[kind].temporary.entries) {
        if (e.id == id) {
            return &e;
        }
    }
    return nullptr;
}

// Afterwards HeldEntry no longer finds the item in this entry and its state reads as not loaded.
// The entry's memory is not released here.
void Forget(int32_t kind, int32_t id, CacheEntry* held) {
    if (kind == kBankTable) {
        SampleBank_Revert(id);
    }
    held->id = -1;
    SoundData_States(kind)[id] = kLoadNone;
}

} // namespace

// Builds the font's records anew from its image. The counts must already be in the SoundFont and
// the image's size in the font table, as the limits come from there. Bad data costs only the part
// it touches: an unreadable drum or instrument leaves a null slot, so readers of the lists must
// test each pointer.
void func_800151E0(int32_t font, uint8_t* image, const SampleRelocInfo* info) {
    SoundFont* f = FontRecord(font);
    const SoundDataTableEntry* entry = SoundData_Entry(kFontTable, font);
    if (f == nullptr || entry == nullptr || image == nullptr || font >= kFontIds) {
        return;
    }
    Relocation& r = g_reloc;
    r.font = font;
    r.image = image;
    r.raw = entry->size;
    r.info = info;
    r.dedup_count = 0;
    r.reported = false;
    Arena& a = g_arenas[font];
    // Two generations are kept: the third build of a font frees the arena of the first. On the
    // first build both pointers are null and free does nothing.
    std::free(a.prev_base);
    a.prev_base = a.base;
    // Host records take more room than the image's, hence a multiple of its size plus a fixed
    // part: an image of 0x2000 bytes gets 0x18000.
    a.size = uint32_t(4 * uint64_t(r.raw) + 0x10000);
    a.base = static_cast<uint8_t*>(std::calloc(1, a.size));
    a.used = 0;
    // With a null base Place refuses every request, so the font ends up with no lists at all.
    if (a.base == nullptr) {
        a.size = 0;
    }
    r.arena = &a;
    // Cleared before the first check that can return, so a font whose build stops early doesn't
    // keep lists from the older arena.
    f->instruments = nullptr;
    f->drums = nullptr;
    f->effects = nullptr;
    if (!Inside(r, 0, 8)) {
        return;
    }

    const uint32_t drum_list = Be32(image);
    if (drum_list != 0 && f->drum_count != 0) {
        // Eight bytes a pointer, rounded up to 16: four drums take 32 bytes, five take 48.
        auto** drums = static_cast<FontDrum**>(Place(r, (uint32_t(f->drum_count) * 8 + 8) & ~15u));
        for (int i = 0; drums != nullptr && i < f->drum_count; i++) {
            if (!Inside(r, uint64_t(drum_list) + 4 * i, 4)) {
                break;
            }
            const uint32_t at = Be32(image + drum_list + 4 * i);
            if (at == 0 || !Inside(r, at, 16)) {
                // The slot stays null and the next drum is tried, whereas an offset list that runs
                // out of the image ends the loop, since later entries lie further out still.
                continue;
            }
            auto* drum = static_cast<FontDrum*>(Place(r, sizeof(FontDrum)));
            if (drum == nullptr) {
                continue;
            }
            drum->release = image[at];
            drum->pan = image[at + 1];
            drum->relocated = 1;
            drum->sample = SoundFont_RelocateSample(r, Be32(image + at + 4), BeFloat(image + at + 8));
            drum->envelope = Envelope(r, Be32(image + at + 12));
            drums[i] = drum;
        }
        f->drums = drums;
    }

    const uint32_t effect_list = Be32(image + 4);
    if (effect_list != 0 && f->effect_count != 0) {
        // Effects lie in the list itself, eight bytes each with sample offset and tuning, so this
        // is an array of records with no null slots. An effect without a sample has a null sample
        // inside it.
        auto* effects = static_cast<FontEffect*>(Place(r, uint32_t(f->effect_count) * sizeof(FontEffect)));
        for (int i = 0; effects != nullptr && i < f->effect_count; i++) {
            const uint64_t at = uint64_t(effect_list) + 8 * i;
            if (!Inside(r, at, 8)) {
                break;
            }
            const uint32_t sample = Be32(image + at);
            const float tuning = BeFloat(image + at + 4);
            effects[i].sample =
                sample == 0 ? PitchedSample{nullptr, tuning} : SoundFont_RelocateSample(r, sample, tuning);
        }
        f->effects = effects;
    }

    // The same bound of 126 is applied wherever instruments are looked up, so entries past it are
    // neither built nor read.
    const int n = f->instrument_count < 126 ? f->instrument_count : 126;
    // The added 16 means even a font with no instruments gets a non-null list. The largest case,
    // 126 * 8 + 16 = 0x400, still fits the mask.
    auto** instruments = static_cast<FontInstrument**>(Place(r, (uint32_t(n) * 8 + 16) & 0x7F0u));
    for (int i = 0; instruments != nullptr && i < n; i++) {
        if (!Inside(r, 8 + 4 * uint64_t(i), 4)) {
            break;
        }
        const uint32_t at = Be32(image + 8 + 4 * i);
        if (at == 0 || !Inside(r, at, 32)) {
            continue;
        }
        auto* inst = static_cast<FontInstrument*>(Place(r, sizeof(FontInstrument)));
        if (inst == nullptr) {
            continue;
        }
        const uint8_t* rec = image + at;
        inst->relocated = 1;
        inst->range_lo = rec[1];
        inst->range_hi = rec[2];
        inst->release = rec[3];
        inst->envelope = Envelope(r, Be32(rec + 4));
        // A lower limit of 0 means there are no keys for the low sample, and an upper limit of 127
        // none for the high one. Those offsets are then not followed; only the tuning is kept.
        // With limits 0 and 127 the instrument has its normal sample alone.
        inst->low = inst->range_lo != 0 ? SoundFont_RelocateSample(r, Be32(rec + 8), BeFloat(rec + 12))
                                        : PitchedSample{nullptr, BeFloat(rec + 12)};
        inst->normal = SoundFont_RelocateSample(r, Be32(rec + 16), BeFloat(rec + 20));
        inst->high = inst->range_hi == 127 ? PitchedSample{nullptr, BeFloat(rec + 28)}
                                           : SoundFont_RelocateSample(r, Be32(rec + 24), BeFloat(rec + 28));
        instruments[i] = inst;
    }
    f->instruments = instruments;

    if (g_trace_fonts.Get()) {
        std::fprintf(stderr, "[audio] font %d: %d drums %d sfx %d instruments, %d samples, raw 0x%X\n", font,
                     f->drum_count, f->effect_count, n, r.dedup_count, r.raw);
    }
}

void SoundFont_RelocateAndPreload(int32_t font, uint8_t* image, const SampleRelocInfo* info, int32_t async) {
    // Relocation appends to this list and never empties it, so it must be reset first or samples
    // of an earlier font would be loaded against this font's banks.
    gSoundEngine.used_sample_count = 0;
    func_800151E0(font, image, info);
    PreloadListed(info, async, true);
}

// For a font whose records already exist: the list is gathered by walking them instead of by
// relocating. A shared sample can be listed more than once.
void SoundFont_PreloadSamples(int32_t font, int32_t async, const SampleRelocInfo* info) {
    SoundEngineState& s = gSoundEngine;
    const SoundFont* f = FontRecord(font);
    s.used_sample_count = 0;
    if (f == nullptr) {
        return;
    }
    auto add = [&s](const PitchedSample& ps) {
        const SampleRecord* sample = ps.sample;
        if (sample != nullptr && sample->Preload() && sample->Medium() != 0 && sample->Size() != 0 &&
            s.used_sample_count < kUsedLimit) {
            s.used_samples[s.used_sample_count++] = ps.sample;
        }
    };
    for (int i = 0; f->instruments != nullptr && i < f->instrument_count && i < 126; i++) {
        if (const FontInstrument* inst = f->instruments[i]) {
            if (inst->range_lo != 0) {
                add(inst->low);
            }
            if (inst->range_hi != 127) {
                add(inst->high);
            }
            add(inst->normal);
        }
    }
    for (int i = 0; f->drums != nullptr && i < f->drum_count; i++) {
        if (const FontDrum* drum = f->drums[i]) {
            add(drum->sample);
        }
    }
    for (int i = 0; f->effects != nullptr && i < f->effect_count; i++) {
        add(f->effects[i].sample);
    }
    PreloadListed(info, async, false);
}

void SoundFont_PreloadPermanentSamples() {
    SoundEngineState& s = gSoundEngine;
    for (int32_t i = 0; i < s.permanent.pool.count && i < kPermanentEntries; i++) {
        const CacheEntry& e = s.permanent.entries[i];
        if (e.kind != kFontTable || e.address == nullptr || FontRecord(e.id) == nullptr) {
            continue;
        }
        const SoundFont& f = s.fonts[e.id];
        // The bases stay zero because these samples already have their final addresses;
        // PreloadListed uses just the banks and media.
        SampleRelocInfo info{};
        info.bank1 = SoundData_ResolveId(kBankTable, f.bank1);
        info.bank2 = SoundData_ResolveId(kBankTable, f.bank2);
        const SoundDataTableEntry* b1 = SoundData_Entry(kBankTable, info.bank1);
        const SoundDataTableEntry* b2 = SoundData_Entry(kBankTable, info.bank2);
        info.medium1 = b1 != nullptr ? int32_t(b1->medium) : int32_t(kMediumNone);
        info.medium2 = b2 != nullptr ? int32_t(b2->medium) : int32_t(kMediumNone);
        SoundFont_PreloadSamples(e.id, 0, &info);
    }
}

// Meant to be called repeatedly, as it never waits. It returns 0 only while a transfer is still
// running, and 1 when the list is empty, was dropped, or moved on by a finished load.
int32_t SoundFont_ProcessPreloads(int32_t resetting) {
    SoundEngineState& s = gSoundEngine;
    if (s.preload_count == 0) {
        return 1;
    }
    uint32_t m = 0;
    // Received before the reset is looked at, so a completion message already waiting is taken off
    // the queue in that case too.
    const bool received = Os_RecvMesg(&s.preload_queue, &m, OS_MESG_NOBLOCK) != -1;
    if (resetting != 0) {
        s.preload_count = 0;
        return 1;
    }
    if (!received) {
        return 0;
    }
    const int32_t index = int32_t(m >> 24);
    if (index < s.preload_count) {
        PreloadEntry& e = s.preloads[index];
        // If the key no longer matches, the record was changed during the transfer, and pointing
        // it at this memory would undo that change. The entry is finished either way.
        if (!e.done && SampleKey(e.sample) == e.key) {
            e.sample->address = reinterpret_cast<uint64_t>(e.ram);
            e.sample->SetMedium(kMediumRam);
        }
        e.done = 1;
    }
    // Drops finished and outdated entries from the end and starts the first one still wanted.
    // Entries added during a transfer lie above the running one: if 2 is loading and 3 and 4
    // arrive, its message marks 2 done, then 4 and 3 load, and 2 is dropped on the way down.
    while (s.preload_count > 0) {
        PreloadEntry& e = s.preloads[s.preload_count - 1];
        if (!e.done && SampleKey(e.sample) == e.key) {
            StartPreload(s.preload_count - 1);
            break;
        }
        e.done = 1;
        s.preload_count--;
    }
    return 1;
}

int32_t SoundFont_LoadSampleSync(SampleRecord* sample, int32_t font) {
    // Nothing to load is a success, so callers can ask again for a sample that has already been
    // loaded.
    if (!sample->Relocated() || sample->Medium() == 0) {
        return 0;
    }
    const int32_t medium = int32_t(sample->Medium());
    uint8_t* mem = SampleCache_AllocEntry(sample->Size(), font, sample->address, medium, true);
    if (mem == nullptr) {
        return -1;
    }
    if (medium != kMediumUnk) {
        SoundData_DmaSync(uint32_t(sample->address), mem, sample->Size(), medium);
    }
    sample->address = reinterpret_cast<uint64_t>(mem);
    sample->SetMedium(kMediumRam);
    return 0;
}

int32_t SoundFont_LoadInstrumentSync(int32_t font, int32_t inst, int32_t drum) {
    SoundFont* f = FontRecord(SoundData_ResolveId(kFontTable, font));
    if (f == nullptr) {
        return -1;
    }
    if (inst < 127) {
        if (f->instruments == nullptr || inst >= f->instrument_count || inst >= 126 || f->instruments[inst] == nullptr) {
            return -1;
        }
        FontInstrument* in = f->instruments[inst];
        // A failed sample doesn't stop the others from being loaded; the result is -1 if one or
        // more failed.
        int32_t result = 0;
        if (in->range_lo != 0 && LoadIfPresent(in->low, font) != 0) {
            result = -1;
        }
        if (LoadIfPresent(in->normal, font) != 0) {
            result = -1;
        }
        if (in->range_hi != 127 && LoadIfPresent(in->high, font) != 0) {
            result = -1;
        }
        return result;
    }
    if (inst == 127) {
        if (f->drums == nullptr || drum < 0 || drum >= f->drum_count || f->drums[drum] == nullptr) {
            return -1;
        }
        return LoadIfPresent(f->drums[drum]->sample, font);
    }
    return -1;
}

// Samples are the same when their addresses are equal, even in different records. The array's size
// isn't known here, so the caller must provide room for every distinct sample.
void SoundFont_AddUniqueSample(SampleRecord** set, int32_t* count, SampleRecord* sample) {
    if (sample == nullptr) {
        return;
    }
    for (int32_t i = 0; i < *count; i++) {
        if (set[i]->address == sample->address) {
            return;
        }
    }
    set[(*count)++] = sample;
}

int32_t SoundFont_ListSamples(int32_t font, SampleRecord** set) {
    const SoundFont* f = FontRecord(font);
    int32_t count = 0;
    if (f != nullptr) {
        SoundFont_ForEachSample(*f, [&](SampleRecord* sample) { SoundFont_AddUniqueSample(set, &count, sample); });
    }
    return count;
}

// One number covers three lists: below 128 instruments, 128 to 255 drums, from 256 effects. So 130
// is drum 2 and 260 is effect 4. For an instrument only the normal sample is given.
SampleRecord* SoundFont_GetSample(int32_t font, int32_t inst) {
    const SoundFont* f = FontRecord(SoundData_ResolveId(kFontTable, font));
    if (f == nullptr || inst < 0) {
        return nullptr;
    }
    if (inst < 128) {
        if (f->instruments == nullptr || inst >= f->instrument_count || inst >= 126 || f->instruments[inst] == nullptr) {
            return nullptr;
        }
        return f->instruments[inst]->normal.sample;
    }
    if (inst < 256) {
        const int32_t d = inst - 128;
        if (f->drums == nullptr || d >= f->drum_count || f->drums[d] == nullptr) {
            return nullptr;
        }
        return f->drums[d]->sample.sample;
    }
    const int32_t e = inst - 256;
    if (f->effects == nullptr || e >= f->effect_count) {
        return nullptr;
    }
    return f->effects[e].sample.sample;
}

void func_80016B38() {
    std::fprintf(stderr, "[audio] func_80016B38 called: samples are relocated by func_800151E0 on the host\n");
}

void SoundFont_CheckLanguageSwitch() {
    uint32_t font_offsets[3];
    uint32_t font_sizes[3];
    uint32_t bank_offsets[3];
    uint32_t bank_sizes[3];
    if (announcer_poll_change(font_offsets, font_sizes, bank_offsets, bank_sizes) != 0) {
        SoundFont_ApplyLanguageSwitch(font_offsets, font_sizes, bank_offsets, bank_sizes);
    }
}

void SoundFont_ApplyLanguageSwitch(const uint32_t font_offsets[3], const uint32_t font_sizes[3],
                                   const uint32_t bank_offsets[3], const uint32_t bank_sizes[3]) {
    // Position i in all four argument arrays belongs to the id at position i here.
    static const int32_t kIds[3] = {5, 6, 8};
    // Banks are settled before fonts, because the second loop relocates each font against what
    // SoundData_BankInfo says of its banks.
    for (int i = 0; i < 3; i++) {
        if (SoundDataTableEntry* f = SoundData_Entry(kFontTable, kIds[i])) {
            f->rom_offset = font_offsets[i];
        }
        const int32_t bank = SoundData_ResolveId(kBankTable, kIds[i]);
        SoundDataTableEntry* b = SoundData_Entry(kBankTable, bank);
        if (b == nullptr) {
            continue;
        }
        b->rom_offset = bank_offsets[i];
        b->size = bank_sizes[i];
        // A bank held in memory takes the new voice's samples when they fit its memory.
        CacheEntry* held = HeldEntry(kBankTable, bank);
        if (held == nullptr || SoundData_States(kBankTable)[bank] == kLoadLoading) {
            continue;
        }
        // Overwriting in place keeps the bank's address, so whatever refers to that memory remains
        // valid. A larger bank is forgotten instead and counts as not loaded.
        if (bank_sizes[i] <= held->size) {
            SoundData_DmaSync(bank_offsets[i], held->address, bank_sizes[i], b->medium);
        } else {
            Forget(kBankTable, bank, held);
        }
    }
    for (int i = 0; i < 3; i++) {
        const int32_t font = SoundData_ResolveId(kFontTable, kIds[i]);
        const SoundDataTableEntry* e = SoundData_Entry(kFontTable, font);
        CacheEntry* held = HeldEntry(kFontTable, font);
        if (e == nullptr || held == nullptr || SoundData_States(kFontTable)[font] == kLoadLoading ||
            FontRecord(font) == nullptr) {
            continue;
        }
        if (font_sizes[i] > held->size) {
            AudioHeap_DiscardFont(font);
            Forget(kFontTable, font, held);
            continue;
        }
        const SampleRelocInfo info = SoundData_BankInfo(font, 0);
        // The new image must be in memory before the rebuild, which reads it from this same
        // address and leaves envelope pointers into it.
        SoundData_DmaSync(font_offsets[i], held->address, font_sizes[i], e->medium);
        func_800151E0(font, held->address, &info);
    }
}

FontArenaInfo SoundFont_Arena(int32_t font) {
    if (font < 0 || font >= kFontIds) {
        return {};
    }
    const Arena& a = g_arenas[font];
    return {a.base, a.size, a.used, a.prev_base};
}

// The fonts' own list pointers are not cleared, so a font has to be built again before its records
// are read.
void sound_font_reset_for_tests() {
    for (Arena& a : g_arenas) {
        std::free(a.base);
        std::free(a.prev_base);
        a = Arena{};
    }
}
