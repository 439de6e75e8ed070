// The library loaded from the synthetic image on the mini-games' harness: its creature tables and
// digit frames lifted from its window (afresh at each load), the context filled on the booted
// kernel from them, and the HUD digits drawn from sprite file 429.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fragments/minigame_library/minigame_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "pending_fakes.h"
#include "synth_cart/Areas.h"
#include "testing/MiniGameHarness.h"

namespace {

class MgLibraryFragment : public Testing::ScreenTest {};

TEST_F(MgLibraryFragment, ItsTablesComeFromItsWindowAtEveryLoad) {
    SynthCart::Cart cart = Testing::MiniGameCart();
    LoadCart(cart);
    static bool loaded;
    static int species[2], candidate, allowed, digit, game1_kind;
    static MgContext context;
    static std::string log;
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("mini"));
        ::testing::internal::CaptureStderr();
        loaded = Testing::LoadMiniGameLibraries();
        log = ::testing::internal::GetCapturedStderr();
        gMgKindSpecies[4] = 99;  // changed in memory: the next load starts from the image again
        Heap_PopRegion(HeapTag("mini"));
        Heap_PushRegion(HeapTag("mini"));
        Testing::LoadMiniGameLibraries();
        species[0] = gMgKindSpecies[0];
        species[1] = gMgKindSpecies[4];
        candidate = gMgGameCandidates[3 * 1 + 2];
        allowed = gMgDefaultAllowed[3 * 11 + 2];
        digit = gMgDigitFrames[7];
        Testing::BuildMgContext(&context, {.humans = 1});
        MgCtx_Reset(&context);
        // Without a cartridge every game draws between its first two candidates, game 0 first:
        // from a seed of the test's own, not what the tests before it left in the generator.
        constexpr uint32_t kSeed = 99;
        Rand_SetSeed(kSeed);
        Testing::GameLcg lcg{kSeed};
        lcg.Next();
        const int drawn = lcg.NextUnit() >= 0.5 ? 1 : 0;
        game1_kind = gMgGameCandidates[3 * 1 + (gMgDefaultAllowed[3 * 1 + drawn] != 0 ? drawn : 0)];
        MgCtx_LoadCreatures(&context, 1, 1);
        Heap_PopRegion(HeapTag("mini"));
    }));
    ASSERT_TRUE(loaded) << log;
    EXPECT_EQ(log.find("0x322C70"), std::string::npos) << "a library: no entry expected\n" << log;
    EXPECT_EQ(species[0], 1);
    EXPECT_EQ(species[1], 25);
    EXPECT_EQ(candidate, 13);
    EXPECT_EQ(allowed, 1);
    EXPECT_EQ(digit, 7);
    for (int k = 0; k < 18; k++) {
        EXPECT_EQ(context.defaults[k].creature.species, SynthCart::kSynthKindSpecies[k]);
    }
    EXPECT_EQ(context.game_entry[0][1], &context.slots[0].entries[game1_kind]) << "a human's defaults are his slot's";
    EXPECT_EQ(context.game_entry[2][1]->list_index, 0);
}

// Digit d draws frame d of sprite file 429 at the scale: twice the sprite's size with steps of
// 512 at scale 2, smaller with larger steps at 0.57; a digit below 0 draws nothing.
TEST_F(MgLibraryFragment, DigitsAtTheirScales) {
    SynthCart::Cart cart = Testing::MiniGameCart();
    LoadCart(cart);
    static std::vector<KernelTesting::GfxCall> drawn[3];
    static const void* frame2;
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("mini"));
        Testing::LoadMiniGameLibraries();
        Archive_OpenCommon(kAssetSprites);
        MgHud_LoadDigits();
        frame2 = Sprite_GetPixels(Sprite_Get(kMgDigitSpriteFile, 2));
        static uint16_t pixels[320 * 240];
        static GfxImage image{0, 2, 320, 240, pixels, nullptr};
        KernelTesting::TheFakes().ResetList();
        Gfx_SetColorImage(&gGfxWritePos, &image);
        const float scales[3] = {2.0f, 0.57f, 1.0f};
        const int digits[3] = {3, 12, -1};
        for (int i = 0; i < 3; i++) {
            KernelTesting::TheFakes().ResetList();
            MgHud_DrawDigit(20, 30, scales[i], scales[i], digits[i]);
            drawn[i] = KernelTesting::TheFakes().Drawn();
        }
        Heap_PopRegion(HeapTag("mini"));
    }));
    const int w = SynthCart::kSynthDigitWidth, h = SynthCart::kSynthDigitHeight;
    auto rect = [](const std::vector<KernelTesting::GfxCall>& calls) {
        for (const auto& c : calls) {
            if (c.kind == "rect") {
                return c.args;
            }
        }
        return std::vector<int64_t>{};
    };
    EXPECT_EQ(rect(drawn[0]), (std::vector<int64_t>{20, 30, 2 * w, 2 * h, 0, 0, 512, 512, 0}));
    EXPECT_EQ(rect(drawn[1]), (std::vector<int64_t>{20, 30, 5, 7, 0, 0, 1796, 1796, 0}))
        << "round(0.57 x 8), round(0.57 x 12), round(1024 / 0.57)";
    EXPECT_TRUE(drawn[2].empty());
    ASSERT_FALSE(drawn[1].empty());
    EXPECT_EQ(drawn[1][0].pixels, frame2) << "digit 12: frame 12 mod 10";
}

}  // namespace
