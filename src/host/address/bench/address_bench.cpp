// The address space at the game's size: link tables generated at run time with the shipped row
// counts (10,864 functions, 5,273 data blocks) over a generated 2 MiB resident image, and the
// paths that run per frame or per load: lifting the image, lift_address, Seg_ToPointer, the
// PERS-SZP decoder (beside a plain copy of the same bytes) and a 40-instruction console routine.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "host/address/address.h"
#include "host/address/fragments.h"
#include "host/address/lift.h"
#include "host/address/link_tables.h"
#include "host/address/szp.h"
#include "host/runtime/cart_rom.h"

namespace {

constexpr uint32_t kFunctions = 10864;
constexpr uint32_t kBlocks = 5273;
constexpr uint32_t kImageBytes = 2u << 20;
constexpr uint32_t kLink = 0x80000400u;
// Each block fills 256 bytes whatever its type. The 5,273 blocks take 0x149900 bytes, so they end
// at 0x80149D00, below 0x80150000 where the unnamed data begins.
constexpr uint32_t kBlockBytes = 256;
// Functions begin above the unnamed data, which ends at 0x80170000. At 16 bytes each they end at
// 0x801AAB00, still inside the image, and the starts list stays ascending as the constructor
// appends its three groups.
constexpr uint32_t kFunctionBase = 0x80180400u;

// Writes v most significant byte first, the console's order; the caller must have four bytes free
// at that offset.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

void dummy_function() {}

// Types: 0 u32; 1 Rec {u32 a; Rec* next; code cb; u16 h[2]} (console 16, host 32); 2 the command.
struct Fixture {
    std::vector<GameImageRow> images;
    std::vector<std::string> names;
    std::vector<GameFunctionRow> functions;
    std::vector<uint32_t> starts;
    std::vector<DataRangeRow> ranges;
    std::vector<DataTypeRow> types;
    std::vector<DataMemberRow> members;
    std::vector<DataBlockRow> blocks;
    std::vector<uint32_t> index_words = {2};
    std::vector<LinkedFunctionRow> linked;
    // A single zeroed row: its null name marks the end of the list, so the registry is empty.
    FragmentRegistryRow registry[1] = {};
    // Holds raw pointers into the vectors and into registry, so once the constructor has filled it
    // the vectors must not grow and the Fixture must stay where it is.
    LinkTables tables{};
    std::vector<uint32_t> block_addresses;

    Fixture() {
        names.push_back("resident");
        names.push_back("absolute");
        for (int i = 1; i <= 90; ++i) names.push_back("fragment" + std::to_string(i));
        // The first two names keep their places because the loop below treats indexes 0 and 1
        // specially. The rest sort as text, so fragment10 follows fragment1 at index 3 and links
        // at 0x81300000.
        std::sort(names.begin() + 2, names.end());
        for (size_t i = 0; i < names.size(); ++i) {
            const uint32_t link = i == 0 ? kLink : i == 1 ? 0 : 0x81000000u + uint32_t(i) * 0x100000u;
            images.push_back({nullptr, link, i < 2 ? 0u : 0x400000u + uint32_t(i) * 0x1000u, 0});
        }
        // The pointers are taken after the last push and the sort, since both can move a string,
        // and a short string may keep its characters inside the moved object.
        for (size_t i = 0; i < names.size(); ++i) images[i].name = names[i].c_str();
        ranges.push_back({kLink, kImageBytes, 0x1000, 0});
        // A row gives console size, host size, first member and member count, so the record owns
        // members 1 to 4 and the command members 5 and 6. Host pointers take 8 aligned bytes, so
        // the record's offsets 0, 4, 8, 12 become 0, 8, 16, 24.
        types = {{4, 4, 0, 1}, {16, 32, 1, 4}, {8, 16, 5, 2}};
        members = {
            {0, 0, 0, 4, 1, 4, 4, -1, 0, 0, 0, 0},
            {0, 0, 0, 4, 1, 4, 4, -1, 0, 0, 0, 0}, {1, 4, 8, 4, 1, 4, 8, 1, 0, 0, 0, 0},
            {2, 8, 16, 4, 1, 4, 8, -1, 0, 0, 0, 0}, {0, 12, 24, 2, 2, 2, 2, -1, 0, 0, 0, 0},
            {3, 0, 0, 4, 1, 4, 8, -1, 0, 0, 0, 0}, {3, 4, 8, 4, 1, 4, 8, -1, 0, 0, 0, 0},
        };
        for (uint32_t i = 0; i < kFunctions; ++i) {
            functions.push_back({kFunctionBase + i * 16, 0, &dummy_function});
            linked.push_back({0, kFunctionBase + i * 16, &dummy_function});
        }
        for (uint32_t i = 0; i < kBlocks; ++i) {
            const uint32_t type = i % 3;
            const uint32_t count = kBlockBytes / types[type].console_size;
            // Sized by the host layout: a block of 16 records needs 512 bytes here for its 256
            // console bytes. The storage is kept until exit, like the fixture.
            void* storage = std::calloc(count, types[type].host_size);
            const uint32_t address = kLink + i * kBlockBytes;
            // The ROM offset runs in step with the address: block i lies at 0x1000 + i * 256,
            // where LoadCartridge writes its bytes.
            blocks.push_back({address, kBlockBytes, count, type, 0, 0, 0x1000 + i * kBlockBytes, 0, storage});
            block_addresses.push_back(address);
            starts.push_back(address);
        }
        // Data no symbol covers is bounded by the next symbol start, as in the game's images.
        for (uint32_t k = 0; k < 0x800; ++k) starts.push_back(0x80150000u + k * 64);
        for (const auto& f : functions) starts.push_back(f.address);
        tables = {images.data(), uint32_t(images.size()), functions.data(), kFunctions, nullptr, 0,
                  starts.data(), uint32_t(starts.size()), ranges.data(), 1, types.data(), 3,
                  index_words.data(), 1, members.data(), uint32_t(members.size()), blocks.data(), kBlocks,
                  registry, linked.data(), kFunctions, nullptr, 0, nullptr, 0};
    }

    // The cartridge: the resident bytes from 0x1000 (records pointing at records, code pointers,
    // display lists calling each other, and pointers into data no symbol covers).
    void LoadCartridge() {
        std::vector<uint8_t> rom(4u << 20, 0);
        // The fixed seed makes the same cartridge on each run, so timings can be compared.
        std::mt19937 rng(24);
        for (uint32_t i = 0; i < kBlocks; ++i) {
            const size_t base = 0x1000 + size_t(i) * kBlockBytes;
            const uint32_t type = i % 3;
            for (uint32_t at = 0; at < kBlockBytes; at += types[type].console_size) {
                if (type == 0) {
                    put32(rom, base + at, rng());
                } else if (type == 1) {
                    // Rounding down to a multiple of 3 and adding 1 picks a type 1 block: 101
                    // becomes 99, then 100. The highest draw, 5272, gives 5272, the last block.
                    const uint32_t other = (rng() % kBlocks) / 3 * 3 + 1;
                    put32(rom, base + at, rng());
                    // One pointer in eight goes to a word in the unnamed range; the others hit the
                    // start of one of the 16 records in the chosen block.
                    put32(rom, base + at + 4, rng() % 8 == 0 ? 0x80150000u + (rng() % 0x8000) * 4
                                                             : kLink + other * kBlockBytes + (rng() % 16) * 16);
                    put32(rom, base + at + 8, kFunctionBase + (rng() % kFunctions) * 16);
                    put32(rom, base + at + 12, rng());
                } else {
                    // About one command in four is a call. The second word is then an address,
                    // otherwise random data, so its meaning depends on the first word.
                    const bool call = rng() % 4 == 0;
                    put32(rom, base + at, call ? 0xDE000000u : 0xE7000000u);
                    put32(rom, base + at + 4, call ? kLink + ((rng() % kBlocks) / 3 * 3 + 2) * kBlockBytes : rng());
                }
            }
        }
        // A writable array, because mkstemp replaces the X characters in place.
        char path[] = "/tmp/norvane-address-bench-XXXXXX";
        const int fd = mkstemp(path);
        // A short write aborts too, since a partial cartridge would change what is measured.
        if (fd < 0 || write(fd, rom.data(), rom.size()) != ssize_t(rom.size())) {
            std::abort();
        }
        close(fd);
        cart_rom_load(path);
        // The name can go only after the load, which opens the file by its path.
        unlink(path);
    }
};

// Built on the first call and shared by the benchmarks that need it. It is never deleted, so the
// tables handed to link_install stay valid until exit.
Fixture& fixture() {
    static Fixture* f = [] {
        auto* made = new Fixture();
        made->LoadCartridge();
        link_install(&made->tables);
        std::fflush(stderr);
        return made;
    }();
    return *f;
}

void BM_LiftResidentImage2MiB(benchmark::State& state) {
    fixture();
    lift_image(0);  // the first pass also makes the unnamed blocks
    for (auto _ : state) {
        lift_image(0);
    }
    // The rate counts the whole 2 MiB image per pass, although the named blocks cover only about
    // 1.29 MiB of it.
    state.SetBytesProcessed(int64_t(state.iterations()) * kImageBytes);
    state.counters["unnamed"] = lift_unnamed_count();
}
BENCHMARK(BM_LiftResidentImage2MiB)->Unit(benchmark::kMillisecond);

// Draws byte addresses, aligned or not, from the named blocks alone. The fixed seed gives
// lift_address, its peer and Seg_ToPointer the same sequence, and the size is a power of two so
// that callers can wrap with & 4095.
std::vector<uint32_t> probe_addresses() {
    std::mt19937 rng(7);
    std::vector<uint32_t> a(4096);
    for (auto& v : a) v = kLink + rng() % (kBlocks * kBlockBytes);
    return a;
}

void BM_LiftAddress(benchmark::State& state) {
    fixture();
    const auto probes = probe_addresses();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lift_address(probes[i++ & 4095], -1));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiftAddress);

// The plain peer of lift_address: one binary search over the block starts.
void BM_LiftAddressPeerBinarySearch(benchmark::State& state) {
    Fixture& f = fixture();
    const auto probes = probe_addresses();
    size_t i = 0;
    for (auto _ : state) {
        const uint32_t a = probes[i++ & 4095];
        // upper_bound finds the first start above a, so the block before it holds a: offset 300
        // finds index 2 and uses block 1. Probes start at kLink, so there is a block to step back
        // to. The offset inside the block is not translated.
        auto it = std::upper_bound(f.block_addresses.begin(), f.block_addresses.end(), a);
        benchmark::DoNotOptimize(f.blocks[size_t(it - f.block_addresses.begin()) - 1].storage);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiftAddressPeerBinarySearch);

void BM_SegToPointerSegmented(benchmark::State& state) {
    fixture();
    // Static, so the segment still points at live memory after this benchmark returns.
    static uint8_t memory[0x10000];
    Seg_SetSegment(6, reinterpret_cast<uint64_t>(memory), sizeof memory);
    uint32_t offset = 0;
    for (auto _ : state) {
        // The mask drops the low four bits, so the address changes every 16 passes and stays
        // within the 64 KiB segment.
        benchmark::DoNotOptimize(Seg_ToPointer(0x06000000u + (offset++ & 0xFFF0)));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SegToPointerSegmented);

void BM_SegToPointerResident(benchmark::State& state) {
    fixture();
    const auto probes = probe_addresses();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Seg_ToPointer(probes[i++ & 4095]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SegToPointerResident);

// A 1 MiB container: runs of literals and back-references of every length, as images have.
std::vector<uint8_t> make_container(size_t length) {
    std::mt19937 rng(5);
    // One flag per token, 1 for a literal and 0 for a back-reference. Flags, references and
    // literals go to separate streams, each read in order.
    std::vector<bool> bits;
    std::vector<uint8_t> backs, literals;
    size_t out = 0;
    while (out < length) {
        // The first 16 tokens are literals, so a reference has earlier output to copy from.
        if (out < 16 || rng() % 3 != 0) {
            bits.push_back(true);
            literals.push_back(uint8_t(rng() % 32));
            ++out;
        } else {
            bits.push_back(false);
            // The distance is stored less one in 12 bits, hence the limit of 4096.
            const uint32_t distance = 1 + rng() % std::min<size_t>(out, 4096);
            const uint32_t count = rng() % 4 == 0 ? 18 + rng() % 64 : 3 + rng() % 15;
            const uint32_t d = distance - 1;
            // A short count shares a byte with the distance: count 5 at distance 300 has d = 0x12B
            // and gives 0x31, 0x2B.
            if (count <= 17) {
                backs.push_back(uint8_t(((count - 2) << 4) | (d >> 8)));
            } else {
                backs.push_back(uint8_t(d >> 8));
                // A zero high nibble marks a long count, whose extra byte sits among the literals
                // at this point: count 20 stores 2.
                literals.push_back(uint8_t(count - 18));
            }
            backs.push_back(uint8_t(d));
            out += count;
        }
    }
    std::vector<uint32_t> words((bits.size() + 31) / 32 + 1, 0);
    for (size_t i = 0; i < bits.size(); ++i) {
        // Flags fill each word from its top bit down.
        if (bits[i]) words[i / 32] |= 0x80000000u >> (i % 32);
    }
    const uint32_t back_at = 16 + uint32_t(words.size()) * 4;
    // Rounds the references up to whole words, so 5 bytes take 8.
    const uint32_t literal_at = back_at + uint32_t(backs.size() + 3) / 4 * 4;
    // back_at and literal_at count from the end of the 24-byte outer header, so 24 is added
    // wherever they index c.
    std::vector<uint8_t> c(24 + literal_at + literals.size(), 0);
    std::memcpy(c.data(), "PERS-SZP", 8);
    put32(c, 8, 24);
    put32(c, 12, uint32_t(length));
    put32(c, 16, uint32_t(length));
    put32(c, 24 + 4, uint32_t(length));
    put32(c, 24 + 8, back_at);
    put32(c, 24 + 12, literal_at);
    for (size_t i = 0; i < words.size(); ++i) put32(c, 24 + 16 + i * 4, words[i]);
    std::memcpy(c.data() + 24 + back_at, backs.data(), backs.size());
    std::memcpy(c.data() + 24 + literal_at, literals.data(), literals.size());
    return c;
}

void BM_SzpDecode1MiB(benchmark::State& state) {
    const auto container = make_container(1u << 20);
    std::vector<uint8_t> out(1u << 20);
    for (auto _ : state) {
        if (szp_decompress(container.data(), container.size(), out.data(), out.size()) != SzpStatus::Ok) {
            state.SkipWithError("decode failed");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_SzpDecode1MiB)->Unit(benchmark::kMicrosecond);

// The plain peer: copying the same number of bytes.
void BM_SzpPeerMemcpy1MiB(benchmark::State& state) {
    std::vector<uint8_t> in(1u << 20, 1), out(1u << 20);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the copied bytes as read, so the memcpy cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_SzpPeerMemcpy1MiB)->Unit(benchmark::kMicrosecond);

// 40 instructions: a loop of 12 passes (3 each), then the return.
void BM_Interpreter40Instructions(benchmark::State& state) {
    std::vector<uint8_t> image(0x100, 0);
    // A jump to offset 0x20 of window 0x81400000; vblob_run_entry takes both the base and the
    // entry from this word.
    put32(image, 0, 0x08000000u | ((0x81400020u >> 2) & 0x03FFFFFFu));
    const uint32_t size = 0x100;
    // Copied in host order, unlike the jump word, because vblob_run_entry reads the size back with
    // memcpy.
    std::memcpy(image.data() + 28, &size, 4);
    const uint32_t code[] = {
        0x2403000C,  // addiu v1, r0, 12
        0x24420003,  // loop: addiu v0, v0, 3
        0x2463FFFF,  //       addiu v1, v1, -1
        0x1460FFFD,  //       bnez v1, loop
        0x00000000,  //       (delay slot)
        0x03E00008,  // jr ra
        0x00000000,
    };
    for (size_t i = 0; i < sizeof code / 4; ++i) put32(image, 0x20 + i * 4, code[i]);
    for (auto _ : state) {
        benchmark::DoNotOptimize(vblob_run_entry(image.data(), 0, 0));
    }
    state.SetItemsProcessed(state.iterations());
    // Twelve passes add 3 each to a v0 that starts at 0, so the counter shows 36.
    state.counters["result"] = vblob_run_entry(image.data(), 0, 0);
}
BENCHMARK(BM_Interpreter40Instructions);

}  // namespace
