// The zoom view on the booted kernel at 60 and 50 Hz, over the book's calls faked here: the idle
// time before the spin and the spin's growth, steering (left and right together), the cry's lock
// on the buttons and the two frames after it, the forms of species 201, the entry status's icons,
// the help line's box at any width, and the state the book keeps from one view to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fragments/lab_zoom/zoom_view.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "kernel/video.h"
#include "models/model_loader.h"
#include "fragments/lab_book_library/book_library.h"
#include "pending/pending.h"
#include "pending_fakes.h"
#include "synth_cart/Formats.h"
#include "testing/PadScript.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

constexpr uint16_t kA = 0x8000, kB = 0x4000, kStart = 0x1000;
constexpr uint16_t kUp = 0x0800, kLeft = 0x0200, kRight = 0x0100;

// The book, faked: the entry status the test sets, the type icons drawn, the state it keeps.
struct Book {
    int32_t status = 0;
    std::vector<std::pair<int32_t, int32_t>> icons;  // (y, type)
    std::vector<int32_t> statusAsked;
    bool kept = false;
    BookZoomState state{};
};
Book g_book;

}  // namespace

bool Book_RestoreZoomState(BookZoomState* state) {
    if (g_book.kept) {
        *state = g_book.state;
    }
    return g_book.kept;
}
uint32_t fragment35(const BookZoomState* state) {
    g_book.state = *state;
    g_book.kept = true;
    return 0;
}
int32_t BookLib_GetStatus(int32_t species) {
    g_book.statusAsked.push_back(species);
    return g_book.status;
}
void BookLib_DrawTypeIcon(int32_t, int32_t y, int32_t type) {
    g_book.icons.push_back({y, type});
}

namespace {

class ZoomViewTest : public Testing::LabTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        Testing::LabTest::SetUp();
        g_book = {};
        cart = Testing::ScreenCart({});
        LoadCart(cart);
    }
    // The view's set-up for the species, with nothing held.
    static ZoomView* Open(int32_t species) {
        Testing::PadRecord(0).pressed = Testing::PadRecord(0).held = 0;
        Archive_OpenCommon(3);
        ZoomView* z = ZoomView_Setup(species);
        if (z != nullptr) {
            z->view.control |= kViewPlayerTurns | kViewAutoTurn;
        }
        return z;
    }
    static void Hold(uint16_t buttons) {
        Testing::PadRecord(0).held = buttons;
        Testing::PadRecord(0).pressed = buttons;
    }
    // One frame of the running loop's buttons, newly pressed, with the Game Boy sound's channels.
    static bool Step(uint16_t pressed, uint8_t channels = 0) {
        Testing::PadRecord(0).pressed = pressed;
        return ZoomView_Step(channels);
    }
    SynthCart::Cart cart;
};

INSTANTIATE_TEST_SUITE_P(Rates, ZoomViewTest, ::testing::Values(60, 50),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

TEST_P(ZoomViewTest, SteeringStopsTheSpinWhichResumesAfterTheIdleTimeAndGrowsTo256) {
    const int rate = GetParam();
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(rate);
        ZoomView* z = Open(25);
        ASSERT_NE(z, nullptr);
        ModelObject* o = z->view.object;
        ASSERT_NE(o, nullptr) << "the scene's model object was handed over";
        EXPECT_EQ(z->idleFrames, rate == 60 ? 360 : 300);
        EXPECT_EQ(z->view.speed, 256);
        // Up turns the pitch; left and right together leave the yaw but still stop the spin.
        const int16_t yaw = o->rotation.y;
        Hold(kUp | kLeft | kRight);
        ZoomView_UpdateModel(z);
        EXPECT_EQ(o->rotation.x, int16_t(0x400));
        EXPECT_EQ(o->rotation.y, yaw);
        EXPECT_EQ(z->view.speed, 0);
        EXPECT_EQ(z->view.countdown, z->idleFrames);
        Hold(0);
        for (int i = 0; i < z->idleFrames; i++) {
            ZoomView_UpdateModel(z);
        }
        EXPECT_EQ(o->rotation.y, yaw) << "no spin during the idle time";
        EXPECT_EQ(z->view.countdown, 0);
        // From rest: 16 frames to 256 a frame; the pitch returns by 8 a frame at least, never more
        // than the spin speed.
        int16_t pitch = o->rotation.x;
        for (int i = 1; i <= 16; i++) {
            ZoomView_UpdateModel(z);
            EXPECT_EQ(z->view.speed, 16 * i);
            const int expected = std::min(16 * i, std::max(int(pitch) / 12, 8));
            EXPECT_EQ(o->rotation.x, int16_t(std::max(0, pitch - expected))) << i;
            pitch = o->rotation.x;
        }
        const int16_t settled = o->rotation.y;
        for (int i = 0; i < 256; i++) {
            ZoomView_UpdateModel(z);
        }
        EXPECT_EQ(o->rotation.y, settled) << "a full turn in 256 frames";
        EXPECT_EQ(o->rotation.x, 0);
        EXPECT_FLOAT_EQ(o->scale.x, z->view.scale);
    }));
}

TEST_P(ZoomViewTest, ACryLocksTheButtonsAndTheTwoFramesAfterItTakeNone) {
    const int rate = GetParam();
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(rate);
        ZoomView* z = Open(25);
        ASSERT_NE(z, nullptr);
        size_t mark = Testing::RecordMark();
        const size_t cries = Testing::Recorded("GbCry_PlaySpecies").size();
        EXPECT_FALSE(Step(kA));
        EXPECT_EQ(Testing::Recorded("GbCry_PlaySpecies").size(), cries + 1);
        // While it plays: B and A do nothing, START resets the orientation without a sound.
        z->view.object->rotation.x = 0x1234;
        z->view.speed = 0;
        EXPECT_FALSE(Step(kB, 0x30));
        EXPECT_FALSE(Step(kA, 0x30));
        EXPECT_EQ(Testing::Recorded("GbCry_PlaySpecies").size(), cries + 1);
        EXPECT_FALSE(Step(kStart, 0x30));
        EXPECT_EQ(z->view.object->rotation.x, ModelViewDefaultRotation[0]);
        EXPECT_EQ(z->view.speed, 256);
        EXPECT_TRUE(Testing::SoundsSince(mark).empty());
        // The cry ends: that frame and the next two take nothing, the one after takes B.
        EXPECT_FALSE(Step(kB, 0));
        EXPECT_FALSE(Step(kB, 0));
        EXPECT_FALSE(Step(kB, 0));
        EXPECT_TRUE(Step(kB, 0));
        // START without a cry plays effect 311.
        mark = Testing::RecordMark();
        EXPECT_FALSE(Step(kStart));
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{kSoundEventLabReset});
    }));
}

TEST_P(ZoomViewTest, FormsOf201ShowItsNameTypesAndCryButKeepTheirOwnEntry) {
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        for (int32_t species : {201, 254, 278}) {
            g_book = {};
            ZoomView* z = Open(species);
            ASSERT_NE(z, nullptr);
            EXPECT_EQ(ZoomView_ShownSpecies(species), 201);
            EXPECT_EQ(z->species, species);
            const size_t before = Testing::Recorded("GbCry_PlaySpecies 201").size();
            Step(kA);
            EXPECT_EQ(Testing::Recorded("GbCry_PlaySpecies 201").size(), before + 1) << species;
            ZoomView_Draw();
            ASSERT_FALSE(g_book.statusAsked.empty());
            EXPECT_EQ(g_book.statusAsked.back(), species);
            Heap_FreeScratch(z);
        }
        EXPECT_EQ(ZoomView_ShownSpecies(253), 253);
    }));
}

TEST_P(ZoomViewTest, TheEntryStatusDecidesTheTypeIcons) {
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        ZoomView* z = Open(25);
        ASSERT_NE(z, nullptr);
        struct Case {
            int32_t status;
            uint8_t type1, type2;
            size_t icons;
        };
        for (const Case& c : {Case{0, 3, 4, 0}, Case{1, 3, 4, 0}, Case{2, 3, 4, 2}, Case{2, 5, 5, 1}, Case{7, 3, 4, 2}}) {
            g_book.status = c.status;
            g_book.icons.clear();
            z->type1 = c.type1;
            z->type2 = c.type2;
            ZoomView_Draw();
            ASSERT_EQ(g_book.icons.size(), c.icons) << c.status;
            if (c.icons > 0) {
                EXPECT_EQ(g_book.icons[0], std::make_pair(44, int32_t(c.type1)));
            }
            if (c.icons > 1) {
                EXPECT_EQ(g_book.icons[1], std::make_pair(66, int32_t(c.type2)));
            }
        }
    }));
}

TEST_P(ZoomViewTest, TheBookKeepsTheStateWithAtMost120IdleFramesForTheNextView) {
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        ZoomView* z = Open(25);
        ASSERT_NE(z, nullptr);
        EXPECT_FALSE(g_book.kept);
        Hold(kLeft);
        ZoomView_UpdateModel(z);
        Hold(0);
        ASSERT_GT(z->view.countdown, 120);
        z->view.object->anim.position = 7 << 16;
        const int16_t yaw = z->view.object->rotation.y;
        ZoomView_Leave();
        ASSERT_TRUE(g_book.kept);
        EXPECT_EQ(g_book.state.idleTimer, 120);
        EXPECT_EQ(g_book.state.spinSpeed, 0);
        EXPECT_EQ(g_book.state.rotation[1], yaw);
        Heap_FreeScratch(z);
        // The next view starts where this one left off, its model held still for the fade-in.
        z = Open(25);
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->view.countdown, 120);
        EXPECT_EQ(z->view.speed, 0);
        EXPECT_EQ(z->view.object->rotation.y, yaw);
        EXPECT_EQ(z->view.object->anim.position, 7 << 16);
        EXPECT_EQ(z->view.object->anim.step, 0);
    }));
}

// The help line of a cartridge whose message 16 of file 40 has a width.
class ZoomViewHelp : public Testing::LabTest {
protected:
    void SetUp() override {
        Testing::LabTest::SetUp();
        g_book = {};
        cart = Testing::ScreenCart({});
        std::vector<std::string> texts(17, "X");
        texts[16] = "BACK TO THE BOOK";
        cart.SetArchiveFile(2, 40, SynthCart::MessageFile(texts));
        Testing::UseTestFont(cart, 8);
        LoadCart(cart);
    }
    void TearDown() override {
        TheFakes().rom_font_offset = nullptr;
        Testing::LabTest::TearDown();
    }
    SynthCart::Cart cart;
};

TEST_F(ZoomViewHelp, TheHelpBoxEndsAt291WhateverTheTextsWidth) {
    ASSERT_TRUE(RunOnGame([&] {
        Archive_OpenCommon(3);
        Text_LoadCharMaps();
        Text_CreatePrinter(1, 0);
        // The printer lives in this test's heap: it goes with the test, so that a later test's
        // measuring does not read a printer of a heap that is gone.
        struct FreePrinter {
            ~FreePrinter() { Text_FreePrinter(); }
        } free_printer;
        ZoomView* z = ZoomView_Setup(25);
        ASSERT_NE(z, nullptr);
        EXPECT_STREQ(z->helpText, "BACK TO THE BOOK");
        const int32_t w = Text_MeasureString(1, 0, z->helpText);
        ASSERT_GT(w, 0);
        EXPECT_EQ(z->helpBoxX, 260 - w);
        EXPECT_EQ(z->helpBoxW, w + 32);
        EXPECT_EQ(z->helpBoxX + z->helpBoxW - 1, 291);
        EXPECT_EQ(z->helpTextX, 283 - w);
        EXPECT_EQ(z->helpShadeX, 262 - w);
        EXPECT_EQ(z->helpShadeW, w + 28);
        EXPECT_EQ(z->buttonIconX, 269 - w);
    }));
}

TEST_F(ZoomViewTest, TheWholeViewRunsFromItsEntryToBAndHandsItsStateToTheBook) {
    ASSERT_TRUE(RunOnGame([&] {
        Testing::PlayPadScript(Testing::Presses({{30, kB}}));
        const size_t mark = Testing::RecordMark();
        EXPECT_EQ(fragment33(0, 25), 0u);
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{kSoundEventLabBack});
        EXPECT_TRUE(g_book.kept);
        EXPECT_EQ(gZoomView, nullptr);
    }));
}

}  // namespace
