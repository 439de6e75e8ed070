// The audio command-list interpreter: the game's sound driver command set (opcodes 0 to 23)
// executed against a model of the signal processor's 4 KiB DMEM.
//
// Sections: DMEM access and saturation; host memory and the side table; reports and tracing;
// the resampler table; the commands (buffers, ADPCM and 8-bit decoding, resampling, filter,
// envelope mixer, mixing, transfers); the list loop and the test hooks.
//
// Every DMEM address is taken modulo 4096 and 16-bit accesses round it down to even; samples in
// DMEM are big-endian. The heavy commands (ADPCM, RESAMPLE, ENVMIXER, ADDMIX, MIXER, INTERLEAVE)
// have a vector form (SSE2, eight samples at a time) beside the plain one-sample-at-a-time form
// that defines them. A vector form runs only where it gives the plain form's result bit for bit:
// always for ENVMIXER (its buffers start on 16-byte boundaries, so two blocks are the same memory
// or apart), for ADDMIX and MIXER unless the destination lies 2 to 14 bytes after the source, for
// RESAMPLE when its input and output ranges are apart (and four-tap sums fit 32 bits for the
// vector inner loop), for INTERLEAVE when no buffer wraps. The tests compare both forms on random
// lists.
#include "host/runtime/rsp_tasks.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "host/runtime/cart_rom.h"
#include "host/runtime/rt_env.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ACMD_SSE2 1
#else
#define ACMD_SSE2 0
#endif

static_assert(std::endian::native == std::endian::little, "DMEM transfers swap host-order samples");

namespace {

constexpr uint32_t kDmemSize = 4096;
constexpr uint32_t kDmemMask = kDmemSize - 1;
constexpr uint32_t kEvenMask = kDmemMask & ~1u;
constexpr int32_t kPrintedReports = 16;
constexpr size_t kTableBytes = 512;
constexpr uint8_t kTableSignature[16] = {0x0C, 0x39, 0x66, 0xAD, 0x0D, 0x46, 0xFF, 0xDF,
                                         0x0B, 0x39, 0x66, 0x96, 0x0E, 0x5F, 0xFF, 0xD8};

enum Opcode : uint32_t {
    kNoop = 0,
    kAdpcm = 1,
    kClearBuff = 2,
    kAddMix = 4,
    kResample = 5,
    kResampleHold = 6,
    kFilter = 7,
    kSetBuff = 8,
    kDmemMove = 10,
    kLoadAdpcm = 11,
    kMixer = 12,
    kInterleave = 13,
    kGain = 14,
    kSetLoop = 15,
    kDecimate = 17,
    kEnvSetupRamp = 18,
    kEnvMixer = 19,
    kLoadBuff = 20,
    kSaveBuff = 21,
    kEnvSetupVol = 22,
    kDecode8 = 23,
};

// Everything the interpreter keeps, process-wide; touched only by the thread running a list.
struct Interpreter {
    alignas(16) uint8_t dmem[kDmemSize];
    uint16_t in, out, count;
    int16_t codebook[256];
    AcmdHostRef loop;
    uint16_t filterCount;
    AcmdHostRef filterTable;
    uint16_t e0, e1, e2, s0, s1, s2;
    int16_t resampleTable[64][4];
    // Every entry's absolute values add up to less than 65536: four-tap sums fit in 32 bits.
    bool tableFitsInt32;
    bool tableSearched;
    bool traceRead;
    int64_t traceStart;
    uint64_t lists;
    int32_t reports;
    bool plain;
};
Interpreter g;

// ---- DMEM access and saturation ----

inline int16_t sat16(int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
}

inline int16_t rd16(uint32_t a) {
    a &= kEvenMask;
    return static_cast<int16_t>((g.dmem[a] << 8) | g.dmem[a + 1]);
}

inline void wr16(uint32_t a, int16_t v) {
    a &= kEvenMask;
    g.dmem[a] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
    g.dmem[a + 1] = static_cast<uint8_t>(v);
}

inline uint8_t rd8(uint32_t a) {
    return g.dmem[a & kDmemMask];
}

// The vector block forms exist where SSE2 does (every x86-64 host); elsewhere the plain forms run.
inline bool vector_forms() {
    return ACMD_SSE2 && !g.plain;
}

inline int16_t swap16(int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    return static_cast<int16_t>(static_cast<uint16_t>((u << 8) | (u >> 8)));
}

#if ACMD_SSE2
// Eight samples: DMEM's big-endian order and back is the same swap.
inline __m128i swap8(__m128i v) {
    return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}
inline __m128i load8(const uint8_t* p) {
    return swap8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
inline void store8(uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), swap8(v));
}
// (u * x) >> 16 for unsigned 16-bit lanes u and signed samples x, when the result fits 16 bits:
// the signed high product of u - 65536 falls short by exactly x where u >= 0x8000.
inline __m128i mulhi_unsigned(__m128i x, __m128i u) {
    const __m128i hi = _mm_mulhi_epi16(x, u);
    return _mm_add_epi16(hi, _mm_and_si128(x, _mm_srai_epi16(u, 15)));
}
#endif

// n samples from the even address a into host order (wrapping at the end of DMEM).
inline void load_samples(uint32_t a, int16_t* dst, uint32_t n) {
    a &= kEvenMask;
    if (!g.plain && a + 2 * n <= kDmemSize) {
        uint32_t i = 0;
#if ACMD_SSE2
        for (; i + 8 <= n; i += 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), load8(g.dmem + a + 2 * i));
        }
#endif
        for (; i < n; i++) {
            dst[i] = rd16(a + 2 * i);
        }
        return;
    }
    for (uint32_t i = 0; i < n; i++) {
        dst[i] = rd16(a + 2 * i);
    }
}

inline void store_samples(uint32_t a, const int16_t* src, uint32_t n) {
    a &= kEvenMask;
    if (!g.plain && a + 2 * n <= kDmemSize) {
        uint32_t i = 0;
#if ACMD_SSE2
        for (; i + 8 <= n; i += 8) {
            store8(g.dmem + a + 2 * i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        }
#endif
        for (; i < n; i++) {
            wr16(a + 2 * i, src[i]);
        }
        return;
    }
    for (uint32_t i = 0; i < n; i++) {
        wr16(a + 2 * i, src[i]);
    }
}

// Raw bytes, wrapping at the end of DMEM.
void copy_out_of_dmem(uint32_t a, uint8_t* dst, uint32_t n) {
    a &= kDmemMask;
    const uint32_t first = std::min(n, kDmemSize - a);
    std::memcpy(dst, g.dmem + a, first);
    std::memcpy(dst + first, g.dmem, n - first);
}

void copy_into_dmem(uint32_t a, const uint8_t* src, uint32_t n) {
    a &= kDmemMask;
    const uint32_t first = std::min(n, kDmemSize - a);
    std::memcpy(g.dmem + a, src, first);
    std::memcpy(g.dmem, src + first, n - first);
}


// ---- Host memory and the side table ----

int16_t host_rd16(const void* base, size_t index, uint32_t bigEndian) {
    const auto* p = static_cast<const uint8_t*>(base) + 2 * index;
    if (bigEndian != 0) {
        return static_cast<int16_t>((p[0] << 8) | p[1]);
    }
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void host_wr16(void* base, size_t index, uint32_t bigEndian, int16_t v) {
    auto* p = static_cast<uint8_t*>(base) + 2 * index;
    if (bigEndian != 0) {
        p[0] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
        p[1] = static_cast<uint8_t>(v);
        return;
    }
    std::memcpy(p, &v, 2);
}

void read_record(const AcmdHostRef& ref, int16_t* dst, size_t n) {
    for (size_t i = 0; i < n; i++) {
        dst[i] = host_rd16(ref.address, i, ref.big_endian);
    }
}

void write_record(const AcmdHostRef& ref, const int16_t* src, size_t n) {
    for (size_t i = 0; i < n; i++) {
        host_wr16(ref.address, i, ref.big_endian, src[i]);
    }
}

// The host-address side table: chained, keyed by the command's address, with a power-of-two
// number of buckets that doubles whenever the entries outnumber the buckets (a load factor of at
// most 1.0). Entries are never removed; a new key allocates one node.
class HostAddressTable {
  public:
    HostAddressTable() : buckets_(kInitialBuckets, nullptr), shift_(64 - kInitialBits) {}

    void Set(uintptr_t key, AcmdHostRef value) {
        for (Node* n = buckets_[Index(key)]; n != nullptr; n = n->next) {
            if (n->key == key) {
                n->value = value;
                return;
            }
        }
        if (count_ + 1 > buckets_.size()) {
            Grow();
        }
        Node*& head = buckets_[Index(key)];
        head = new Node{key, value, head};
        count_++;
    }

    const AcmdHostRef* Find(uintptr_t key) const {
        for (const Node* n = buckets_[Index(key)]; n != nullptr; n = n->next) {
            if (n->key == key) {
                return &n->value;
            }
        }
        return nullptr;
    }

    void Clear() {
        for (Node*& head : buckets_) {
            while (head != nullptr) {
                Node* next = head->next;
                delete head;
                head = next;
            }
        }
        count_ = 0;
    }

  private:
    struct Node {
        uintptr_t key;
        AcmdHostRef value;
        Node* next;
    };
    static constexpr unsigned kInitialBits = 8;
    static constexpr size_t kInitialBuckets = size_t{1} << kInitialBits;

    // Multiplicative hashing: the top bits of key x 2^64 / phi.
    size_t Index(uintptr_t key) const {
        return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    void Grow() {
        std::vector<Node*> old(buckets_.size() * 2, nullptr);
        old.swap(buckets_);
        shift_--;
        for (Node* n : old) {
            while (n != nullptr) {
                Node* next = n->next;
                Node*& head = buckets_[Index(n->key)];
                n->next = head;
                head = n;
                n = next;
            }
        }
    }

    std::vector<Node*> buckets_;
    size_t count_ = 0;
    unsigned shift_;
};

struct SideTable {
    std::mutex mutex;
    HostAddressTable map;
};

// Never destroyed: the sound driver's thread may still register while the process exits.
SideTable& side_table() {
    static SideTable* table = new SideTable();
    return *table;
}

// The command's registered address; a null address when none is registered.
AcmdHostRef ref_of(const Acmd* cmd) {
    AcmdHostRef ref{};
    acmd_lookup_host_address(cmd, &ref);
    return ref;
}

// ---- Reports and tracing ----

void report(const char* what, uint32_t w0, uint32_t w1) {
    if (g.reports < kPrintedReports) {
        std::fprintf(stderr, "[audio] %s: %08x %08x\n", what, w0, w1);
    }
    if (g.reports < INT32_MAX) {
        g.reports++;
    }
}

void trace_command(const Acmd* cmd, uint32_t w0, uint32_t w1) {
    AcmdHostRef ref{};
    const bool found = acmd_lookup_host_address(cmd, &ref);
    std::fprintf(stderr, "[acmd] %02x %08x %08x", w0 >> 24, w0, w1);
    if (found) {
        std::fprintf(stderr, "  @%p%s", ref.address, ref.big_endian != 0 ? " be" : "");
    }
    std::fputc('\n', stderr);
}

// ---- The resampler table ----

void search_resample_table() {
    g.tableSearched = true;
    const uint8_t* rom = cart_rom_data();
    const size_t size = cart_rom_size();
    if (rom != nullptr && size >= kTableBytes) {
        // Candidates are the even offsets o with o + 512 <= size holding the signature's first byte.
        size_t o = 0;
        while (o + kTableBytes <= size) {
            const void* hit = std::memchr(rom + o, kTableSignature[0], size - kTableBytes + 1 - o);
            if (hit == nullptr) {
                break;
            }
            o = static_cast<size_t>(static_cast<const uint8_t*>(hit) - rom);
            if ((o & 1) == 0 && std::memcmp(rom + o, kTableSignature, sizeof kTableSignature) == 0) {
                g.tableFitsInt32 = true;
                for (size_t i = 0; i < 64 * 4; i++) {
                    g.resampleTable[i / 4][i % 4] = host_rd16(rom + o, i, 1);
                }
                for (const auto& t : g.resampleTable) {
                    if (std::abs(t[0]) + std::abs(t[1]) + std::abs(t[2]) + std::abs(t[3]) >= 65536) {
                        g.tableFitsInt32 = false;
                    }
                }
                std::fprintf(stderr, "[audio] resampler table at ROM 0x%zX\n", o);
                return;
            }
            o++;
        }
    }
    std::fprintf(stderr, "[audio] resampler table not found in the ROM\n");
}

// ---- Commands ----

inline uint32_t field_f(uint32_t w0) {
    return (w0 >> 16) & 0xFF;
}
inline uint32_t field_a(uint32_t w0) {
    return w0 & 0xFFFF;
}
inline uint32_t field_h(uint32_t w1) {
    return w1 >> 16;
}
inline uint32_t field_l(uint32_t w1) {
    return w1 & 0xFFFF;
}

void op_clearbuff(uint32_t w0, uint32_t w1) {
    const uint32_t bytes = std::min((field_l(w1) + 15) & ~15u, kDmemSize);
    const uint32_t a = field_a(w0) & kDmemMask;
    const uint32_t first = std::min(bytes, kDmemSize - a);
    std::memset(g.dmem + a, 0, first);
    std::memset(g.dmem, 0, bytes - first);
}

void op_dmemmove(uint32_t w0, uint32_t w1) {
    const uint32_t bytes = std::min((field_l(w1) + 15) & ~15u, kDmemSize);
    if (bytes == 0) {
        return;
    }
    uint8_t temp[kDmemSize];
    copy_out_of_dmem(field_a(w0), temp, bytes);
    copy_into_dmem(field_h(w1), temp, bytes);
}

// The 16 starting samples of ADPCM and DECODE8: zeros on init, else from the loop state (loop
// bit) or the command's own state record.
void starting_samples(uint32_t flags, const AcmdHostRef& own, int16_t* hist) {
    std::fill(hist, hist + 16, int16_t{0});
    if ((flags & 1) != 0) {
        return;
    }
    const AcmdHostRef& source = (flags & 2) != 0 ? g.loop : own;
    if (source.address != nullptr) {
        read_record(source, hist, 16);
    }
}

// One half frame: y[k] = sat((r[k] * 2048 + b0[k] * s2 + b1[k] * s1 + sum_{j<k} b1[k-1-j] * r[j])
// >> 11), in wrapping 32-bit arithmetic.
inline void predict_half(const int16_t* r, const int16_t* b0, const int16_t* b1, int32_t s2, int32_t s1,
                         int16_t* y) {
    for (int k = 0; k < 8; k++) {
        uint32_t acc = static_cast<uint32_t>(r[k] * 2048) + static_cast<uint32_t>(b0[k] * s2) +
                       static_cast<uint32_t>(b1[k] * s1);
        for (int j = 0; j < k; j++) {
            acc += static_cast<uint32_t>(b1[k - 1 - j] * r[j]);
        }
        y[k] = sat16(static_cast<int32_t>(acc) >> 11);
    }
}

#if ACMD_SSE2
// Both halves of a frame with pairwise multiply-adds. Column j of the triangle, c_j[k] =
// b1[k-1-j] (0 for k <= j), is b1 moved up by j + 1 lanes; column 7 is all zero. A lane's 32-bit
// sum wraps exactly as the plain form's does.
inline void predict_frame(const int16_t* r, const int16_t* book, int32_t s2, int32_t s1, int16_t* y) {
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(book));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(book + 8));
    const __m128i unity = _mm_set1_epi16(2048);
    const __m128i c0 = _mm_slli_si128(b1, 2), c1 = _mm_slli_si128(b1, 4), c2 = _mm_slli_si128(b1, 6);
    const __m128i c3 = _mm_slli_si128(b1, 8), c4 = _mm_slli_si128(b1, 10), c5 = _mm_slli_si128(b1, 12);
    const __m128i c6 = _mm_slli_si128(b1, 14);
    // Coefficient pairs for lanes 0-3 (lo) and 4-7 (hi).
    const __m128i cRs[2] = {_mm_unpacklo_epi16(unity, b0), _mm_unpackhi_epi16(unity, b0)};
    const __m128i c1r0[2] = {_mm_unpacklo_epi16(b1, c0), _mm_unpackhi_epi16(b1, c0)};
    const __m128i c12[2] = {_mm_unpacklo_epi16(c1, c2), _mm_unpackhi_epi16(c1, c2)};
    const __m128i c34[2] = {_mm_unpacklo_epi16(c3, c4), _mm_unpackhi_epi16(c3, c4)};
    const __m128i c56[2] = {_mm_unpacklo_epi16(c5, c6), _mm_unpackhi_epi16(c5, c6)};
    for (int half = 0; half < 2; half++) {
        const int16_t* rh = r + 8 * half;
        const __m128i rv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rh));
        const __m128i s2v = _mm_set1_epi16(static_cast<int16_t>(s2));
        const __m128i rs[2] = {_mm_unpacklo_epi16(rv, s2v), _mm_unpackhi_epi16(rv, s2v)};
        // (s1, r0), (r1, r2), (r3, r4), (r5, r6) in every 32-bit lane.
        const __m128i p1 = _mm_shuffle_epi32(_mm_insert_epi16(_mm_slli_si128(rv, 2), s1, 0), 0x00);
        const __m128i odd = _mm_srli_si128(rv, 2);
        const __m128i p12 = _mm_shuffle_epi32(odd, 0x00);
        const __m128i p34 = _mm_shuffle_epi32(odd, 0x55);
        const __m128i p56 = _mm_shuffle_epi32(odd, 0xAA);
        __m128i acc[2];
        for (int q = 0; q < 2; q++) {
            acc[q] = _mm_add_epi32(
                _mm_add_epi32(_mm_madd_epi16(rs[q], cRs[q]), _mm_madd_epi16(p1, c1r0[q])),
                _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(p12, c12[q]), _mm_madd_epi16(p34, c34[q])),
                              _mm_madd_epi16(p56, c56[q])));
            acc[q] = _mm_srai_epi32(acc[q], 11);
        }
        const __m128i out = _mm_packs_epi32(acc[0], acc[1]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y + 8 * half), out);
        s2 = static_cast<int16_t>(_mm_extract_epi16(out, 6));
        s1 = static_cast<int16_t>(_mm_extract_epi16(out, 7));
    }
}
#endif

#if ACMD_SSE2
// The 16 raw values of a four-bit frame's 8 data bytes: each nibble, high one first, in the top
// four bits of a lane, shifted right arithmetically.
inline void decode_nibbles(const uint8_t* bytes, int shift, int16_t* r) {
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
    const __m128i twice = _mm_unpacklo_epi8(b, b);  // each byte in two lanes
    const __m128i oddLanes = _mm_set1_epi32(static_cast<int32_t>(0xFFFF0000u));
    const __m128i top = _mm_set1_epi16(static_cast<int16_t>(0xF000));
    const __m128i count = _mm_cvtsi32_si128(shift);
    auto pick = [&](__m128i v) {  // v: byte << 8 in every lane
        const __m128i high = _mm_andnot_si128(oddLanes, v);
        const __m128i low = _mm_and_si128(oddLanes, _mm_slli_epi16(v, 4));
        return _mm_sra_epi16(_mm_and_si128(_mm_or_si128(high, low), top), count);
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(r), pick(_mm_unpacklo_epi8(_mm_setzero_si128(), twice)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(r + 8), pick(_mm_unpackhi_epi8(_mm_setzero_si128(), twice)));
}
#endif

// The raw values of a four-bit frame whose data bytes follow the header at ip.
void four_bit_raw(uint32_t ip, int shift, int16_t* r) {
#if ACMD_SSE2
    if (vector_forms()) {
        uint8_t bytes[8];
        const uint32_t at = (ip + 1) & kDmemMask;
        if (at + 8 <= kDmemSize) {
            std::memcpy(bytes, g.dmem + at, 8);
        } else {
            for (uint32_t b = 0; b < 8; b++) {
                bytes[b] = rd8(ip + 1 + b);
            }
        }
        decode_nibbles(bytes, shift, r);
        return;
    }
#endif
    for (uint32_t b = 0; b < 8; b++) {
        const uint32_t byte = rd8(ip + 1 + b);
        r[2 * b] = static_cast<int16_t>(static_cast<int16_t>((byte >> 4) << 12) >> shift);
        r[2 * b + 1] = static_cast<int16_t>(static_cast<int16_t>((byte & 15) << 12) >> shift);
    }
}

// The 16 samples of a frame from its raw values and the previous frame's last two samples.
void predict(const int16_t* r, const int16_t* book, int32_t s2, int32_t s1, int16_t* y) {
#if ACMD_SSE2
    if (vector_forms()) {
        predict_frame(r, book, s2, s1, y);
        return;
    }
#endif
    predict_half(r, book, book + 8, s2, s1, y);
    predict_half(r + 8, book, book + 8, y[6], y[7], y + 8);
}

void op_adpcm(const Acmd* cmd, uint32_t w0) {
    const uint32_t flags = field_f(w0);
    const AcmdHostRef own = ref_of(cmd);
    int16_t hist[16];
    starting_samples(flags, own, hist);
    store_samples(g.out, hist, 16);

    const bool twoBit = (flags & 4) != 0;
    const uint32_t frames = (static_cast<uint32_t>(g.count) + 31) / 32;
    uint32_t ip = g.in;
    uint32_t op = g.out + 32u;
    for (uint32_t f = 0; f < frames; f++) {
        const uint32_t h = rd8(ip);
        const int scale = static_cast<int>(h >> 4);
        int16_t r[16];
        if (!twoBit) {
            four_bit_raw(ip, h < 0xC0 ? 12 - scale : 0, r);
            ip += 9;
        } else {
            const int shift = h < 0xE0 ? 14 - scale : 0;
            for (int b = 0; b < 4; b++) {
                const uint32_t byte = rd8(ip + 1 + b);
                for (int q = 0; q < 4; q++) {
                    const uint32_t pair = (byte >> (6 - 2 * q)) & 3;
                    r[4 * b + q] = static_cast<int16_t>(static_cast<int16_t>(pair << 14) >> shift);
                }
            }
            ip += 5;
        }
        const int16_t* book = g.codebook + 16 * (h & 15);
        int16_t y[16];
        predict(r, book, hist[14], hist[15], y);
        store_samples(op, y, 16);
        op += 32;
        std::memcpy(hist, y, sizeof y);
    }
    if (own.address != nullptr) {
        write_record(own, hist, 16);
    }
}

void op_decode8(const Acmd* cmd, uint32_t w0) {
    const uint32_t flags = field_f(w0);
    const AcmdHostRef own = ref_of(cmd);
    int16_t hist[16];
    starting_samples(flags, own, hist);
    store_samples(g.out, hist, 16);

    const uint32_t frames = (static_cast<uint32_t>(g.count) + 31) / 32;
    uint32_t ip = g.in;
    uint32_t op = g.out + 32u;
    for (uint32_t f = 0; f < frames; f++) {
        for (int k = 0; k < 16; k++) {
            hist[k] = static_cast<int16_t>(rd8(ip + k) << 8);
        }
        store_samples(op, hist, 16);
        ip += 16;
        op += 32;
    }
    if (own.address != nullptr) {
        write_record(own, hist, 16);
    }
}

void op_loadadpcm(const Acmd* cmd, uint32_t w0) {
    const AcmdHostRef ref = ref_of(cmd);
    const uint32_t n = std::min<uint32_t>(field_a(w0) / 2, 256);
    if (ref.address == nullptr || n == 0) {
        return;
    }
    read_record(ref, g.codebook, n);
}

inline int16_t resample_one(const int16_t* t, int32_t x0, int32_t x1, int32_t x2, int32_t x3) {
    const int64_t acc = static_cast<int64_t>(t[0]) * x0 + static_cast<int64_t>(t[1]) * x1 +
                        static_cast<int64_t>(t[2]) * x2 + static_cast<int64_t>(t[3]) * x3;
    return sat16(acc >> 15);
}

void op_resample(const Acmd* cmd, uint32_t w0) {
    if (!g.tableSearched) {
        search_resample_table();
    }
    const uint32_t flags = field_f(w0);
    const uint32_t step = field_a(w0) * 2;
    const AcmdHostRef own = ref_of(cmd);

    // The position starts four samples before in; those four come from the state record.
    const uint32_t base = (static_cast<uint32_t>(g.in) - 8) & kEvenMask;
    int16_t start[5] = {};
    if ((flags & 1) == 0 && own.address != nullptr) {
        read_record(own, start, 5);
    }
    for (uint32_t k = 0; k < 4; k++) {
        wr16(base + 2 * k, start[k]);
    }
    uint32_t frac = static_cast<uint16_t>(start[4]);
    const uint32_t n = ((static_cast<uint32_t>(g.count) + 15) >> 1) & ~7u;
    const uint32_t out = g.out & kEvenMask;

    // The block form reads the whole input at once and writes the whole output afterwards: only
    // when the two ranges are apart does that equal output-by-output execution.
    const uint64_t last = (static_cast<uint64_t>(frac) + static_cast<uint64_t>(n) * step) >> 16;
    const uint64_t readBytes = 2 * (last + 4);
    const uint32_t offset = (out - base) & kDmemMask;
    const bool apart = readBytes + 2 * n <= kDmemSize && offset >= readBytes && offset + 2 * n <= kDmemSize;
    uint32_t p = 0;
    if (!g.plain && apart) {
        int16_t x[kDmemSize / 2];
        int16_t y[kDmemSize / 2];
        load_samples(base, x, static_cast<uint32_t>(last + 4));
        // Output i sits at position frac + i x step (16-bit fraction): no chain from one to the next.
        uint32_t i = 0;
#if ACMD_SSE2
        if (g.tableFitsInt32) {
            // Positions of four outputs at once: the whole index in the high half of each lane, the
            // table index (fraction >> 10) in the low half of tix.
            __m128i at = _mm_setr_epi32(static_cast<int32_t>(frac), static_cast<int32_t>(frac + step),
                                static_cast<int32_t>(frac + 2 * step), static_cast<int32_t>(frac + 3 * step));
            const __m128i advance = _mm_set1_epi32(static_cast<int32_t>(4 * step));
            const __m128i sixtyThree = _mm_set1_epi32(63);
            for (; i + 4 <= n; i += 4) {
                const __m128i tix = _mm_and_si128(_mm_srli_epi32(at, 10), sixtyThree);
                __m128i m[4];
#define ACMD_RESAMPLE_TAP(q)                                                                                   \
    m[q] = _mm_madd_epi16(                                                                                     \
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(g.resampleTable[_mm_extract_epi16(tix, 2 * (q))])), \
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + _mm_extract_epi16(at, 2 * (q) + 1))))
                ACMD_RESAMPLE_TAP(0);
                ACMD_RESAMPLE_TAP(1);
                ACMD_RESAMPLE_TAP(2);
                ACMD_RESAMPLE_TAP(3);
#undef ACMD_RESAMPLE_TAP
                at = _mm_add_epi32(at, advance);
                const __m128 m01 = _mm_castsi128_ps(_mm_unpacklo_epi64(m[0], m[1]));
                const __m128 m23 = _mm_castsi128_ps(_mm_unpacklo_epi64(m[2], m[3]));
                const __m128i even = _mm_castps_si128(_mm_shuffle_ps(m01, m23, _MM_SHUFFLE(2, 0, 2, 0)));
                const __m128i odd = _mm_castps_si128(_mm_shuffle_ps(m01, m23, _MM_SHUFFLE(3, 1, 3, 1)));
                const __m128i sum = _mm_srai_epi32(_mm_add_epi32(even, odd), 15);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(y + i), _mm_packs_epi32(sum, sum));
            }
        }
#endif
        for (; i < n; i++) {
            const uint32_t at = frac + i * step;
            const int16_t* t = g.resampleTable[(at >> 10) & 63];
            const int16_t* xi = x + (at >> 16);
            y[i] = resample_one(t, xi[0], xi[1], xi[2], xi[3]);
        }
        const uint32_t end = frac + n * step;
        p = end >> 16;
        frac = end & 0xFFFF;
        store_samples(out, y, n);
    } else {
        for (uint32_t i = 0; i < n; i++) {
            const int16_t* t = g.resampleTable[frac >> 10];
            const uint32_t at = base + 2 * p;
            wr16(out + 2 * i, resample_one(t, rd16(at), rd16(at + 2), rd16(at + 4), rd16(at + 6)));
            frac += step;
            p += frac >> 16;
            frac &= 0xFFFF;
        }
    }
    if (own.address != nullptr) {
        int16_t state[5];
        for (uint32_t k = 0; k < 4; k++) {
            state[k] = rd16(base + 2 * (p + k));
        }
        state[4] = static_cast<int16_t>(frac);
        write_record(own, state, 5);
    }
}

void op_resample_hold(uint32_t w0, uint32_t w1) {
    const uint32_t n = g.count / 2u;
    const uint32_t step = field_a(w0) * 2;
    uint32_t frac = field_l(w1);
    uint32_t pos = g.in;
    for (uint32_t i = 0; i < n; i++) {
        frac = (frac & 0xFFFF) + step;
        wr16(g.out + 2 * i, rd16(pos));
        pos += 2 * (frac >> 16);
    }
}

void op_filter(const Acmd* cmd, uint32_t w0) {
    const uint32_t f = field_f(w0);
    const AcmdHostRef own = ref_of(cmd);
    if (f >= 2) {
        g.filterCount = static_cast<uint16_t>(field_a(w0));
        g.filterTable = own.address != nullptr ? own : AcmdHostRef{};
        return;
    }
    if (g.filterTable.address == nullptr || own.address == nullptr) {
        return;
    }
    int16_t table[8];
    read_record(g.filterTable, table, 8);
    int16_t coef[8];
    int16_t prev[8] = {};
    if (f == 1) {
        std::memcpy(coef, table, sizeof coef);
    } else {
        int16_t state[16];
        read_record(own, state, 16);
        std::memcpy(prev, state, sizeof prev);
        for (int k = 0; k < 8; k++) {
            coef[k] = static_cast<int16_t>((table[k] + state[8 + k]) >> 1);
        }
    }
    const uint32_t n = g.filterCount / 2u;
    const uint32_t a = field_a(w0);
    for (uint32_t done = 0; done < n; done += 8) {
        // ext holds the previous block's inputs, then this block's.
        int16_t ext[16];
        std::memcpy(ext, prev, sizeof prev);
        load_samples(a + 2 * done, ext + 8, 8);
        int16_t y[8];
        for (int k = 0; k < 8; k++) {
            int64_t acc = 0;
            for (int t = 0; t < 8; t++) {
                acc += static_cast<int64_t>(coef[t]) * ext[8 + k - t];
            }
            y[k] = sat16(acc >> 15);
        }
        store_samples(a + 2 * done, y, 8);
        std::memcpy(prev, ext + 8, sizeof prev);
    }
    int16_t state[16];
    std::memcpy(state, prev, sizeof prev);
    std::memcpy(state + 8, coef, sizeof coef);
    write_record(own, state, 16);
}

// ENVMIXER: one input into dry left and right and wet left and right, eight samples between
// envelope steps.
struct EnvMix {
    uint32_t in, n;
    uint32_t dl, dr, wl, wr;
    bool invWetL, invWetR, invDryL, invDryR;
};

EnvMix decode_envmixer(uint32_t w0, uint32_t w1) {
    EnvMix m;
    m.in = field_f(w0) * 16;
    m.n = (((w0 >> 8) & 0xFF) + 7) & ~7u;
    m.invWetL = (w0 & 0x08) != 0;
    m.invWetR = (w0 & 0x04) != 0;
    m.invDryL = (w0 & 0x02) != 0;
    m.invDryR = (w0 & 0x01) != 0;
    m.dl = (w1 >> 24) * 16;
    m.dr = ((w1 >> 16) & 0xFF) * 16;
    m.wl = ((w1 >> 8) & 0xFF) * 16;
    m.wr = (w1 & 0xFF) * 16;
    if ((w0 & 0x10) != 0) {
        std::swap(m.wl, m.wr);
    }
    return m;
}

inline void env_terms(const EnvMix& m, int32_t x, int32_t& l, int32_t& r, int32_t& wl, int32_t& wr) {
    l = (static_cast<int32_t>(g.e0) * x) >> 16;
    r = (static_cast<int32_t>(g.e1) * x) >> 16;
    if (m.invDryL) {
        l = ~l;
    }
    if (m.invDryR) {
        r = ~r;
    }
    wl = (l * static_cast<int32_t>(g.e2)) >> 16;
    wr = (r * static_cast<int32_t>(g.e2)) >> 16;
    if (m.invWetL) {
        wl = ~wl;
    }
    if (m.invWetR) {
        wr = ~wr;
    }
}

inline void env_step() {
    g.e0 = static_cast<uint16_t>(g.e0 + g.s0);
    g.e1 = static_cast<uint16_t>(g.e1 + g.s1);
    g.e2 = static_cast<uint16_t>(g.e2 + g.s2);
}

void op_envmixer(uint32_t w0, uint32_t w1) {
    const EnvMix m = decode_envmixer(w0, w1);
#if ACMD_SSE2
    if (vector_forms()) {
        // Every buffer starts on a 16-byte boundary, so a block never runs past the end of DMEM,
        // two buffers' blocks are either the same memory or apart, and block order equals sample
        // order. Inverting is xor with all ones.
        const __m128i invDryL = _mm_set1_epi16(m.invDryL ? -1 : 0);
        const __m128i invDryR = _mm_set1_epi16(m.invDryR ? -1 : 0);
        const __m128i invWetL = _mm_set1_epi16(m.invWetL ? -1 : 0);
        const __m128i invWetR = _mm_set1_epi16(m.invWetR ? -1 : 0);
        uint8_t* dmem = g.dmem;
        auto add = [dmem](uint32_t a, __m128i terms) {
            uint8_t* p = dmem + (a & kDmemMask);
            store8(p, _mm_adds_epi16(load8(p), terms));
        };
        // The three volumes side by side in lanes 0-2 of one vector, stepped together.
        __m128i e = _mm_setr_epi16(static_cast<int16_t>(g.e0), static_cast<int16_t>(g.e1), static_cast<int16_t>(g.e2),
                                   0, 0, 0, 0, 0);
        const __m128i step = _mm_setr_epi16(static_cast<int16_t>(g.s0), static_cast<int16_t>(g.s1),
                                            static_cast<int16_t>(g.s2), 0, 0, 0, 0, 0);
        for (uint32_t done = 0; done < m.n; done += 8) {
            const uint32_t o = 2 * done;
            const __m128i e0 = _mm_shuffle_epi32(_mm_shufflelo_epi16(e, 0x00), 0);
            const __m128i e1 = _mm_shuffle_epi32(_mm_shufflelo_epi16(e, 0x55), 0);
            const __m128i e2 = _mm_shuffle_epi32(_mm_shufflelo_epi16(e, 0xAA), 0);
            const __m128i x = load8(dmem + ((m.in + o) & kDmemMask));
            const __m128i l = _mm_xor_si128(mulhi_unsigned(x, e0), invDryL);
            const __m128i r = _mm_xor_si128(mulhi_unsigned(x, e1), invDryR);
            add(m.dl + o, l);
            add(m.dr + o, r);
            add(m.wl + o, _mm_xor_si128(mulhi_unsigned(l, e2), invWetL));
            add(m.wr + o, _mm_xor_si128(mulhi_unsigned(r, e2), invWetR));
            e = _mm_add_epi16(e, step);
        }
        g.e0 = static_cast<uint16_t>(_mm_extract_epi16(e, 0));
        g.e1 = static_cast<uint16_t>(_mm_extract_epi16(e, 1));
        g.e2 = static_cast<uint16_t>(_mm_extract_epi16(e, 2));
        return;
    }
#endif
    for (uint32_t done = 0; done < m.n; done += 8) {
        for (uint32_t k = 0; k < 8; k++) {
            int32_t l, r, wl, wr;
            env_terms(m, rd16(m.in + 2 * (done + k)), l, r, wl, wr);
            const uint32_t o = 2 * (done + k);
            wr16(m.dl + o, sat16(rd16(m.dl + o) + l));
            wr16(m.dr + o, sat16(rd16(m.dr + o) + r));
            wr16(m.wl + o, sat16(rd16(m.wl + o) + wl));
            wr16(m.wr + o, sat16(rd16(m.wr + o) + wr));
        }
        env_step();
    }
}

// ADDMIX and MIXER: destination sample i += term(source sample i), in sample order. Reading a
// block of eight sources before writing eight destinations changes nothing unless the destination
// lies 2 to 14 bytes after the source.
enum class MixKind { kAdd, kGain };

void mix_into(MixKind kind, int32_t gain, uint32_t src, uint32_t dst, uint32_t n) {
    src &= kEvenMask;
    dst &= kEvenMask;
    auto term = [&](int32_t s) { return kind == MixKind::kAdd ? s : std::min((s * gain + 0x4000) >> 15, 32767); };
    auto plain = [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; i++) {
            wr16(dst + 2 * i, sat16(static_cast<int32_t>(rd16(dst + 2 * i)) + term(rd16(src + 2 * i))));
        }
    };
    const uint32_t distance = (dst - src) & kDmemMask;
    if (!vector_forms() || (distance >= 2 && distance <= 14)) {
        plain(0, n);
        return;
    }
#if ACMD_SSE2
    const __m128i g16 = _mm_set1_epi16(static_cast<int16_t>(gain));
    const __m128i round = _mm_set1_epi32(0x4000);
    for (uint32_t done = 0; done < n; done += 8) {
        const uint32_t s = (src + 2 * done) & kDmemMask;
        const uint32_t d = (dst + 2 * done) & kDmemMask;
        if (s + 16 > kDmemSize || d + 16 > kDmemSize) {
            plain(done, done + 8);  // a block across the end of DMEM
            continue;
        }
        const __m128i x = load8(g.dmem + s);
        __m128i t = x;
        if (kind == MixKind::kGain) {
            const __m128i lo = _mm_mullo_epi16(x, g16);
            const __m128i hi = _mm_mulhi_epi16(x, g16);
            const __m128i p0 = _mm_srai_epi32(_mm_add_epi32(_mm_unpacklo_epi16(lo, hi), round), 15);
            const __m128i p1 = _mm_srai_epi32(_mm_add_epi32(_mm_unpackhi_epi16(lo, hi), round), 15);
            t = _mm_packs_epi32(p0, p1);  // the limit at 32767; nothing falls below -32768
        }
        store8(g.dmem + d, _mm_adds_epi16(load8(g.dmem + d), t));
    }
#endif
}

void op_addmix(uint32_t w0, uint32_t w1) {
    mix_into(MixKind::kAdd, 0, field_h(w1), field_l(w1), field_f(w0) * 8);
}

void op_mixer(uint32_t w0, uint32_t w1) {
    mix_into(MixKind::kGain, static_cast<int16_t>(field_a(w0)), field_h(w1), field_l(w1), field_f(w0) * 8);
}

void op_gain(uint32_t w0, uint32_t w1) {
    const int32_t gain = static_cast<int32_t>(field_f(w0));
    const uint32_t n = field_a(w0) / 2;
    const uint32_t a = field_h(w1);
    for (uint32_t i = 0; i < n; i++) {
        wr16(a + 2 * i, sat16((rd16(a + 2 * i) * gain) >> 4));
    }
}

void op_interleave(uint32_t w0, uint32_t w1) {
    const uint32_t n = field_f(w0) * 8;
    if (n == 0) {
        return;
    }
#if ACMD_SSE2
    const uint32_t l0 = field_h(w1) & kEvenMask;
    const uint32_t r0 = field_l(w1) & kEvenMask;
    const uint32_t d0 = field_a(w0) & kEvenMask;
    if (vector_forms() && l0 + 2 * n <= kDmemSize && r0 + 2 * n <= kDmemSize && d0 + 4 * n <= kDmemSize) {
        // Read everything first (the output may cover the inputs), then write the pairs.
        __m128i left[255];
        __m128i right[255];
        for (uint32_t b = 0; b < n / 8; b++) {
            left[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g.dmem + l0 + 16 * b));
            right[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g.dmem + r0 + 16 * b));
        }
        for (uint32_t b = 0; b < n / 8; b++) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(g.dmem + d0 + 32 * b), _mm_unpacklo_epi16(left[b], right[b]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(g.dmem + d0 + 32 * b + 16),
                             _mm_unpackhi_epi16(left[b], right[b]));
        }
        return;
    }
#endif
    // Both inputs are read completely before anything is written; samples move as stored.
    uint16_t left[255 * 8];
    uint16_t right[255 * 8];
    const uint32_t l = field_h(w1);
    const uint32_t r = field_l(w1);
    for (uint32_t i = 0; i < n; i++) {
        left[i] = static_cast<uint16_t>(rd16(l + 2 * i));
        right[i] = static_cast<uint16_t>(rd16(r + 2 * i));
    }
    const uint32_t d = field_a(w0);
    for (uint32_t i = 0; i < n; i++) {
        wr16(d + 4 * i, static_cast<int16_t>(left[i]));
        wr16(d + 4 * i + 2, static_cast<int16_t>(right[i]));
    }
}

void op_decimate(uint32_t w0, uint32_t w1) {
    const uint32_t n = field_a(w0);
    const uint32_t src = field_h(w1);
    const uint32_t dst = field_l(w1);
    for (uint32_t k = 0; k < n; k++) {
        wr16(dst + 2 * k, rd16(src + 4 * k));
    }
}

// LOADBUFF and SAVEBUFF: F x 16 bytes between host memory (address rounded down to 8) and DMEM
// (A rounded down to 8); host-order memory has its 16-bit values swapped on the way.
void op_transfer(const Acmd* cmd, uint32_t w0, uint32_t w1, bool load) {
    const AcmdHostRef ref = ref_of(cmd);
    if (ref.address == nullptr) {
        report(load ? "LOADBUFF without address" : "SAVEBUFF without address", w0, w1);
        return;
    }
    auto* host = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(ref.address) & ~uintptr_t{7});
    const uint32_t bytes = field_f(w0) * 16;
    uint32_t d = field_a(w0) & ~7u & kDmemMask;
    for (uint32_t done = 0; done < bytes;) {
        const uint32_t chunk = std::min(bytes - done, kDmemSize - d);
        uint8_t* dmem = g.dmem + d;
        if (load) {
            std::memcpy(dmem, host + done, chunk);
        } else {
            std::memcpy(host + done, dmem, chunk);
        }
        if (ref.big_endian == 0) {
            uint8_t* swapped = load ? dmem : host + done;
            uint32_t i = 0;
#if ACMD_SSE2
            for (; i + 16 <= chunk; i += 16) {
                store8(swapped + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(swapped + i)));
            }
#endif
            for (; i < chunk; i += 2) {
                std::swap(swapped[i], swapped[i + 1]);
            }
        }
        done += chunk;
        d = (d + chunk) & kDmemMask;
    }
}

void run_command(const Acmd* cmd) {
    uint32_t w0;
    uint32_t w1;
    std::memcpy(&w0, &cmd->w0, 4);
    std::memcpy(&w1, &cmd->w1, 4);
    switch (w0 >> 24) {
        case kNoop:
            break;
        case kAdpcm:
            op_adpcm(cmd, w0);
            break;
        case kClearBuff:
            op_clearbuff(w0, w1);
            break;
        case kAddMix:
            op_addmix(w0, w1);
            break;
        case kResample:
            op_resample(cmd, w0);
            break;
        case kResampleHold:
            op_resample_hold(w0, w1);
            break;
        case kFilter:
            op_filter(cmd, w0);
            break;
        case kSetBuff:
            g.in = static_cast<uint16_t>(field_a(w0));
            g.out = static_cast<uint16_t>(field_h(w1));
            g.count = static_cast<uint16_t>(field_l(w1));
            break;
        case kDmemMove:
            op_dmemmove(w0, w1);
            break;
        case kLoadAdpcm:
            op_loadadpcm(cmd, w0);
            break;
        case kMixer:
            op_mixer(w0, w1);
            break;
        case kInterleave:
            op_interleave(w0, w1);
            break;
        case kGain:
            op_gain(w0, w1);
            break;
        case kSetLoop:
            g.loop = ref_of(cmd);
            break;
        case kDecimate:
            op_decimate(w0, w1);
            break;
        case kEnvSetupRamp:
            g.e2 = static_cast<uint16_t>(field_f(w0) * 256);
            g.s2 = static_cast<uint16_t>(field_a(w0));
            g.s0 = static_cast<uint16_t>(field_h(w1));
            g.s1 = static_cast<uint16_t>(field_l(w1));
            break;
        case kEnvMixer:
            op_envmixer(w0, w1);
            break;
        case kLoadBuff:
            op_transfer(cmd, w0, w1, true);
            break;
        case kSaveBuff:
            op_transfer(cmd, w0, w1, false);
            break;
        case kEnvSetupVol:
            g.e0 = static_cast<uint16_t>(field_h(w1));
            g.e1 = static_cast<uint16_t>(field_l(w1));
            break;
        case kDecode8:
            op_decode8(cmd, w0);
            break;
        default:
            report("unknown audio command", w0, w1);
            break;
    }
}

void read_trace_switch() {
    g.traceRead = true;
    const char* value = rt_env_raw("PORT_TRACE_ACMD");
    g.traceStart = value == nullptr ? -1 : std::strtoll(value, nullptr, 10);
}

}  // namespace

void acmd_run_list(const void* list, uint32_t size) {
    if (!g.traceRead) {
        read_trace_switch();
    }
    const bool traced = g.traceStart >= 0 && g.lists >= static_cast<uint64_t>(g.traceStart) &&
                        g.lists < static_cast<uint64_t>(g.traceStart) + 3;
    g.lists++;
    const auto* cmds = static_cast<const Acmd*>(list);
    const uint32_t n = size / 8;
    for (uint32_t i = 0; i < n; i++) {
        if (traced) {
            uint32_t w[2];
            std::memcpy(w, &cmds[i], sizeof w);
            trace_command(&cmds[i], w[0], w[1]);
        }
        run_command(&cmds[i]);
    }
}

uint32_t acmd_bind_host_address(const void* key, const void* address, uint32_t big_endian) {
    SideTable& table = side_table();
    {
        std::lock_guard<std::mutex> lock(table.mutex);
        table.map.Set(reinterpret_cast<uintptr_t>(key), AcmdHostRef{const_cast<void*>(address), big_endian});
    }
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address));
}

bool acmd_lookup_host_address(const void* key, AcmdHostRef* out) {
    SideTable& table = side_table();
    std::lock_guard<std::mutex> lock(table.mutex);
    const AcmdHostRef* found = table.map.Find(reinterpret_cast<uintptr_t>(key));
    if (found == nullptr) {
        return false;
    }
    *out = *found;
    return out->address != nullptr;
}

void acmd_reset_for_tests() {
    {
        SideTable& table = side_table();
        std::lock_guard<std::mutex> lock(table.mutex);
        table.map.Clear();
    }
    std::memset(&g, 0, sizeof g);
}

uint8_t* acmd_dmem_for_tests() {
    return g.dmem;
}

void acmd_use_plain_forms_for_tests(bool plain) {
    g.plain = plain;
}
