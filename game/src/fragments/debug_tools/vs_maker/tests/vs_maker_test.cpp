// The VS record maker on the booted kernel with the cartridge fakes and the fake flash: its status
// by the first rule that applies, take-in leaving the battle names empty, the AI number's steps
// modulo 256, the checksum of a zeroed record, widgets whose value is none of the tool's, and the
// save: the development area written, the record replacing card 1 with the other cards kept; the
// page's panel frames as drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/creature_list.h"
#include "data/save.h"
#include "fragments/debug_tools/vs_maker/vs_maker.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"
#include "libultra/os_cont.h"
#include "pending_fakes.h"
#include "testing/CartWrites.h"
#include "testing/DlCapture.h"
#include "testing/ScreenHarness.h"

namespace {

class VsMaker : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        KernelTesting::TheFakes().cart = {};
        cart = Testing::ScreenCart({"debug-tools"});
        LoadCart(cart);
    }
    void TearDown() override {
        KernelTesting::TheFakes().cart = {};
        Testing::ScreenTest::TearDown();
    }
    SynthCart::Cart cart;
};

TEST(VsRecordChecksum, AZeroedRecordWithTheMarkerSumsTo131) {
    static VsRecord r;
    std::memset(&r, 0, sizeof r);
    VsRecord_Seal(&r);
    EXPECT_EQ(VsRecord_Marker(&r), 0x3350);
    EXPECT_EQ(VsRecord_Checksum(&r), 131);
    VsRecord_Bytes(&r)[0] = 200;
    VsRecord_Bytes(&r)[1163] = 100;
    VsRecord_Bytes(&r)[1165] = 9;  // the marker's bytes are not summed
    EXPECT_EQ(VsRecord_ComputeChecksum(&r), 431);
}

TEST_F(VsMaker, TheStatusNamesTheFirstThingMissing) {
    struct Step {
        const char* what;
        int32_t status;
    };
    static std::vector<Step> seen;
    KernelTesting::TheFakes().cart.kind[0] = 5;
    KernelTesting::TheFakes().cart.load_error[0] = 0;
    ASSERT_TRUE(RunOnGame([] {
        VsMaker_Reset();
        VsMakerState& s = gVsMaker;
        VsMaker_CheckCartridge();
        seen.push_back({"a card of another kind", s.status});
        std::strcpy(s.long_name, "FINAL");
        VsRecord_Bytes(&s.record)[kVsDataByte] = 1;
        VsMaker_TookIn();
        seen.push_back({"taken in: the battle names are empty", s.status});
        std::strcpy(s.sides[0].battle_name, "TAV");
        std::strcpy(s.sides[1].battle_name, "SELO");
        VsMaker_UpdateStatus();
        seen.push_back({"no AI numbers", s.status});
        s.sides[0].ai = s.sides[1].ai = 3;
        VsMaker_UpdateStatus();
        seen.push_back({"ready", s.status});
        s.long_name[0] = 0;
        VsMaker_UpdateStatus();
        seen.push_back({"no long name", s.status});
        VsRecord_Bytes(&s.record)[kVsDataByte] = 0;
        VsMaker_UpdateStatus();
        seen.push_back({"no VS data", s.status});
        s.carrier_required = true;
        VsMaker_UpdateStatus();
        seen.push_back({"a carrier required", s.status});
    }));
    const int32_t want[] = {2, 6, 7, 0, 5, 3, 2};
    ASSERT_EQ(seen.size(), std::size(want));
    for (size_t i = 0; i < seen.size(); i++) {
        EXPECT_EQ(seen[i].status, want[i]) << seen[i].what;
    }
}

TEST_F(VsMaker, CartridgeStatesAndInitialisingACarrier) {
    struct Case {
        int32_t kind, error, status;
    };
    static const Case kCases[] = {{0, 1, 4}, {0, 2, 1}, {5, 5, 4}, {2, 0, 2}, {13, 0, 3}};
    static int32_t statuses[std::size(kCases)];
    static int32_t after_init_kind = 0, after_init_status = 0;
    static bool marked = false;
    ASSERT_TRUE(RunOnGame([] {
        for (size_t i = 0; i < std::size(kCases); i++) {
            KernelTesting::TheFakes().cart.kind[0] = kCases[i].kind;
            KernelTesting::TheFakes().cart.load_error[0] = kCases[i].error;
            VsMaker_Reset();
            VsMaker_CheckCartridge();
            statuses[i] = gVsMaker.status;
        }
        marked = KernelTesting::TheFakes().cart.in_use[0];
        KernelTesting::TheFakes().cart.kind[0] = 5;
        VsMaker_Reset();
        VsMaker_Initialise();
        after_init_kind = KernelTesting::TheFakes().cart.kind[0];
        after_init_status = gVsMaker.status;
    }));
    for (size_t i = 0; i < std::size(kCases); i++) {
        EXPECT_EQ(statuses[i], kCases[i].status) << "kind " << kCases[i].kind << " error " << kCases[i].error;
    }
    EXPECT_TRUE(marked) << "a carrier's slot is marked in use";
    EXPECT_EQ(after_init_kind, 13);
    EXPECT_EQ(after_init_status, 3) << "a carrier now, but no VS data";
}

TEST_F(VsMaker, AiNumbersStepModulo256AndAWidgetWithoutAToolValueDoesNothing) {
    struct Seen {
        uint8_t after_right, after_down, after_left;
        int32_t mode_editing, mode_after_a, bad_mode, bad_mode_ai;
    };
    static Seen seen{};
    static VsWidget widgets[kVsWidgets];
    ASSERT_TRUE(RunOnGame([] {
        VsMaker_Reset();
        VsMakerState& s = gVsMaker;
        s.widget = 6;  // side 1's AI number
        s.sides[0].ai = 250;
        VsMaker_HandleInput(0, A_BUTTON, 0);
        seen.mode_editing = s.mode;
        VsMaker_HandleInput(R_JPAD, 0, 0);
        seen.after_right = s.sides[0].ai;
        VsMaker_HandleInput(D_JPAD, 0, 0);
        seen.after_down = s.sides[0].ai;
        VsMaker_HandleInput(L_JPAD, 0, 0);
        seen.after_left = s.sides[0].ai;
        VsMaker_HandleInput(0, A_BUTTON, 0);
        seen.mode_after_a = s.mode;
        std::memcpy(widgets, kVsWidgetsHost, sizeof widgets);
        widgets[5].value = 0x8FC01234;  // a battle name widget pointing elsewhere
        widgets[6].value = kVsValueLongName;  // an AI widget naming a text
        s.widgets = widgets;
        s.widget = 5;
        VsMaker_HandleInput(0, A_BUTTON, 0);
        seen.bad_mode = s.mode;
        s.widget = 6;
        VsMaker_HandleInput(0, A_BUTTON, 0);
        seen.bad_mode_ai = s.mode;
    }));
    EXPECT_EQ(seen.mode_editing, 1);
    EXPECT_EQ(seen.after_right, 4) << "250 + 10";
    EXPECT_EQ(seen.after_down, 3);
    EXPECT_EQ(seen.after_left, 249);
    EXPECT_EQ(seen.mode_after_a, 0);
    EXPECT_EQ(seen.bad_mode, 0);
    EXPECT_EQ(seen.bad_mode_ai, 0);
}

TEST_F(VsMaker, TheKeyboardEditsAWidgetsTextWithOneLineBreak) {
    static std::string battle, long_name;
    ASSERT_TRUE(RunOnGame([] {
        VsMaker_Reset();
        VsMakerState& s = gVsMaker;
        s.widget = 5;
        VsMaker_HandleInput(0, A_BUTTON, 0);
        s.keyboard.row = 9;  // A
        VsMaker_HandleInput(A_BUTTON, A_BUTTON, 0);
        VsMaker_HandleInput(D_CBUTTONS, D_CBUTTONS, 0);
        VsMaker_HandleInput(D_CBUTTONS, D_CBUTTONS, 0);
        VsMaker_HandleInput(A_BUTTON, A_BUTTON, 0);
        VsMaker_HandleInput(START_BUTTON, START_BUTTON, 0);
        VsMaker_HandleInput(A_BUTTON, A_BUTTON, 0);  // the end key
        battle = s.sides[0].battle_name;
        s.widget = 4;
        VsMaker_HandleInput(0, A_BUTTON, 0);
        VsMaker_HandleInput(D_CBUTTONS, D_CBUTTONS, 0);  // the long name takes no line break
        s.keyboard.row = 9;
        s.keyboard.column = 1;
        VsMaker_HandleInput(A_BUTTON, A_BUTTON, 0);
        s.keyboard.row = 8;
        s.keyboard.column = 14;
        VsMaker_HandleInput(A_BUTTON, A_BUTTON, 0);
        long_name = s.long_name;
    }));
    EXPECT_EQ(battle, "A\nA");
    EXPECT_EQ(long_name, "B");
}

TEST_F(VsMaker, SavingReplacesCardOneAndKeepsTheOthers) {
    struct Seen {
        int32_t refused_sound_cards, cards, empty_cards;
        std::string first_title, second_title, empty_title;
        uint16_t cart_marker, cart_checksum;
        size_t cart_bytes;
    };
    static Seen seen{};
    static Testing::CartWriteRecorder* recorder;
    Testing::CartWriteRecorder writes;
    recorder = &writes;
    KernelTesting::TheFakes().cart.kind[0] = 13;
    KernelTesting::TheFakes().cart.load_error[0] = 0;
    ASSERT_TRUE(RunOnGame([] {
        static VsRecord cards[3];
        std::memset(cards, 0, sizeof cards);
        for (int i = 0; i < 3; i++) {
            std::strcpy(reinterpret_cast<char*>(VsRecord_LongName(&cards[i])), i == 0 ? "OLD ONE" : "KEPT");
        }
        auto store = [](int n) {
            Save_OpenBank(3);
            CreatureList* list = CreatureList_Open(25, 0, 0, kCreatureListWrite);
            if (n > 0) {
                CreatureList_Write(cards, n, list);
            }
            CreatureList_Close(list);
            Save_WriteBank(3);
        };
        auto read = [](VsRecord* out) {
            CreatureList* list = CreatureList_Open(25, 0, 0, kCreatureListRead);
            const int32_t n = CreatureList_Read(out, 6, list);
            CreatureList_Close(list);
            return n;
        };
        static VsRecord back[6];
        store(3);
        VsMaker_Reset();
        VsMakerState& s = gVsMaker;
        s.status = 6;
        VsMaker_Save();  // not ready: nothing written
        seen.refused_sound_cards = read(back);
        s.status = 0;
        std::strcpy(s.long_name, "NEW TITLE");
        VsRecord_Bytes(&s.record)[kVsDataByte] = 1;
        VsMaker_Save();
        seen.cards = read(back);
        seen.first_title = reinterpret_cast<const char*>(VsRecord_LongName(&back[0]));
        seen.second_title = reinterpret_cast<const char*>(VsRecord_LongName(&back[1]));
        store(0);
        VsMaker_Save();
        seen.empty_cards = read(back);
        seen.empty_title = reinterpret_cast<const char*>(VsRecord_LongName(&back[0]));
        const std::vector<uint8_t> bytes = recorder->Range(kVsCartRecordStart, kVsRecordSize);
        seen.cart_bytes = recorder->All().size();
        std::memcpy(&seen.cart_marker, bytes.data() + kVsMarkerOffset, 2);
        std::memcpy(&seen.cart_checksum, bytes.data() + kVsChecksumOffset, 2);
    }));
    EXPECT_EQ(seen.refused_sound_cards, 3);
    EXPECT_EQ(seen.cards, 3) << "the other cards stay";
    EXPECT_EQ(seen.first_title, "NEW TITLE");
    EXPECT_EQ(seen.second_title, "KEPT");
    EXPECT_EQ(seen.empty_cards, 1);
    EXPECT_EQ(seen.empty_title, "NEW TITLE");
    EXPECT_GE(seen.cart_bytes, 2u) << "each save writes the development area";
    EXPECT_EQ(seen.cart_marker, 0x3350);
    EXPECT_NE(seen.cart_checksum, 0);
}

// Each of the page's seven panels: filled 8 pixels inside, then framed with six rectangles of the
// window frame sheet (sprite 257/4, four 16 x 16 corners stacked) under a white primitive colour:
// each left corner's row stretched on to its right corner, the sides the top corners' last rows
// stretched down.
TEST_F(VsMaker, EachPanelIsFramedWithSixPiecesOfTheFrameSheetUnderWhite) {
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0, s = 0, t = 0, dsdx = 0, dtdy = 0;
        bool operator==(const Rect&) const = default;
    };
    struct Panel {
        Rect fill;
        uint64_t prim = 0;  // the primitive colour set before the frame
        std::vector<Rect> frame{};
    };
    static std::vector<Panel> panels;
    panels.clear();
    ASSERT_TRUE(RunOnGame([] {
        Archive_OpenCommon(kAssetSprites);
        Sprite_LoadFile(257);
        VsMaker_Reset();
        static uint16_t pixels[4];
        static GfxImage screen{0, 2, 640, 480, pixels, nullptr};
        KernelTesting::TheFakes().ResetList();
        Gfx_SetColorImage(&gGfxWritePos, &screen);
        const Gfx* start = gGfxWritePos;
        VsMaker_DrawContent();
        const Testing::DlCapture got(start, gGfxWritePos, Testing::DlCapture::Calls::kKeep);
        // Every fill rectangle after the screen's clear opens a panel; the rectangles and the
        // primitive colour up to the next fill are its frame.
        bool cleared = false;
        for (size_t i = 0; i < got.size(); i++) {
            const uint32_t op = got[i].w0 >> 24, a = got[i].w0, b = uint32_t(got[i].w1);
            if (op == 0xF6) {
                if (cleared) {
                    const int x = int(b >> 14 & 0x3FF), y = int(b >> 2 & 0x3FF);
                    panels.push_back({{x, y, int(a >> 14 & 0x3FF) - x + 1, int(a >> 2 & 0x3FF) - y + 1, 0, 0, 0, 0}});
                }
                cleared = true;
            } else if (!panels.empty() && op == 0xFA && panels.back().frame.empty()) {
                panels.back().prim = got[i].w1;
            } else if (!panels.empty() && op == 0xE4 && i + 2 < got.size()) {
                const uint32_t st = uint32_t(got[i + 1].w1), steps = uint32_t(got[i + 2].w1);
                const int x = int(b >> 14 & 0x3FF), y = int(b >> 2 & 0x3FF);
                panels.back().frame.push_back({x, y, int(a >> 14 & 0x3FF) - x, int(a >> 2 & 0x3FF) - y,
                                               int(int16_t(st >> 16)), int(int16_t(st)), int(int16_t(steps >> 16)),
                                               int(int16_t(steps))});
            }
        }
    }));
    const Rect places[7] = {{60, 75, 145, 125},  {200, 75, 400, 125},  {140, 195, 360, 50}, {60, 240, 265, 200},
                            {320, 240, 265, 200}, {130, 255, 110, 60}, {390, 255, 110, 60}};
    ASSERT_GE(panels.size(), 7u);
    for (int p = 0; p < 7; p++) {
        const auto [x, y, w, h, s, t, dsdx, dtdy] = places[p];
        EXPECT_EQ(panels[p].fill, (Rect{x + 8, y + 8, w - 16, h - 16, 0, 0, 0, 0})) << p;
        EXPECT_EQ(panels[p].prim, 0xFFFFFFFFu) << p;
        const std::vector<Rect> frame = {
            {x, y, w - 16, 16, 0, 0, 1024, 1024},
            {x + w - 16, y, 16, 16, 0, 16 * 32, 1024, 1024},
            {x, y + 16, 16, h - 32, 0, 15 * 32, 1024, 0},
            {x + w - 16, y + 16, 16, h - 32, 0, 31 * 32, 1024, 0},
            {x, y + h - 16, w - 16, 16, 0, 32 * 32, 1024, 1024},
            {x + w - 16, y + h - 16, 16, 16, 0, 48 * 32, 1024, 1024},
        };
        ASSERT_GE(panels[p].frame.size(), 6u) << p;
        EXPECT_EQ(std::vector<Rect>(panels[p].frame.begin(), panels[p].frame.begin() + 6), frame) << p;
    }
}

}  // namespace
