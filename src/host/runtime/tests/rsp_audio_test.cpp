// The audio command-list interpreter: small hand-made lists whose bytes are worked out by hand,
// the commands' edge cases, the trace and the reports, the resampler table search, the side
// table under concurrent registration, and the block forms against the plain forms.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/runtime/cart_rom.h"
#include "host/runtime/rsp_tasks.h"

namespace fs = std::filesystem;

// Allocations counted while a test asks for it (this test program's operator new).
namespace {
std::atomic<bool> g_countAllocations{false};
std::atomic<int> g_allocations{0};
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (g_countAllocations.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

constexpr uint8_t kSignature[16] = {0x0C, 0x39, 0x66, 0xAD, 0x0D, 0x46, 0xFF, 0xDF,
                                    0x0B, 0x39, 0x66, 0x96, 0x0E, 0x5F, 0xFF, 0xD8};

enum : uint32_t {
    ADPCM = 1,
    CLEARBUFF = 2,
    ADDMIX = 4,
    RESAMPLE = 5,
    RESAMPLE_HOLD = 6,
    FILTER = 7,
    SETBUFF = 8,
    DMEMMOVE = 10,
    LOADADPCM = 11,
    MIXER = 12,
    INTERLEAVE = 13,
    GAIN = 14,
    SETLOOP = 15,
    DECIMATE = 17,
    ENVSETUP_RAMP = 18,
    ENVMIXER = 19,
    LOADBUFF = 20,
    SAVEBUFF = 21,
    ENVSETUP_VOL = 22,
    DECODE8 = 23,
};

constexpr uint32_t W0(uint32_t op, uint32_t f, uint32_t a) {
    return (op << 24) | ((f & 0xFF) << 16) | (a & 0xFFFF);
}
constexpr uint32_t HL(uint32_t h, uint32_t l) {
    return ((h & 0xFFFF) << 16) | (l & 0xFFFF);
}

// A list under construction. Commands never move, so their addresses are stable keys.
class List {
  public:
    Acmd* Add(uint32_t w0, uint32_t w1 = 0) {
        Acmd* c = &cmds_.at(n_++);
        *c = Acmd{w0, w1};
        return c;
    }
    // A command whose w1 is a registered host address.
    Acmd* AddAt(uint32_t w0, const void* address, uint32_t bigEndian) {
        Acmd* c = Add(w0);
        c->w1 = acmd_bind_host_address(c, address, bigEndian);
        return c;
    }
    void Run() { acmd_run_list(cmds_.data(), static_cast<uint32_t>(n_ * 8)); }
    const Acmd* Data() const { return cmds_.data(); }
    size_t Size() const { return n_; }

  private:
    std::array<Acmd, 512> cmds_{};
    size_t n_ = 0;
};

void Put(uint32_t a, const std::vector<int16_t>& samples) {
    uint8_t* dmem = acmd_dmem_for_tests();
    for (size_t i = 0; i < samples.size(); i++) {
        const uint32_t at = (a + 2 * static_cast<uint32_t>(i)) & 0xFFE;
        dmem[at] = static_cast<uint8_t>(static_cast<uint16_t>(samples[i]) >> 8);
        dmem[at + 1] = static_cast<uint8_t>(samples[i]);
    }
}

std::vector<int16_t> Get(uint32_t a, size_t n) {
    const uint8_t* dmem = acmd_dmem_for_tests();
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; i++) {
        const uint32_t at = (a + 2 * static_cast<uint32_t>(i)) & 0xFFE;
        out[i] = static_cast<int16_t>((dmem[at] << 8) | dmem[at + 1]);
    }
    return out;
}

std::vector<int16_t> Fill(size_t n, int16_t v) {
    return std::vector<int16_t>(n, v);
}

// Big-endian 16-bit values, as in the cartridge image.
std::vector<uint8_t> BigEndian(const std::vector<int16_t>& v) {
    std::vector<uint8_t> out;
    for (int16_t s : v) {
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
        out.push_back(static_cast<uint8_t>(s));
    }
    return out;
}

class Acmds : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/norvane-acmd-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void SetUp() override {
        unsetenv("PORT_TRACE_ACMD");
        LoadRom({});
        acmd_reset_for_tests();
    }
    void TearDown() override {
        unsetenv("PORT_TRACE_ACMD");
        acmd_reset_for_tests();
    }
    // Loads a cartridge image of these bytes (an empty one reads as no image).
    static void LoadRom(const std::vector<uint8_t>& bytes) {
        const fs::path path = dir_ / "rom.z64";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        }
        std::fclose(f);
        ASSERT_TRUE(cart_rom_load(path.c_str()));
    }
    // An image with the resampler table at offset: the signature (entries 0 and 1), then the
    // given entries from 2 on (zero for the rest).
    static std::vector<uint8_t> RomWithTable(size_t size, size_t offset, const std::vector<int16_t>& from2 = {}) {
        std::vector<uint8_t> rom(size, 0x11);
        std::memcpy(rom.data() + offset, kSignature, sizeof kSignature);
        std::vector<int16_t> rest(256 - 8, 0);
        std::copy(from2.begin(), from2.end(), rest.begin());
        const auto bytes = BigEndian(rest);
        std::memcpy(rom.data() + offset + 16, bytes.data(), bytes.size());
        return rom;
    }
    static fs::path dir_;
};

fs::path Acmds::dir_;

// The table's first entry, from the signature.
constexpr int32_t kT0[4] = {0x0C39, 0x66AD, 0x0D46, -33};

// ---- Lists, the trace and the reports ----

TEST_F(Acmds, ShortListsRunNothingButCountForTheTrace) {
    setenv("PORT_TRACE_ACMD", "5", 1);
    static int16_t state[16];
    List list;
    list.Add(W0(CLEARBUFF, 0, 0x100), HL(0, 16));
    list.AddAt(W0(LOADBUFF, 1, 0x200), state, 1);
    Put(0x100, Fill(8, 7));
    testing::internal::CaptureStderr();
    for (uint32_t size = 0; size < 8; size++) {
        acmd_run_list(list.Data(), size);  // lists 0 to 7: the 6th to 8th are traced
    }
    const std::string shortLists = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Get(0x100, 8), Fill(8, 7)) << "a list under 8 bytes executes nothing";

    testing::internal::CaptureStderr();
    acmd_run_list(list.Data(), 16);  // the 9th list is past the traced three
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(shortLists, "") << "the traced lists 5 to 7 were empty";

    acmd_reset_for_tests();  // the count starts again; the registration is gone with the table
    acmd_bind_host_address(&list.Data()[1], state, 1);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 9; i++) {
        acmd_run_list(list.Data(), 16);
    }
    const std::string traced = testing::internal::GetCapturedStderr();
    char load[96];
    std::snprintf(load, sizeof load, "[acmd] 14 14010200 %08x  @%p be\n", list.Data()[1].w1, static_cast<void*>(state));
    const std::string oneList = std::string("[acmd] 02 02000100 00000010\n") + load;
    EXPECT_EQ(traced, oneList + oneList + oneList);
}

TEST_F(Acmds, TraceStartReadOnceAsADecimalNumber) {
    struct Case {
        const char* value;
        std::vector<int> traced;
    };
    const Case cases[] = {{nullptr, {}}, {"0", {0, 1, 2}}, {"abc", {0, 1, 2}}, {"2", {2, 3, 4}}, {"-1", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
        acmd_reset_for_tests();
        if (c.value != nullptr) {
            setenv("PORT_TRACE_ACMD", c.value, 1);
        } else {
            unsetenv("PORT_TRACE_ACMD");
        }
        List list;
        list.Add(0, 0);
        std::vector<int> traced;
        for (int i = 0; i < 6; i++) {
            testing::internal::CaptureStderr();
            list.Run();
            if (i == 0) {
                setenv("PORT_TRACE_ACMD", "100", 1);  // read once: later changes do nothing
            }
            if (!testing::internal::GetCapturedStderr().empty()) {
                traced.push_back(i);
            }
        }
        EXPECT_EQ(traced, c.traced);
    }
}

TEST_F(Acmds, NotACommandAndTransfersWithoutAddressReportSixteenTimes) {
    List list;
    list.Add(W0(3, 0, 0), 1);
    list.Add(W0(9, 0, 0), 2);
    list.Add(W0(16, 0, 0), 3);
    list.Add(W0(24, 0, 0), 4);
    list.Add(W0(0xFF, 0, 0), 5);
    list.Add(W0(LOADBUFF, 1, 0), 6);  // never registered
    list.AddAt(W0(SAVEBUFF, 1, 0), nullptr, 0);  // registered as null
    testing::internal::CaptureStderr();
    list.Run();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[audio] unknown audio command: 03000000 00000001\n"
              "[audio] unknown audio command: 09000000 00000002\n"
              "[audio] unknown audio command: 10000000 00000003\n"
              "[audio] unknown audio command: 18000000 00000004\n"
              "[audio] unknown audio command: ff000000 00000005\n"
              "[audio] LOADBUFF without address: 14010000 00000006\n"
              "[audio] SAVEBUFF without address: 15010000 00000000\n");
    testing::internal::CaptureStderr();
    list.Run();  // reports 8 to 14
    const std::string second = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    list.Run();  // 15 and 16 printed, the 17th and later silent
    const std::string third = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(second.begin(), second.end(), '\n'), 7);
    EXPECT_EQ(third,
              "[audio] unknown audio command: 03000000 00000001\n"
              "[audio] unknown audio command: 09000000 00000002\n");
}

// ---- A whole list worked out by hand ----

// One ADPCM frame (zero codebook, header 0xB0: every nibble 1 gives 4096 >> 1), resampled at
// pitch 0x8000 with the found table's entry 0, envelope-mixed at half and quarter volume,
// interleaved and saved into host-order memory.
TEST_F(Acmds, HandMadeListDecodesResamplesMixesAndSaves) {
    LoadRom(RomWithTable(2048, 0x200));
    alignas(8) static uint8_t frame[16] = {0xB0, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
    alignas(8) static int16_t codebook[16] = {};
    alignas(8) static int16_t decoderState[16];
    alignas(8) static int16_t resamplerState[5];
    alignas(8) static int16_t output[32];
    std::fill(std::begin(output), std::end(output), int16_t{0x5555});
    List list;
    list.AddAt(W0(LOADADPCM, 0, 32), codebook, 1);
    list.Add(W0(CLEARBUFF, 0, 0x000), HL(0, 0x800));
    list.AddAt(W0(LOADBUFF, 1, 0x000), frame, 1);
    list.Add(W0(SETBUFF, 0, 0x000), HL(0x100, 32));
    list.AddAt(W0(ADPCM, 1, 0), decoderState, 0);
    list.Add(W0(SETBUFF, 0, 0x120), HL(0x200, 32));
    list.AddAt(W0(RESAMPLE, 1, 0x8000), resamplerState, 0);
    list.Add(W0(ENVSETUP_RAMP, 0, 0), HL(0, 0));
    list.Add(W0(ENVSETUP_VOL, 0, 0), HL(0x8000, 0x4000));
    list.Add(W0(ENVMIXER, 0x200 / 16, 16 << 8), (0x300 / 16) << 24 | (0x340 / 16) << 16 | (0x380 / 16) << 8 | 0x3C0 / 16);
    list.Add(W0(INTERLEAVE, 2, 0x400), HL(0x300, 0x340));
    list.AddAt(W0(SAVEBUFF, 4, 0x400), output, 0);
    testing::internal::CaptureStderr();
    list.Run();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[audio] resampler table at ROM 0x200\n");

    EXPECT_EQ(Get(0x100, 32), [] {
        auto v = Fill(32, 2048);
        std::fill(v.begin(), v.begin() + 16, int16_t{0});  // the initial history
        return v;
    }());
    EXPECT_EQ(std::vector<int16_t>(decoderState, decoderState + 16), Fill(16, 2048));
    // y = (t0 x[p] + t1 x[p+1] + t2 x[p+2] + t3 x[p+3]) >> 15 over four zeros, then 2048s.
    std::vector<int16_t> resampled = {0, -3, 210, 1853};
    resampled.resize(16, 2048);
    EXPECT_EQ(Get(0x200, 16), resampled);
    EXPECT_EQ(std::vector<int16_t>(resamplerState, resamplerState + 5), (std::vector<int16_t>{2048, 2048, 2048, 2048, 0}));
    // Dry left (E0 * x) >> 16 = x / 2, dry right x / 4 (rounded down), wet silent.
    std::vector<int16_t> interleaved = {0, 0, -2, -1, 105, 52, 926, 463};
    for (int i = 4; i < 16; i++) {
        interleaved.push_back(1024);
        interleaved.push_back(512);
    }
    EXPECT_EQ(std::vector<int16_t>(output, output + 32), interleaved);
    EXPECT_EQ(Get(0x380, 16), Fill(16, 0));
}

// ---- ADPCM and DECODE8 ----

TEST_F(Acmds, AdpcmCountZeroWritesAndStoresTheStartingSamples) {
    alignas(8) static int16_t state[16];
    for (int i = 0; i < 16; i++) {
        state[i] = static_cast<int16_t>(100 + i);
    }
    Put(0x100, Fill(40, 9));
    List list;
    list.Add(W0(SETBUFF, 0, 0x000), HL(0x100, 0));
    list.AddAt(W0(ADPCM, 0, 0), state, 0);
    list.Run();
    std::vector<int16_t> expected(16);
    for (int i = 0; i < 16; i++) {
        expected[i] = static_cast<int16_t>(100 + i);
        EXPECT_EQ(state[i], 100 + i);
    }
    EXPECT_EQ(Get(0x100, 16), expected);
    EXPECT_EQ(Get(0x120, 8), Fill(8, 9)) << "count 0 decodes no frame";
}

// Raw values: nibbles (or bit pairs) in the top bits, shifted by 12 - scale (14 - scale) below
// header 0xC0 (0xE0); with a zero codebook the output is the raw value itself.
TEST_F(Acmds, AdpcmFrameHeadersAndBitWidths) {
    struct Case {
        const char* name;
        uint32_t flags;
        std::vector<uint8_t> frame;
        std::vector<int16_t> first4;
        int advance;
    };
    const Case cases[] = {
        {"0xC3 unshifted", 0, {0xC3, 0x1F, 0x7F}, {4096, -4096, 28672, -4096}, 9},
        {"0xB3 shift 1", 0, {0xB3, 0x1F, 0x7F}, {2048, -2048, 14336, -2048}, 9},
        {"0x00 shift 12", 0, {0x00, 0x1F, 0x7F}, {1, -1, 7, -1}, 9},
        {"two-bit 0xD0 shift 1", 4, {0xD0, 0x1B}, {0, 8192, -16384, -8192}, 5},
        {"two-bit 0xE0 unshifted", 4, {0xE0, 0x1B}, {0, 16384, -32768, -16384}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        acmd_reset_for_tests();  // zero codebook, zero DMEM
        auto* dmem = acmd_dmem_for_tests();
        std::copy(c.frame.begin(), c.frame.end(), dmem);
        dmem[c.advance] = 0x00;  // the second frame's header: predictor 0, scale 0
        Put(0x140, Fill(16, 0x1234));
        List list;
        // Count 1 is rounded up to one whole frame; 33 to two, the second starting advance bytes on.
        list.Add(W0(SETBUFF, 0, 0x000), HL(0x100, 1));
        list.Add(W0(ADPCM, c.flags | 1, 0), 0);
        list.Run();
        EXPECT_EQ(Get(0x120, 4), c.first4);
        EXPECT_EQ(Get(0x140, 16), Fill(16, 0x1234)) << "one frame only";

        List two;
        two.Add(W0(SETBUFF, 0, 0x000), HL(0x100, 33));
        two.Add(W0(ADPCM, c.flags | 1, 0), 0);
        two.Run();
        EXPECT_EQ(Get(0x140, 16), Fill(16, 0)) << "the second frame is decoded from its own header";
    }
}

// b0[0] = 1.0 and b1[0] = 0.5 (Q11): y0 = r0 + s2 + s1 / 2, later y[k] = r[k] + r[k-1] / 2 from
// the raw values; the second half takes s2, s1 from samples 6 and 7 of the first.
TEST_F(Acmds, AdpcmPredictionChainsBothHalves) {
    alignas(8) static int16_t codebook[32] = {};
    codebook[16] = 2048;      // predictor 1, b0[0]
    codebook[16 + 8] = 1024;  // predictor 1, b1[0]
    alignas(8) static int16_t state[16] = {};
    state[14] = 10;
    state[15] = 100;
    auto* dmem = acmd_dmem_for_tests();
    const uint8_t frame[9] = {0xB1, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
    std::copy(std::begin(frame), std::end(frame), dmem);
    List list;
    list.AddAt(W0(LOADADPCM, 0, 64), codebook, 0);
    list.Add(W0(SETBUFF, 0, 0x000), HL(0x100, 32));
    list.AddAt(W0(ADPCM, 0, 0), state, 0);
    list.Run();
    std::vector<int16_t> expected = {2108};
    expected.resize(8, 3072);
    expected.push_back(2048 + 3072 + 1536);
    expected.resize(16, 3072);
    EXPECT_EQ(Get(0x120, 16), expected);
    EXPECT_EQ(std::vector<int16_t>(state, state + 16), expected);
}

// The loop bit takes the starting samples from the loop state; the last samples still go to the
// command's own record, and the loop state is left alone. Big-endian records are swapped.
TEST_F(Acmds, AdpcmLoopStartsFromTheLoopState) {
    alignas(8) static uint8_t loop[32];
    for (int i = 0; i < 16; i++) {
        loop[2 * i] = 0;
        loop[2 * i + 1] = static_cast<uint8_t>(i + 1);  // big-endian i + 1
    }
    alignas(8) static int16_t own[16];
    std::fill(std::begin(own), std::end(own), int16_t{-5});
    List list;
    list.AddAt(W0(SETLOOP, 0, 0), loop, 1);
    list.Add(W0(SETBUFF, 0, 0x000), HL(0x100, 0));
    list.AddAt(W0(ADPCM, 2, 0), own, 0);
    list.Run();
    std::vector<int16_t> expected(16);
    for (int i = 0; i < 16; i++) {
        expected[i] = static_cast<int16_t>(i + 1);
    }
    EXPECT_EQ(Get(0x100, 16), expected);
    EXPECT_EQ(std::vector<int16_t>(own, own + 16), expected);
    EXPECT_EQ(loop[1], 1);

    // SETLOOP without a registration clears the loop state: zeros, and a missing own address
    // skips the store.
    List cleared;
    cleared.Add(W0(SETLOOP, 0, 0), 0);
    cleared.Add(W0(SETBUFF, 0, 0x000), HL(0x100, 0));
    cleared.Add(W0(ADPCM, 2, 0), 0);
    cleared.Run();
    EXPECT_EQ(Get(0x100, 16), Fill(16, 0));
}

TEST_F(Acmds, Decode8PlacesBytesInTheTopBits) {
    auto* dmem = acmd_dmem_for_tests();
    for (int i = 0; i < 32; i++) {
        dmem[i] = static_cast<uint8_t>(0x80 + i);
    }
    alignas(8) static int16_t state[16];
    List list;
    list.Add(W0(SETBUFF, 0, 0x000), HL(0x100, 2));
    list.AddAt(W0(DECODE8, 1, 0), state, 1);
    list.Run();
    const auto out = Get(0x120, 17);
    EXPECT_EQ(out[0], static_cast<int16_t>(0x8000));
    EXPECT_EQ(out[15], static_cast<int16_t>(0x8F00));
    EXPECT_EQ(out[16], 0) << "one frame";
    EXPECT_EQ(Get(0x100, 16), Fill(16, 0));
    EXPECT_EQ(reinterpret_cast<uint8_t*>(state)[30], 0x8F) << "stored big-endian";
}

// ---- Resampling ----

TEST_F(Acmds, ResampleWithoutTableIsSilentAndSearchesOnce) {
    // The signature at an odd offset and in an image shorter than 512 bytes does not count.
    const std::vector<std::vector<uint8_t>> roms = {{}, RomWithTable(4096, 0x101), [] {
        std::vector<uint8_t> small(511, 0);
        std::memcpy(small.data(), kSignature, 16);
        return small;
    }()};
    for (const auto& rom : roms) {
        acmd_reset_for_tests();
        LoadRom(rom);
        Put(0x100, Fill(64, 1000));
        List list;
        list.Add(W0(SETBUFF, 0, 0x108), HL(0x400, 32));
        list.Add(W0(RESAMPLE, 1, 0x8000), 0);
        list.Add(W0(RESAMPLE, 1, 0x8000), 0);
        testing::internal::CaptureStderr();
        list.Run();
        list.Run();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[audio] resampler table not found in the ROM\n");
        EXPECT_EQ(Get(0x400, 16), Fill(16, 0));
    }
}

TEST_F(Acmds, ResampleCountsAndPitches) {
    // Entry 32 averages x[p + 2] and x[p + 3].
    std::vector<int16_t> from2(30 * 4, 0);
    from2.push_back(0);
    from2.push_back(0);
    from2.push_back(0x4000);
    from2.push_back(0x4000);
    LoadRom(RomWithTable(1 << 16, 0x1234, from2));
    std::vector<int16_t> ramp(300);
    for (int i = 0; i < 300; i++) {
        ramp[i] = static_cast<int16_t>(100 * i);
    }

    // Count 0x171 rounds up to 0x180 bytes: 192 samples, and nothing after them.
    Put(0x000, ramp);
    Put(0x800, Fill(200, 0x7777));
    List counted;
    counted.Add(W0(SETBUFF, 0, 0x008), HL(0x800, 0x171));
    counted.Add(W0(RESAMPLE, 1, 0x8000), 0);
    testing::internal::CaptureStderr();
    counted.Run();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[audio] resampler table at ROM 0x1234\n");
    const auto out = Get(0x800, 193);
    EXPECT_NE(out[191], 0x7777);
    EXPECT_EQ(out[192], 0x7777);
    // Pitch 0x8000 uses entry 0 at every step, starting 4 samples before in (zeroed by init).
    for (int i : {10, 100, 191}) {
        const int32_t p = i;
        const int64_t acc = int64_t{kT0[0]} * 100 * p + int64_t{kT0[1]} * 100 * (p + 1) +
                            int64_t{kT0[2]} * 100 * (p + 2) + int64_t{kT0[3]} * 100 * (p + 3);
        EXPECT_EQ(out[i], static_cast<int16_t>(acc >> 15)) << i;
    }
    EXPECT_EQ(Get(0x000, 4), Fill(4, 0)) << "init zeroes the four samples before in";

    // Pitch 0x4000: the fraction alternates 0 and 0x8000 (entry 32), the position advances
    // every second output; the state keeps the four samples at the end position and the fraction.
    Put(0x000, ramp);
    alignas(8) static int16_t state[5] = {7, 8, 9, 10, 0};
    List half;
    half.Add(W0(SETBUFF, 0, 0x008), HL(0x800, 16));
    half.AddAt(W0(RESAMPLE, 0, 0x4000), state, 0);
    half.Run();
    const auto y = Get(0x800, 8);
    const int32_t x[] = {7, 8, 9, 10, 400, 500, 600, 700, 800};
    for (int i = 0; i < 8; i++) {
        const int p = i / 2;
        if (i % 2 == 0) {
            const int64_t acc = int64_t{kT0[0]} * x[p] + int64_t{kT0[1]} * x[p + 1] + int64_t{kT0[2]} * x[p + 2] +
                                int64_t{kT0[3]} * x[p + 3];
            EXPECT_EQ(y[i], static_cast<int16_t>(acc >> 15)) << i;
        } else {
            EXPECT_EQ(y[i], (x[p + 2] + x[p + 3]) / 2) << i;
        }
    }
    EXPECT_EQ(std::vector<int16_t>(state, state + 5), (std::vector<int16_t>{400, 500, 600, 700, 0}));
}

TEST_F(Acmds, ResampleHoldCopiesTheSampleAtThePosition) {
    std::vector<int16_t> ramp(32);
    for (int i = 0; i < 32; i++) {
        ramp[i] = static_cast<int16_t>(i);
    }
    Put(0x100, ramp);
    List list;
    list.Add(W0(SETBUFF, 0, 0x100), HL(0x200, 9));  // 4 outputs
    list.Add(W0(RESAMPLE_HOLD, 0, 0xC000), HL(0, 0x8000));
    list.Run();
    // Fraction 0x8000 + 0x18000 = 0x20000: advance 2; then 0x18000: 1; 0x20000: 2.
    EXPECT_EQ(Get(0x200, 5), (std::vector<int16_t>{0, 2, 3, 5, 0}));
}

// ---- Filter ----

TEST_F(Acmds, FilterSetUpThenRunsInBlocksWithHistory) {
    alignas(8) static int16_t table[8] = {0x4000, 0x4000, 0, 0, 0, 0, 0, 0};
    alignas(8) static int16_t state[16];
    std::vector<int16_t> ramp(24);
    for (int i = 0; i < 24; i++) {
        ramp[i] = static_cast<int16_t>(10 * (i + 1));
    }
    Put(0x100, ramp);
    List list;
    list.AddAt(W0(FILTER, 2, 18), table, 0);  // 9 samples: two blocks
    list.AddAt(W0(FILTER, 1, 0x100), state, 0);
    list.Run();
    // y[k] = (x[k] + x[k-1]) / 2 with a zero history; the second block runs past the count.
    std::vector<int16_t> expected = {5};
    for (int i = 1; i < 16; i++) {
        expected.push_back(static_cast<int16_t>(5 * (2 * i + 1)));
    }
    EXPECT_EQ(Get(0x100, 16), expected);
    EXPECT_EQ(Get(0x120, 8), std::vector<int16_t>(ramp.begin() + 16, ramp.end()));
    std::vector<int16_t> saved(ramp.begin() + 8, ramp.begin() + 16);
    saved.insert(saved.end(), std::begin(table), std::end(table));
    EXPECT_EQ(std::vector<int16_t>(state, state + 16), saved);

    // The next run (no init) averages table and used coefficients and continues the history.
    state[8] = 0;  // coefficient 0 becomes (0x4000 + 0) >> 1
    Put(0x200, Fill(8, 1000));
    List next;
    next.AddAt(W0(FILTER, 2, 16), table, 0);
    next.AddAt(W0(FILTER, 0, 0x200), state, 0);
    next.Run();
    EXPECT_EQ(Get(0x200, 2), (std::vector<int16_t>{static_cast<int16_t>((0x2000 * 1000 + 0x4000 * 160) >> 15), 750}));

    // No table, or no state address: nothing happens.
    Put(0x300, Fill(8, 1000));
    List missing;
    missing.Add(W0(FILTER, 2, 16), 0);
    missing.AddAt(W0(FILTER, 1, 0x300), state, 0);
    missing.AddAt(W0(FILTER, 2, 16), table, 0);
    missing.Add(W0(FILTER, 1, 0x300), 0);
    missing.Run();
    EXPECT_EQ(Get(0x300, 8), Fill(8, 1000));
}

// ---- Envelope mixer ----

TEST_F(Acmds, EnvMixerStepsInvertsAndExchanges) {
    struct Case {
        const char* name;
        uint32_t bits;
        int16_t dl0, dl8, dr0, wl0, wr0;
    };
    // E0 0x8000 with S0 0xFFF0, E1 0x4000, E2 0x8000; input 16384: l = 8192 then 8188, r = 4096,
    // wet terms l / 2 and r / 2.
    const Case cases[] = {
        {"plain", 0x00, 8192, 8188, 4096, 4096, 2048},
        {"exchange", 0x10, 8192, 8188, 4096, 2048, 4096},
        {"invert dry left", 0x02, -8193, -8189, 4096, -4097, 2048},
        {"invert dry right", 0x01, 8192, 8188, -4097, 4096, -2049},
        {"invert wet left", 0x08, 8192, 8188, 4096, -4097, 2048},
        {"invert wet right, exchange", 0x14, 8192, 8188, 4096, -2049, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        acmd_reset_for_tests();
        Put(0x000, Fill(16, 16384));
        Put(0x300, Fill(16, 0));  // wet right, exchanged or not, starts at 0
        List list;
        list.Add(W0(ENVSETUP_RAMP, 0x80, 0), HL(0xFFF0, 0));
        list.Add(W0(ENVSETUP_VOL, 0, 0), HL(0x8000, 0x4000));
        list.Add(W0(ENVMIXER, 0, (9 << 8) | c.bits), 0x10 << 24 | 0x18 << 16 | 0x20 << 8 | 0x30);
        list.Run();
        const auto dl = Get(0x100, 17);
        EXPECT_EQ(dl[0], c.dl0);
        EXPECT_EQ(dl[7], c.dl0);
        EXPECT_EQ(dl[8], c.dl8) << "E0 lowered by 16 after eight samples";
        EXPECT_EQ(dl[15], c.dl8) << "9 samples round up to 16";
        EXPECT_EQ(dl[16], 0);
        EXPECT_EQ(Get(0x180, 1)[0], c.dr0);
        EXPECT_EQ(Get(0x200, 1)[0], c.wl0);
        EXPECT_EQ(Get(0x300, 1)[0], c.wr0);
    }
}

TEST_F(Acmds, EnvMixerKeepsItsRegistersAndSaturates) {
    Put(0x000, Fill(8, 32767));
    Put(0x100, Fill(8, 30000));
    List list;
    list.Add(W0(ENVSETUP_RAMP, 0, 0), HL(0x0100, 0));
    list.Add(W0(ENVSETUP_VOL, 0, 0), HL(0xFFFF, 0));
    list.Add(W0(ENVMIXER, 0, 8 << 8), 0x10u << 24 | 0x20 << 16 | 0x30 << 8 | 0x40);
    list.Add(W0(ENVMIXER, 0, 8 << 8), 0x50u << 24 | 0x20 << 16 | 0x30 << 8 | 0x40);
    list.Run();
    EXPECT_EQ(Get(0x100, 1)[0], 32767) << "30000 + 32766 saturates";
    // The second ENVMIXER starts from E0 = 0xFFFF + 0x100 (mod 65536) = 0xFF.
    EXPECT_EQ(Get(0x500, 1)[0], (0xFF * 32767) >> 16);
}

// ---- Mixing, gain, interleave, decimate ----

TEST_F(Acmds, MixingCommands) {
    struct Case {
        const char* name;
        uint32_t w0, w1;
        int16_t src, dst, expected;
    };
    const Case cases[] = {
        {"MIXER -32768 x -32768 adds 32767", W0(MIXER, 1, 0x8000), HL(0x100, 0x200), -32768, -1, 32766},
        {"MIXER rounds half up", W0(MIXER, 1, 0x4000), HL(0x100, 0x200), 1, 0, 1},
        {"MIXER unity", W0(MIXER, 1, 0x7FFF), HL(0x100, 0x200), -20000, -20000, -32768},
        {"ADDMIX saturates", W0(ADDMIX, 1, 0), HL(0x100, 0x200), 30000, 30000, 32767},
        {"ADDMIX saturates low", W0(ADDMIX, 1, 0), HL(0x100, 0x200), -30000, -30000, -32768},
        {"GAIN 24/16", W0(GAIN, 24, 16), HL(0x200, 0), 0, 1000, 1500},
        {"GAIN saturates", W0(GAIN, 255, 16), HL(0x200, 0), 0, -4000, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        acmd_reset_for_tests();
        Put(0x100, Fill(8, c.src));
        Put(0x200, Fill(9, c.dst));
        List list;
        list.Add(c.w0, c.w1);
        list.Run();
        const auto out = Get(0x200, 9);
        EXPECT_EQ(out[0], c.expected);
        EXPECT_EQ(out[7], c.expected);
        EXPECT_EQ(out[8], c.dst) << "F x 8 samples only";
    }
}

// A destination 2 bytes after its source adds sample by sample, so each sum feeds the next.
TEST_F(Acmds, AddMixOverlappingRunsSampleBySample) {
    Put(0x100, Fill(17, 1));
    List list;
    list.Add(W0(ADDMIX, 2, 0), HL(0x100, 0x102));
    list.Run();
    const auto out = Get(0x100, 17);
    for (int i = 0; i < 17; i++) {
        EXPECT_EQ(out[i], i + 1) << i;
    }
}

TEST_F(Acmds, InterleaveReadsBothInputsFirst) {
    std::vector<int16_t> left(8), right(8);
    for (int i = 0; i < 8; i++) {
        left[i] = static_cast<int16_t>(i);
        right[i] = static_cast<int16_t>(100 + i);
    }
    Put(0x100, left);
    Put(0x110, right);
    List list;
    list.Add(W0(INTERLEAVE, 1, 0x100), HL(0x100, 0x110));  // writes over both inputs
    list.Run();
    EXPECT_EQ(Get(0x100, 16), (std::vector<int16_t>{0, 100, 1, 101, 2, 102, 3, 103, 4, 104, 5, 105, 6, 106, 7, 107}));
}

TEST_F(Acmds, DecimateTakesEverySecondSample) {
    std::vector<int16_t> ramp(16);
    for (int i = 0; i < 16; i++) {
        ramp[i] = static_cast<int16_t>(i);
    }
    Put(0x100, ramp);
    List list;
    list.Add(W0(DECIMATE, 0, 5), HL(0x100, 0x100));
    list.Run();
    EXPECT_EQ(Get(0x100, 6), (std::vector<int16_t>{0, 2, 4, 6, 8, 5}));
}

// ---- DMEM moves, clears and transfers ----

TEST_F(Acmds, DmemMoveAndClearRoundUpAndWrap) {
    auto* dmem = acmd_dmem_for_tests();
    std::vector<uint8_t> before(4096);
    for (int i = 0; i < 4096; i++) {
        before[i] = dmem[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    }
    List all;
    all.Add(W0(DMEMMOVE, 0, 0x010), HL(0x000, 4090));  // 4096 bytes, source and destination overlap
    all.Run();
    for (int i = 0; i < 4096; i++) {
        ASSERT_EQ(dmem[i], before[(i + 16) % 4096]) << i;
    }

    std::copy(before.begin(), before.end(), dmem);
    List small;
    small.Add(W0(DMEMMOVE, 0, 0x100), HL(0x108, 20));  // 32 bytes, 8 on
    small.Add(W0(DMEMMOVE, 0, 0x300), HL(0x200, 0));   // nothing
    small.Add(W0(CLEARBUFF, 0, 0xFF8), HL(0, 1));      // 16 bytes, wrapping to address 0
    small.Run();
    for (int i = 0; i < 32; i++) {
        EXPECT_EQ(dmem[0x108 + i], before[0x100 + i]) << i;
    }
    EXPECT_EQ(dmem[0x128], before[0x128]);
    EXPECT_EQ(dmem[0x200], before[0x200]);
    for (int i : {0xFF8, 0xFFF, 0x000, 0x007}) {
        EXPECT_EQ(dmem[i], 0) << i;
    }
    EXPECT_EQ(dmem[0x008], before[0x008]);
}

TEST_F(Acmds, LoadAndSaveRoundTheirAddressesAndSwapHostOrder) {
    alignas(8) static uint8_t host[48];
    for (int i = 0; i < 48; i++) {
        host[i] = static_cast<uint8_t>(i);
    }
    List list;
    list.AddAt(W0(LOADBUFF, 1, 0x105), host + 5, 1);   // from host + 0 into 0x100, as is
    list.AddAt(W0(LOADBUFF, 1, 0x200), host + 16, 0);  // host-order: swapped pairs
    list.Run();
    const auto* dmem = acmd_dmem_for_tests();
    EXPECT_EQ(dmem[0x100], 0);
    EXPECT_EQ(dmem[0x10F], 15);
    EXPECT_EQ(dmem[0x200], 17);
    EXPECT_EQ(dmem[0x201], 16);

    alignas(8) static int16_t out[8];
    Put(0x300, {1, -2, 3, -4, 5, -6, 7, -8});
    List save;
    save.AddAt(W0(SAVEBUFF, 1, 0x303), out, 0);
    save.Run();
    EXPECT_EQ(std::vector<int16_t>(out, out + 8), (std::vector<int16_t>{1, -2, 3, -4, 5, -6, 7, -8}));
}

// ---- The side table ----

TEST_F(Acmds, LookUpReportsNullAndMissingEntries) {
    int key1 = 0;
    int key2 = 0;
    int target = 0;
    AcmdHostRef out{reinterpret_cast<void*>(0x1234), 7};
    EXPECT_FALSE(acmd_lookup_host_address(&key1, &out));
    EXPECT_EQ(out.address, reinterpret_cast<void*>(0x1234)) << "untouched without an entry";
    acmd_bind_host_address(&key1, nullptr, 1);
    EXPECT_FALSE(acmd_lookup_host_address(&key1, &out));
    EXPECT_EQ(out.address, nullptr);
    EXPECT_EQ(out.big_endian, 1u);
    EXPECT_EQ(acmd_bind_host_address(&key1, &target, 0),
              static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&target)));
    EXPECT_TRUE(acmd_lookup_host_address(&key1, &out));
    EXPECT_EQ(out.address, &target);
    EXPECT_EQ(out.big_endian, 0u);
    EXPECT_FALSE(acmd_lookup_host_address(&key2, &out));
}

// The sound driver registers from its own thread while the main thread runs lists.
TEST_F(Acmds, RegistrationsFromAnotherThreadWhileAListRuns) {
    alignas(8) static int16_t samples[2][64];
    for (int i = 0; i < 64; i++) {
        samples[0][i] = samples[1][i] = static_cast<int16_t>(i);
    }
    static List list;
    std::vector<Acmd*> loads;
    for (int i = 0; i < 64; i++) {
        loads.push_back(list.AddAt(W0(LOADBUFF, 8, 0x000), samples[0], 0));
    }
    std::atomic<bool> stop{false};
    std::thread driver([&] {
        static int other[4096];
        for (int round = 0; !stop.load(); round++) {
            for (Acmd* c : loads) {
                acmd_bind_host_address(c, samples[round & 1], 0);
            }
            for (int k = 0; k < 4096; k += 7) {
                acmd_bind_host_address(&other[k], &other[k], 0);  // new keys grow the table
            }
        }
    });
    for (int i = 0; i < 200; i++) {
        list.Run();
    }
    stop = true;
    driver.join();
    EXPECT_EQ(Get(0x000, 64)[63], 63);
}

// A list of every kind of command, run after its registrations: no handler allocates, in either
// form, also on the first RESAMPLE (the table search) and past the report limit.
TEST_F(Acmds, HandlersAllocateNothing) {
    LoadRom(RomWithTable(2048, 0x100));
    alignas(8) static int16_t host[8][64] = {};
    static List list;
    list.AddAt(W0(LOADADPCM, 0, 64), host[0], 1);
    list.AddAt(W0(LOADBUFF, 4, 0x000), host[1], 1);
    list.AddAt(W0(SETLOOP, 0, 0), host[2], 0);
    list.Add(W0(SETBUFF, 0, 0x000), HL(0x100, 64));
    list.AddAt(W0(ADPCM, 0, 0), host[3], 0);
    list.AddAt(W0(DECODE8, 2, 0), host[4], 1);
    list.Add(W0(SETBUFF, 0, 0x120), HL(0x300, 64));
    list.AddAt(W0(RESAMPLE, 0, 0x6000), host[5], 0);
    list.Add(W0(RESAMPLE_HOLD, 0, 0x9000), HL(0, 0));
    list.Add(W0(ENVSETUP_RAMP, 0x40, 0x10), HL(0x20, 0xFFF0));
    list.Add(W0(ENVSETUP_VOL, 0, 0), HL(0x7000, 0x5000));
    list.Add(W0(ENVMIXER, 0x30, 32 << 8 | 0x1F), 0x40u << 24 | 0x48 << 16 | 0x50 << 8 | 0x58);
    list.AddAt(W0(FILTER, 2, 64), host[6], 0);
    list.AddAt(W0(FILTER, 1, 0x500), host[7], 0);
    list.Add(W0(MIXER, 4, 0x6000), HL(0x500, 0x400));
    list.Add(W0(ADDMIX, 4, 0), HL(0x580, 0x480));
    list.Add(W0(GAIN, 20, 64), HL(0x400, 0));
    list.Add(W0(INTERLEAVE, 4, 0x600), HL(0x400, 0x480));
    list.Add(W0(DECIMATE, 0, 16), HL(0x600, 0x700));
    list.Add(W0(DMEMMOVE, 0, 0x600), HL(0x800, 100));
    list.Add(W0(CLEARBUFF, 0, 0x900), HL(0, 64));
    list.AddAt(W0(SAVEBUFF, 4, 0x600), host[1], 0);
    list.Add(W0(3, 0, 0), 0);
    list.Add(W0(LOADBUFF, 1, 0), 0);
    for (bool plain : {false, true}) {
        acmd_use_plain_forms_for_tests(plain);
        testing::internal::CaptureStderr();
        g_allocations = 0;
        g_countAllocations = true;
        for (int i = 0; i < 10; i++) {
            list.Run();
        }
        g_countAllocations = false;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_allocations.load(), 0) << (plain ? "plain forms" : "vector forms");
    }
    acmd_use_plain_forms_for_tests(false);

    int fresh = 0;
    g_countAllocations = true;
    acmd_bind_host_address(&fresh, host[0], 0);  // a new key does allocate: the count works
    g_countAllocations = false;
    EXPECT_GT(g_allocations.load(), 0);
}

// ---- Block forms against the plain forms ----

// Random lists of the data commands, with random addresses (wrapping, overlapping) and random
// samples, run once in the block forms and once in the plain forms from the same start: DMEM
// and every state record must agree bit for bit.
TEST_F(Acmds, BlockFormsEqualPlainFormsOnRandomLists) {
    std::mt19937 rng(20261219);
    struct Arena {
        alignas(8) int16_t words[16 * 64];
    };
    for (int trial = 0; trial < 100; trial++) {
        SCOPED_TRACE(trial);
        // Odd trials: resampler entries whose four-tap sums fit 32 bits (the vector inner loop);
        // even trials: any values.
        std::vector<int16_t> tableEntries(248);
        for (auto& v : tableEntries) {
            v = static_cast<int16_t>(trial % 2 == 1 ? static_cast<int>(rng() % 32001) - 16000 : static_cast<int>(rng()));
        }
        LoadRom(RomWithTable(4096, 0x40, tableEntries));
        std::vector<uint8_t> dmem(4096);
        for (auto& b : dmem) {
            b = static_cast<uint8_t>(rng());
        }
        Arena start;
        for (auto& w : start.words) {
            w = static_cast<int16_t>(rng());
        }
        std::vector<uint32_t> words;
        auto any16 = [&] { return static_cast<uint32_t>(rng() & 0xFFFF); };
        auto near = [&](uint32_t a) { return (a + (rng() % 2 == 0 ? 2 * (rng() % 10) : rng() % 64)) & 0xFFFF; };
        for (int k = 0; k < 24; k++) {
            const uint32_t pick = rng() % 10;
            const uint32_t a = any16();
            uint32_t w0 = 0;
            uint32_t w1 = 0;
            switch (pick) {
                case 0:
                    w0 = W0(ADDMIX, rng(), 0);
                    w1 = HL(a, near(a));
                    break;
                case 1:
                    w0 = W0(MIXER, rng(), rng());
                    w1 = HL(a, near(a));
                    break;
                case 2:
                    w0 = W0(GAIN, rng(), rng() % 600);
                    w1 = HL(a, 0);
                    break;
                case 3:
                    w0 = W0(ENVSETUP_RAMP, rng(), rng());
                    w1 = static_cast<uint32_t>(rng());
                    break;
                case 4:
                    w0 = W0(ENVSETUP_VOL, 0, 0);
                    w1 = static_cast<uint32_t>(rng());
                    break;
                case 5:
                    w0 = W0(ENVMIXER, rng(), rng());
                    w1 = static_cast<uint32_t>(rng());
                    break;
                case 6:
                    w0 = W0(SETBUFF, 0, a);
                    w1 = HL(rng() % 3 == 0 ? near(a) : any16(), rng() % 0x600);
                    break;
                case 7:
                    w0 = W0(RESAMPLE, rng() & 1, rng());
                    break;
                case 8:
                    w0 = W0(rng() % 2 == 0 ? INTERLEAVE : DMEMMOVE, rng() % 40, a);
                    w1 = HL(near(a), any16() % 0x300);
                    break;
                default: {
                    const uint32_t op[] = {FILTER, ADPCM, LOADADPCM};
                    w0 = W0(op[rng() % 3], rng() % 3 == 0 ? 2 : rng() % 8, rng() % 3 == 0 ? 64 : a);
                    break;
                }
            }
            words.push_back(w0);
            words.push_back(w1);
        }
        std::vector<uint8_t> results[2];
        Arena arenas[2];
        for (int plain = 0; plain < 2; plain++) {
            acmd_reset_for_tests();
            acmd_use_plain_forms_for_tests(plain == 1);
            std::copy(dmem.begin(), dmem.end(), acmd_dmem_for_tests());
            arenas[plain] = start;
            List list;
            for (size_t k = 0; k < words.size(); k += 2) {
                const uint32_t op = words[k] >> 24;
                if (op == RESAMPLE || op == FILTER || op == ADPCM || op == LOADADPCM) {
                    // Every command with a record gets its own 32 words of the arena.
                    list.AddAt(words[k], &arenas[plain].words[32 * (k / 2 % 32)], (k / 2) % 3 == 0);
                } else {
                    list.Add(words[k], words[k + 1]);
                }
            }
            testing::internal::CaptureStderr();
            list.Run();
            testing::internal::GetCapturedStderr();
            const uint8_t* d = acmd_dmem_for_tests();
            results[plain].assign(d, d + 4096);
        }
        acmd_use_plain_forms_for_tests(false);
        ASSERT_EQ(results[0], results[1]);
        ASSERT_EQ(std::memcmp(arenas[0].words, arenas[1].words, sizeof arenas[0].words), 0);
    }
}

}  // namespace
