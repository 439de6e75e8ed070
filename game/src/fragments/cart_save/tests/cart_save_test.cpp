// The save-to-cartridge dialog over the cartridge fakes: its set-up, a write that takes, a failed
// write kept until the cartridge comes back and then written again, the sounds of its steps and
// the hidden error; and the write session under it: the retry's timings that no screen of its
// callers takes, the attempts and the write of every save part, B's give-up.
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

// The session after a failed attempt, frame by frame ('b' busy, '.' idle and not due, 'W' the
// attempt that took), with the poll's answers scripted: the cartridge back on the failure's own
// poll starts the count at once; without that poll, with no retry sound and the attempt on the
// frame after the count, an idle poll keeps waiting and the count runs out one frame before it.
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
        {"back at once",
         {.failedSound = kSoundEventRefused, .retrySound = kSoundEventCartWrite, .countdown = 3, .retrySoundAt = 2},
         {kGbCartReinsertBack},
         "bbW",
         {kCartRetryFailed, kCartRetryBack},
         {kSoundEventRefused, kSoundEventCartWrite}},
        {"quiet, after the count",
         {.failedSound = kSoundEventLabWarning,
          .countdown = 2,
          .writeAt = kCartRetryWriteAfterCount,
          .firstPoll = kCartRetryPollNextStep},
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
        static int attempts;
        current = &c;
        frames.clear();
        statuses.clear();
        attempts = 0;
        ASSERT_TRUE(RunOnGame([] {
            TheFakes().Script("GbCart_PollReinsert", current->polls);
            CartRetryScreen screen = current->screen;
            screen.show = [](void*, int32_t status) { statuses.push_back(status); };
            screen.write = [](void*, int32_t) { return ++attempts > 1; };  // the first attempt fails
            CartRetry retry{};
            CartRetry_Start(&retry, &screen);
            const size_t mark = Testing::RecordMark();
            EXPECT_EQ(CartRetry_Step(&retry, 1, &screen), kCartRetryBusy);
            while (frames.size() < current->frames.size()) {
                const CartRetryOutcome outcome = CartRetry_Step(&retry, 1, &screen);
                frames += outcome == kCartRetryWritten ? 'W' : CartRetry_Busy(&retry) ? 'b' : '.';
            }
            sounds = Testing::SoundsSince(mark);
        }));
        EXPECT_EQ(frames, c.frames) << c.name;
        EXPECT_EQ(statuses, c.statuses) << c.name;
        EXPECT_EQ(sounds, c.sounds) << c.name;
        EXPECT_EQ(attempts, 2) << c.name;
    }
}

// An attempt is the first until one fails; a write of every save part ends the slot's access
// after a later attempt, whether it took or not, and reads the slot again once it took unless the
// screen does so as it ends; a cartridge written part by part has both once its last part took.
TEST_F(CartSaveTest, AnAttemptIsFirstUntilOneFailsAndItsWriteEndsAndReloadsAsAsked) {
    struct Case {
        CartRetryAttempt attempt;
        CartRetryReload reload;
        int64_t took;
        std::vector<std::string> calls;
    };
    static const Case kCases[] = {
        {kCartRetryFirst, kCartRetryReloadOnceWritten, 1, {"GbCart_WriteAllBlocks 1", "GbCart_ReloadSlot 1"}},
        {kCartRetryFirst, kCartRetryReloadOnceWritten, 0, {"GbCart_WriteAllBlocks 1"}},
        {kCartRetryLater, kCartRetryReloadOnceWritten, 1,
         {"GbCart_WriteAllBlocks 1", "GbCart_EndAccess 1", "GbCart_ReloadSlot 1"}},
        {kCartRetryLater, kCartRetryReloadOnceWritten, 0, {"GbCart_WriteAllBlocks 1", "GbCart_EndAccess 1"}},
        {kCartRetryFirst, kCartRetryReloadAtScreenEnd, 1, {"GbCart_WriteAllBlocks 1"}},
        {kCartRetryLater, kCartRetryReloadAtScreenEnd, 1, {"GbCart_WriteAllBlocks 1", "GbCart_EndAccess 1"}},
    };
    for (const Case& c : kCases) {
        static const Case* current;
        static std::vector<std::string> calls;
        static int32_t answer;
        current = &c;
        ASSERT_TRUE(RunOnGame([] {
            KernelTesting::Recorder::Get().Clear();
            TheFakes().Script("GbCart_WriteAllBlocks", {current->took});
            answer = CartRetry_WriteAll(1, current->attempt, current->reload);
            calls = Testing::Recorded("GbCart_");
        }));
        EXPECT_EQ(answer != 0, c.took != 0);
        EXPECT_EQ(calls, c.calls) << c.attempt << " " << c.reload << " " << c.took;
    }

    static std::vector<CartRetryAttempt> attempts;
    static std::vector<std::string> parts;
    static CartRetry retry;
    static int tries;
    ASSERT_TRUE(RunOnGame([] {
        CartRetryScreen screen{.countdown = 1};
        screen.write = [](void*, int32_t) {
            attempts.push_back(CartRetry_Attempt(&retry));
            return ++tries > 1;
        };
        TheFakes().Script("GbCart_PollReinsert", {kGbCartReinsertIdle, kGbCartReinsertBack});
        CartRetry_Start(&retry, &screen);
        attempts.push_back(CartRetry_Attempt(&retry));
        for (int frame = 0; frame < 3; frame++) {
            CartRetry_Step(&retry, 1, &screen);  // failed, back (the count), the attempt that took
        }
        attempts.push_back(CartRetry_Attempt(&retry));
        KernelTesting::Recorder::Get().Clear();
        CartRetry_PartsWritten(2);
        parts = Testing::Recorded("GbCart_");
    }));
    EXPECT_EQ(attempts, (std::vector<CartRetryAttempt>{kCartRetryFirst, kCartRetryFirst, kCartRetryLater,
                                                        kCartRetryFirst}));
    EXPECT_EQ(parts, (std::vector<std::string>{"GbCart_EndAccess 2", "GbCart_ReloadSlot 2"}));
}

// B while a failed write waits gives it up: the give-up's sound, the slot read again, one line
// that says what stays, the record as before a start. Not without a give-up, nor while the
// attempt is due (it is made); a screen that puts its saves back itself reads nothing again, and
// while it cannot yet the refused sound plays and the write waits on.
TEST_F(CartSaveTest, BGivesAWaitingWriteUp) {
    enum PutBack { kNone, kRefuses, kPutsBack };
    struct Case {
        const char* name;
        bool giveUp;
        bool waiting;
        PutBack putBack;
        CartRetryOutcome outcome;
        std::vector<SoundEvent> sounds;
        size_t reloads;
        int attempts;  // made on B's frame
        bool told;
    };
    static const Case kCases[] = {
        {"no give-up", false, true, kNone, kCartRetryBusy, {}, 0, 0, false},
        {"the attempt due", true, false, kNone, kCartRetryWritten, {}, 0, 1, false},
        {"given up", true, true, kNone, kCartRetryGaveUp, {kSoundEventBack}, 1, 0, true},
        {"not put back yet", true, true, kRefuses, kCartRetryBusy, {kSoundEventRefused}, 0, 0, false},
        {"put back", true, true, kPutsBack, kCartRetryGaveUp, {kSoundEventBack}, 0, 0, true},
    };
    for (const Case& c : kCases) {
        static const Case* current;
        static CartRetryOutcome outcome;
        static std::vector<SoundEvent> sounds;
        static size_t reloads, polls;
        static int attempts, made;
        static CartRetry after;
        current = &c;
        attempts = 0;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(RunOnGame([] {
            KernelTesting::Recorder::Get().Clear();
            TheFakes().Script("GbCart_PollReinsert", {kGbCartReinsertOut, kGbCartReinsertOut});
            CartRetryScreen screen{.failedSound = kSoundEventLabWarning, .countdown = 3};
            screen.write = [](void*, int32_t) { return ++attempts > 1; };
            if (current->giveUp) {
                screen.giveUp = {.sound = kSoundEventBack, .log = "[tester]", .kept = "the changes are kept"};
            }
            if (current->putBack != kNone) {
                screen.giveUp.putBack = [](void*) { return current->putBack == kPutsBack; };
                screen.giveUp.refusedSound = kSoundEventRefused;
            }
            CartRetry retry{};
            if (current->waiting) {
                CartRetry_Step(&retry, 1, &screen);  // the first attempt fails
            } else {
                attempts = 1;  // the next attempt takes
            }
            const size_t mark = Testing::RecordMark();
            const size_t pollsBefore = Testing::Recorded("GbCart_PollReinsert").size();
            const int attemptsBefore = attempts;
            Testing::PadRecord(0).pressed = 0x4000;
            outcome = CartRetry_Step(&retry, 1, &screen);
            Testing::PadRecord(0).pressed = 0;
            sounds = Testing::SoundsSince(mark);
            reloads = Testing::Recorded("GbCart_ReloadSlot 1").size();
            polls = Testing::Recorded("GbCart_PollReinsert").size() - pollsBefore;
            made = attempts - attemptsBefore;
            after = retry;
        }));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_EQ(sounds, c.sounds) << c.name;
        EXPECT_EQ(reloads, c.reloads) << c.name;
        EXPECT_EQ(made, c.attempts) << c.name;
        EXPECT_EQ(polls, c.outcome == kCartRetryBusy ? 1u : 0u) << c.name;  // a waiting write polls on
        const std::string line = "[tester] the write to the cartridge in port 2 was given up: the changes are kept\n";
        EXPECT_EQ(err == line, c.told) << c.name << ": " << err;
        if (c.outcome != kCartRetryBusy) {
            EXPECT_EQ(after.state, kCartRetryWriteDue) << c.name;
            EXPECT_EQ(CartRetry_Attempt(&after), kCartRetryFirst) << c.name;
        }
    }
}

}  // namespace
