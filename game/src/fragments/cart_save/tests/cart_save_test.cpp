// The save-to-cartridge dialog over the cartridge fakes: its set-up, a write that takes, a failed
// write kept until the cartridge comes back and then written again, the sounds of its steps and
// the hidden error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fragments/cart_save/cart_save.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

class CartSaveTest : public Testing::ScreenTest {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({"cart-save"});
        LoadCart(cart);
    }
    SynthCart::Cart cart;
};

// What one step left: its answer, the state word, whether the error shows.
struct Step {
    int32_t answer, state, error;
    bool operator==(const Step& o) const { return answer == o.answer && state == o.state && error == o.error; }
};
std::ostream& operator<<(std::ostream& out, const Step& s) {
    return out << "{" << s.answer << ", " << s.state << ", " << s.error << "}";
}

std::vector<Step> Steps(CartSaveDialog* dialog, int32_t port, int n) {
    std::vector<Step> out;
    for (int i = 0; i < n; i++) {
        const int32_t answer = CartSave_Update(dialog, port);
        out.push_back({answer, dialog->result, dialog->error_shown});
    }
    return out;
}

TEST_F(CartSaveTest, TheSetUpIsIdleAndLoadsTheDialogsFiles) {
    static bool before, sprites, messages;
    static CartSaveDialog dialog;
    ASSERT_TRUE(RunOnGame([] {
        Archive_OpenCommon(327);
        before = Sprite_Get(448, 0) != nullptr || Msg_Get(39, 0) != nullptr;
        dialog = {5, 1};
        CartSave_Init(&dialog);
        sprites = Sprite_Get(448, 0) != nullptr && Sprite_Get(349, 0) != nullptr;
        messages = Msg_Get(39, 0) != nullptr;
        Archive_ForgetCommon();
    }));
    EXPECT_FALSE(before);
    EXPECT_TRUE(sprites);
    EXPECT_TRUE(messages);
    EXPECT_EQ(dialog.result, kCartSaveIdle);
    EXPECT_EQ(dialog.error_shown, 0);
}

// A write that takes: the first step starts it (330), the second writes all the port's save parts
// and is done (17), idle again; the next step starts another write.
TEST_F(CartSaveTest, AWriteThatTakesIsDoneAtTheSecondStep) {
    static std::vector<Step> steps;
    static std::vector<int> sounds;
    static std::vector<std::string> writes;
    ASSERT_TRUE(RunOnGame([] {
        CartSaveDialog dialog;
        CartSave_Init(&dialog);
        const size_t mark = Testing::RecordMark();
        steps = Steps(&dialog, 2, 3);
        sounds = Testing::SoundsSince(mark);
        writes = Testing::Recorded("GbCart_WriteAllBlocks");
    }));
    EXPECT_EQ(steps, (std::vector<Step>{{0, kCartSaveWriting, 0}, {1, kCartSaveIdle, 0}, {0, kCartSaveWriting, 0}}));
    EXPECT_EQ(sounds, (std::vector<int>{330, 17, 330}));
    EXPECT_EQ(writes, std::vector<std::string>{"GbCart_WriteAllBlocks 2"});
}

// A failed write (5) is the dialog's error: every step answers 0, the state word is not idle, and
// hiding the error panel changes neither, while the cartridge is out (poll 1) or another is in
// (3). Once it is back (2) the write starts again (330) and, when it takes, the dialog is done
// (17) and idle. The failure is told once on standard error.
TEST_F(CartSaveTest, AFailedWriteWaitsForTheCartridgeThenIsWrittenAgain) {
    static std::vector<Step> steps;
    static std::vector<int> sounds;
    static size_t writes, polls;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(RunOnGame([] {
        TheFakes().Script("GbCart_WriteAllBlocks", {0, 1});
        TheFakes().Script("GbCart_PollReinsert", {1, 3, 1, 2});
        CartSaveDialog dialog;
        CartSave_Init(&dialog);
        const size_t mark = Testing::RecordMark();
        steps = Steps(&dialog, 1, 4);
        CartSave_HideError(&dialog);
        steps.push_back({-1, dialog.result, dialog.error_shown});
        for (const Step& s : Steps(&dialog, 1, 4)) {
            steps.push_back(s);
        }
        sounds = Testing::SoundsSince(mark);
        writes = Testing::Recorded("GbCart_WriteAllBlocks 1").size();
        polls = Testing::Recorded("GbCart_PollReinsert 1").size();
    }));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(steps, (std::vector<Step>{{0, kCartSaveWriting, 0},
                                        {0, kCartSaveError, 1},
                                        {0, kCartSaveError, 1},
                                        {0, kCartSaveError, 1},
                                        {-1, kCartSaveError, 0},  // the error hidden
                                        {0, kCartSaveError, 0},
                                        {0, kCartSaveWriting, 0},
                                        {1, kCartSaveIdle, 0},
                                        {0, kCartSaveWriting, 0}}));
    EXPECT_EQ(sounds, (std::vector<int>{330, 5, 330, 17, 330}));
    EXPECT_EQ(writes, 2u);
    EXPECT_EQ(polls, 4u);
    const std::string line = "[cartsave] the cartridge in port 2 was not written";
    EXPECT_NE(err.find(line), std::string::npos) << err;
    EXPECT_EQ(err.find(line), err.rfind(line)) << err;
}

}  // namespace
