// The cup select's states, inputs and effects driven frame by frame from pad words, on tables the
// tests give: the cursor and result words, availability, the cup and division inputs, the wipe,
// the sparkles, the information window and the division panel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fragments/cup_select/cup_select.h"
#include "graphics/display_list.h"
#include "kernel_testing.h"
#include "pending_fakes.h"

namespace {

// Button bits of a pad word. The tests write them straight into the state's pressed word, so no
// pad reading takes part.
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kA = 0x8000, kB = 0x4000, kR = 0x0010;

// Cups in a square: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
CupSelectTables Tables() {
    CupSelectTables t{};
    // The columns are up, down, left and right, and -1 means no cup that way. Cup 0 reads {-1, 2,
    // -1, 1}: down goes to 2, right to 1.
    const int16_t neighbours[4][4] = {{-1, 2, -1, 1}, {-1, 3, 0, -1}, {0, -1, -1, 3}, {1, -1, 2, -1}};
    for (int16_t c = 0; c < kCupCount; c++) {
        CupDefinition& cup = t.cups[c];
        cup.mode_word = c;
        // Cup 0 has a single division and the others four, so tests about choosing a division have
        // to use cups 1 to 3.
        cup.division_count = c == 0 ? 1 : 4;
        cup.background_file = int16_t(20 + c);
        cup.slide_order = c;
        // The sign is the side a cup slides in from: cups 0 and 2 get -100 and come from the left,
        // 1 and 3 get 100 and come from the right. The slide test reads the order of its window
        // sounds from this.
        cup.slide_distance = int16_t(c % 2 == 0 ? -100 : 100);
        std::memcpy(cup.neighbours, neighbours[c], sizeof(cup.neighbours));
        cup.sparkle_offset[0] = 4;
        cup.sparkle_offset[1] = 2;
    }
    t.fade_in = 5;
    t.fade_out = 5;
    return t;
}

using KernelTesting::RecordedEffects;

class CupSelectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The recorder and the fakes are shared by the whole program, so sounds or scripted
        // answers left by an earlier test would otherwise show up in this one.
        KernelTesting::Recorder::Get().Clear();
        KernelTesting::TheFakes().answers.clear();
        tables = Tables();
        // A zeroed record means nothing has been cleared, which leaves one division offered per
        // cup. A test that wants more sets its bytes after this and before the set-up call.
        std::memset(record, 0, sizeof(record));
    }
    // A screen with the cups shown and the panel idle.
    void Shown(uint32_t last_choice = 1) {
        // Set-up derives the progress and the offered divisions from the record, so changes to the
        // record have to come before this call. Since it also resets the cursor and the choice, a
        // test may call Shown again to start over.
        CupSelect_Setup(&s, &tables, last_choice, &argument, record);
        // State 2 is the slide at rest, the only one of the tested states in which cup input is
        // taken. Setting it by hand with full alpha spares the test the frames of the slide.
        s.slide.state = 2;
        std::fill(std::begin(s.slide.alpha), std::end(s.slide.alpha), int16_t(255));
        // Cleared last, so that the effects a test compares come from its own input alone.
        KernelTesting::Recorder::Get().Clear();
    }
    CupSelectTables tables;
    CupSelectArgument argument{};
    // Bytes 6 to 9 hold the cups' cleared divisions, one bit per division, with cup 2 in byte 9
    // and cup 3 in byte 8.
    uint8_t record[24];
    CupSelectState s;
};

// A last choice has the form of a result word: the cup plus one in the low half, so 4 is cup 3.
// Zero and values past 4 name no cup and fall back to cup 1. In 0x30002 the high half is dropped,
// and 2 - 1 leaves cup 1.
TEST_F(CupSelectTest, TheLastChoicePlacesTheCursor) {
    EXPECT_EQ(CupSelect_CursorFrom(0), 1);
    EXPECT_EQ(CupSelect_CursorFrom(5), 1);
    EXPECT_EQ(CupSelect_CursorFrom(4), 3);
    EXPECT_EQ(CupSelect_CursorFrom(1), 0);
    EXPECT_EQ(CupSelect_CursorFrom(0x30002), 1);  // only the low half counts
}

// Only the highest set bit matters: its index plus 2 is the number offered, limited by the cup's
// count and by the four cards, and at least 1. Progress 0x3 has bit 1 on top and gives 3; 0x8
// gives 5, cut to 3 for a count of 3 and to 4 for a count of 7. A count of 0 still offers one.
TEST_F(CupSelectTest, TheHighestClearedDivisionDecidesWhatIsOffered) {
    struct Case {
        uint16_t progress;
        int16_t count;
        uint16_t available;
    } cases[] = {{0, 4, 1}, {1, 4, 2}, {0x8, 3, 3}, {0x8, 4, 4}, {0x3, 4, 3}, {0x8, 7, 4}, {0x8, 0, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(CupSelect_Available(c.progress, c.count), c.available) << c.progress << " " << c.count;
    }
    // The progress bytes follow the cups' mode entries: 6, 7, 9, 8.
    record[6] = 1, record[7] = 2, record[8] = 3, record[9] = 4;
    uint16_t progress[kCupCount];
    CupSelect_ProgressFrom(record, progress);
    EXPECT_EQ(std::vector<uint16_t>(progress, progress + 4), (std::vector<uint16_t>{1, 2, 4, 3}));
}

// Both halves are stored plus one, so that zero can mean none. Cup 2 with division 1 is 3 | 2 <<
// 16, or 0x20003. A cup of -1 makes the whole word 0, whatever the division says.
TEST_F(CupSelectTest, TheResultWordHasTheCupLowAndTheDivisionHigh) {
    EXPECT_EQ(CupSelect_Result(-1, 2), 0u);
    EXPECT_EQ(CupSelect_Result(-1, -1), 0u);
    EXPECT_EQ(CupSelect_Result(0, -1), 1u);
    EXPECT_EQ(CupSelect_Result(2, 1), 3u | 2u << 16);
}

TEST_F(CupSelectTest, TwoDirectionsInOneFrameMoveUpOrDownFirst) {
    Shown(1);  // cup 0
    // The second direction is looked up from the cup the first one reached. Both moves together
    // play one cursor sound, and the answer is false because moving decides nothing.
    s.pressed = kDown | kRight;
    EXPECT_FALSE(CupSelect_HandleCupInput(&s));
    EXPECT_EQ(s.cursor, 3);  // down to 2, then right to 3
    EXPECT_EQ(RecordedEffects(), (std::vector<SoundEvent>{kSoundEventCursor}));
    KernelTesting::Recorder::Get().Clear();
    s.pressed = kRight;  // no neighbour: no move, no sound
    EXPECT_FALSE(CupSelect_HandleCupInput(&s));
    EXPECT_EQ(s.cursor, 3);
    EXPECT_TRUE(RecordedEffects().empty());
}

TEST_F(CupSelectTest, ANeighbourAboveThreeIsNoMove) {
    // Entry 3 is the neighbour to the right. Index 7 lies beyond the four cups, so following it
    // would put the cursor outside the cup table.
    tables.cups[0].neighbours[3] = 7;
    Shown(1);
    s.pressed = kRight;
    CupSelect_HandleCupInput(&s);
    EXPECT_EQ(s.cursor, 0);
}

TEST_F(CupSelectTest, ABeatsBAndBBeatsR) {
    Shown(3);
    s.pressed = kA | kB | kR;
    EXPECT_TRUE(CupSelect_HandleCupInput(&s));
    EXPECT_EQ(s.chosen, 2);
    EXPECT_EQ(RecordedEffects(), (std::vector<SoundEvent>{kSoundEventPick}));
    // Shown is called again to undo the choice just made and to empty the recorder before the
    // second combination.
    Shown(3);
    s.pressed = kB | kR;
    EXPECT_TRUE(CupSelect_HandleCupInput(&s));
    EXPECT_EQ(s.chosen, -1);
    // The rules pointer still being null shows that R was not acted on in the frame where B won.
    EXPECT_EQ(s.rules, nullptr);
    EXPECT_EQ(RecordedEffects(), (std::vector<SoundEvent>{kSoundEventBack}));
}

// A is refused in both cases, first by the slide's state and then by the panel's. The slide is put
// back to rest in between, so the second refusal can only come from the panel.
TEST_F(CupSelectTest, NoCupInputWhileSlidingOrWhileThePanelIsUp) {
    Shown(1);
    s.slide.state = 1;
    s.pressed = kA;
    EXPECT_FALSE(CupSelect_HandleCupInput(&s));
    s.slide.state = 2;
    s.panel.state = kPanelClosing;
    EXPECT_FALSE(CupSelect_HandleCupInput(&s));
    EXPECT_EQ(s.chosen, -1);
}

// The division input on cup 3 with 3 of its 4 divisions offered.
class DivisionInput : public CupSelectTest {
  protected:
    void SetUp() override {
        CupSelectTest::SetUp();
        // Bit 1 is the highest one set, so 1 + 2 = 3 divisions are offered. The byte is written
        // before Shown because the set-up call there works out the offer.
        record[8] = 0x2;  // cup 3: division 1 cleared
        Shown(4);
        // The choice and the open panel are set by hand, in place of pressing A on the cup and
        // waiting for the cards.
        s.chosen = 3;
        s.panel.state = kPanelOpen;
    }
};

TEST_F(DivisionInput, TheEndsAreSilent) {
    EXPECT_EQ(s.available[3], 3);
    // With three offered, index 2 is the last. The cursor stops at either end without wrapping,
    // and a press that moves nothing plays no sound.
    s.division_cursor = 2;
    s.pressed = kRight;
    EXPECT_FALSE(CupSelect_HandleDivisionInput(&s));
    EXPECT_EQ(s.division_cursor, 2);
    s.division_cursor = 0;
    s.pressed = kLeft;
    EXPECT_FALSE(CupSelect_HandleDivisionInput(&s));
    EXPECT_EQ(s.division_cursor, 0);
    EXPECT_TRUE(RecordedEffects().empty());
    s.pressed = kRight;
    CupSelect_HandleDivisionInput(&s);
    EXPECT_EQ(s.division_cursor, 1);
    EXPECT_EQ(RecordedEffects(), (std::vector<SoundEvent>{kSoundEventCursor}));
}

TEST_F(DivisionInput, ASeededCupEntryConsumesTheFrame) {
    // One scripted answer covers one call: the hook claims the first frame, and both A and left
    // are dropped with it, leaving the cursor on 1.
    KernelTesting::TheFakes().Script("seeded_cup_input", {1});
    s.division_cursor = 1;
    s.pressed = kA | kLeft;
    EXPECT_FALSE(CupSelect_HandleDivisionInput(&s));
    EXPECT_EQ(s.division_cursor, 1);
    EXPECT_EQ(s.chosen_division, -1);
    EXPECT_TRUE(RecordedEffects().empty());
    EXPECT_EQ(KernelTesting::Recorder::Get().Count("seeded_cup_input 1"), 1);
    // The next frame the hook lets go: A chooses and starts the division.
    EXPECT_TRUE(CupSelect_HandleDivisionInput(&s));
    EXPECT_EQ(s.chosen_division, 0);
    EXPECT_EQ(KernelTesting::Recorder::Get().Count("seeded_cup_division_start 1"), 1);
    EXPECT_EQ(CupSelect_Result(s.chosen, s.chosen_division), 4u | 1u << 16);
}

// B stays pressed throughout while one condition at a time is lifted: first the panel is still
// opening, then the fade is in mode 3. Only with the panel open and the fade at mode 0 is B taken
// and answered with true.
TEST_F(DivisionInput, NothingUntilThePanelIsOpenAndTheFadeHidden) {
    s.panel.state = kPanelOpening;
    s.pressed = kB;
    EXPECT_FALSE(CupSelect_HandleDivisionInput(&s));
    s.panel.state = kPanelOpen;
    s.fade.mode = 3;
    EXPECT_FALSE(CupSelect_HandleDivisionInput(&s));
    s.fade.mode = 0;
    EXPECT_TRUE(CupSelect_HandleDivisionInput(&s));
    EXPECT_EQ(RecordedEffects(), (std::vector<SoundEvent>{kSoundEventBack}));
}

TEST_F(CupSelectTest, TheSlideInShowsTheCupsAndTheSlideOutHidesThem) {
    CupSelect_Setup(&s, &tables, 1, &argument, record);
    CupSelect_StartSlideIn(&s);
    int frames = 0;
    // The limit of 200 turns a slide that never comes to rest into a failed check instead of a
    // hang.
    while (s.slide.state != 2 && frames < 200) {
        CupSelect_UpdateSlide(&s);
        frames++;
    }
    EXPECT_EQ(s.slide.state, 2);
    EXPECT_LT(frames, 60);
    for (int c = 0; c < kCupCount; c++) {
        EXPECT_EQ(s.slide.offset[c], 0);
        EXPECT_EQ(s.slide.alpha[c], 255);
    }
    EXPECT_EQ(RecordedEffects(), (std::vector<SoundEvent>{kSoundEventWindowInLeft, kSoundEventWindowInRight,
                                                          kSoundEventWindowInLeft, kSoundEventWindowInRight}));
    // Five updates bring the slide back to state 0, with cup 1 at its full slide distance of 100
    // again.
    CupSelect_StartSlideOut(&s);
    for (int i = 0; i < 5; i++) {
        CupSelect_UpdateSlide(&s);
    }
    EXPECT_EQ(s.slide.state, 0);
    EXPECT_EQ(s.slide.offset[1], 100);
}

// ---- Effects ----

TEST_F(CupSelectTest, TheRevealWipeEndsAfterAboutTwentyFrames) {
    WipeState wipe{};
    CupSelect_StartWipe(&wipe, kWipeReveal);
    int frames = 0;
    // A finished reveal returns to idle, as nothing of the picture is left to draw. A finished
    // cover ends in a state of its own, which keeps it apart from a wipe that never ran.
    while (wipe.state == kWipeRunning && frames < 100) {
        CupSelect_UpdateWipe(&wipe);
        frames++;
    }
    EXPECT_EQ(wipe.state, kWipeIdle);
    EXPECT_GE(frames, 19);
    EXPECT_LE(frames, 21);
    CupSelect_StartWipe(&wipe, kWipeCover);
    for (int i = 0; i < 25; i++) {
        CupSelect_UpdateWipe(&wipe);
    }
    EXPECT_EQ(wipe.state, kWipeCovered);
}

// Has the wipe write its commands into a buffer of its own, then reads the tile images back from
// them. The buffer is a fixed 8192 commands, so a wipe that needs more per tile needs a larger
// one.
struct WipeDraw {
    std::vector<Gfx> list = std::vector<Gfx>(8192);
    // (pass, tile address) of each tile image, the pass counted by the 2D set-up call between them.
    std::vector<std::pair<int, const void*>> Tiles(const WipeState& wipe, const void* picture, uint32_t bytes) {
        gGfxWritePos = list.data();
        CupSelect_DrawWipe(&wipe, picture, bytes);
        std::vector<std::pair<int, const void*>> out;
        int pass = 0;
        for (const Gfx* g = list.data(); g < gGfxWritePos; g++) {
            // 0xDE is the display list call. The one at the head of the list sets up the first
            // pass and is left out by the position check; a later one marks the start of the
            // second pass.
            if ((uint32_t(g->w0) >> 24) == 0xDE && g > list.data()) {
                pass = 1;
            }
            // 0xFD sets a texture image, here 16-bit RGBA. Its second word is the tile's address,
            // read at pointer width so that it can be compared with addresses inside the picture.
            if (uint32_t(g->w0) == 0xFD100000u) {
                out.push_back({pass, reinterpret_cast<const void*>(uintptr_t(g->w1))});
            }
        }
        // The write position must not go on pointing into this object's buffer, which is gone once
        // the test ends.
        gGfxWritePos = nullptr;
        return out;
    }
};

TEST_F(CupSelectTest, OpaqueTilesGoFirstAndClearTilesDrawNothing) {
    static std::vector<uint8_t> picture(kWipeTiles * kWipeTileBytes);
    WipeState wipe{};
    CupSelect_StartWipe(&wipe, kWipeCover);  // every tile at 0.0
    wipe.tiles[0].opacity = 1.0f;
    // Tile 21 is the second tile of the second row: 20 tiles of 512 bytes make a row of 10240,
    // plus 512 for one more. Being half clear, it belongs to the second pass, while tile 0 at full
    // opacity goes in the first.
    wipe.tiles[21].opacity = 0.5f;
    WipeDraw draw;
    auto tiles = draw.Tiles(wipe, picture.data(), uint32_t(picture.size()));
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0], std::make_pair(0, static_cast<const void*>(picture.data())));
    EXPECT_EQ(tiles[1], std::make_pair(1, static_cast<const void*>(picture.data() + 10240 + 512)));
}

TEST_F(CupSelectTest, AShortPictureDrawsOnlyItsTilesAndAMissingOneNothing) {
    static std::vector<uint8_t> picture(kWipeTiles * kWipeTileBytes);
    WipeState wipe{};
    CupSelect_StartWipe(&wipe, kWipeReveal);  // every tile at 1.0
    WipeDraw draw;
    // 10240 + 1536 bytes hold 23 whole tiles of 512. The drawing stops there although every tile
    // is opaque, so nothing is read past the given size.
    EXPECT_EQ(draw.Tiles(wipe, picture.data(), 10240 + 3 * 512).size(), 23u);  // a row and three tiles
    EXPECT_TRUE(draw.Tiles(wipe, nullptr, 0).empty());
    EXPECT_EQ(draw.Tiles(wipe, picture.data(), uint32_t(picture.size())).size(), size_t(kWipeTiles));
}

TEST_F(CupSelectTest, EveryClearedMarkGetsASparkleAndNoOtherEver) {
    // Cups 0 and 2 have division 0 cleared, cups 1 and 3 all four, which matches the marks one for
    // one.
    record[6] = 0x1, record[7] = 0xF, record[9] = 0x1, record[8] = 0xF;
    CupSelect_Setup(&s, &tables, 1, &argument, record);
    CupSelect_SetupMarks(&s);
    for (const ClearMark& mark : s.marks) {
        ASSERT_NE(mark.sparkle, nullptr) << mark.cup << " " << mark.division;
        // The 4 is the horizontal sparkle offset from the tables.
        EXPECT_EQ(mark.sparkle->x, mark.x + 4);
    }
    record[7] = 0x1;  // cup 1: only division 0
    CupSelect_Setup(&s, &tables, 1, &argument, record);
    CupSelect_SetupMarks(&s);
    // Sparkles are given out by the marks' set-up from the progress of that moment; a later change
    // must not add any.
    s.progress[1] = 0xF;  // the progress changes after set-up
    int with = 0;
    for (const ClearMark& mark : s.marks) {
        with += mark.sparkle != nullptr;
        if (mark.cup == 1 && mark.division > 0) {
            EXPECT_EQ(mark.sparkle, nullptr);
        }
    }
    // One for cup 0, one for cup 1, one for cup 2 and four for cup 3.
    EXPECT_EQ(with, 7);
}

TEST_F(CupSelectTest, ASparkleGrowsForSixteenFramesThenWaits) {
    SparkleSlot slots[kSparkleSlots] = {};
    SparkleSlot* slot = CupSelect_AllocSparkle(slots, 10, 20, 0);
    ASSERT_NE(slot, nullptr);
    int frames = 0;
    while (slot->state == 1 && frames < 40) {
        CupSelect_StepSparkle(slot, false);
        frames++;
    }
    EXPECT_EQ(frames, 8);  // 0 to 0x8000 in steps of 0x1000
    EXPECT_GE(slot->wait, 20);
    EXPECT_LE(slot->wait, 27);
    // A copy is needed because the slot is stepped in place. The frozen step has to leave its wait
    // as it was.
    const SparkleSlot before = *slot;
    CupSelect_StepSparkle(slot, true);  // frozen: nothing runs
    EXPECT_EQ(slot->wait, before.wait);
    // The waiting sparkle still holds its slot, so one fewer than the pool's size can be added.
    // After that the pool answers null, which callers have to expect.
    for (int i = 0; i < kSparkleSlots - 1; i++) {
        EXPECT_NE(CupSelect_AllocSparkle(slots, 0, 0, 0), nullptr);
    }
    EXPECT_EQ(CupSelect_AllocSparkle(slots, 0, 0, 0), nullptr);
}

TEST_F(CupSelectTest, TheInformationWindowNeedsHeightSeventeenForItsFill) {
    EXPECT_EQ(CupSelect_WindowHeight(100, 0.0f), 0);
    EXPECT_EQ(CupSelect_WindowHeight(100, 0.5f), 50);
    // Both sides must be over 16: 17 by 200 is filled, but 16 by 200 and 17 by 16 are not.
    EXPECT_FALSE(CupSelect_WindowFills(16, 200));
    EXPECT_TRUE(CupSelect_WindowFills(17, 200));
    EXPECT_FALSE(CupSelect_WindowFills(17, 16));
}

// ---- Division panel ----

class Panel : public CupSelectTest {
  protected:
    void Make(PanelTimings timings) {
        const int16_t bases[kCupCards][2] = {{100, 100}, {200, 100}, {300, 100}, {400, 100}};
        CupSelect_PanelSetup(&panel, timings, bases);
    }
    // Frames until the panel's state is reached (at most 200).
    int Run(int16_t state, int16_t cursor = 0) {
        // The panel is updated before its cards, as a card can only start once the panel lets it.
        // The panel therefore sees a landing one frame later. If the state is already reached the
        // answer is 0, and if it never is, 200.
        int frames = 0;
        while (panel.state != state && frames < 200) {
            CupSelect_PanelUpdate(&panel);
            for (DivisionCard& card : panel.cards) {
                CupSelect_AnimateCard(&panel, &card, cursor);
            }
            frames++;
        }
        return frames;
    }
    DivisionPanel panel;
};

TEST_F(Panel, TwoDivisionsShowFourCardsTheLastTwoDimmed) {
    Make({6, 6, 6, 3, 3});
    // Scheme 1 with two divisions offered. The panel still lays out four cards, and those from
    // index 2 on stop at alpha 128 instead of 255.
    CupSelect_PanelOpen(&panel, 1, 2);
    Run(kPanelOpen, 1);
    EXPECT_EQ(panel.scheme, 1);
    for (const DivisionCard& card : panel.cards) {
        EXPECT_EQ(card.state, kCardInPlace);
        EXPECT_EQ(card.alpha, card.index < 2 ? 255 : 128);
        EXPECT_EQ(card.offset[0], 0);
    }
    EXPECT_EQ(panel.cards[1].scale, 1.05f);
    EXPECT_EQ(panel.cursor_position[0], 200);
    // Cards 0 and 3 fly in silently at their end: 176 for cards 1-3 only.
    std::vector<SoundEvent> effects = RecordedEffects();
    EXPECT_EQ(std::count(effects.begin(), effects.end(), kSoundEventCardsFlyIn), 4);
    EXPECT_EQ(std::count(effects.begin(), effects.end(), kSoundEventCardLands), 3);
    KernelTesting::Recorder::Get().Clear();
    // Leaving plays one sound for the whole panel, not one per card, and sends cards 0 and 1 off
    // to opposite sides.
    CupSelect_PanelLeave(&panel);
    Run(kPanelIdle);
    effects = RecordedEffects();
    EXPECT_EQ(effects, (std::vector<SoundEvent>{kSoundEventCardsFlyOff}));
    EXPECT_EQ(panel.cards[1].offset[0], 640);
    EXPECT_EQ(panel.cards[0].offset[0], -640);
}

TEST_F(Panel, TheCursorCannotReachTheDimmedCards) {
    CupSelectTables t = Tables();
    CupSelectArgument a{};
    uint8_t rec[24] = {};
    // Bit 0 is the highest one set, so 0 + 2 = 2 divisions are offered and index 1 is the last the
    // cursor can reach. Four presses to the right would otherwise run to the last card.
    rec[7] = 0x1;  // cup 1: two divisions
    CupSelectState st;
    CupSelect_Setup(&st, &t, 2, &a, rec);
    st.chosen = 1;
    st.panel.state = kPanelOpen;
    for (int i = 0; i < 4; i++) {
        st.pressed = kRight;
        CupSelect_HandleDivisionInput(&st);
    }
    EXPECT_EQ(st.division_cursor, 1);
}

TEST_F(Panel, NoCancelDuringTheFlyIn) {
    CupSelectTables t = Tables();
    CupSelectArgument a{};
    uint8_t rec[24] = {};
    CupSelectState st;
    CupSelect_Setup(&st, &t, 2, &a, rec);
    st.chosen = 1;
    CupSelect_PanelOpen(&st.panel, 0, 1);
    // Set after the set-up and open calls, so these lengths are the ones in force. At ten frames
    // the single update below leaves the cards still flying in, when B has to be ignored.
    st.panel.timings = {10, 10, 10, 4, 4};
    st.pressed = kB;
    CupSelect_PanelUpdate(&st.panel);
    EXPECT_FALSE(CupSelect_HandleDivisionInput(&st));
    EXPECT_EQ(st.chosen_division, -1);
}

TEST_F(Panel, LengthOneArrivesAtOnceAndZeroesDivideNothing) {
    Make({1, 1, 1, 5, 5});
    CupSelect_PanelOpen(&panel, 2, 4);
    CupSelect_PanelUpdate(&panel);
    // One update starts card 0 and one animation step lands it, exactly at offset 0.
    CupSelect_AnimateCard(&panel, &panel.cards[0], 0);
    EXPECT_EQ(panel.cards[0].state, kCardInPlace);
    EXPECT_EQ(panel.cards[0].offset[0], 0);
    Make({0, 0, 0, 0, 0});
    CupSelect_PanelOpen(&panel, 2, 4);
    // The cards land in the first frame, but after the panel's own update, so the panel finds them
    // in place in the second.
    EXPECT_EQ(Run(kPanelOpen), 2);  // every card starts on the first frame, arrives at once
    CupSelect_PanelClose(&panel);
    EXPECT_LE(Run(kPanelIdle), 2);
}

TEST_F(Panel, ThePulseCycles) {
    // The pulse climbs by 51 a frame to 255 at frame 5, holds until 10, then falls by 8.5 a frame
    // to reach 0 at 40. Frame 25 is 15 steps down, 127.5, and comes out as 128; frame 39 is 29
    // steps down, 8.5, and comes out as 9. At 45 it is still 0, so the next climb does not begin
    // right at 40.
    const int32_t expected[][2] = {{0, 0}, {4, 204}, {5, 255}, {9, 255}, {10, 255}, {25, 128}, {39, 9}, {40, 0}, {45, 0}};
    for (const auto& e : expected) {
        EXPECT_EQ(CupSelect_Pulse(uint16_t(e[0])), e[1]) << e[0];
    }
}

}  // namespace
