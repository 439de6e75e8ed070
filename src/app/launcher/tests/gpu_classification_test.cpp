/*
 * Pins how an adapter's name, flags and memory become a strength tier, and how that tier and the
 * window size become recommended graphics settings. The first tests feed hand-built adapters to
 * the pure functions, so their results do not depend on the machine. The last one runs detection
 * itself and needs the fixture, because detection looks at the environment and at the engine's
 * window.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/launcher/GpuClassification.h"
#include "app/launcher/tests/LauncherFixture.h"

namespace {

constexpr uint64_t kMiB = 1ull << 20;
constexpr uint64_t kGiB = 1ull << 30;

// Leaves the vendor id and vendor text unset, so a tier comes from the name, flags and memory
// alone. A memory size of 0 stands for an unknown amount.
Port::GpuInfo Gpu(const char* name, bool integrated, bool discrete, uint64_t video, uint64_t system = 0) {
    Port::GpuInfo gpu;
    gpu.name = name;
    gpu.integrated = integrated;
    gpu.discrete = discrete;
    gpu.videoMemory = video;
    gpu.systemMemory = system;
    return gpu;
}

}  // namespace

// Tiers run from 0, the weakest, to 4. The less obvious rows are the fallbacks: an empty name
// without flags lands in the middle at 2, an unknown discrete card gets 3, and a mobile family
// name without its model number drops to 0.
TEST(GpuClassification, NamesGiveTheirTier) {
    const struct {
        Port::GpuInfo gpu;
        int tier;
    } cases[] = {
        {Gpu("NVIDIA GeForce RTX 3060", false, true, 12 * kGiB), 4},
        {Gpu("NVIDIA GeForce GTX 1060 6GB", false, true, 0), 3},
        {Gpu("NVIDIA GeForce MX250", false, true, 0), 2},
        {Gpu("NVIDIA GeForce GT 730", false, true, 0), 1},
        {Gpu("AMD Radeon RX 580", false, true, 8 * kGiB), 1},
        {Gpu("AMD Radeon Pro W6800", false, true, 32 * kGiB), 4},
        {Gpu("AMD Radeon(TM) Graphics", true, false, 0), 2},
        {Gpu("Intel(R) Iris(R) Xe Graphics", true, false, 0), 2},
        {Gpu("Intel(R) HD Graphics 520", true, false, 0), 1},
        {Gpu("Intel(R) Arc(TM) A770 Graphics", false, false, 0), 3},
        {Gpu("Intel NVIDIA hybrid", false, false, 0), 1},
        {Gpu("Apple M1", false, false, 0), 3},
        {Gpu("Apple M2 Pro", false, false, 0), 4},
        {Gpu("Adreno (TM) 650", false, false, 0), 1},
        {Gpu("Adreno (TM) 740", false, false, 0), 2},
        {Gpu("Adreno", false, false, 0), 0},
        {Gpu("Mali-G52", false, false, 0), 0},
        {Gpu("Mali-G710", false, false, 0), 1},
        {Gpu("llvmpipe (LLVM 15.0.7, 256 bits)", false, false, 0), 0},
        {Gpu("lavapipe", true, false, 0), 1},
        {Gpu("", false, false, 0), 2},
        {Gpu("Some Card", false, true, 0), 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Port::ClassifyGpu(c.gpu), c.tier) << c.gpu.name;
    }
    // The name "Card" says nothing, so the 3 has to come from the vendor id here and from the
    // vendor text below.
    Port::GpuInfo byVendor = Gpu("Card", false, false, 0);
    byVendor.vendorId = 0x10DE;
    EXPECT_EQ(Port::ClassifyGpu(byVendor), 3);
    Port::GpuInfo byText = Gpu("Card", false, false, 0);
    byText.vendorName = "ati technologies inc.";
    EXPECT_EQ(Port::ClassifyGpu(byText), 3) << "the vendor text is part of the key";
}

TEST(GpuClassification, NamesAndNumbers) {
    EXPECT_EQ(Port::NormalizeGpuName("Intel(R) Iris(R) Xe Graphics"), "intel iris xe graphics");
    // Trademark signs go away both as symbols and as "(TM)", and the gap they leave shrinks to one
    // space.
    EXPECT_EQ(Port::NormalizeGpuName("Radeon\u2122 (TM)X\u00AE"), "radeon x");
    EXPECT_EQ(Port::NumberAfterWord(Port::NormalizeGpuName("Adreno (TM) 650"), "adreno"), 650);
    EXPECT_EQ(Port::NumberAfterWord("adreno (x) 650", "adreno"), -1) << "a letter comes first";
    // The word may end inside a token: "apple m" is followed directly by the 2 of "m2", while in
    // "max" a letter follows and the result is -1.
    EXPECT_EQ(Port::NumberAfterWord("apple m2 pro", "apple m"), 2);
    EXPECT_EQ(Port::NumberAfterWord("apple max", "apple m"), -1);
    EXPECT_EQ(Port::NumberAfterWord("adreno -", "adreno"), -1);
    // Reading stops after six digits, which keeps a long digit run from overflowing an int.
    EXPECT_EQ(Port::NumberAfterWord("x 12345678", "x"), 123456);
    EXPECT_STREQ(Port::GpuTierName(4), "very strong");
    // A tier outside 0 to 4 gets a placeholder text.
    EXPECT_STREQ(Port::GpuTierName(5), "?");
}

TEST(GpuClassification, RecommendationsFitTheBudgets) {
    const struct {
        Port::GpuInfo gpu;
        int width;
        int height;
        // Mode 0 matches the window, 1 multiplies the native 320 by 240 picture by the value, and
        // 2 fixes the number of lines at the value.
        int mode;
        int value;
        int msaa;
        bool smooth;
        double cost;
        double mib;  // 0: not checked
    } cases[] = {
        {Gpu("NVIDIA GeForce RTX 3060", false, true, 12 * kGiB), 2560, 1440, 0, 0, 4, true, 8.85, 1047},
        {Gpu("Apple M1", false, false, 5 * kGiB), 1920, 1080, 0, 0, 2, true, 3.32, 0},
        {Gpu("Intel(R) Iris(R) Xe Graphics", true, false, 0, 16 * kGiB), 3024, 1964, 2, 1080, 1, true, 2.07, 519},
        {Gpu("Intel(R) HD Graphics 520", true, false, 0, 8 * kGiB), 1920, 1080, 1, 2, 1, false, 0.41, 0},
        {Gpu("Intel(R) HD Graphics 520", true, false, 0, 8 * kGiB), 0, 0, 1, 2, 1, false, 0.41, 0},
        {Gpu("llvmpipe (LLVM 15.0.7, 256 bits)", false, false, 0, 8 * kGiB), 1920, 1080, 1, 1, 2, false, 0.16, 0},
    };
    // The row with a 0 by 0 window expects the same result as its 1920 by 1080 twin, so an unknown
    // window size must still give a usable answer.
    for (const auto& c : cases) {
        const Port::GraphicsDefaults d = Port::RecommendGraphics(c.gpu, c.width, c.height, true);
        EXPECT_EQ(d.resolutionMode, c.mode) << c.gpu.name;
        EXPECT_EQ(d.resolutionValue, c.value) << c.gpu.name;
        EXPECT_EQ(d.msaa, c.msaa) << c.gpu.name;
        EXPECT_EQ(d.smoothMotion, c.smooth) << c.gpu.name;
        // The cost is in millions of pixels, weighted by anti-aliasing. 2560 x 1440 is 3.69, and
        // at 4 samples the expected 8.85 is 2.4 times that; 1920 x 1080 is 2.07, and at 2 samples
        // 3.32 is 1.6 times that.
        EXPECT_NEAR(d.megapixelEquivalent, c.cost, 0.01) << c.gpu.name;
        if (c.mib > 0) {
            EXPECT_NEAR(static_cast<double>(d.memoryBytes) / kMiB, c.mib, 1.0) << c.gpu.name;
        }
    }
    // A small window lets the weak Intel chip match it: about 0.43 megapixels and below.
    const Port::GraphicsDefaults small =
        Port::RecommendGraphics(Gpu("Intel(R) HD Graphics 520", true, false, 0, 8 * kGiB), 640, 400, true);
    EXPECT_EQ(small.resolutionMode, 0);
    // Nothing fits a tiny memory budget: the native picture without extras.
    const Port::GraphicsDefaults none = Port::RecommendGraphics(Gpu("Card", false, false, 64 * kMiB), 1920, 1080, false);
    EXPECT_EQ(none.resolutionMode, 1);
    EXPECT_EQ(none.msaa, 1);
    // 52 bytes for each native pixel plus a fixed 400 MiB. The fixed part alone exceeds the 64 MiB
    // budget, so this is the fallback and not a candidate that fitted.
    EXPECT_EQ(none.memoryBytes, 320u * 240u * 52u + 0x19000000u);
}

TEST(GpuClassification, LineCandidatesNeedTallerWindows) {
    // A budget that only a fixed height can meet at 1.7x: smooth motion off, the tallest line count offered.
    const Port::GpuInfo weak = Gpu("Intel(R) HD Graphics 520", true, false, 0, 64 * kGiB);
    // 64 GiB of system memory keeps the memory budget out of play, so only the rendering cost and
    // the window height decide.
    const Port::GpuInfo medium = Gpu("Intel(R) Iris(R) Xe Graphics", true, false, 0, 64 * kGiB);
    // The limit is strict: a window of exactly 1200 lines still gets 720, and one line more brings
    // in 1080.
    EXPECT_EQ(Port::RecommendGraphics(medium, 4000, 1200, true).resolutionValue, 720);
    EXPECT_EQ(Port::RecommendGraphics(medium, 4000, 1201, true).resolutionValue, 1080);
    EXPECT_EQ(Port::RecommendGraphics(weak, 4000, 1201, true).resolutionMode, 1);
}

class GpuDetectTest : public Testing::LauncherTest {};

TEST_F(GpuDetectTest, DebugSwitchStandsInForTheAdapter) {
    // The fields are name, kind and video memory in MiB, so 2048 reads back as 2 GiB. With the
    // name alone, video memory stays 0.
    Env("PORT_DEBUG_GPU", "Test Card,discrete,2048");
    Port::GpuInfo gpu = Port::DetectGpu();
    EXPECT_EQ(gpu.name, "Test Card");
    EXPECT_TRUE(gpu.discrete);
    EXPECT_FALSE(gpu.integrated);
    EXPECT_EQ(gpu.videoMemory, 2 * kGiB);
    EXPECT_GT(gpu.systemMemory, 0u);
    Env("PORT_DEBUG_GPU", "Plain Name");
    gpu = Port::DetectGpu();
    EXPECT_EQ(gpu.name, "Plain Name");
    EXPECT_EQ(gpu.videoMemory, 0u);
    // The fixture's TearDown does not clear this variable, so it must not be left set for later
    // tests.
    unsetenv("PORT_DEBUG_GPU");
    gpu = Port::DetectGpu();
    EXPECT_TRUE(gpu.name.empty()) << "the stub window has no interpreter";
    const std::string line = Port::DescribeGraphics(gpu, Port::RecommendGraphics(gpu, 1920, 1080, true));
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the line open. The empty name shows as "Unknown graphics" with the
    // middle tier.
    EXPECT_EQ(line.rfind("Unknown graphics (medium): ", 0), 0u) << line;
}
