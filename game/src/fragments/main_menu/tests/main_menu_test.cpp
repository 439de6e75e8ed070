// The main menu's pointer, effects, resume dialog and state machine on a laid-out item table.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fragments/main_menu/main_menu.h"
#include "libultra/os_cont.h"
#include "kernel_testing.h"
#include "pending_fakes.h"

namespace {

// One readable row of the item table, which SetUp packs into the 28-byte form the menu code reads.
// In each direction pair the first byte tells whether there is a neighbour and the second is that
// neighbour's item index.
struct ItemSpec {
    int32_t special, side;
    int16_t x, y, dx, dy;
    uint8_t up[2], down[2], left[2], right[2];
};

// Goes in the first byte of a direction pair to say that nothing lies that way; the index after it
// then has no meaning.
constexpr uint8_t kNone = 0x80;

// Items 0-2 in a row, 3-5 below them; item 5's left field names item 4, its right field item 5
// (from 4), so only the right move reaches it.
const ItemSpec kItems[6] = {
    {0, 0, 100, 300, 10, -40, {kNone, 0}, {0, 3}, {kNone, 0}, {0, 1}},
    {0, 0, 320, 300, -20, -60, {kNone, 0}, {0, 4}, {0, 0}, {0, 2}},
    {1, 1, 540, 300, 0, -50, {kNone, 0}, {0, 5}, {0, 1}, {0, 9}},  // right names no item
    {0, 0, 100, 400, 0, -30, {0, 0}, {kNone, 0}, {kNone, 0}, {0, 4}},
    {0, 0, 320, 400, 0, -30, {0, 1}, {kNone, 0}, {0, 3}, {0, 5}},
    {0, 1, 540, 400, 0, -30, {0, 2}, {kNone, 0}, {0, 4}, {kNone, 0}},
};

// Writes the high byte first, since the menu code reads its tables big-endian whatever the host
// is. The cast to uint16_t keeps negative values in two's complement: -40 becomes FF D8.
void Put16(uint8_t* p, int32_t v) {
    p[0] = uint8_t(uint16_t(v) >> 8);
    p[1] = uint8_t(v);
}
void Put32(uint8_t* p, int32_t v) {
    Put16(p, int32_t(uint32_t(v) >> 16));
    Put16(p + 2, v);
}
// Copies the float's bits rather than converting its value, so 1.0f is stored as 3F 80 00 00.
void PutFloat(uint8_t* p, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Put32(p, int32_t(bits));
}

// Runs the menu's logic with no screen or display list: the tables are packed into the fixture's
// own arrays, the flow points at them, and the sounds are recorded in the order they are played.
class MainMenu : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 6; i++) {
            // The first four bytes of a row stay zero; the fields packed here start at offset 4.
            uint8_t* row = items + 28 * i;
            const ItemSpec& s = kItems[i];
            Put32(row + 4, s.special);
            Put32(row + 8, s.side);
            Put16(row + 12, s.x);
            Put16(row + 14, s.y);
            Put16(row + 16, s.dx);
            Put16(row + 18, s.dy);
            std::memcpy(row + 20, s.up, 2);
            std::memcpy(row + 22, s.down, 2);
            std::memcpy(row + 24, s.left, 2);
            std::memcpy(row + 26, s.right, 2);
            uint8_t* fx = effects + 52 * i;
            Put16(fx, i == 2 ? 512 : 0);
            fx[4] = i != 4 ? 1 : 0;  // item 4 has no burst
        }
        // Sparkle ages count from 1, so age 1 is row 0. The sprite runs 1, 2, 3, 0 and round
        // again, and both floats stay at 1.
        for (int age = 1; age <= 20; age++) {
            Put16(sparkles + 12 * (age - 1), age % 4);
            PutFloat(sparkles + 12 * (age - 1) + 4, 1.0f);
            PutFloat(sparkles + 12 * (age - 1) + 8, 1.0f);
        }
        flow.request = &request;
        // Both header bytes at 0xFF stand for no suspended game, the same value MainMenu_Setup
        // puts there before loading. Tests that want the resume dialog overwrite them before the
        // dialog is set up.
        request.suspended_header[0] = request.suspended_header[1] = 0xFF;
        flow.pointer.items = items;
        flow.pointer.effects = &flow.effects;
        flow.pointer.acceleration = 4.0f;
        flow.effects.items = effects;
        flow.effects.sparkle_table = sparkles;
        flow.effects.speed = 4.0f;
        flow.effects.fade = 10.0f;
        KernelTesting::TheFakes().on_sound_effect = [this](SoundEvent e) { sounds.push_back(e); };
    }
    // The callback holds this fixture's address and the fakes outlive the fixture, so a callback
    // left in place would write into a destroyed vector during a later test.
    void TearDown() override { KernelTesting::TheFakes().on_sound_effect = nullptr; }
    // Follows the order of MainMenu_Setup: the items first, because they settle pointer.initial,
    // which may differ from the item asked for, then the pointer and the dialog. The dialog
    // windows slide for 3 frames here instead of 8. With mobile at 0, item 5 is disabled.
    void Start(int32_t initial, int32_t mobile = 1) {
        MainMenu_InitItems(&flow.pointer, initial, mobile);
        flow.initial = flow.pointer.initial;
        MainMenu_InitPointer(&flow.pointer);
        MainMenu_InitResumeDialog(&flow.dialog, request.suspended_header, 3, 3);
    }
    // One frame of the menu as its loop runs it: sparkles, dialog, the pointer (drawn with the
    // scene), then the state machine.
    void Frame(uint16_t pressed = 0) {
        MainMenu_StepSparkles(&flow.effects);
        MainMenu_UpdateResumeDialog(&flow.dialog, pressed);
        // The same buttons serve as pressed and as repeated. The pointer has to step before the
        // state machine, so that a choice made in this frame changes the state in this frame too.
        MainMenu_StepPointer(&flow.pointer, pressed, pressed);
        state = MainMenu_Step(&flow, state, pressed);
    }
    // Frames until the state leaves `from`, at most 200.
    int FramesIn(int32_t from) {
        int n = 0;
        while (state == from && n < 200) {
            Frame();
            n++;
        }
        return n;
    }
    // Brings the pointer to rest on an item with an empty sound list, so a test sees only the
    // sounds it causes. The drop and the squash take 10 and 7 frames, well within the 30 allowed.
    // A failed ASSERT here leaves only this helper; the calling test still goes on.
    void RunToIdle(int32_t initial) {
        Start(initial);
        state = 1;
        Frame();
        for (int i = 0; i < 30 && flow.pointer.state != kPointerIdle; i++) {
            Frame();
        }
        ASSERT_EQ(flow.pointer.state, kPointerIdle);
        sounds.clear();
    }
    uint8_t items[6 * 28] = {};
    uint8_t effects[6 * 52] = {};
    uint8_t sparkles[20 * 12] = {};
    MainMenuRequest request{};
    MainMenuFlow flow;
    // Tests that call Start alone begin in state 2, where the pointer is waited on for a choice;
    // RunToIdle begins in state 1 instead.
    int32_t state = 2;
    std::vector<SoundEvent> sounds;
};

TEST_F(MainMenu, KindsGiveTheInitialItemAndChoicesTheAnswer) {
    // Kinds 1 to 6 open on items 0 to 5, and kind 7 on item 1 again. This mirrors the answers
    // below: an answer handed back as the next kind returns to the item that gave it, with 7 being
    // item 1 resumed.
    const int32_t initial[10] = {-1, 0, 1, 2, 3, 4, 5, 1, -1, -1};
    for (int32_t kind = 0; kind < 10; kind++) {
        EXPECT_EQ(MainMenu_InitialItemForKind(kind), initial[kind]) << kind;
    }
    const struct {
        int16_t chosen;
        bool resume;
        uint32_t answer;
    } cases[] = {{-1, false, 0}, {0, false, 1}, {1, false, 2}, {1, true, 7}, {2, false, 3},
                 {3, false, 4},  {4, false, 5}, {5, false, 6}};
    // The answer is the chosen item plus one, so -1 gives 0; only item 1 with a resume departs
    // from this and gives 7.
    for (const auto& c : cases) {
        flow.chosen = c.chosen;
        flow.resume_answer = c.resume;
        EXPECT_EQ(MainMenu_GetResult(&flow), c.answer) << c.chosen;
    }
}

TEST_F(MainMenu, ThePointerDropsForTenFramesSquashesForSevenAndSparkles) {
    Start(-1);
    // An initial item of -1 puts the pointer on item 1, starting above the top of the screen.
    EXPECT_EQ(flow.pointer.item, 1);
    EXPECT_EQ(flow.pointer.y, -32);
    flow.fade_steps = 5;
    flow.fade_alpha = 255;
    state = 1;
    std::vector<int32_t> alphas;
    while (state == 1) {
        Frame();
        alphas.push_back(flow.fade_alpha);
    }
    // Each of the 5 steps takes 255 / 5 = 51 off the alpha, and state 1 ends in the frame that
    // reaches 0.
    EXPECT_EQ(alphas, (std::vector<int32_t>{204, 153, 102, 51, 0}));
    EXPECT_EQ(sounds, (std::vector<SoundEvent>{kSoundEventSpecialCursor}));  // the drop onto item 1 from an unset item
    EXPECT_EQ(flow.pointer.state, kPointerDrop);
    int drop = 0;
    while (flow.pointer.state == kPointerDrop) {
        Frame();
        drop++;
    }
    EXPECT_EQ(drop, 10);
    // The drop ends 21 pixels below the resting height of 320; the squash then brings the pointer
    // back up.
    EXPECT_EQ(flow.pointer.y, 341);
    EXPECT_EQ(flow.effects.sparkles[0].active, 1);
    int squash = 0;
    while (flow.pointer.state == kPointerSquash) {
        Frame();
        squash++;
    }
    EXPECT_EQ(squash, 7);
    EXPECT_EQ(flow.pointer.y, 320);
    EXPECT_EQ(sounds, (std::vector<SoundEvent>{kSoundEventSpecialCursor, kSoundEventPointerLand}));
}

TEST_F(MainMenu, TheChoiceComesFifteenFramesAfterAAndLandsOnTheLandingPoint) {
    RunToIdle(3);
    Frame(A_BUTTON);
    EXPECT_EQ(sounds, (std::vector<SoundEvent>{kSoundEventPointerChoose}));
    int frames = 0;
    while (flow.pointer.choice == -1 && frames < 40) {
        Frame();
        frames++;
    }
    // The frame that carried the A press is not counted in the 15.
    EXPECT_EQ(frames, 15);
    EXPECT_EQ(flow.pointer.choice, 3);
    EXPECT_EQ(flow.pointer.x, 100);
    // Item 3's landing point is its position plus its dx and dy: 100 + 0 and 400 - 30.
    EXPECT_EQ(flow.pointer.y, 370);
    EXPECT_EQ(state, 7);
    EXPECT_EQ(flow.effects.burst.active, 1);
}

TEST_F(MainMenu, ItemZeroChoosesAtOnceAndItemTwoHasItsOwnSound) {
    RunToIdle(0);
    Frame(A_BUTTON);
    // Item 0 skips the 15 frames of the jump: the choice and the change to state 3 both come in
    // the frame of the press.
    EXPECT_EQ(flow.pointer.choice, 0);
    EXPECT_EQ(state, 3);
    EXPECT_EQ(sounds, (std::vector<SoundEvent>{kSoundEventOpenPanel}));
    RunToIdle(2);
    Frame(A_BUTTON);
    EXPECT_EQ(sounds, (std::vector<SoundEvent>{kSoundEventPointerChooseModes}));
}

// Item 5 disabled: down from 2 and right from 3... only a right move whose left field names an
// enabled row reaches it; a reference past the table is no neighbour.
TEST_F(MainMenu, DisabledItemFiveIsReachedOnlyByTheRightMoveQuirk) {
    // Asking for the disabled item 5 falls back to item 4.
    Start(5, 0);
    EXPECT_EQ(flow.pointer.initial, 4);
    MainMenu_InitPointer(&flow.pointer);
    EXPECT_EQ(flow.pointer.item, 4);
    flow.pointer.item = 2;
    MainMenu_MovePointer(&flow.pointer, 1);  // down names item 5: refused
    EXPECT_EQ(flow.pointer.item, 2);
    MainMenu_MovePointer(&flow.pointer, 3);  // right names item 9: none
    EXPECT_EQ(flow.pointer.item, 2);
    // Item 2's right pair is not marked kNone, but its index 9 lies past the six rows, so it still
    // counts as no neighbour.
    EXPECT_EQ(MainMenuItem_Neighbour(items, 2, 3), -1);
    // Refused moves make no sound.
    EXPECT_TRUE(sounds.empty());
    flow.pointer.item = 4;
    MainMenu_MovePointer(&flow.pointer, 3);  // right names 5, tested on the left field's item 3
    EXPECT_EQ(flow.pointer.item, 5);
    EXPECT_EQ(flow.pointer.state, kPointerMove);
    // Bit 0 of the flags takes item 5's side, which is what mirrors the pointer when it is drawn.
    EXPECT_EQ(flow.pointer.flags & 1, 1u);
    EXPECT_EQ(sounds, (std::vector<SoundEvent>{kSoundEventCursor}));
    // The pointer is still in kPointerMove here and the move is taken all the same:
    // MainMenu_MovePointer does not look at the state itself, so its callers decide when a move is
    // allowed.
    flow.pointer.item = 1;
    MainMenu_MovePointer(&flow.pointer, 3);  // onto the special item 2
    EXPECT_EQ(sounds, (std::vector<SoundEvent>{kSoundEventCursor, kSoundEventSpecialCursor}));
}

TEST_F(MainMenu, TwoPlayersNeedTheSecondControllerAndOnePlayerAsksTheStrength) {
    RunToIdle(0);
    Frame(A_BUTTON);
    ASSERT_EQ(state, 3);
    sounds.clear();
    // Skips the window's opening and goes straight to the question of how many players.
    flow.window_step = 1;
    EXPECT_EQ(MainMenu_UpdatePlayerCountWindow(&flow, R_JPAD, 1), 0);
    // Refused with 1 as the last argument, and the window stays on step 1 so that the player can
    // pick again.
    EXPECT_EQ(MainMenu_UpdatePlayerCountWindow(&flow, A_BUTTON, 1), 0);
    EXPECT_EQ(flow.window_step, 1);
    EXPECT_EQ(sounds, (std::vector<SoundEvent>{kSoundEventCursor, kSoundEventRefused}));
    EXPECT_EQ(MainMenu_UpdatePlayerCountWindow(&flow, L_JPAD, 1), 0);
    EXPECT_EQ(MainMenu_UpdatePlayerCountWindow(&flow, A_BUTTON, 1), 0);
    EXPECT_EQ(flow.window_step, 2);
    // The strength question starts at 1.
    EXPECT_EQ(request.strength, 1);
    EXPECT_EQ(MainMenu_UpdatePlayerCountWindow(&flow, R_JPAD, 1), 0);
    // The press at the upper limit is silent too, which is why the list below has a single cursor
    // sound after kSoundEventEntryChosen.
    EXPECT_EQ(MainMenu_UpdatePlayerCountWindow(&flow, R_JPAD, 1), 0);  // not above 2
    EXPECT_EQ(request.strength, 2);
    // The return value turns to 1 only when the last question is answered; the pointer's hop
    // starts in the same call.
    EXPECT_EQ(MainMenu_UpdatePlayerCountWindow(&flow, A_BUTTON, 1), 1);
    EXPECT_EQ(flow.pointer.state, kPointerHop);
    EXPECT_EQ(sounds, (std::vector<SoundEvent>{kSoundEventCursor, kSoundEventRefused, kSoundEventCursor,
                                               kSoundEventEntryChosen, kSoundEventCursor, kSoundEventPointerHop}));
}

TEST_F(MainMenu, ItemOneWithoutASuspendedGameWaitsThirtyFrames) {
    RunToIdle(1);
    Frame(A_BUTTON);
    // Lets the 15 frames between the press and the choice go by.
    FramesIn(2);
    ASSERT_EQ(state, 7);
    EXPECT_EQ(FramesIn(7), 30);
    EXPECT_EQ(MainMenu_GetResult(&flow), 2u);
}

TEST_F(MainMenu, ASuspendedGameOpensTheDialogWhichAnswersAfterFifteenFrames) {
    // The second pass reuses the same flow, so it also shows that the resume answer of the first
    // pass does not carry over.
    for (int32_t cursor_moves : {0, 1}) {
        request.suspended_header[0] = 0x03;
        request.suspended_header[1] = 0x00;
        RunToIdle(1);
        Frame(A_BUTTON);
        FramesIn(2);
        ASSERT_EQ(state, 6);
        EXPECT_TRUE(flow.title_slide);
        // Ten frames are more than the 3-frame slide needs, so the dialog is taking input by the
        // end.
        for (int i = 0; i < 10; i++) {
            Frame();
        }
        ASSERT_EQ(flow.dialog.flow, 2);
        Frame(B_BUTTON);  // nothing in the choices
        EXPECT_EQ(flow.dialog.flow, 2);
        for (int i = 0; i < cursor_moves; i++) {
            Frame(D_JPAD);
        }
        Frame(A_BUTTON);
        ASSERT_EQ(state, 7);
        EXPECT_EQ(FramesIn(7), 15);
        // The first entry resumes the game and answers 7; the second answers 2, as item 1 does
        // with no suspended game.
        EXPECT_EQ(MainMenu_GetResult(&flow), cursor_moves == 0 ? 7u : 2u);
    }
}

TEST_F(MainMenu, EraseAskedThenCancelledReturnsToTheChoicesOnTheThird) {
    // Only the first byte changes, and the second stays 0xFF: the dialog is driven directly here,
    // without the state machine.
    request.suspended_header[0] = 0x00;
    MainMenu_InitResumeDialog(&flow.dialog, request.suspended_header, 3, 3);
    MainMenu_OpenResumeDialog(&flow.dialog);
    for (int i = 0; i < 5; i++) {
        MainMenu_UpdateResumeDialog(&flow.dialog, 0);
    }
    // Two moves down take the cursor from 0 to 2, the third choice, which asks for confirmation
    // instead of answering.
    MainMenu_UpdateResumeDialog(&flow.dialog, D_JPAD);
    MainMenu_UpdateResumeDialog(&flow.dialog, D_JPAD);
    MainMenu_UpdateResumeDialog(&flow.dialog, A_BUTTON);
    EXPECT_EQ(flow.dialog.flow, 3);
    EXPECT_EQ(flow.dialog.confirm, 1);
    for (int i = 0; i < 5; i++) {
        MainMenu_UpdateResumeDialog(&flow.dialog, 0);
    }
    EXPECT_EQ(flow.dialog.windows[1].state, 2);
    MainMenu_UpdateResumeDialog(&flow.dialog, B_BUTTON);
    EXPECT_EQ(flow.dialog.flow, 2);
    // The cursor stays on the entry that opened the confirmation and does not go back to the top.
    EXPECT_EQ(flow.dialog.cursor, 2);
    EXPECT_EQ(flow.dialog.focus, 0);
    EXPECT_EQ(sounds,
              (std::vector<SoundEvent>{kSoundEventWindowIn, kSoundEventCursor, kSoundEventCursor, kSoundEventProceed,
                                       kSoundEventWindowInRight, kSoundEventBack, kSoundEventWindowOutRight}));
}

TEST_F(MainMenu, CRightTogglesTheRoundOnlyWhileIdleWithRecordZero) {
    RunToIdle(3);
    flow.record0_filled = false;
    // Without record 0 the press is ignored without a sound; the list below holds only the later
    // toggle.
    Frame(R_CBUTTONS);
    EXPECT_EQ(request.round_flag, 0);
    flow.record0_filled = true;
    Frame(R_CBUTTONS);
    EXPECT_EQ(request.round_flag, 1);
    EXPECT_EQ(sounds, (std::vector<SoundEvent>{kSoundEventToggle}));
    // Up from item 3 leads to item 0, which puts the pointer in motion for the check that follows.
    MainMenu_MovePointer(&flow.pointer, 0);
    ASSERT_EQ(flow.pointer.state, kPointerMove);
    Frame(R_CBUTTONS);  // moving: no toggle
    EXPECT_EQ(request.round_flag, 1);
}

TEST_F(MainMenu, BCancelsAndFadesTheSoundOverFifteenFrames) {
    RunToIdle(3);
    // Drops the calls logged while the pointer came to rest, so the count below belongs to the B
    // press alone.
    KernelTesting::Recorder::Get().Clear();
    Frame(B_BUTTON);
    EXPECT_EQ(state, 8);
    EXPECT_EQ(MainMenu_GetResult(&flow), 0u);
    EXPECT_EQ(KernelTesting::Recorder::Get().Count("Sound_FadeOutAllInFrames 15"), 1);
    EXPECT_EQ(sounds, (std::vector<SoundEvent>{kSoundEventBack}));
}

TEST_F(MainMenu, SparklesFadeOverTwentyFramesAndASecondBurstIsIgnored) {
    for (int i = 0; i < 9; i++) {
        MainMenu_SpawnSparkle(&flow.effects, 10 * i, 5);
    }
    EXPECT_EQ(MainMenu_FindFreeSparkle(&flow.effects), -1);  // the ninth was dropped
    MainMenu_StepSparkles(&flow.effects);
    EXPECT_EQ(flow.effects.sparkles[0].alpha, 147);
    // After one step the sparkle has age 1 and shows the sprite of the table's first row.
    EXPECT_EQ(flow.effects.sparkles[0].sprite, 1);
    for (int age = 2; age <= 20; age++) {
        MainMenu_StepSparkles(&flow.effects);
    }
    EXPECT_EQ(flow.effects.sparkles[0].alpha, 0);
    // At age 20 the sparkle is already invisible but keeps its slot; the next step frees it.
    EXPECT_EQ(flow.effects.sparkles[0].active, 1);
    MainMenu_StepSparkles(&flow.effects);
    EXPECT_EQ(flow.effects.sparkles[0].active, 0);

    const uint8_t red[3] = {255, 0, 0}, blue[3] = {0, 0, 255};
    EXPECT_EQ(MainMenu_StartBurst(&flow.effects, 100, 100, red, blue), 1);
    EXPECT_EQ(MainMenu_StartBurst(&flow.effects, 200, 200, blue, red), 0);
    // The origin is still that of the first burst, 100 and not 200, so the refused start changed
    // nothing there.
    EXPECT_EQ(flow.effects.burst.origin[15][0], 100.0f);
    int frames = 0;
    while (flow.effects.burst.active != 0 && frames < 100) {
        MainMenu_StepBurst(&flow.effects);
        frames++;
    }
    EXPECT_EQ(frames, 20);  // opaque for 10, then 10 frames of fade
}

}  // namespace
