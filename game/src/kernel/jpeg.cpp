// The picture decoder: baseline sequential JPEG, entropy-decoded here into zig-zag coefficient
// blocks, one 16x16 macroblock at a time; each macroblock is handed to the signal processor as a
// picture task, which turns its coefficients into 512 bytes of pixels in place. Every read stays
// inside the stream: a segment, table or entropy data past its end fails the decode (0).
#include <cstdio>
#include <cstring>

#include "game_os.h"
#include "heap.h"
#include "rom.h"
#include "sched.h"

namespace {

struct Huffman {
    int32_t maxcode[18];
    int32_t valptr[17];
    int32_t mincode[17];
    uint8_t values[256];
};

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at;
    uint32_t bits;
    int count;
    bool failed;

    int Bit() {
        if (count == 0) {
            if (at >= size) {
                failed = true;
                return 0;
            }
            uint8_t b = data[at++];
            if (b == 0xFF && at < size && data[at] == 0x00) {
                at++;
            }
            bits = b;
            count = 8;
        }
        count--;
        return int((bits >> count) & 1);
    }
};

// The next n bits of the entropy data, first bit highest.
int32_t Jpeg_ReadBits(Reader& r, int n) {
    int32_t v = 0;
    for (int i = 0; i < n; i++) {
        v = (v << 1) | r.Bit();
    }
    return v;
}

uint16_t Be16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}

// Builds the decoder table of one DHT table at p (class/id byte, 16 counts, symbols); false when
// it runs past end, holds more symbols than limit, or its counts overflow the code space.
bool BuildTable(const uint8_t*& p, const uint8_t* end, size_t limit, Huffman* h) {
    if (end - p < 17) {
        return false;
    }
    const uint8_t* counts = p + 1;
    size_t total = 0;
    for (int i = 0; i < 16; i++) {
        total += counts[i];
    }
    if (total > limit || size_t(end - (p + 17)) < total) {
        return false;
    }
    std::memcpy(h->values, p + 17, total);
    int32_t code = 0;
    int32_t k = 0;
    for (int l = 1; l <= 16; l++) {
        int n = counts[l - 1];
        if (n == 0) {
            h->maxcode[l] = -1;
            h->mincode[l] = 0;
            h->valptr[l] = 0;
        } else {
            h->valptr[l] = k;
            h->mincode[l] = code;
            code += n;
            k += n;
            if (code > (1 << l)) {
                return false;
            }
            h->maxcode[l] = code - 1;
        }
        code <<= 1;
    }
    h->maxcode[17] = 0x7FFFFFFF;
    p += 17 + total;
    return true;
}

int Decode(Reader& r, const Huffman& h) {
    int32_t code = r.Bit();
    int l = 1;
    while (l <= 16 && code > h.maxcode[l]) {
        code = (code << 1) | r.Bit();
        l++;
    }
    if (l > 16 || r.failed) {
        r.failed = true;
        return 0;
    }
    int32_t index = h.valptr[l] + code - h.mincode[l];
    if (index < 0 || index > 255) {
        r.failed = true;
        return 0;
    }
    return h.values[index];
}

int32_t Extend(int32_t v, int t) {
    return t == 0 ? 0 : (v < (1 << (t - 1)) ? v - (1 << t) + 1 : v);
}

bool Jpeg_DecodeBlock(Reader& r, const Huffman& dc, const Huffman& ac, int32_t& predictor, int16_t* out) {
    std::memset(out, 0, 64 * sizeof(int16_t));
    int t = Decode(r, dc);
    if (t > 16) {
        return false;
    }
    predictor += Extend(Jpeg_ReadBits(r, t), t);
    out[0] = int16_t(predictor);
    for (int k = 1; k < 64;) {
        int rs = Decode(r, ac);
        int run = rs >> 4;
        int size = rs & 15;
        if (size == 0) {
            if (run == 15) {
                k += 16;
                continue;
            }
            break;
        }
        k += run;
        if (k > 63) {
            break;
        }
        out[k] = int16_t(Extend(Jpeg_ReadBits(r, size), size));
        if (k == 63) {
            break;
        }
        k++;
    }
    return !r.failed;
}

// One macroblock: the luma blocks (2 or 4), then one Cb and one Cr block, 64 coefficients each;
// the predictors carry over to the next macroblock.
bool Jpeg_DecodeMacroblock(Reader& r, const Huffman (&tables)[4], int32_t (&pred)[3], int luma, int16_t* blocks) {
    for (int b = 0; b < luma; b++) {
        if (!Jpeg_DecodeBlock(r, tables[0], tables[2], pred[0], blocks + 64 * b)) {
            return false;
        }
    }
    return Jpeg_DecodeBlock(r, tables[1], tables[3], pred[1], blocks + 64 * luma) &&
           Jpeg_DecodeBlock(r, tables[1], tables[3], pred[2], blocks + 64 * (luma + 1));
}

} // namespace

uint32_t Jpeg_Decode(void* destination, uint32_t length, const void* stream_in, size_t size) {
    const auto* s = static_cast<const uint8_t*>(stream_in);
    // The table space comes from the scratch pool, as on the console.
    void* scratch_a = Heap_AllocScratch(272);
    void* scratch_b = Heap_AllocScratch(528);
    if (scratch_a == nullptr || scratch_b == nullptr) {
        Heap_FreeScratch(scratch_b);
        Heap_FreeScratch(scratch_a);
        return 0;
    }
    Heap_FreeScratch(scratch_b);
    Heap_FreeScratch(scratch_a);

    const uint8_t* frame = nullptr;
    size_t frame_len = 0;
    const uint8_t* dht = nullptr;
    size_t dht_len = 0;
    const uint8_t* dqt = nullptr;
    size_t dqt_len = 0;
    size_t entropy = 0;
    bool have_scan = false;
    for (size_t i = 0; i + 1 < size;) {
        if (s[i] != 0xFF) {
            i++;
            continue;
        }
        uint8_t m = s[i + 1];
        if (m == 0xD9) {
            break;
        }
        if (m == 0x00 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7) || m == 0xFF) {
            i += m == 0xFF ? 1 : 2;
            continue;
        }
        if (i + 4 > size) {
            return 0;
        }
        size_t len = Be16(s + i + 2);
        if (len < 2 || i + 2 + len > size) {
            return 0;
        }
        const uint8_t* data = s + i + 4;
        size_t data_len = len - 2;
        if (m == 0xC0) {
            frame = data;
            frame_len = data_len;
        } else if (m == 0xC4) {
            dht = data;
            dht_len = data_len;
        } else if (m == 0xDB) {
            dqt = data;
            dqt_len = data_len;
        }
        i += 2 + len;
        if (m == 0xDA) {
            entropy = i;
            have_scan = true;
            break;
        }
    }
    if (frame == nullptr || frame_len < 8 || dht == nullptr || dqt == nullptr || !have_scan || dqt_len < 130) {
        return 0;
    }
    uint32_t height = Be16(frame + 1);
    uint32_t width = Be16(frame + 3);
    uint64_t mode = frame[7] == 0x21 ? 0 : 2;

    uint16_t qtables[2][64];
    for (int t = 0; t < 2; t++) {
        for (int k = 0; k < 64; k++) {
            qtables[t][k] = dqt[t * 65 + 1 + k];
        }
    }
    Huffman tables[4];  // luma DC, chroma DC, luma AC, chroma AC
    const uint8_t* p = dht;
    const uint8_t* end = dht + dht_len;
    for (int t = 0; t < 4; t++) {
        if (!BuildTable(p, end, t < 2 ? 16 : 256, &tables[t])) {
            return 0;
        }
    }

    // The task and its record stay on this thread's stack: each macroblock's task is answered
    // before the next is set up.
    JpegRecordWords record{};
    SchedTask task;
    std::memset(&task, 0, sizeof task);
    task.task.t.type = M_NJPEGTASK;
    task.task.t.data_ptr = reinterpret_cast<u64*>(&record);
    task.task.t.data_size = sizeof record;
    record.count = 1;
    record.mode = mode;
    record.qy = qtables[0];
    record.qu = qtables[1];
    record.qv = qtables[1];

    while (!Video_IsIdle()) {
        ultra_yield_thread();
    }

    Reader r{s + entropy, size - entropy, 0, 0, 0, false};
    int32_t pred[3] = {0, 0, 0};
    auto* out = static_cast<uint8_t*>(destination);
    uint32_t produced = 0;
    int luma = mode == 0 ? 2 : 4;
    for (uint32_t y = 0; y < height; y += 16) {
        for (uint32_t x = 0; x < width; x += 16) {
            if (uint64_t(produced) + 768 > length) {
                return 0;
            }
            auto* blocks = reinterpret_cast<int16_t*>(out + produced);
            if (!Jpeg_DecodeMacroblock(r, tables, pred, luma, blocks)) {
                return 0;
            }
            record.address = blocks;
            Os_CreateMesgQueue(&task.reply, &task.slot, 1);
            Sched_SubmitTask(&task, 1);
            if (Sched_IsRunning()) {
                Os_RecvMesg(&task.reply, nullptr, OS_MESG_BLOCK);
            } else if (Sched_GetState()->graphics_slot == &task) {
                Sched_GetState()->graphics_slot = nullptr;  // no scheduler: nothing may keep it
            }
            produced += 512;
        }
    }
    return produced;
}
