// The save-to-cartridge dialog over the cartridge fakes: its set-up, a write that takes, a failed
// write kept until the cartridge comes back and then written again, the sounds of its steps and
// the hidden error; and the retry's timings that no screen of its callers takes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "fragments/cart_save/cart_retry.h"
#include "fragments/cart_save/cart_save.h"
#include "gbcart/gbcart.h"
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
        dialog = {5, 1, {}};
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
    static std::vector<SoundEvent> sounds;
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
    EXPECT_EQ(sounds, (std::vector<SoundEvent>{kSoundEventCartWrite, kSoundEventSaved, kSoundEventCartWrite}));
    EXPECT_EQ(writes, std::vector<std::string>{"GbCart_WriteAllBlocks 2"});
}

// A failed write (5) is the dialog's error: every step answers 0, the state word is not idle, and
// hiding the error panel changes neither, while the cartridge is out or another is in. Once it is
// back the write starts again (330) and, when it takes, the dialog is done (17) and idle. The
// dialog adds no line of its own on standard error: the cartridge layer tells the failure.
TEST_F(CartSaveTest, AFailedWriteWaitsForTheCartridgeThenIsWrittenAgain) {
    static std::vector<Step> steps;
    static std::vector<SoundEvent> sounds;
    static size_t writes, polls;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(RunOnGame([] {
        TheFakes().Script("GbCart_WriteAllBlocks", {0, 1});
        TheFakes().Script("GbCart_PollReinsert", {kGbCartReinsertOut, kGbCartReinsertAnother, kGbCartReinsertOut,
                                                  kGbCartReinsertBack});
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
    EXPECT_EQ(sounds, (std::vector<SoundEvent>{kSoundEventCartWrite, kSoundEventRefused, kSoundEventCartWrite,
                                               kSoundEventSaved, kSoundEventCartWrite}));
    EXPECT_EQ(writes, 2u);
    EXPECT_EQ(polls, 4u);
    EXPECT_EQ(err.find("[cartsave]"), std::string::npos) << err;
}

// The retry after a failed write, frame by frame ('b' busy, '.' idle and not due, 'W' the write
// due), with the poll's answers scripted: the cartridge back on the failure's own poll starts the
// count at once; without that poll, with no retry sound and the write on the frame after the count,
// an idle poll keeps waiting and the count runs out one frame before the write.
TEST_F(CartSaveTest, TheRetryFollowsThePollAndCountsDownToTheWrite) {
    struct Case {
        const char* name;
        CartRetryScreen screen;
        std::initializer_list<int64_t> polls;
        std::string frames;
        std::vector<int32_t> statuses;
        std::vector<SoundEvent> sounds;
    };
    static const Case kCases[] = {
        {"back at once", {5, 330, 3, 2, true, true, nullptr, nullptr}, {kGbCartReinsertBack}, "bbW",
         {kCartRetryFailed, kCartRetryBack}, {kSoundEventRefused, kSoundEventCartWrite}},
        {"quiet, after the count",
         {97, kCartRetryNoSound, 2, 0, false, false, nullptr, nullptr},
         {kGbCartReinsertIdle, kGbCartReinsertOut, kGbCartReinsertBack},
         "bbbb.W",
         {kCartRetryFailed, kCartRetryOut, kCartRetryBack},
         {kSoundEventLabWarning}},
    };
    for (const Case& c : kCases) {
        static const Case* current;
        static std::string frames;
        static std::vector<int32_t> statuses;
        static std::vector<SoundEvent> sounds;
        current = &c;
        frames.clear();
        statuses.clear();
        ASSERT_TRUE(RunOnGame([] {
            TheFakes().Script("GbCart_PollReinsert", current->polls);
            CartRetryScreen screen = current->screen;
            screen.show = [](void*, int32_t status) { statuses.push_back(status); };
            CartRetry retry{};
            const size_t mark = Testing::RecordMark();
            CartRetry_Failed(&retry, 1, &screen);
            while (frames.size() < current->frames.size()) {
                frames += CartRetry_Step(&retry, 1, &screen) ? 'W' : CartRetry_Busy(&retry) ? 'b' : '.';
            }
            sounds = Testing::SoundsSince(mark);
        }));
        EXPECT_EQ(frames, c.frames) << c.name;
        EXPECT_EQ(statuses, c.statuses) << c.name;
        EXPECT_EQ(sounds, c.sounds) << c.name;
    }
}

}  // namespace
