// The cup select's entry on the booted kernel over the "cup-select" area, driven by pad scripts:
// where the cursor starts, the answers for cups with and without divisions and for backing out,
// the rule viewer between two runs, the UI tree's callbacks; and the cards' strips of quads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fragments/cup_select/cup_select.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/ui.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "graphics/sprite.h"
#include "libultra/os_cont.h"
#include "testing/DlCapture.h"
#include "testing/ScreenHarness.h"

namespace {

class CupSelectRun : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({"cup-select", "rule-screens"});
    }
    SynthCart::Cart cart;
};

struct CupRun {
    uint32_t last_choice;
    std::vector<Testing::PadRow> pads;
    uint32_t result;
};

// On the game thread: the cup select as the cup mode runs it, on its screen, with the balloons'
// and the menu library's fragments loaded.
uint32_t RunCupSelect(uint32_t last_choice, CupSelectArgument* argument) {
    Heap_PushRegion(HeapTag("cslp"));
    Gfx_AllocDisplayLists(100352, 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Screen_Open(screen);
    for (const uint32_t* range : {kLinkRange_fragment18, kLinkRange_fragment11}) {
        Frag_LoadToSlot(range[0], range[1], range[2]);
    }
    const uint32_t answer =
        Frag_RunImage(kLinkRange_fragment19, last_choice, uint64_t(reinterpret_cast<uintptr_t>(argument)));
    Screen_Close();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(HeapTag("cslp"));
    return answer;
}

// The cups of the area: 0 and 2 without divisions, 1 and 3 with four (none cleared: one offered).
TEST_F(CupSelectRun, TheLastChoicePlacesTheCursorAndTheAnswerNamesCupAndDivision) {
    LoadCart(cart);
    static std::vector<CupRun> runs;
    runs = {
        {1, Testing::Presses({{200, A_BUTTON}}), 1},  // cup 0: no division, a zero high half
        {0, Testing::Presses({{200, A_BUTTON}, {350, A_BUTTON}}), 2 | 1u << 16},  // 0 starts on cup 1
        {5, Testing::Presses({{200, A_BUTTON}, {350, A_BUTTON}}), 2 | 1u << 16},  // so does 5
        {4, Testing::Presses({{200, L_JPAD}, {260, A_BUTTON}}), 3},                // 4 is cup 3; left to cup 2
        {4, Testing::Presses({{200, A_BUTTON}, {350, B_BUTTON}, {500, B_BUTTON}}), 0},  // backed out twice
    };
    ASSERT_TRUE(RunOnGame([] {
        for (CupRun& run : runs) {
            static CupSelectArgument argument;
            argument = {};
            Testing::PlayPadScript(run.pads);
            run.result = RunCupSelect(run.last_choice, &argument) ^ run.result;  // 0 when as expected
        }
    }, std::chrono::seconds(60)));
    for (const CupRun& run : runs) {
        EXPECT_EQ(run.result, 0u) << "lastChoice " << run.last_choice;
    }
}

// R on cup 2 asks for the rules: the screen leaves, and without a preset record in the image the
// viewer is skipped and the screen runs again, on cup 2, where A chooses it.
TEST_F(CupSelectRun, AfterTheRulesTheScreenRunsAgainOnTheSameCup) {
    LoadCart(cart);
    static uint32_t answer;
    static std::vector<std::string> slots;
    ASSERT_TRUE(RunOnGame([] {
        static CupSelectArgument argument;
        argument = {};
        Testing::PlayPadScript(Testing::Presses({{200, R_TRIG}, {700, A_BUTTON}}));
        answer = RunCupSelect(3, &argument);
    }, std::chrono::seconds(60)));
    EXPECT_EQ(answer, 3u);
    const std::vector<SoundEvent> effects = KernelTesting::RecordedEffects();
    EXPECT_EQ(std::count(effects.begin(), effects.end(), kSoundEventRulesOpen), 1);
    EXPECT_EQ(effects.back(), kSoundEventPick);
}

// The names and levels take the highlight on the cursor's cup and the slide's alpha; every node
// the callbacks read as another kind is reported with the source's path and line.
TEST_F(CupSelectRun, TheTreesCallbacksTintTheCursorsCupAndReportWrongKinds) {
    // slif, the last text but one, as a group: a text node read as text finds another kind (the
    // script ends in its fields).
    SynthCart::Bytes script = SynthCart::CupSelectScript();
    for (size_t at = 0; at + 8 <= script.size(); at++) {
        if (std::string(reinterpret_cast<const char*>(&script[at]), 4) == "slif") {
            script[at - 4] = 0x00;
            script[at - 3] = 0x10;
            break;
        }
    }
    cart.SetArchiveFile(3, 114, script);
    LoadCart(cart);
    static uint8_t colour0[4], colour2[4];
    testing::internal::CaptureStderr();
    const bool ran = RunOnGame([] {
        Testing::LoadFragment(kLinkRange_fragment19);
        static CupSelectTables tables;
        CupSelect_ReadTables(&tables);
        static CupSelectState s;
        CupSelect_Setup(&s, &tables, 1, nullptr, nullptr);
        Archive_OpenCommon(263);
        HeapArena* arena = Heap_CreateArena(0x8000, 0);
        UiNode* tree = Ui_BuildTree(arena, uint64_t(reinterpret_cast<uintptr_t>(Archive_GetRomt3File(114))));
        CupSelect_BindTree(&s, tree);
        s.slide.alpha[0] = 255;
        s.slide.alpha[2] = 128;
        Gfx_AllocDisplayLists(0x10000, 0);
        Screen_Open(Screen_Create(1, 0, 2, 0, 2, 1));
        Screen_BeginDraw();
        Ui_DrawTree(tree);
        Screen_PresentFrame();
        Screen_Close();
        auto* name0 = reinterpret_cast<UiTextNode*>(Ui_FindNode(tree, HeapTag("nam0")));
        auto* name2 = reinterpret_cast<UiTextNode*>(Ui_FindNode(tree, HeapTag("nam2")));
        if (name0 == nullptr || name2 == nullptr) {
            return;
        }
        std::memcpy(colour0, name0->color1, 4);
        std::memcpy(colour2, name2->color1, 4);
    });
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ran) << log;
    EXPECT_EQ(std::vector<uint8_t>(colour0, colour0 + 4), (std::vector<uint8_t>{255, 255, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(colour2, colour2 + 4), (std::vector<uint8_t>{255, 255, 255, 128}));
    EXPECT_NE(log.find("[ui] game\\src\\fragments\\cup_select\\fragment19_121100:694: node 'slif' is type 0, the code reads it as type 4"),
              std::string::npos)
        << log;
}

// A card's sprite goes in strips of (4096 / width) rows rounded down to even: one G_VTX and one
// G_TRI2 per strip. Widths of 0 and past 2048 draw nothing.
TEST_F(CupSelectRun, CardSpritesGoInStripsAndImpossibleWidthsAreNotDrawn) {
    LoadCart(cart);
    struct Case {
        uint16_t width, height;
        int strips;  // 0: not drawn
    };
    static std::vector<std::pair<Case, int>> got;
    got.clear();
    ASSERT_TRUE(RunOnGame([] {
        const Case cases[] = {{96, 64, 2}, {64, 64, 1}, {2048, 5, 3}, {0, 10, 0}, {2049, 4, 0}, {4000, 4, 0}};
        Gfx_AllocDisplayLists(0x20000, 0);
        Screen_Open(Screen_Create(1, 0, 2, 0, 2, 1));
        static std::vector<uint8_t> sprite(8 + 2048 * 8 * 2, 0xFF);
        const uint8_t white[3] = {255, 255, 255};
        for (const Case& c : cases) {
            Screen_BeginDraw();
            const Gfx* start = gGfxWritePos;
            auto* header = reinterpret_cast<SpriteImage*>(sprite.data());
            *header = SpriteImage{c.width, c.height, 0, 1, 0};
            const bool drawn = CupSelect_DrawSpriteQuads(0, 0, 1.0f, header, white, white, 255, 0x82305C20);
            const Testing::DlCapture list(start, gGfxWritePos, Testing::DlCapture::Calls::kKeep);
            got.push_back({c, drawn ? list.Count(0x01) * 10 + list.Count(0x06) : -1});
            Screen_PresentFrame();
        }
        Screen_Close();
    }));
    for (const auto& [c, counted] : got) {
        EXPECT_EQ(counted, c.strips > 0 ? c.strips * 11 : -1) << c.width;
    }
}

}  // namespace
