// TMEM, tiles and texture loads, palettes; the registry of word arrays; the texture cache; the
// texture import. Texture resources of the archives are Fast::Texture (fast/Texture.h).
//
// TMEM is not kept as a byte image: each load leaves a region holding a copy of the loaded bytes,
// and each of the two TMEM halves has a slot telling the import which bytes a tile refers to.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include <xxhash.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
// Turns on the AVX2 row loops. They carry their own target attribute, so the rest of the file can
// be built for a plain x86-64 processor; HasAvx2 decides at run time whether they are called.
#define NORVANE_AVX2_ROWS 1
#endif

#include "InterpreterInternal.h"
#include "fast/Texture.h"
#include "vev/resource/ResourceManager.h"

namespace Fast {

namespace {

// A range [begin, end) of memory whose elements of `element` bytes need their bytes reversed when
// a load or a palette load copies from it.
struct WordArray {
    uintptr_t begin, end;
    uint32_t element;
};
std::vector<WordArray> gWordArrays;
// Registering clears this flag and the next lookup sorts, so a run of registrations costs one
// sort.
bool gWordArraysSorted = true;


// These counters bound the diagnostics: 3 bad loads and 300 TMEM log lines, while texture dumps
// reuse 40 file names in turn.
uint32_t gBadLoads = 0;
uint32_t gTmemLogs = 0;
uint32_t gTexDumps = 0;

// Both the content hash and the metadata hash of a texture key start from this value.
constexpr uint64_t kHashStart = 0x14650FB0739D0383ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;

bool ScalesAreOne(const RawTextureInfo& info) {
    return info.h_byte_scale == 1.0f && info.v_pixel_scale == 1.0f;
}

// Reverses the bytes of every element of size `e` lying wholly inside [p, p + n) on the array's
// grid, where `gridOffset` is p's offset from the array's start.
void SwapElements(uint8_t* p, size_t n, uint32_t e, uintptr_t gridOffset) {
    // The first element boundary at or after p. With e = 4 and gridOffset = 6, p lies 2 bytes into
    // an element, so first = 2. Bytes of an element cut by either end of the range stay as they
    // are.
    size_t first = (e - gridOffset % e) % e;
    for (size_t i = first; i + e <= n; i += e) {
        std::reverse(p + i, p + i + e);
    }
}

// One FNV-1a step, taken over a whole 64-bit word instead of a byte. The order of the calls
// matters to the result.
uint64_t Fnv(uint64_t h, uint64_t v) {
    return (h ^ v) * kFnvPrime;
}

// Hashing the bit pattern keeps fractions that a conversion to an integer would drop.
uint32_t FloatBits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

uint16_t Be16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// v * 255 / 31 for each 5-bit value.
constexpr std::array<uint8_t, 32> kFiveToEight = [] {
    std::array<uint8_t, 32> t{};
    // The division rounds down: 16 gives 4080 / 31 = 131, and 31 gives exactly 255. The vector
    // loops must give the same values, since one row can be converted partly by them and partly
    // through this table.
    for (uint32_t v = 0; v < 32; v++) t[v] = static_cast<uint8_t>(v * 255 / 31);
    return t;
}();

inline void Rgba16ToRgba8(uint16_t c, uint8_t* out) {
    out[0] = kFiveToEight[(c >> 11) & 0x1F];
    out[1] = kFiveToEight[(c >> 6) & 0x1F];
    out[2] = kFiveToEight[(c >> 1) & 0x1F];
    out[3] = (c & 1) ? 255 : 0;
}

// Big-endian RGBA16 texels to RGBA8, eight or sixteen at a time where the processor allows.
// v * 255 / 31 = (v * 1053) >> 7 for every 5-bit v, so each channel is one multiply of its bits
// where they lie. A texel's 16-bit lane as loaded holds its first byte (RRRRRGGG) low and its
// second (GGBBBBBA) high, so no byte swap is needed: blue sits at bits 9-13, alpha at bit 8, red
// at bits 3-7, and green (bits 0-2 above bits 14-15) comes whole from a rotation by two.
#if defined(NORVANE_AVX2_ROWS)
// Sixteen texels at a time, the same operations on twice the lanes, over h rows of w texels
// (`stride` bytes apart in `in`, packed in `out`); returns how many of each row it did.
__attribute__((target("avx2"))) uint32_t Rgba16RowsToRgba8Avx2(const uint8_t* in, size_t stride, uint8_t* out,
                                                               uint32_t w, uint32_t h) {
    const __m256i blueBits = _mm256_set1_epi16(0x3E00), alphaBit = _mm256_set1_epi16(0x0100);
    const __m256i five = _mm256_set1_epi16(0x1F), high = _mm256_set1_epi16(static_cast<short>(0xFF00));
    const __m256i scale = _mm256_set1_epi16(1053), scaleHigh = _mm256_set1_epi16(2106), byte = _mm256_set1_epi16(0xFF);
    // Only whole groups of sixteen are done here: w = 37 gives n = 32, and the caller converts the
    // last five texels of each row.
    const uint32_t n = w & ~15u;
    for (uint32_t y = 0; y < h; y++, in += stride, out += static_cast<size_t>(w) * 4) {
        for (uint32_t x = 0; x < n; x += 16) {
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 2 * x));
            // The mask leaves blue as v << 9, and the high half of the product is the 8-bit value:
            // for v = 31, 15872 * 1053 >> 16 = 255.
            const __m256i b = _mm256_mulhi_epu16(_mm256_and_si256(c, blueBits), scale);
            // Shifting left by 6 brings red from bits 3-7 to bits 9-13, where the mask and
            // multiplier for blue serve it too.
            const __m256i r = _mm256_mulhi_epu16(_mm256_and_si256(_mm256_slli_epi16(c, 6), blueBits), scale);
            const __m256i green = _mm256_and_si256(_mm256_or_si256(_mm256_slli_epi16(c, 2), _mm256_srli_epi16(c, 14)), five);
            // The largest product, 31 * 2106 = 65286, still fits 16 bits, so the low half of the
            // multiplication loses nothing. The mask then drops the fraction below the high byte.
            const __m256i g = _mm256_and_si256(_mm256_mullo_epi16(green, scaleHigh), high);
            // The alpha bit is worth 0x0100, so multiplying by 0xFF gives 0xFF00 or 0: alpha 255
            // or 0 in the high byte.
            const __m256i a = _mm256_mullo_epi16(_mm256_and_si256(c, alphaBit), byte);
            const __m256i rg = _mm256_or_si256(r, g);
            const __m256i ba = _mm256_or_si256(b, a);
            // The unpacks work within each half: texels 0-3 and 8-11, then 4-7 and 12-15.
            const __m256i lo = _mm256_unpacklo_epi16(rg, ba), hi = _mm256_unpackhi_epi16(rg, ba);
            // 0x20 joins the low halves of lo and hi, which are texels 0-7, and 0x31 joins the
            // high halves, texels 8-15. Without this step the texels would be stored in the order
            // 0-3, 8-11, 4-7, 12-15.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), _mm256_permute2x128_si256(lo, hi, 0x20));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x + 32), _mm256_permute2x128_si256(lo, hi, 0x31));
        }
    }
    return n;
}

bool HasAvx2() {
    // The processor is asked once; later calls read the stored answer.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

// A row from texel x on: eight at a time, then one by one.
void Rgba16RowToRgba8(const uint8_t* in, uint8_t* out, uint32_t w, uint32_t x) {
#if defined(__SSE2__)
    const __m128i blueBits = _mm_set1_epi16(0x3E00), alphaBit = _mm_set1_epi16(0x0100), five = _mm_set1_epi16(0x1F);
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF00));
    const __m128i scale = _mm_set1_epi16(1053), scaleHigh = _mm_set1_epi16(2106), byte = _mm_set1_epi16(0xFF);
    // The loads and stores take unaligned addresses, so x may start anywhere in the row. The bound
    // x + 8 <= w keeps them inside it.
    for (; x + 8 <= w; x += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * x));
        // (v << 9) * 1053 >> 16 = (v * 1053) >> 7: blue and red into the low byte.
        const __m128i b = _mm_mulhi_epu16(_mm_and_si128(c, blueBits), scale);
        const __m128i r = _mm_mulhi_epu16(_mm_and_si128(_mm_slli_epi16(c, 6), blueBits), scale);
        // (v * 2106) & 0xFF00 = ((v * 1053) >> 7) << 8: green and alpha into the high byte.
        const __m128i green = _mm_and_si128(_mm_or_si128(_mm_slli_epi16(c, 2), _mm_srli_epi16(c, 14)), five);
        const __m128i g = _mm_and_si128(_mm_mullo_epi16(green, scaleHigh), high);
        const __m128i a = _mm_mullo_epi16(_mm_and_si128(c, alphaBit), byte);
        const __m128i rg = _mm_or_si128(r, g);
        const __m128i ba = _mm_or_si128(b, a);
        // Interleaving the 16-bit lanes rg and ba puts the bytes in memory as r, g, b, a.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_unpacklo_epi16(rg, ba));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x + 16), _mm_unpackhi_epi16(rg, ba));
    }
#endif
    for (; x < w; x++) Rgba16ToRgba8(Be16(in + 2 * x), out + 4 * x);
}

// h rows of w texels, `stride` bytes apart in `in`, packed in `out`: sixteen at a time where AVX2
// is there, the rest of each row by the loop above.
void Rgba16RowsToRgba8(const uint8_t* in, size_t stride, uint8_t* out, uint32_t w, uint32_t h) {
    uint32_t done = 0;
#if defined(NORVANE_AVX2_ROWS)
    if (w >= 16 && HasAvx2()) done = Rgba16RowsToRgba8Avx2(in, stride, out, w, h);
#endif
    // Nothing is left when w is a multiple of 16 and the AVX2 loop ran, or when w is 0.
    if (done == w) return;
    for (uint32_t y = 0; y < h; y++) Rgba16RowToRgba8(in + y * stride, out + static_cast<size_t>(y) * w * 4, w, done);
}

// x / k for the sums of up to eight bytes and k from 1 to 8, as (x * kNeighbourReciprocal[k]) >> 16;
// 9 is an opaque texel's count among eight opaque neighbours, whose quotient is not used.
constexpr uint32_t kNeighbourReciprocal[10] = {0, 65536, 32768, 21846, 16384, 13108, 10923, 9363, 8192, 0};
// Tries each sum and count the division can meet, at compile time. For example 765 / 3: 765 *
// 21846 >> 16 = 255. The largest product, 2040 * 65536, fits 32 bits.
constexpr bool ReciprocalsAreExact() {
    for (uint32_t k = 1; k <= 8; k++) {
        for (uint32_t x = 0; x <= 8 * 255; x++) {
            if ((x * kNeighbourReciprocal[k]) >> 16 != x / k) return false;
        }
    }
    return true;
}
static_assert(ReciprocalsAreExact());

// Scratch memory of gfx_alpha_bleed, kept between calls and shared by them, so two calls must not
// run at the same time. It holds one sum per texel and one more row for the column sums.
std::vector<uint64_t> gBleedSums;

// Of a row of w RGBA8 texels: bit 0 when one is transparent (alpha 0), bit 1 when one is not.
uint8_t RowAlphaKinds(const uint8_t* t, uint32_t w) {
    uint32_t x = 0, kinds = 0;
#if defined(__SSE2__)
    // Four texels at a time: per byte lane, whether some texel's byte is 0 and whether all are.
    const __m128i zero = _mm_setzero_si128();
    // `some` collects by OR and so starts at zero; `all` collects by AND and so starts with all
    // bits set.
    __m128i some = zero, all = _mm_cmpeq_epi8(zero, zero);
    for (; x + 4 <= w; x += 4) {
        const __m128i z = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 4 * x)), zero);
        some = _mm_or_si128(some, z);
        all = _mm_and_si128(all, z);
    }
    if (x != 0) {
        // movemask gives one bit per byte, and alpha is byte 3 of each texel, so its bits are 3,
        // 7, 11 and 15. The colour bytes are compared too, but ignored here.
        constexpr int kAlphaLanes = 0x8888;
        kinds = ((_mm_movemask_epi8(some) & kAlphaLanes) != 0 ? 1u : 0u) |
                ((_mm_movemask_epi8(all) & kAlphaLanes) != kAlphaLanes ? 2u : 0u);
    }
#endif
    for (; x < w; x++) kinds |= t[4 * x + 3] != 0 ? 2u : 1u;
    return static_cast<uint8_t>(kinds);
}

#if defined(NORVANE_AVX2_ROWS)
// The same, eight texels at a time, for h rows of w texels into rows[].
__attribute__((target("avx2"))) void RowsAlphaKindsAvx2(const uint8_t* t, uint32_t w, uint32_t h, uint8_t* rows) {
    const __m256i zero = _mm256_setzero_si256(), ones = _mm256_cmpeq_epi8(zero, zero);
    constexpr uint32_t kAlphaLanes = 0x88888888u;
    const uint32_t n = w & ~7u;
    for (uint32_t y = 0; y < h; y++, t += static_cast<size_t>(w) * 4) {
        __m256i some = zero, all = ones;
        for (uint32_t x = 0; x < n; x += 8) {
            const __m256i z = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + 4 * x)), zero);
            some = _mm256_or_si256(some, z);
            all = _mm256_and_si256(all, z);
        }
        const uint32_t someZero = static_cast<uint32_t>(_mm256_movemask_epi8(some)) & kAlphaLanes;
        const uint32_t allZero = static_cast<uint32_t>(_mm256_movemask_epi8(all)) & kAlphaLanes;
        // The texels past the last group of eight go through the row function above. For w = 13
        // the vector loop does 8 and that function the other 5.
        rows[y] = static_cast<uint8_t>((someZero != 0 ? 1u : 0u) | (allZero != kAlphaLanes ? 2u : 0u) |
                                       (n < w ? RowAlphaKinds(t + 4 * n, w - n) : 0u));
    }
}
#endif

// The kinds of h rows of w texels into rows[].
void RowsAlphaKinds(const uint8_t* t, uint32_t w, uint32_t h, uint8_t* rows) {
#if defined(NORVANE_AVX2_ROWS)
    if (w >= 8 && HasAvx2()) {
        RowsAlphaKindsAvx2(t, w, h, rows);
        return;
    }
#endif
    for (uint32_t y = 0; y < h; y++) rows[y] = RowAlphaKinds(t + static_cast<size_t>(y) * w * 4, w);
}

// One byte of kinds per row for gfx_alpha_bleed; like gBleedSums it is kept between calls and
// shared by them.
std::vector<uint8_t> gBleedRows;

// A load may read up to 1 MiB from the texture image: pending read-backs over that are stored
// first.
void FinishReadbacksUnderLoad(uintptr_t address) {
    if (address != 0) {
        gfx_rtt_finish_readbacks_over(address, address + 0x100000);
    }
}

}  // namespace

void gfx_tmem_traces_reset_for_tests() {
    gBadLoads = 0;
    gTmemLogs = 0;
}

// ---- Registries.

void gfx_register_word_array(const void* begin, size_t lengthBytes, uint32_t elementSize) {
    const auto b = reinterpret_cast<uintptr_t>(begin);
    // Ranges are kept as given, with no check for duplicates or overlap. The lookup examines a
    // single candidate, so ranges are expected not to overlap.
    gWordArrays.push_back({b, b + lengthBytes, elementSize});
    gWordArraysSorted = false;
}

// Returns the element size of the array holding the address, or 0 when none does. The offset is
// written only on success, so a caller that uses it regardless must set it beforehand, as the
// loads here do.
uint32_t gfx_word_array_find(uintptr_t address, uintptr_t* offset) {
    if (gWordArrays.empty()) {
        return 0;
    }
    if (!gWordArraysSorted) {
        std::sort(gWordArrays.begin(), gWordArrays.end(),
                  [](const WordArray& a, const WordArray& b) { return a.begin < b.begin; });
        gWordArraysSorted = true;
    }
    // Finds the first array beginning after the address; the one before it is the only candidate.
    // With arrays [100, 200) and [300, 400), address 120 gives the first array and offset 20,
    // while 250 also leads to the first but lies past its end and gives 0.
    auto it = std::upper_bound(gWordArrays.begin(), gWordArrays.end(), address,
                               [](uintptr_t a, const WordArray& w) { return a < w.begin; });
    if (it == gWordArrays.begin()) {
        return 0;
    }
    --it;
    if (address >= it->end) {
        return 0;
    }
    if (offset != nullptr) {
        *offset = address - it->begin;
    }
    return it->element;
}

void gfx_word_arrays_clear_for_tests() {
    gWordArrays.clear();
    gWordArraysSorted = true;
}

uint64_t gfx_xxh64(const void* data, size_t length, uint64_t seed) {
    return XXH64(data, length, seed);
}

size_t TextureCacheKeyHash::operator()(const TextureCacheKey& k) const noexcept {
    // Whole words, each spread by its own odd multiplier, then mixed down so the low bits (the
    // bucket) depend on every field.
    uint64_t h = k.content_hash;
    h ^= k.address * 0x9E3779B97F4A7C15ull;
    h ^= k.palette_addresses[0] * 0xC2B2AE3D27D4EB4Full;
    h ^= k.palette_addresses[1] * 0x165667B19E3779F9ull;
    // Size, format, texel size and palette are packed into separate bits of one word, so that a
    // single multiplication spreads them all.
    h ^= (static_cast<uint64_t>(k.orig_size_bytes) << 32 | static_cast<uint64_t>(k.fmt) << 16 |
          static_cast<uint64_t>(k.siz) << 8 | k.palette) * 0xD6E8FEB86659FD93ull;
    h ^= k.metadata_hash * 0x27D4EB2F165667C5ull;
    // A multiplication carries differences upwards only, so the high bits are folded down before
    // and after it.
    h ^= h >> 32;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
    return static_cast<size_t>(h);
}

// ---- The texture cache's pool.

void TextureCache::reserve() {
    // Filled buckets mean the pool is already reserved. current_entry and filling_entry hold plain
    // pointers to values in the pool, which is why its storage must not be reallocated.
    if (!buckets_.empty()) {
        return;
    }
    // Once, before the first insertion: the pool never moves.
    entries_.reserve(kTextureCacheCapacity);
    // A power of two lets a bucket be picked with a mask instead of a division, and at least twice
    // the capacity keeps the chains short.
    size_t n = 1;
    while (n < 2 * kTextureCacheCapacity) n *= 2;
    buckets_.assign(n, kNone);
}

TextureCacheValue& TextureCache::at(const TextureCacheKey& key) {
    const int32_t e = Find(key, TextureCacheKeyHash{}(key));
    if (e == kNone) {
        throw std::out_of_range("texture cache: no such key");
    }
    return entries_[e].value;
}

int32_t TextureCache::Find(const TextureCacheKey& key, size_t hash) const {
    if (buckets_.empty()) {
        return kNone;
    }
    for (int32_t e = buckets_[hash & (buckets_.size() - 1)]; e != kNone; e = entries_[e].next) {
        const Entry& x = entries_[e];
        // The stored hash is compared first, so the longer key comparison runs almost only for the
        // real match.
        if (x.hash == hash && x.key == key) {
            return e;
        }
    }
    return kNone;
}

// Checks neither for an existing key nor for the capacity. The caller must have looked the key up
// and made room first, as TextureCacheLookup does; growing past the reserved capacity would move
// the entries.
int32_t TextureCache::Insert(const TextureCacheKey& key, size_t hash, const TextureCacheValue& value) {
    reserve();
    int32_t e;
    // Removed entries form a list through `next`, and their places are used again before the pool
    // grows.
    if (free_ != kNone) {
        e = free_;
        free_ = entries_[e].next;
    } else {
        e = static_cast<int32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& x = entries_[e];
    x.key = key;
    x.value = value;
    x.hash = hash;
    int32_t& bucket = buckets_[hash & (buckets_.size() - 1)];
    x.next = bucket;
    bucket = e;
    LinkNewest(e);
    count_++;
    return e;
}

void TextureCache::Remove(int32_t e) {
    Entry& x = entries_[e];
    // p points at the link that leads to the current entry, either the bucket itself or the `next`
    // of the entry before, so the head of a chain needs no case of its own.
    for (int32_t* p = &buckets_[x.hash & (buckets_.size() - 1)]; *p != kNone; p = &entries_[*p].next) {
        if (*p == e) {
            *p = x.next;
            break;
        }
    }
    Unlink(e);
    // `next` serves both the bucket chain and the free list, so the entry had to leave its chain
    // before this line overwrites it.
    x.next = free_;
    free_ = e;
    count_--;
}

void TextureCache::MakeNewest(int32_t e) {
    if (e != newest_) {
        Unlink(e);
        LinkNewest(e);
    }
}

// The storage and the bucket count stay for reuse. The free list must be dropped with the entries,
// because its indices would refer to places that no longer exist. Pointers to values are the
// caller's to clear.
void TextureCache::Clear() {
    entries_.clear();
    std::fill(buckets_.begin(), buckets_.end(), kNone);
    free_ = oldest_ = newest_ = kNone;
    count_ = 0;
}

void TextureCache::Unlink(int32_t e) {
    // A missing neighbour means the entry is at that end of the age list, so oldest_ or newest_ is
    // changed in the neighbour's place.
    Entry& x = entries_[e];
    (x.older != kNone ? entries_[x.older].newer : oldest_) = x.newer;
    (x.newer != kNone ? entries_[x.newer].older : newest_) = x.older;
    x.older = x.newer = kNone;
}

// Expects an entry that is not in the age list: a new one, or one just taken out by Unlink. In an
// empty list it becomes both the oldest and the newest.
void TextureCache::LinkNewest(int32_t e) {
    Entry& x = entries_[e];
    x.older = newest_;
    x.newer = kNone;
    (newest_ != kNone ? entries_[newest_].newer : oldest_) = e;
    newest_ = e;
}

// There is one buffer for all imports. Its contents are not carried over when it grows, and the
// pointer holds until a later, larger request. More than the limit gives null, which callers must
// check.
uint8_t* TextureStore::UploadBuffer(size_t bytes) {
    if (bytes > tex_upload_buffer_limit) {
        return nullptr;
    }
    if (bytes > tex_upload_buffer_size) {
        // Grow in powers of two so that a series of growing textures reallocates rarely.
        size_t size = std::max<size_t>(tex_upload_buffer_size, 64 * 1024);
        // Asking for 100,000 bytes with no buffer yet starts at 65,536 and ends at 131,072, unless
        // the limit is lower.
        while (size < bytes) {
            size *= 2;
        }
        size = std::min(size, tex_upload_buffer_limit);
        tex_upload_buffer = std::make_unique<uint8_t[]>(size);
        tex_upload_buffer_size = size;
    }
    return tex_upload_buffer.get();
}

// ---- TMEM regions.

namespace {

// How many regions carved away are kept for reuse, and up to what size.
constexpr size_t kSpareTmemRegions = 8;
constexpr size_t kSpareTmemRegionBytes = 64 * 1024;

}  // namespace

// Takes a byte address, so callers multiply a tile's tmem by 8. A load carves its range before
// adding its region, so regions do not overlap and at most one can match.
TmemRegion* Interpreter::FindTmemRegion(uint32_t b) {
    for (TmemRegion& r : textures.tmem_regions) {
        if (r.tmem_start <= b && b < r.tmem_start + r.length) {
            return &r;
        }
    }
    return nullptr;
}

// Takes the bytes [a, a + n) out of every region. A region of bytes 0-4095 carved at 1024 for 512
// bytes leaves two pieces, 0-1023 and 1536-4095, the second with its source moved on by 1536.
void gfx_tmem_carve(uint32_t a, uint32_t n) {
    Interpreter* in = g_interp;
    if (in == nullptr) {
        return;
    }
    // Computed in 64 bits so that a large n cannot wrap the end around to a small address.
    const uint64_t end = static_cast<uint64_t>(a) + n;
    for (auto it = in->textures.tmem_regions.begin(); it != in->textures.tmem_regions.end();) {
        TmemRegion& r = *it;
        const uint64_t rEnd = static_cast<uint64_t>(r.tmem_start) + r.length;
        if (rEnd <= a || r.tmem_start >= end) {
            ++it;
            continue;
        }
        // The pieces that remain are inserted in front of the current region, so this loop does
        // not visit them again.
        if (r.tmem_start < a) {
            TmemRegion before;
            before.tmem_start = r.tmem_start;
            before.length = a - r.tmem_start;
            before.source = r.source;
            before.bytes.assign(r.bytes.begin(), r.bytes.begin() + before.length);
            in->textures.tmem_regions.insert(it, std::move(before));
        }
        if (rEnd > end) {
            const uint32_t skip = static_cast<uint32_t>(end - r.tmem_start);
            TmemRegion after;
            after.tmem_start = static_cast<uint32_t>(end);
            after.length = static_cast<uint32_t>(rEnd - end);
            after.source = r.source != nullptr ? r.source + skip : nullptr;
            after.bytes.assign(r.bytes.begin() + skip, r.bytes.end());
            in->textures.tmem_regions.insert(it, std::move(after));
        }
        // A small region goes to the spare list with its byte storage, which saves the next load
        // an allocation. Larger regions, and those beyond the eighth spare, are freed.
        if (in->textures.spare_tmem_regions.size() < kSpareTmemRegions && r.bytes.capacity() <= kSpareTmemRegionBytes) {
            // The successor is taken first, since after the splice the iterator belongs to the
            // spare list.
            const auto next = std::next(it);
            in->textures.spare_tmem_regions.splice(in->textures.spare_tmem_regions.begin(), in->textures.tmem_regions,
                                                   it);
            it = next;
        } else {
            it = in->textures.tmem_regions.erase(it);
        }
    }
}

// Copies a load into a new region, with its rows packed, and returns the copy. When nothing can be
// copied it returns the source pointer itself, so the result is not always TMEM memory. tmem
// counts 8-byte words.
const uint8_t* gfx_tmem_load(uint32_t tmem, const uint8_t* source, uint32_t rowBytes, uint32_t stride, uint32_t rows) {
    const uint64_t n64 = static_cast<uint64_t>(rowBytes) * rows;
    const uint32_t b = tmem * 8;
    const auto src = reinterpret_cast<uintptr_t>(source);
    if (draw_log_frame) {
        std::fprintf(stderr, "[seq] load tmem=%u len=%llu src=%p\n", tmem, static_cast<unsigned long long>(n64),
                     static_cast<const void*>(source));
    }
    // Logs loads that begin at or below the middle of TMEM (word 256, byte 2048) and reach beyond
    // it.
    if (gfx_env().tmemlog && tmem <= 256 && b + (n64 != 0 ? n64 : 8) > 2048 && gTmemLogs < 300) {
        gTmemLogs++;
        std::fprintf(stderr, "[tmem] load start=%u len=%llu src=%p (line %u x %u)\n", b,
                     static_cast<unsigned long long>(n64), static_cast<const void*>(source), rowBytes, rows);
    }
    if (src >= 0xFFFFFFFF00000000ull && gBadLoads < 3) {
        gBadLoads++;
        std::fprintf(stderr, "[badload] src=%p tmem=%u len=%llu, last settimg at %p:\n", static_cast<const void*>(source),
                     tmem, static_cast<unsigned long long>(n64), static_cast<const void*>(g_last_settimg));
        if (g_last_settimg != nullptr) {
            gfx_print_context(g_last_settimg_list, g_last_settimg, -6, 4, GfxContextLines::Narrow);
        }
    }
    // A load that cannot be read still replaces what was in TMEM, so its range is carved all the
    // same: 8 bytes when its size is 0 or does not fit 32 bits. The 4 MiB bound stops a senseless
    // size from being copied.
    if (rows == 0 || rowBytes == 0 || !IsHostPointer(src) || n64 > 4u * 1024 * 1024) {
        gfx_tmem_carve(b, n64 != 0 && n64 <= 0xFFFFFFFFu ? static_cast<uint32_t>(n64) : 8);
        return source;
    }
    const uint32_t n = static_cast<uint32_t>(n64);
    // Carving comes before the new region is added; the other way round it would remove the new
    // region as well.
    gfx_tmem_carve(b, n);
    Interpreter* in = g_interp;
    if (in == nullptr) {
        return source;
    }
    if (in->textures.spare_tmem_regions.empty()) {
        in->textures.tmem_regions.push_front({});
    } else {
        in->textures.tmem_regions.splice(in->textures.tmem_regions.begin(), in->textures.spare_tmem_regions,
                                         in->textures.spare_tmem_regions.begin());
        TmemRegion& reused = in->textures.tmem_regions.front();
        // The reused region goes back to its defaults, so no mark of its former load survives;
        // only the byte storage is carried across the reset.
        std::vector<uint8_t> storage = std::move(reused.bytes);
        reused = TmemRegion{};
        reused.bytes = std::move(storage);
    }
    TmemRegion& r = in->textures.tmem_regions.front();
    r.tmem_start = b;
    r.length = n;
    r.source = source;
    r.bytes.resize(n);
    uintptr_t offset = 0;
    const uint32_t e = gfx_word_array_find(src, &offset);
    for (uint32_t i = 0; i < rows; i++) {
        uint8_t* out = r.bytes.data() + static_cast<size_t>(i) * rowBytes;
        std::memcpy(out, source + static_cast<size_t>(i) * stride, rowBytes);
        if (e != 0) {
            // The position on the array's grid is worked out for each row. With 4-byte elements,
            // offset 2 and stride 6, row 0 starts 2 bytes into an element, but row 1 starts at 8,
            // on a boundary.
            SwapElements(out, rowBytes, e, static_cast<uintptr_t>(i) * stride + offset);
        }
    }
    return r.bytes.data();
}

// ---- Texture image, tiles, loads.

void Interpreter::SetTextureImage(uint32_t fmt, uint32_t siz, uint32_t width, uint32_t texFlags,
                                  const RawTextureInfo& info, const uint8_t* address) {
    // A read-back of a render target still pending over the image's first byte is stored first.
    if (address != nullptr) {
        // How much will be read is known only when a load follows; the load functions cover the
        // larger range then.
        const auto a = reinterpret_cast<uintptr_t>(address);
        gfx_rtt_finish_readbacks_over(a, a + 1);
    }
    if (gfx_env().texlog) {
        std::fprintf(stderr, "[tex] timg fmt=%u siz=%u w=%u addr=%p\n", fmt, siz, width,
                     static_cast<const void*>(address));
    }
    auto& ti = rdp->texture_image;
    ti.addr = address;
    ti.siz = static_cast<uint8_t>(siz);
    ti.width = width;
    ti.tex_flags = texFlags;
    ti.raw_tex_metadata = info;
}

void Interpreter::SetTile(uint8_t tile, uint32_t fmt, uint32_t siz, uint32_t line, uint32_t tmem, uint8_t palette,
                          uint32_t cmt, uint32_t maskt, uint32_t shiftt, uint32_t cms, uint32_t masks,
                          uint32_t shifts) {
    const GfxEnv& env = gfx_env();
    if (env.texlog) {
        std::fprintf(stderr, "[tex] tile%u fmt=%u siz=%u line=%u tmem=%u pal=%u cms=%u masks=%u cmt=%u maskt=%u\n",
                     tile, fmt, siz, line, tmem, palette, cms, masks, cmt, maskt);
    }
    if (draw_log_frame) {
        std::fprintf(stderr, "[seq] settile %u fmt=%u siz=%u line=%u tmem=%u\n", tile, fmt, siz, line, tmem);
    }
    if (env.tile1log) {
        gfx_trace_set_tile(tile, fmt, siz, line, tmem);
    }
    // There are eight tiles, and the mask keeps the index within them.
    TileDescriptor& t = rdp->tiles[tile & 7];
    t.palette = palette;
    t.fmt = static_cast<uint8_t>(fmt);
    t.siz = static_cast<uint8_t>(siz);
    // Wrapping with no mask has nothing to wrap at, so it is stored as clamping (2).
    // ImportFromSlot and the cache key see this stored value. The same holds for cmt below.
    t.cms = static_cast<uint8_t>(cms == 0 && masks == 0 ? 2 : cms);
    t.cmt = static_cast<uint8_t>(cmt == 0 && maskt == 0 ? 2 : cmt);
    t.masks = static_cast<uint8_t>(masks);
    t.maskt = static_cast<uint8_t>(maskt);
    t.shifts = static_cast<uint8_t>(shifts);
    t.shiftt = static_cast<uint8_t>(shiftt);
    // The line is given in 8-byte words: line = 8 means 64 bytes per row.
    t.line_size_bytes = line * 8;
    t.tmem = static_cast<uint16_t>(tmem);
    // A tile at TMEM address 0 uses slot 0 and any other address uses slot 1, not just those in
    // the upper half.
    t.tmem_index = tmem != 0 ? 1 : 0;
    rdp->textures_changed[0] = rdp->textures_changed[1] = true;
}

void Interpreter::SetTileSize(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt) {
    if (gfx_env().texlog) {
        std::fprintf(stderr, "[tex] tsize%u %u %u %u %u\n", tile, uls, ult, lrs, lrt);
    }
    TileDescriptor& t = rdp->tiles[tile & 7];
    // The corners are in quarter texels and inclusive: uls = 0 and lrs = 124 span texels 0 to 31.
    t.uls = uls;
    t.ult = ult;
    t.lrs = lrs;
    t.lrt = lrt;
    rdp->textures_changed[0] = rdp->textures_changed[1] = true;
}

void Interpreter::LoadBlock(uint8_t tile, uint32_t, uint32_t, uint32_t lrs, uint32_t dxt) {
    const GfxEnv& env = gfx_env();
    auto& ti = rdp->texture_image;
    const auto addr = reinterpret_cast<uintptr_t>(ti.addr);
    FinishReadbacksUnderLoad(addr);
    if (env.texlog) {
        std::fprintf(stderr, "[tex] loadblock t%u siz=%u lrs=%u dxt=%u data:", tile, ti.siz, lrs, dxt);
        if (IsHostPointer(addr)) {
            for (int i = 0; i < 24; i++) std::fprintf(stderr, "%02x", ti.addr[i]);
        }
        std::fprintf(stderr, "\n");
    }
    // Dumps loads of 2048 texels of 16 bits, which are the 4096 bytes written below, and only
    // those with the chosen dxt.
    if (lrs == 2047 && ti.siz == 2 && env.texdump != nullptr && static_cast<int>(dxt) == env.texdump_dxt &&
        IsHostPointer(addr)) {
        // Bounded whatever the folder's length: a name that does not fit is not written.
        char name[4096];
        const int len = std::snprintf(name, sizeof(name), "%s/tex_%02u.bin", env.texdump, gTexDumps++ % 40);
        if (len > 0 && static_cast<size_t>(len) < sizeof(name)) {
            if (FILE* f = std::fopen(name, "wb")) {
                std::fwrite(ti.addr, 1, 4096, f);
                std::fclose(f);
            }
        }
    }
    const TileDescriptor& t = rdp->tiles[tile & 7];
    TmemSlot& s = rdp->loaded_texture[t.tmem_index];
    const RawTextureInfo& info = ti.raw_tex_metadata;
    // lrs is the index of the last texel, so lrs = 1023 loads 1024 texels.
    const uint32_t size = gfx_texels_to_bytes(lrs + 1, ti.siz);
    uint32_t loaded = size;
    s.orig_size_bytes = size;
    if (!ScalesAreOne(info)) {
        // For a resource whose texels differ in scale from the game's own, the real byte count is
        // larger or smaller: 2048 bytes with both scales at 2 become 8192. orig_size_bytes keeps
        // the unscaled figure.
        loaded = static_cast<uint32_t>(std::trunc(std::trunc(size * info.h_byte_scale) * info.v_pixel_scale));
    }
    s.size_bytes = loaded;
    uint32_t line;
    // A block load has no row length of its own. An image width below 2 tells nothing, so the
    // block counts as a single line, and ImportFromSlot then takes the row length from the tile.
    if (ti.width < 2) {
        line = loaded;
    } else if (!ScalesAreOne(info) && info.height != 0 && loaded % info.height == 0) {
        line = loaded / info.height;
    } else {
        // Two 4-bit texels share a byte, so an odd width rounds up: 5 texels take 3 bytes.
        line = ti.siz == 0 ? (ti.width + 1) / 2 : gfx_texels_to_bytes(ti.width, ti.siz);
        // A width that does not divide the block into whole rows, or covers all of it, says
        // nothing about the rows either.
        if (line == 0 || line >= loaded || loaded % line != 0) {
            line = loaded;
        }
    }
    s.line_size_bytes = s.full_image_line_size_bytes = line;
    s.tex_flags = ti.tex_flags;
    s.info = info;
    s.address = ti.addr;
    s.source_address = addr;
    // Texels of a resource are used where they lie and get no TMEM region; other loads are copied,
    // so that later writes to their source do not change them.
    if (!info.resource) {
        s.address = gfx_tmem_load(t.tmem, ti.addr, loaded, loaded, 1);
        // ImportTexture reads this mark, and swaps the halves of the odd lines once the tile's
        // line size is known.
        if (dxt == 0) {
            if (TmemRegion* r = FindTmemRegion(t.tmem * 8u)) {
                r->from_loadblock_dxt0 = true;
            }
        }
    }
    const BlendedTexture* blended = info.resource ? FindBlendedTexture(info) : nullptr;
    // `masked` says that a record exists for the resource's path, `blended` that it also brings
    // replacement texels.
    s.masked = blended != nullptr;
    s.blended = blended != nullptr && blended->replacement != nullptr;
    rdp->textures_changed[t.tmem_index] = true;
}

void Interpreter::LoadTile(uint8_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t lrt) {
    auto& ti = rdp->texture_image;
    FinishReadbacksUnderLoad(reinterpret_cast<uintptr_t>(ti.addr));
    if (gfx_env().texlog) {
        std::fprintf(stderr, "[tex] loadtile t%u %u %u %u %u\n", tile, uls, ult, lrs, lrt);
    }
    TileDescriptor& t = rdp->tiles[tile & 7];
    TmemSlot& s = rdp->loaded_texture[t.tmem_index];
    const RawTextureInfo& info = ti.raw_tex_metadata;
    // The shift turns texels into bytes: 4 for 32-bit texels, 2 for 16-bit ones, and 1 for the
    // smaller sizes.
    const uint32_t shift = ti.siz == 3 ? 2 : ti.siz == 2 ? 1 : 0;
    const uint32_t start = (uls >> 2) << shift;
    // Corners are inclusive and in quarter texels: uls = 0, lrs = 124 at 16 bits gives (31 + 1) <<
    // 1 = 64 bytes. A right corner left of the left one gives an empty row instead of a wrapped,
    // huge one.
    uint32_t row = lrs >= uls ? (((lrs - uls) >> 2) + 1) << shift : 0;
    const uint32_t rows = lrt >= ult ? ((lrt - ult) >> 2) + 1 : 0;
    const uint32_t total = rows * row;
    uint32_t stride = ti.width << shift;
    uint64_t offset;
    uint32_t loaded;
    if (ScalesAreOne(info)) {
        offset = static_cast<uint64_t>(ult >> 2) * stride + start;
        loaded = total;
    } else {
        const float h = info.h_byte_scale, v = info.v_pixel_scale;
        // offset is computed before stride is scaled two lines down; swapping the two would apply
        // the horizontal scale twice.
        offset = static_cast<uint64_t>(std::trunc(((ult >> 2) * v * stride + start) * h));
        loaded = static_cast<uint32_t>(std::trunc(total * v * h));
        stride = static_cast<uint32_t>(std::trunc(stride * h));
        row = static_cast<uint32_t>(std::trunc(row * h));
    }
    s.orig_size_bytes = total;
    s.size_bytes = loaded;
    s.full_image_line_size_bytes = stride;
    s.line_size_bytes = row;
    s.tex_flags = ti.tex_flags;
    s.info = info;
    // A console address stays as it is (no arithmetic into memory it does not point at).
    const auto base = reinterpret_cast<uintptr_t>(ti.addr);
    s.source_address = IsHostPointer(base) ? base + offset : base;
    s.address = reinterpret_cast<const uint8_t*>(s.source_address);
    // The test for a zero row also protects the division that yields the row count.
    if (!info.resource && row != 0) {
        s.address = gfx_tmem_load(t.tmem, s.address, row, stride, loaded / row);
        // The copy has its rows packed, so the distance between rows is now the row length and no
        // longer the width of the source image.
        s.full_image_line_size_bytes = row;
    }
    const BlendedTexture* blended = info.resource ? FindBlendedTexture(info) : nullptr;
    s.masked = blended != nullptr;
    s.blended = blended != nullptr && blended->replacement != nullptr;
    // A tile load also sets the tile's size, as SetTileSize would.
    t.uls = static_cast<float>(uls);
    t.ult = static_cast<float>(ult);
    t.lrs = static_cast<float>(lrs);
    t.lrt = static_cast<float>(lrt);
    rdp->textures_changed[t.tmem_index] = true;
}

void Interpreter::LoadTlut(uint8_t tile, uint32_t high) {
    const uint32_t t = rdp->tiles[tile & 7].tmem;
    const uint8_t* source = rdp->texture_image.addr;
    FinishReadbacksUnderLoad(reinterpret_cast<uintptr_t>(source));
    if (draw_log_frame) {
        std::fprintf(stderr, "[seq] tlut tmem=%u entries=%u src=%p\n", t * 8, high + 1, static_cast<const void*>(source));
    }
    // high is the index of the last entry and an entry takes two bytes: high = 255 means 512
    // bytes.
    const uint32_t len = (high + 1) * 2;
    const auto src = reinterpret_cast<uintptr_t>(source);
    if (!IsHostPointer(src)) {
        // Nothing to read; the palette keeps pointing nowhere.
        if (t < 256) {
            rdp->palette[1] = rdp->palette_source[1] = nullptr;
        }
        return;
    }
    uintptr_t offset = 0;
    const uint8_t* from = source;
    // Only a palette of at most 256 entries (512 bytes) is converted.
    uint32_t e = len <= 512 ? gfx_word_array_find(src, &offset) : 0;
    if (e != 0) {
        // The swap is done in a buffer of its own, so the game's array keeps its byte order.
        auto* conv = reinterpret_cast<uint8_t*>(textures.tlut_conversion);
        std::memcpy(conv, source, len);
        SwapElements(conv, len, e, offset);
        from = conv;
    }
    // A load into the lower half of TMEM makes no copy: palette[1] points at the source or at the
    // conversion buffer.
    if (t < 256) {
        rdp->palette[1] = from;
        rdp->palette_source[1] = source;
    } else if (t == 256 && high == 255) {
        // A full palette at word 256 fills both halves, 128 entries each.
        std::memcpy(rdp->palette_copy[0], from, 256);
        std::memcpy(rdp->palette_copy[1], from + 256, 256);
        rdp->palette[0] = rdp->palette_copy[0];
        rdp->palette[1] = rdp->palette_copy[1];
        rdp->palette_source[0] = source;
        rdp->palette_source[1] = source + 256;
    } else {
        const int half = t <= 383 ? 0 : 1;
        // In TMEM a palette entry takes a whole 8-byte word, here two bytes. Word 272 is entry 16,
        // so at = 32, where the second 16-colour palette begins.
        const uint32_t at = (t - (half == 0 ? 256 : 384)) * 2;
        if (at < 256) {
            // What would run past the half's 256 bytes is cut off.
            std::memcpy(rdp->palette_copy[half] + at, from, std::min<uint32_t>(len, 256 - at));
        }
        rdp->palette[half] = rdp->palette_copy[half];
        rdp->palette_source[half] = source;
    }
}

// ---- Texture cache.

bool Interpreter::TextureCacheLookup(int unit, const TextureCacheKey& key) {
    // True means the unit now has a filled or earlier created texture. False means a new, empty
    // entry was made for the key, and the caller has to upload its texels.
    const size_t hash = TextureCacheKeyHash{}(key);
    const int32_t found = textures.texture_cache.Find(key, hash);
    if (found != TextureCache::kNone) {
        TextureCacheValue& v = textures.texture_cache.Value(found);
        rapi->SelectTexture(unit, v.texture_id);
        rendering_state.current_entry[unit] = &v;
        textures.texture_cache.MakeNewest(found);
        return true;
    }
    // Evicting before inserting keeps the pool within its reserved capacity, on which the pointers
    // to its values depend.
    if (textures.texture_cache.size() >= kTextureCacheCapacity) {
        const int32_t victim = textures.texture_cache.Oldest();
        TextureCacheValue* v = &textures.texture_cache.Value(victim);
        // The texture object is not deleted; its id goes to the next new entry.
        textures.free_texture_ids.push_back(v->texture_id);
        // A unit still pointing at the evicted value would otherwise see the data of whichever
        // entry takes its place.
        for (auto*& e : rendering_state.current_entry) {
            if (e == v) e = nullptr;
        }
        textures.texture_cache.Remove(victim);
    }
    uint32_t id;
    if (!textures.free_texture_ids.empty()) {
        id = textures.free_texture_ids.back();
        textures.free_texture_ids.pop_back();
    } else {
        id = rapi->NewTexture();
    }
    TextureCacheValue& v =
        textures.texture_cache.Value(textures.texture_cache.Insert(key, hash, TextureCacheValue{id, 0, 0}));
    rapi->SelectTexture(unit, id);
    rapi->SetSamplerParameters(unit, false, 0, 0);
    rendering_state.current_entry[unit] = &v;
    if (unit < 2) {
        // A fresh texture object: the unit's next draw sets its filter and wrap modes, even when
        // the entry lies where an evicted one did.
        rendering_state.textures[unit].entry = nullptr;
    }
    return false;
}

void Interpreter::TextureCacheInvalidate(uintptr_t address) {
    // Address 0 is shared by the textures that ImportTexture identifies by content alone, so it
    // must not be used to pick entries.
    if (address == 0) {
        return;
    }
    for (int32_t e = textures.texture_cache.Oldest(); e != TextureCache::kNone;) {
        // Read before the removal, which clears the entry's links in the age list.
        const int32_t next = textures.texture_cache.Newer(e);
        if (textures.texture_cache.Key(e).address == address) {
            TextureCacheValue* v = &textures.texture_cache.Value(e);
            for (auto*& c : rendering_state.current_entry) {
                if (c == v) c = nullptr;
            }
            textures.free_texture_ids.push_back(v->texture_id);
            textures.texture_cache.Remove(e);
        }
        e = next;
    }
}

void Interpreter::TextureCacheClear() {
    // The ids are collected first, since Clear forgets the entries that hold them.
    for (int32_t e = textures.texture_cache.Oldest(); e != TextureCache::kNone; e = textures.texture_cache.Newer(e)) {
        textures.free_texture_ids.push_back(textures.texture_cache.Value(e).texture_id);
    }
    textures.texture_cache.Clear();
    for (auto*& e : rendering_state.current_entry) e = nullptr;
    textures.filling_entry = nullptr;
}

// ---- Import.

void gfx_alpha_bleed(uint8_t* texels, uint32_t w, uint32_t h) {
    // Images beyond 1,048,576 texels, such as 1024 x 1024 and one more row, are left as they are.
    if (gfx_env().no_alpha_bleed || w == 0 || h == 0 || static_cast<uint64_t>(w) * h > 0x100000) {
        return;
    }
    const size_t count = static_cast<size_t>(w) * h;
    // Per row: whether it has transparent and opaque texels.
    if (gBleedRows.size() < h) {
        gBleedRows.resize(std::max<size_t>(gBleedRows.size() * 2, h));
    }
    uint8_t* rows = gBleedRows.data();  // bit 0: a transparent texel, bit 1: an opaque one
    RowsAlphaKinds(texels, w, h, rows);
    bool anyTransparent = false;
    for (uint32_t y = 0; y < h; y++) anyTransparent |= (rows[y] & 1) != 0;
    if (!anyTransparent) {
        return;  // nothing to colour
    }
    // A row is coloured when it has a transparent texel and an opaque one beside it (bit 2).
    bool anyColoured = false;
    for (uint32_t y = 0; y < h; y++) {
        // This is a coarse test by whole rows: the opaque texel may be far away along the row. The
        // count k below settles it for each texel.
        const uint8_t near = static_cast<uint8_t>(rows[y] | (y > 0 ? rows[y - 1] : 0) | (y + 1 < h ? rows[y + 1] : 0));
        if ((rows[y] & 1) != 0 && (near & 2) != 0) {
            rows[y] |= 4;
            anyColoured = true;
        }
    }
    if (!anyColoured) {
        return;
    }
    // Each texel as four 16-bit fields {r, g, b, 1}, all 0 when it is transparent: the sum over a
    // neighbourhood is then one sum, with the count of opaque texels on top (no field can carry
    // into the next, 9 x 255 < 2^16). Made for the rows coloured and their neighbours.
    if (gBleedSums.size() < count + w) {
        // The extra w sums at the end are the `columns` row.
        gBleedSums.resize(std::max(gBleedSums.size() * 2, count + w));
    }
    uint64_t* sums = gBleedSums.data();
    uint64_t* columns = sums + count;  // the current row's sums over three rows
    for (uint32_t y = 0; y < h; y++) {
        // A row that is neither coloured nor next to a coloured one is skipped. Its sums keep old
        // values, which the second pass does not read.
        const bool read = ((rows[y] | (y > 0 ? rows[y - 1] : 0) | (y + 1 < h ? rows[y + 1] : 0)) & 4) != 0;
        if (!read) continue;
        const size_t row = static_cast<size_t>(y) * w;
        for (uint32_t x = 0; x < w; x++) {
            const uint8_t* t = texels + (row + x) * 4;
            const uint64_t opaque = t[3] != 0 ? ~0ull : 0;
            // An opaque texel with r = 10, g = 20, b = 30 adds 10, 20, 30 and a count of 1 in the
            // four fields. The mask makes a transparent texel add nothing.
            sums[row + x] = (t[0] | static_cast<uint64_t>(t[1]) << 16 | static_cast<uint64_t>(t[2]) << 32 | 1ull << 48) & opaque;
        }
    }
    // A transparent texel takes the mean colour of its opaque neighbours (of the eight, those
    // inside the image), when it has any: the sums over three columns of the sums over three
    // rows, less its own (0).
    for (uint32_t y = 0; y < h; y++) {
        if ((rows[y] & 4) == 0) {
            continue;  // nothing transparent, or nothing opaque next to it
        }
        const bool above = y > 0, below = y + 1 < h;
        const uint64_t* mid = sums + static_cast<size_t>(y) * w;
        const uint64_t* up = above ? mid - w : nullptr;
        const uint64_t* down = below ? mid + w : nullptr;
        for (uint32_t x = 0; x < w; x++) {
            columns[x] = mid[x] + (up != nullptr ? up[x] : 0) + (down != nullptr ? down[x] : 0);
        }
        // Colours are written into the texels while the sums stay as first read, so a texel
        // coloured here does not spread to its neighbours. Alpha is not changed.
        uint8_t* t = texels + static_cast<size_t>(y) * w * 4;
        for (uint32_t x = 0; x < w; x++, t += 4) {
            const uint64_t sum = columns[x] + (x > 0 ? columns[x - 1] : 0) + (x + 1 < w ? columns[x + 1] : 0);
            // Three opaque neighbours with red 30, 60 and 90 give a sum of 180 and k = 3, and 180
            // * 21846 >> 16 = 60.
            const uint32_t k = static_cast<uint32_t>(sum >> 48);
            const uint32_t q = kNeighbourReciprocal[k];
            // Kept: an opaque texel, or one without an opaque neighbour; no branch on alpha.
            const bool keep = t[3] != 0 || k == 0;
            const uint8_t r = static_cast<uint8_t>(((sum & 0xFFFF) * q) >> 16);
            const uint8_t g = static_cast<uint8_t>((((sum >> 16) & 0xFFFF) * q) >> 16);
            const uint8_t b = static_cast<uint8_t>((((sum >> 32) & 0xFFFF) * q) >> 16);
            t[0] = keep ? t[0] : r;
            t[1] = keep ? t[1] : g;
            t[2] = keep ? t[2] : b;
        }
    }
}

namespace {

// The slot and tile set-up an importer works from, with the byte bound it may read.
struct ImportSource {
    const uint8_t* address;
    size_t available;  // bytes readable from address
    const TmemSlot* slot;
};

// The number of bytes a slot's address may be read for: the region copy's length, the
// resource's data, or the size the load covered.
size_t AvailableBytes(Interpreter& in, const TmemSlot& s) {
    // Regions are searched first, because a slot's address usually lies in a load's copy and what
    // follows it there is known exactly.
    for (const TmemRegion& r : in.textures.tmem_regions) {
        if (s.address >= r.bytes.data() && s.address < r.bytes.data() + r.length) {
            return static_cast<size_t>(r.bytes.data() + r.length - s.address);
        }
    }
    if (s.info.resource) {
        const auto* data = static_cast<const uint8_t*>(s.info.resource->GetRawPointer());
        const size_t size = s.info.resource->GetPointerSize();
        if (data != nullptr && s.address >= data && s.address < data + size) {
            return static_cast<size_t>(data + size - s.address);
        }
        return 0;  // the slot points outside its own resource
    }
    // For memory that is neither a region nor a resource, the load's own sizes are the only bound
    // there is.
    return std::max(s.size_bytes, s.orig_size_bytes);
}

// The path a resource was loaded by, without a leading "alt/".
std::string ResourcePath(const RawTextureInfo& info) {
    if (!info.resource || !info.resource->GetInitData()) {
        return {};
    }
    const std::string& path = info.resource->GetInitData()->Identifier.GetPath();
    // Dropping the prefix lets a resource and its variant under "alt/" find the same entry in
    // blended_textures.
    return path.rfind("alt/", 0) == 0 ? path.substr(4) : path;
}

}  // namespace

void Interpreter::ImportTexture(int unit, int tileIndex, bool replacement) {
    const TileDescriptor& tile = rdp->tiles[tileIndex & 7];
    int slotIndex = tile.tmem_index;
    if (!replacement) {
        // The slot remembers the last load into its half, but the tile may point at another one.
        // The region at the tile's own address decides, and the slot is made to match it below.
        if (TmemRegion* r = FindTmemRegion(tile.tmem * 8u)) {
            const uint32_t s = tile.line_size_bytes;
            if (r->from_loadblock_dxt0 && s != 0 && s % 8 == 0) {
                const bool wide = tile.siz == 3;
                auto swap = [&](uint32_t lineSize, bool w) {
                    const uint32_t m = w ? lineSize * 2 : lineSize;
                    const uint32_t g = w ? 16 : 8, half = w ? 8 : 4;
                    // Only odd lines are touched. With lines of 8 bytes, bytes 8-11 change places
                    // with 12-15, then 24-27 with 28-31. For 32-bit tiles the line counts double
                    // and the groups are 16 bytes.
                    for (uint64_t line = m; line + m <= r->length; line += 2 * m) {
                        for (uint32_t k = 0; k + g <= m; k += g) {
                            uint8_t* p = r->bytes.data() + line + k;
                            std::swap_ranges(p, p + half, p + half);
                        }
                    }
                };
                // The swap undoes itself, so an arrangement for another line size is first
                // reversed and then the new one made. If the arrangement already fits, nothing is
                // done; swapping again would spoil it.
                if (r->arranged_line_size != s || r->arranged_wide != wide) {
                    if (r->arranged_line_size != 0) swap(r->arranged_line_size, r->arranged_wide);
                    swap(s, wide);
                    r->arranged_line_size = s;
                    r->arranged_wide = wide;
                }
            }
            const uint32_t off = tile.tmem * 8u - r->tmem_start;
            TmemSlot& slot = rdp->loaded_texture[slotIndex];
            const uint8_t* a = r->bytes.data() + off;
            // Another address means the slot described a different load. Its sizes now run to the
            // end of the region, and its flags, resource and blending marks are dropped, as they
            // belonged to that other load.
            if (a != slot.address) {
                slot.address = a;
                slot.source_address = r->source != nullptr ? reinterpret_cast<uintptr_t>(r->source) + off : 0;
                slot.orig_size_bytes = slot.size_bytes = r->length - off;
                if (tile.line_size_bytes != 0) {
                    slot.full_image_line_size_bytes = slot.line_size_bytes = tile.line_size_bytes;
                }
                slot.tex_flags = 0;
                slot.info = RawTextureInfo{};
                slot.masked = slot.blended = false;
            }
        }
    }
    uint32_t fmt = tile.fmt, siz = tile.siz;
    const uint8_t palette = tile.palette;
    textures.ci_raw_palette = -1;
    // An indexed tile drawn with the palette mode bits (14-15) at 0 has its indices read as
    // intensities. For 4-bit texels the palette number is kept too, to form the upper four bits.
    if (!gfx_env().no_ci_raw && fmt == 2 && siz <= 1 && ((rdp->other_mode_h >> 14) & 3) == 0) {
        fmt = 4;
        if (siz == 0) textures.ci_raw_palette = palette;
    }
    // The texels: the slot's, or with `replacement` those registered for the slot's resource.
    auto texels = [&](const TmemSlot& s, size_t* available) -> const uint8_t* {
        // The mode with `replacement` takes its texels from the record of the slot's resource; a
        // slot without a resource falls through to its own address.
        if (replacement && s.info.resource) {
            const BlendedTexture* b = FindBlendedTexture(s.info);
            if (b == nullptr || !IsHostPointer(reinterpret_cast<uintptr_t>(b->replacement))) {
                return nullptr;
            }
            *available = b->replacement_size != 0 ? b->replacement_size : std::max(s.size_bytes, s.orig_size_bytes);
            return b->replacement;
        }
        // Only host memory is read: a console address left unresolved counts as none.
        if (!IsHostPointer(reinterpret_cast<uintptr_t>(s.address))) {
            return nullptr;
        }
        *available = AvailableBytes(*this, s);
        return s.address;
    };
    size_t available = 0;
    const uint8_t* address = texels(rdp->loaded_texture[slotIndex], &available);
    if (!replacement && address != nullptr) {
        // Texels read straight from game memory (not a load's copy) may lie under a pending
        // read-back.
        const auto a = reinterpret_cast<uintptr_t>(address);
        gfx_rtt_finish_readbacks_over(a, a + std::max<uint32_t>(rdp->loaded_texture[slotIndex].orig_size_bytes, 1));
    }
    if (address == nullptr) {
        // The other slot serves as a fallback, and slotIndex follows it, so that the sizes and
        // flags used below belong to the same texels.
        const int other = slotIndex ^ 1;
        address = texels(rdp->loaded_texture[other], &available);
        if (address == nullptr) {
            GFX_LOG(warn, "ImportTexture", "ImportTexture: null texture address for tile {} (both TMEM slots empty)",
                    tileIndex);
            return;
        }
        GFX_LOG(warn, "ImportTexture", "ImportTexture: tile {} TMEM slot {} empty, falling back to slot {}", tileIndex,
                slotIndex, other);
        slotIndex = other;
    }
    const TmemSlot& slot = rdp->loaded_texture[slotIndex];
    const bool ci4 = tile.fmt == 2 && tile.siz == 0;

    TextureCacheKey key;
    key.address = reinterpret_cast<uintptr_t>(address);
    if (tile.fmt == 2) {
        if (ci4) {
            // Palettes 0-7 lie in the first half and 8-15 in the second, so a 4-bit texture
            // depends on one half only.
            if (palette / 8 < 2) key.palette_addresses[palette / 8] = reinterpret_cast<uintptr_t>(rdp->palette_source[palette / 8]);
        } else {
            key.palette_addresses[0] = reinterpret_cast<uintptr_t>(rdp->palette_source[0]);
            key.palette_addresses[1] = reinterpret_cast<uintptr_t>(rdp->palette_source[1]);
        }
    }
    key.fmt = tile.fmt;
    key.siz = ci4 ? 0 : tile.siz;
    key.palette = palette;
    key.orig_size_bytes = slot.orig_size_bytes;
    uint64_t h = kHashStart;
    // The hash covers no more than 1 MiB and no more than is known to be readable.
    h = XXH64(address, std::min<size_t>({slot.orig_size_bytes, 1u << 20, available}), h);
    if (tile.fmt == 2) {
        if (ci4) {
            if (palette / 8 < 2 && rdp->palette[palette / 8] != nullptr) {
                // Sixteen entries of two bytes are 32 bytes: palette 10 is in half 1 at offset 64.
                // Hashing just these lets other palettes change without a new texture.
                h = XXH64(rdp->palette[palette / 8] + (palette & 7) * 32, 32, h);
            }
        } else {
            for (int i = 0; i < 2; i++) {
                if (rdp->palette[i] != nullptr) h = XXH64(rdp->palette[i], 256, h);
            }
        }
    }
    key.content_hash = h;
    if (!replacement && !slot.info.resource) {
        // Plain loads are identified by content, so equal texels loaded from another place find
        // the same entry. With no address in the key, whatever else shapes the imported image must
        // go into this hash; a new input to ImportFromSlot belongs here too.
        key.address = 0;
        uint64_t m = kHashStart;
        m = Fnv(m, slot.size_bytes);
        m = Fnv(m, slot.full_image_line_size_bytes);
        m = Fnv(m, slot.line_size_bytes);
        m = Fnv(m, slot.tex_flags);
        m = Fnv(m, static_cast<uint64_t>(FloatBits(slot.info.h_byte_scale)) << 32 | FloatBits(slot.info.v_pixel_scale));
        m = Fnv(m, static_cast<uint64_t>(slot.masked) * 256 + slot.blended);
        m = Fnv(m, tile.line_size_bytes);
        m = Fnv(m, static_cast<uint64_t>(tile.cms) << 24 | tile.cmt << 16 | tile.masks << 8 | tile.maskt);
        m = Fnv(m, static_cast<uint64_t>(FloatBits(tile.uls)) << 32 | FloatBits(tile.ult));
        m = Fnv(m, static_cast<uint64_t>(FloatBits(tile.lrs)) << 32 | FloatBits(tile.lrt));
        // Adding 1 maps the value for no raw palette, -1, to 0, apart from palette 0.
        m = Fnv(m, static_cast<uint64_t>(textures.ci_raw_palette + 1));
        // These are the bits that decide in ImportFromSlot whether gfx_alpha_bleed runs, reduced
        // to that yes or no.
        m = Fnv(m, ((rdp->other_mode_h >> 12) & 3) != 0 ? 1 : 0);
        key.metadata_hash = m;
    }
    if (TextureCacheLookup(unit, key)) {
        return;
    }
    textures.filling_entry = rendering_state.current_entry[unit];
    if (tile.line_size_bytes == 0 || slot.size_bytes == 0) {
        return;
    }
    // UploadToFillingEntry records the image's size and opacity in filling_entry, so it is set
    // around the import and cleared after it.
    ImportFromSlot(tile, slot, address, fmt, siz, available);
    textures.filling_entry = nullptr;
}

const BlendedTexture* Interpreter::FindBlendedTexture(const RawTextureInfo& info) const {
    // The test for an empty map comes first, since building the path makes a string at each call.
    if (textures.blended_textures.empty() || !info.resource) {
        return nullptr;
    }
    const auto it = textures.blended_textures.find(ResourcePath(info));
    return it != textures.blended_textures.end() ? &it->second : nullptr;
}

void Interpreter::UploadToFillingEntry(const uint8_t* rgba, uint32_t width, uint32_t height) {
    RenderTiming& t = gfx_render_timing();
    GfxTimed timed(&t.upload_ms, &t.uploads);
    rapi->UploadTexture(rgba, width, height);
    if (textures.filling_entry != nullptr) {
        textures.filling_entry->width = width;
        textures.filling_entry->height = height;
        // An image counts as opaque when each alpha is 255; the loop stops at the first that is
        // not.
        bool opaque = true;
        const size_t texels = static_cast<size_t>(width) * height;
        for (size_t i = 0; i < texels && opaque; i++) {
            opaque = rgba[4 * i + 3] == 0xFF;
        }
        textures.filling_entry->opaque = opaque;
    }
}

void Interpreter::ImportTextureMask(int unit, int tileIndex) {
    const TileDescriptor& tile = rdp->tiles[tileIndex & 7];
    const TmemSlot& slot = rdp->loaded_texture[tile.tmem_index];
    const BlendedTexture* b = FindBlendedTexture(slot.info);
    if (b == nullptr || !IsHostPointer(reinterpret_cast<uintptr_t>(b->mask))) {
        return;
    }
    TextureCacheKey key;
    // The mask's address is the only field set in this key. A mask changed in place is therefore
    // found unchanged until TextureCacheInvalidate is called with its address.
    key.address = reinterpret_cast<uintptr_t>(b->mask);
    if (TextureCacheLookup(unit, key)) {
        return;
    }
    const uint32_t line = tile.line_size_bytes;
    if (line == 0) {
        return;
    }
    uint32_t rows = slot.orig_size_bytes / line;
    // Texels per row by texel size: a line of 64 bytes holds 128, 64, 32 or 16 texels of 4, 8, 16
    // or 32 bits.
    const uint32_t perRow = tile.siz == 0 ? line * 2 : tile.siz == 1 ? line : tile.siz == 2 ? line / 2 : line / 4;
    if (perRow == 0) {
        return;
    }
    if (b->mask_size != 0) {
        // The mask has one byte per texel, so its size limits the rows that can be read. A size of
        // 0 sets no limit, and the slot's rows are used.
        rows = std::min<uint32_t>(rows, static_cast<uint32_t>(b->mask_size / perRow));
    }
    const size_t n = static_cast<size_t>(rows) * perRow;
    uint8_t* out = n != 0 ? textures.UploadBuffer(n * 4) : nullptr;
    if (out == nullptr) {
        return;
    }
    for (size_t j = 0; j < n; j++) {
        // The mask becomes black texels whose alpha is 255 where the mask byte is not 0.
        out[j * 4] = out[j * 4 + 1] = out[j * 4 + 2] = 0;
        out[j * 4 + 3] = b->mask[j] != 0 ? 255 : 0;
    }
    textures.filling_entry = rendering_state.current_entry[unit];
    UploadToFillingEntry(out, perRow, rows);
    textures.filling_entry = nullptr;
}

const uint8_t* Interpreter::LoadTextureResource(const char* path, RawTextureInfo* info, uint32_t* texFlags) {
    if (path == nullptr || resource_manager == nullptr) {
        return nullptr;
    }
    auto texture = std::dynamic_pointer_cast<Texture>(resource_manager->LoadResourceProcessSync(path));
    // The cast also gives null for a resource of another type, so that case ends here as well.
    if (!texture || texture->ImageData.empty()) {
        return nullptr;
    }
    info->width = texture->Width;
    info->height = texture->Height;
    info->h_byte_scale = texture->HByteScale;
    info->v_pixel_scale = texture->VPixelScale;
    info->type = texture->Type;
    // The returned pointer lies inside the texture; the reference held by info keeps it alive as
    // long as info is kept.
    info->resource = texture;
    *texFlags = texture->Flags;
    return texture->ImageData.data();
}

namespace {

uint32_t RoundSpan(float ul, float lr) {
    // Corners are inclusive quarter texels: ul = 0, lr = 124 gives (124 + 4) / 4 = 32. A result of
    // 0 means that the tile gives no usable size, and the caller then keeps the size of the load.
    return ul < lr ? static_cast<uint32_t>(std::lround((lr - ul + 4) * 0.25f)) : 0;
}

}  // namespace

void Interpreter::ImportFromSlot(const TileDescriptor& tile, const TmemSlot& slot, const uint8_t* address,
                                 uint32_t fmt, uint32_t siz, size_t available) {
    const uint8_t* src = address;
    auto upload = [&](const uint8_t* texels, uint32_t w, uint32_t h) { UploadToFillingEntry(texels, w, h); };
    // An image flagged as ready is already RGBA8 and goes up as it lies, provided all of it can be
    // read.
    if (slot.tex_flags & kTextureFlagReadyImage) {
        const uint32_t w = slot.info.width, h = slot.info.height;
        if (static_cast<size_t>(w) * h * 4 <= available && w * h != 0) upload(src, w, h);
        return;
    }
    if (slot.tex_flags & kTextureFlagRawTexels) {
        ImportTextureRaw(tile, slot, address, available);
        return;
    }
    enum Kind { kRgba16, kRgba32, kIa4, kIa8, kIa16, kI4, kI8, kCi4, kCi8, kNone } kind = kNone;
    // Indexed tiles with 16-bit or 32-bit texels are decoded as RGBA. ImportTexture has already
    // turned indexed tiles without a palette into format 4.
    if (fmt == 0 || fmt == 2) {
        if (siz == 2) kind = kRgba16;
        else if (siz == 3) kind = kRgba32;
        else if (fmt == 2) kind = siz == 0 ? kCi4 : kCi8;
        else GFX_LOG(err, "ImportTexture", "RGBA Texture that isn't 16 or 32 bit. Size = {}", siz);
    } else if (fmt == 1) {
        GFX_LOG(err, "ImportTexture", "YUV Textures not supported");
    } else if (fmt == 3) {
        if (siz <= 2) kind = siz == 0 ? kIa4 : siz == 1 ? kIa8 : kIa16;
        else GFX_LOG(err, "ImportTexture", "IA Texture that isn't 4, 8, or 16 bit. Size = {}", siz);
    } else if (fmt == 4) {
        if (siz <= 1) kind = siz == 0 ? kI4 : kI8;
        else GFX_LOG(err, "ImportTexture", "I Texture that isn't 4 or 8 bit. Size = {}", siz);
    } else {
        GFX_LOG(err, "ImportTexture", "Invalid texture format. Fmt = {}", fmt);
    }
    if (kind == kNone) return;

    const uint32_t S = slot.size_bytes, F = slot.full_image_line_size_bytes, L = slot.line_size_bytes;
    // TMEM holds a 32-bit texel in two halves, and the tile's line counts one of them, hence the
    // doubling.
    const uint32_t T = kind == kRgba32 ? tile.line_size_bytes * 2 : tile.line_size_bytes;
    // L equal to S means a single line. When the source image's line F differs, that line is a
    // real row and S is its length; otherwise it was a block without rows and the tile's line is
    // used. A load of 2048 bytes with a 64-byte tile line then gives 32 rows.
    uint32_t line = (L == S) ? ((S != 0 && F != S) ? S : T) : (L == 0 ? T : L);
    if ((kind == kCi4 || kind == kCi8) && slot.info.h_byte_scale != 1.0f) {
        line = static_cast<uint32_t>(line * slot.info.h_byte_scale);
    }
    const uint32_t rows = (line == 0 || line > S) ? 0 : S / line;
    // A block has no distance between rows of its own, so its rows follow each other directly.
    const uint32_t stride = F == S ? line : F;
    const uint32_t bits = siz == 0 ? 4 : siz == 1 ? 8 : siz == 2 ? 16 : 32;
    // A 64-byte line at 16 bits holds 64 * 8 / 16 = 32 texels.
    uint32_t W0 = line * 8 / bits, H0 = rows;
    uint32_t W = W0, H = H0;
    const bool crops = kind == kRgba16 || kind == kRgba32 || kind == kCi4 || kind == kCi8;
    if (crops) {
        const uint32_t Wt = RoundSpan(tile.uls, tile.lrs), Ht = RoundSpan(tile.ult, tile.lrt);
        bool small = true;
        const uint64_t tt = static_cast<uint64_t>(Wt) * Ht, ww = static_cast<uint64_t>(W0) * H0;
        // small holds when the tile covers at most 8/13 of the loaded area. Of 1024 texels loaded,
        // a tile of 512 is small (6656 <= 8192) and one of 896 is not (11648 > 8192). An empty
        // tile, or one at least as large as the load, counts as small too.
        if (tt != 0 && tt < ww) small = 13 * tt <= 8 * ww;
        bool keepS = small, keepT = small;
        if (!(tile.cms & 2) && tile.masks != 0) keepS = small || Wt <= (1u << tile.masks);
        if (!(tile.cmt & 2) && tile.maskt != 0) keepT = small || Ht <= (1u << tile.maskt);
        // A mask of 4 repeats after 16 texels, so texels beyond that are not needed, unless the
        // tile itself is wider than the repeat.
        if (tile.masks != 0 && Wt <= (1u << tile.masks)) W0 = std::min(W0, 1u << tile.masks);
        if (tile.maskt != 0 && Ht <= (1u << tile.maskt)) H0 = std::min(H0, 1u << tile.maskt);
        if (!ScalesAreOne(slot.info)) {
            // With a scaled resource the tile's size limits the image in both directions, whatever
            // the wrap mode.
            W = Wt == 0 ? W0 : std::min(W0, Wt);
            H = Ht == 0 ? H0 : std::min(H0, Ht);
        } else {
            // An axis that wraps may keep the full loaded extent, since coordinates can run past
            // the tile; a clamped axis is cut to the tile.
            W = (Wt == 0 || (keepS && !(tile.cms & 2))) ? W0 : std::min(W0, Wt);
            H = (Ht == 0 || (keepT && !(tile.cmt & 2))) ? H0 : std::min(H0, Ht);
        }
    }
    // Never read past the bytes the slot knows: rows that do not fit are not imported.
    const uint64_t rowBytes = (static_cast<uint64_t>(W) * bits + 7) / 8;
    if (rowBytes == 0 || H == 0) return;
    // The last row needs only its own bytes, not a full stride. With 1000 bytes, stride 64 and
    // rows of 64, (1000 - 64) / 64 + 1 = 15 rows fit.
    if (static_cast<uint64_t>(H - 1) * stride + rowBytes > available) {
        H = available >= rowBytes ? static_cast<uint32_t>((available - rowBytes) / std::max<uint32_t>(stride, 1) + 1) : 0;
        if (stride == 0) H = std::min<uint32_t>(H, 1);
        if (H == 0) return;
    }
    uint8_t* out = textures.UploadBuffer(static_cast<size_t>(W) * H * 4);
    if (out == nullptr) return;
    const uint8_t* pal[2] = {rdp->palette[0], rdp->palette[1]};
    if (kind == kCi4) {
        if (tile.palette / 8 >= 2 || pal[tile.palette / 8] == nullptr) {
            GFX_LOG(warn, "ImportTextureCi4", "CI4: null palette slot {} for palIdx={}", tile.palette / 8, tile.palette);
            return;
        }
    } else if (kind == kCi8 && (pal[0] == nullptr || pal[1] == nullptr)) {
        GFX_LOG(warn, "ImportTextureCi8", "CI8: null palette (pal0={}, pal1={})", static_cast<const void*>(pal[0]),
                static_cast<const void*>(pal[1]));
        return;
    }
    const uint8_t* palette = kind == kCi4 ? pal[tile.palette / 8] + (tile.palette & 7) * 32 : nullptr;
    // Used only when ci_raw_palette is not -1: palette 3 gives a base of 48, and index 5 becomes
    // 53.
    const uint8_t rawBase = static_cast<uint8_t>(textures.ci_raw_palette * 16);
    // One loop per format, so the inner loops carry no format test.
    auto eachRow = [&](auto&& convertRow) {
        for (uint32_t y = 0; y < H; y++) {
            convertRow(src + static_cast<size_t>(y) * stride, out + static_cast<size_t>(y) * W * 4);
        }
    };
    // The left texel of a pair is in the high four bits: the byte 0xA7 gives 10, then 7.
    auto nibble = [](const uint8_t* row, uint32_t x) { return static_cast<uint8_t>((row[x / 2] >> ((x & 1) ? 0 : 4)) & 0xF); };
    switch (kind) {
        case kRgba16:
            Rgba16RowsToRgba8(src, stride, out, W, H);
            break;
        case kRgba32:
            eachRow([&](const uint8_t* row, uint8_t* o) { std::memcpy(o, row, static_cast<size_t>(W) * 4); });
            break;
        case kIa4:
            eachRow([&](const uint8_t* row, uint8_t* o) {
                for (uint32_t x = 0; x < W; x++, o += 4) {
                    const uint8_t n = nibble(row, x);
                    // Three bits of intensity and one of alpha: 1011 in binary is intensity 5 * 36
                    // = 180 with alpha 255.
                    o[0] = o[1] = o[2] = static_cast<uint8_t>((n >> 1) * 0x24);
                    o[3] = (n & 1) ? 255 : 0;
                }
            });
            break;
        case kIa8:
            eachRow([&](const uint8_t* row, uint8_t* o) {
                for (uint32_t x = 0; x < W; x++, o += 4) {
                    // Multiplying four bits by 17 repeats them in both halves of the byte, so 15
                    // becomes 255.
                    o[0] = o[1] = o[2] = static_cast<uint8_t>((row[x] >> 4) * 17);
                    o[3] = static_cast<uint8_t>((row[x] & 0xF) * 17);
                }
            });
            break;
        case kIa16:
            eachRow([&](const uint8_t* row, uint8_t* o) {
                for (uint32_t x = 0; x < W; x++, o += 4) {
                    o[0] = o[1] = o[2] = row[x * 2];
                    o[3] = row[x * 2 + 1];
                }
            });
            break;
        case kI4:
            eachRow([&](const uint8_t* row, uint8_t* o) {
                for (uint32_t x = 0; x < W; x++, o += 4) {
                    const uint8_t n = nibble(row, x);
                    o[0] = o[1] = o[2] = o[3] = textures.ci_raw_palette != -1 ? static_cast<uint8_t>(rawBase + n)
                                                                              : static_cast<uint8_t>(n * 17);
                }
            });
            break;
        case kI8:
            eachRow([&](const uint8_t* row, uint8_t* o) {
                for (uint32_t x = 0; x < W; x++, o += 4) o[0] = o[1] = o[2] = o[3] = row[x];
            });
            break;
        case kCi4:
            eachRow([&](const uint8_t* row, uint8_t* o) {
                for (uint32_t x = 0; x < W; x++, o += 4) Rgba16ToRgba8(Be16(palette + nibble(row, x) * 2), o);
            });
            break;
        case kCi8:
            eachRow([&](const uint8_t* row, uint8_t* o) {
                // The top bit of the index picks the palette half and the other seven the entry:
                // 200 is entry 72 of the second half.
                for (uint32_t x = 0; x < W; x++, o += 4) Rgba16ToRgba8(Be16(pal[row[x] >> 7] + (row[x] & 127) * 2), o);
            });
            break;
        default: break;
    }
    // Bleeding is done on the finished RGBA image, and only for the formats that were cropped
    // above.
    if (crops && ((rdp->other_mode_h >> 12) & 3) != 0) {
        gfx_alpha_bleed(out, W, H);
    }
    upload(out, W, H);
}

void Interpreter::ImportTextureRaw(const TileDescriptor& tile, const TmemSlot& slot, const uint8_t* address,
                                   size_t available) {
    const std::shared_ptr<Vev::IResource> hold = slot.info.resource;  // kept for the duration
    if (slot.info.type == kTextureTypePalette8bpp || slot.info.type == kTextureTypePalette4bpp) {
        TmemSlot texels = slot;
        // Without clearing the flags, ImportFromSlot would call this method again for the same
        // slot, without end. The slot is copied so that the original keeps them.
        texels.tex_flags = 0;
        ImportFromSlot(tile, texels, address, 2, slot.info.type == kTextureTypePalette8bpp ? 1 : 0, available);
        return;
    }
    const uint32_t line = tile.siz == 3 ? tile.line_size_bytes * 2 : tile.line_size_bytes;
    if (line == 0) {
        return;
    }
    const RawTextureInfo& info = slot.info;
    const auto rowBytes = static_cast<uint32_t>(line * info.h_byte_scale);
    const auto rows = static_cast<uint32_t>((slot.orig_size_bytes / line) * info.v_pixel_scale);
    // The load covers the resource exactly, so its texels can be uploaded from where they are,
    // without a copy.
    if (static_cast<uint64_t>(info.width) * 4 == rowBytes && rows == info.height) {
        if (static_cast<uint64_t>(rowBytes) * rows <= available && rows != 0) {
            UploadToFillingEntry(address, info.width, rows);
        }
        return;
    }
    // Rows copied packed; never more than the resource holds.
    const size_t resourceSize = available;
    const uint32_t size = slot.size_bytes;
    const bool short_ = resourceSize < size;
    const size_t total = std::min<size_t>(resourceSize, size);
    // When the resource holds less than the load claims, everything it has is copied in one piece
    // and the rest of the buffer is zeroed below. Otherwise rows of line_size_bytes are gathered
    // from positions one stride apart.
    const size_t copyLength = short_ ? resourceSize : slot.line_size_bytes;
    const size_t stride = short_ ? resourceSize : slot.full_image_line_size_bytes;
    if (copyLength == 0 || total == 0) {
        return;
    }
    uint8_t* out = textures.UploadBuffer(std::max<size_t>(total, size));
    if (out == nullptr) {
        return;
    }
    size_t written = 0;
    for (size_t row = 0; written < total; row++) {
        const size_t from = row * stride;
        if (from >= resourceSize) break;
        // Each copy is limited by the row, by what is still wanted and by what the resource has
        // left after `from`.
        const size_t n = std::min({copyLength, total - written, resourceSize - from});
        std::memcpy(out + written, address + from, n);
        written += n;
        if (n < copyLength) break;
    }
    if (short_) {
        std::memset(out + resourceSize, 0, size - resourceSize);
    }
    const size_t copiedRows = total / copyLength;
    uint32_t width = static_cast<uint32_t>(copyLength / 4), height = static_cast<uint32_t>(copiedRows);
    // The copied layout is not usable as an image when it is a single piece longer than a real
    // row, or wider than the rendering API allows. The resource's own size is tried then, and if
    // that does not account for the bytes copied, the scaled tile line and row count are used.
    if ((rowBytes != 0 && copiedRows < 2 && rowBytes < copyLength) ||
        width > static_cast<uint32_t>(std::max(rapi->GetMaxTextureSize(), 0))) {
        width = info.width;
        height = info.height;
        if (static_cast<size_t>(height) * width * 4 != total) {
            width = rowBytes / 4;
            height = rows;
        }
    }
    // What is uploaded never reaches past what the buffer was filled with.
    const size_t filled = std::max<size_t>(total, size);
    if (width == 0 || height == 0 || static_cast<size_t>(width) * height * 4 > filled) {
        return;
    }
    UploadToFillingEntry(out, width, height);
}

}  // namespace Fast
