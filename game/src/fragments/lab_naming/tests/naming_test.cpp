// The naming keyboard on the lab harness over the "lab-naming" area: finishing on an empty text in
// every mode, gaps before the caret filled with spaces, a full letter's two lines, the last
// character sending the cursor to OK, the last two columns never reaching the bottom row, a box
// name's forbidden keys, and the stored text kept inside the caller's field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fragments/lab_naming/naming.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "synth_cart/Areas.h"
#include "testing/ScreenHarness.h"

namespace {

using SynthCart::SynthNamingKey;
using SynthCart::kSynthNamingForbidden;

constexpr uint16_t kA = 0x8000, kB = 0x4000, kStart = 0x1000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100, kCRight = 0x0001;

int g_finished;
void Finished(NamingRecord*) {
    g_finished++;
}

class NamingTest : public Testing::LabTest {
protected:
    void SetUp() override {
        Testing::LabTest::SetUp();
        cart = Testing::ScreenCart({"lab-naming"});
        LoadCart(cart);
        Heap_CreateScratchPool();
        Game_SetLanguage(1);
        g_finished = 0;
        std::memset(out, 0x7F, sizeof out);
    }
    void TearDown() override {
        if (gNaming != nullptr) {
            Naming_Close();
        }
        Testing::LabTest::TearDown();
    }
    void Open(int32_t mode, size_t size = sizeof(out)) {
        ASSERT_NE(Naming_Open(mode, out, size, Finished), nullptr);
        KernelTesting::Recorder::Get().Clear();
    }
    // One frame with the buttons newly pressed and repeated.
    void Press(uint16_t buttons) {
        InputPad& pad = Testing::PadRecord(0);
        pad.pressed = buttons;
        pad.repeat = buttons;
        Naming_Update();
        pad.pressed = 0;
        pad.repeat = 0;
    }
    std::vector<SoundEvent> Sounds() {
        return KernelTesting::RecordedEffects();
    }

    KernelTesting::SmallHeap heap;
    SynthCart::Cart cart;
    char out[80];
};

// OK on an empty text finishes in every mode with the delete sound and an empty string; B on an
// empty text finishes modes 2 and 3 the same way and refuses in modes 0 and 1.
TEST_F(NamingTest, AnEmptyTextFinishesWithTheDeleteSound) {
    ASSERT_TRUE(RunOnGame([&] {
    ASSERT_NE(Frag_LoadImage(kLinkRange_fragment36), nullptr);
        const struct {
            int32_t mode;
            SoundEvent deleteSound, errorSound;
        } modes[] = {{0, kSoundEventLabErase, kSoundEventLabRefused},
                     {1, kSoundEventLabErase, kSoundEventLabRefused},
                     {2, kSoundEventLabErase, kSoundEventLabRefused},
                     {3, kSoundEventBack, kSoundEventRefused}};
        for (const auto& m : modes) {
            for (uint16_t key : {kStart, kB}) {
                SCOPED_TRACE(testing::Message() << "mode " << m.mode << ", key " << key);
                g_finished = 0;
                std::memset(out, 0x7F, sizeof out);
                Open(m.mode);
                if (key == kStart) {
                    Press(kStart);  // to OK
                    KernelTesting::Recorder::Get().Clear();
                    Press(kA);
                } else {
                    Press(kB);
                }
                const bool finishes = key == kStart || m.mode >= 2;
                EXPECT_EQ(g_finished, finishes ? 1 : 0);
                EXPECT_EQ(Sounds(), (std::vector<SoundEvent>{finishes ? m.deleteSound : m.errorSound}));
                if (finishes) {
                    EXPECT_EQ(out[0], 0);
                }
                Naming_Close();
            }
        }
    }));
}

// Moving the caret past the end of the text and typing fills the gap with spaces; a full letter
// stores 16 characters, a line feed and 16 more; its last character moves the cursor to OK.
TEST_F(NamingTest, GapsFillWithSpacesAndAFullLetterHasTwoLines) {
    ASSERT_TRUE(RunOnGame([&] {
    ASSERT_NE(Frag_LoadImage(kLinkRange_fragment36), nullptr);
        Open(1);
        Press(kCRight);
        Press(kCRight);
        Press(kA);  // key 0
        EXPECT_EQ(gNaming->text[0], kNamingSpace);
        EXPECT_EQ(gNaming->text[1], kNamingSpace);
        EXPECT_EQ(gNaming->text[2], SynthNamingKey(0));
        EXPECT_EQ(gNaming->caret, 3);
        for (int i = 3; i < 32; i++) {
            EXPECT_EQ(gNaming->row, 0) << i;
            Naming_InsertChar(uint16_t('a' + i % 26));
        }
        EXPECT_EQ(gNaming->row, gNaming->gridRows);  // on OK
        EXPECT_EQ(gNaming->column, 0);
        KernelTesting::Recorder::Get().Clear();
        Naming_InsertChar('z');  // full: refused with the error blink
        EXPECT_EQ(Sounds(), std::vector<SoundEvent>{kSoundEventLabRefused});
        EXPECT_EQ(gNaming->errorBlink, 2);
        Press(kA);
        ASSERT_EQ(g_finished, 1);
        std::string expected = "  " + std::string(1, char(SynthNamingKey(0)));
        for (int i = 3; i < 32; i++) {
            if (i == 16) {
                expected += '\n';
            }
            expected += char('a' + i % 26);
        }
        EXPECT_EQ(std::string(out), expected);
        EXPECT_EQ(std::strlen(out), 33u);
    }));
}

// From columns 13 and 14 the cursor wraps between the first and last grid rows and never reaches
// the bottom row; from the other columns down from the last row reaches it.
TEST_F(NamingTest, TheLastTwoColumnsNeverReachTheBottomRow) {
    ASSERT_TRUE(RunOnGame([&] {
    ASSERT_NE(Frag_LoadImage(kLinkRange_fragment36), nullptr);
        Open(2);
        const int16_t rows = gNaming->gridRows;
        for (int16_t column : {12, 13, 14}) {
            SCOPED_TRACE(column);
            gNaming->column = column;
            gNaming->row = int16_t(rows - 1);
            Press(kDown);
            EXPECT_EQ(gNaming->row, column >= 13 ? 0 : rows);
            gNaming->row = 0;
            Press(kUp);
            EXPECT_EQ(gNaming->row, column >= 13 ? rows - 1 : rows);
        }
        gNaming->row = 0;
        gNaming->column = 14;
        Press(kRight);
        EXPECT_EQ(gNaming->column, 0);
        Press(kLeft);
        EXPECT_EQ(gNaming->column, 14);
    }));
}

// A box name's grid shows the forbidden codes as blank keys; choosing one types a space. Other
// modes keep them.
TEST_F(NamingTest, ForbiddenKeysAreBlankInABoxName) {
    ASSERT_TRUE(RunOnGame([&] {
    ASSERT_NE(Frag_LoadImage(kLinkRange_fragment36), nullptr);
        const int forbiddenKey = kSynthNamingForbidden[1] - 33;  // the key holding that code
        for (int32_t mode : {2, 3}) {
            SCOPED_TRACE(mode);
            Open(mode);
            for (int i = 0; i < 105; i++) {
                const uint16_t code = SynthNamingKey(i);
                const bool forbidden = std::find(std::begin(kSynthNamingForbidden), std::end(kSynthNamingForbidden),
                                                 code) != std::end(kSynthNamingForbidden);
                EXPECT_EQ(gNaming->grid[i], mode == 2 && forbidden ? kNamingSpace : code) << i;
            }
            gNaming->row = int16_t(forbiddenKey / kNamingColumns);
            gNaming->column = int16_t(forbiddenKey % kNamingColumns);
            Press(kA);
            EXPECT_EQ(gNaming->text[0], mode == 2 ? kNamingSpace : kSynthNamingForbidden[1]);
            Naming_Close();
        }
    }));
}

// The stored text never runs past the caller's field: a two-byte character that would not fit
// whole, or the line feed with the character after it, ends the text before it.
TEST_F(NamingTest, TheStoredTextStaysInsideTheCallersField) {
    ASSERT_TRUE(RunOnGame([&] {
    ASSERT_NE(Frag_LoadImage(kLinkRange_fragment36), nullptr);
        auto wide = [](int n) {
            std::string s;
            for (int i = 0; i < n; i++) {
                s += "\x82\x41";
            }
            return s;
        };
        const struct {
            int32_t mode;
            size_t size;
            int wide, narrow;  // two-byte characters typed, then one-byte ones
            std::string expected;
        } cases[] = {
            {2, 32, 8, 0, wide(8)},  // 16 bytes and the end fit
            {2, 10, 8, 0, wide(4)},  // a fifth two-byte character would need bytes 9 and 10
            {2, 10, 4, 4, wide(4) + "a"},
            {0, 17, 0, 32, std::string(16, 'a')},  // the line feed and the 17th do not fit
            {0, 19, 0, 32, std::string(16, 'a') + "\na"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", field " << c.size << ", wide " << c.wide);
            std::memset(out, 0x7F, sizeof out);
            Open(c.mode, c.size);
            for (int i = 0; i < c.wide; i++) {
                Naming_InsertChar(0x8241);
            }
            for (int i = 0; i < c.narrow; i++) {
                Naming_InsertChar('a');
            }
            Naming_StoreText();
            EXPECT_EQ(std::string(out), c.expected);
            EXPECT_EQ(out[c.size], '\x7F');  // nothing written past the field
            Naming_Close();
        }
    }));
}

}  // namespace
