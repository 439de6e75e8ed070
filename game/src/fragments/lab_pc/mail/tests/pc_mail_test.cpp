// The mail screen on the lab harness: a moved letter's empty place and B taking it back, the
// reorder's error on the picked letter, the commands' refusals in their box leaving every letter
// as it was, the cursor on the command or the mailbox's row,
// giving a letter to a boxed creature (the first free stored place) and taking one from a party
// creature, the picture of a letter whose item is not mail, the rows' characters, and leaving.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fragments/lab_pc/frame/pc_frame.h"
#include "fragments/lab_pc/frame/pc_leave.h"
#include "fragments/lab_pc/mail/pc_mail.h"
#include "fragments/lab_pc/menu/pc_menu.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"
#include "pc_dialog_test.h"

namespace {

using PcTesting::Creature;
using PcTesting::TheShareFakes;

constexpr uint16_t kA = 0x8000, kB = 0x4000, kR = 0x0010, kDown = 0x0400;
constexpr uint8_t kMailItem = 181, kBerry = 20;

MailRecord Letter(const char* text, const char* author = "AUTH", uint8_t item = kMailItem) {
    MailRecord m{};
    std::strncpy(m.message, text, sizeof m.message - 1);
    std::strncpy(m.author, author, sizeof m.author - 1);
    m.author_id = 1234;
    m.item = item;
    return m;
}

class PcMail : public PcTesting::DialogTest {
protected:
    void SetUp() override {
        PcTesting::DialogTest::SetUp();
        party = src.Box(kPcGroupParty, 0, true, 6);
        stored = src.Box(kPcGroupStoredBoxes, 0, true);
        EmptyMail();
        gPcCurrentEntry = nullptr;
    }
    void EmptyMail() {
        const uint8_t capacities[4] = {6, 10, 30, 10};
        for (int k = 0; k < 4; k++) {
            records[k].assign(capacities[k], MailRecord{});
            gPcMailLists[k] = PcMailList{0, capacities[k], records[k].data(), 0};
        }
        std::memset(gBoxListMailSlots, 0, sizeof gBoxListMailSlots);
    }
    void TearDown() override {
        gPcMailScreen = nullptr;
        gPcLeaveDialog = nullptr;
        for (PcMailList& m : gPcMailLists) {
            m = PcMailList{};
        }
        Game_SetLanguage(1);
        PcTesting::DialogTest::TearDown();
    }
    void Fill(int32_t list, const std::vector<MailRecord>& letters) {
        for (size_t i = 0; i < letters.size(); i++) {
            records[list][i] = letters[i];
        }
        gPcMailLists[list].count = uint8_t(letters.size());
    }
    void Open() {
        src.Install();
        ASSERT_TRUE(PcMail_Open());
        KernelTesting::Recorder::Get().Clear();
    }
    // Chooses a command and lets the mailbox take the cursor.
    void Command(int16_t command) {
        gPcMailScreen->command = command;
        Press(kA);
        ASSERT_EQ(gPcMailScreen->menuMode, 0u);
    }
    void ScreenFrame() override {
        PcMail_Update();
        gGfxWritePos = commands.data();
        PcMail_Draw();
        gGfxWritePos = nullptr;
    }
    void UntilDialogOpen() {
        ASSERT_NE(gPcLeaveDialog, nullptr);
        for (int i = 0; i < 60 && gLabPanels[gPcLeaveDialog->panel].state != kLabPanelOpen; i++) {
            Frames(1);
        }
        ASSERT_EQ(gLabPanels[gPcLeaveDialog->panel].state, uint32_t(kLabPanelOpen));
    }
    static std::string Author(int32_t list, int32_t i) { return gPcMailLists[list].records[i].author; }

    PcSourceBox* party = nullptr;
    PcSourceBox* stored = nullptr;
    std::vector<MailRecord> records[4];
    std::vector<Gfx> commands = std::vector<Gfx>(1 << 15);
};

TEST_F(PcMail, MovedLetterGetsAnEmptyPlaceThatBTakesBack) {
    Fill(kPcCartMailbox, {Letter("ONE", "A1"), Letter("TWO", "A2")});
    Fill(kPcConsoleMailbox, {Letter("GAME", "G1")});
    Open();
    Command(kPcMailMove);
    Press(kA);
    EXPECT_EQ(gPcMailState, kPcMailPlaceMoved);
    EXPECT_EQ(gPcMailScreen->side, 1);
    EXPECT_EQ(gPcMailScreen->gap[1], 1u);
    EXPECT_EQ(gPcMailScreen->lists[1].count, 2);
    EXPECT_EQ(gPcMailScreen->lists[1].selected, 1);  // the cursor on the empty place
    EXPECT_TRUE(PcMail_IsMarkedRow(0, 0));           // the letter that moves
    Press(kB);
    EXPECT_EQ(gPcMailState, kPcMailBrowsing);
    EXPECT_EQ(gPcMailScreen->side, 0);
    EXPECT_EQ(gPcMailScreen->gap[1], 0u);
    EXPECT_EQ(gPcMailScreen->lists[1].count, 1);
    EXPECT_EQ(gPcMailScreen->lists[1].selected, 0);
    EXPECT_EQ(gPcMailLists[kPcCartMailbox].changed + gPcMailLists[kPcConsoleMailbox].changed, 0u);

    Press(kA);
    Press(kA);
    EXPECT_EQ(gLabSwapFx.kind, 15u);
    const size_t mark = Testing::RecordMark();
    Frames(30);
    EXPECT_EQ(gLabSwapFx.kind, 0u);
    EXPECT_EQ(Testing::SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventPcActDone}));
    ASSERT_EQ(gPcMailLists[kPcConsoleMailbox].count, 2);
    EXPECT_EQ(Author(kPcConsoleMailbox, 0), "G1");
    EXPECT_EQ(Author(kPcConsoleMailbox, 1), "A1");  // at the empty place
    ASSERT_EQ(gPcMailLists[kPcCartMailbox].count, 1);
    EXPECT_EQ(Author(kPcCartMailbox, 0), "A2");
    EXPECT_EQ(gPcMailLists[kPcConsoleMailbox].changed, 1u);
    EXPECT_EQ(gPcMailLists[kPcCartMailbox].changed, 1u);
    EXPECT_EQ(gPcMailScreen->side, 0);
    EXPECT_EQ(gPcMailScreen->gap[1], 0u);
    EXPECT_EQ(gPcMailState, kPcMailBrowsing);
}

TEST_F(PcMail, ReorderRefusesThePickedLetterItself) {
    Fill(kPcCartMailbox, {Letter("ONE", "A1"), Letter("TWO", "A2"), Letter("THREE", "A3")});
    Open();
    Command(kPcMailReorder);
    Press(kA);
    ASSERT_EQ(gPcMailState, kPcMailPlaceReordered);
    EXPECT_EQ(gPcMailScreen->picked, 0);
    size_t mark = Testing::RecordMark();
    Press(kA);
    EXPECT_EQ(Testing::SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventLabRefused}));
    EXPECT_EQ(gLabSwapFx.kind, 0u);
    LabUi_SetScrollPosition(&gPcMailScreen->lists[0], 0, 2);
    mark = Testing::RecordMark();
    Press(kA);
    EXPECT_EQ(Testing::SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventPcAct, kSoundEventPcMark}));
    EXPECT_EQ(gLabSwapFx.kind, 16u);
    Frames(30);
    EXPECT_EQ(Author(kPcCartMailbox, 0), "A3");
    EXPECT_EQ(Author(kPcCartMailbox, 1), "A2");
    EXPECT_EQ(Author(kPcCartMailbox, 2), "A1");
    EXPECT_EQ(gPcMailLists[kPcCartMailbox].changed, 1u);
    EXPECT_EQ(gPcMailState, kPcMailBrowsing);
}

// Each refusal shows its message, and every letter stays as it was, unmarked.
TEST_F(PcMail, RefusalsChangeNothing) {
    const struct {
        int16_t command;
        int cart, game;  // letters in the mailboxes (10 fills the game's)
        int message;
    } kCases[] = {
        {kPcMailMove, 0, 1, 10},     {kPcMailMove, 1, 10, 11},    {kPcMailReorder, 1, 0, 12},
        {kPcMailExchange, 1, 0, 13}, {kPcMailExchange, 0, 2, 13}, {kPcMailGive, 0, 1, 15},
        {kPcMailPutAway, 0, 1, 14},
    };
    // The message file is read on the game thread.
    ASSERT_TRUE(RunOnGame([] {
        Archive_OpenCommon(kAssetMessages);
        Msg_LoadFile(35);
    }));
    ASSERT_NE(Msg_Get(35, 10), nullptr);
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "command " << c.command << " message " << c.message);
        EmptyMail();
        Fill(kPcCartMailbox, std::vector<MailRecord>(size_t(c.cart), Letter("CART")));
        Fill(kPcConsoleMailbox, std::vector<MailRecord>(size_t(c.game), Letter("GAME")));
        const std::vector<MailRecord> cartBefore = records[kPcCartMailbox], gameBefore = records[kPcConsoleMailbox];
        Open();
        Command(c.command);
        const size_t mark = Testing::RecordMark();
        Press(kA);
        EXPECT_EQ(Testing::SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventLabRefused}));
        // The refusal's box over the screen at (320, 240) with its text; input waits behind it.
        ASSERT_NE(gEvolveMsgBox, nullptr);
        EXPECT_STREQ(gEvolveMsgBox->text, Msg_Get(35, c.message));
        EXPECT_EQ(gEvolveMsgBox->panel->x + gEvolveMsgBox->panel->w / 2, 320);
        EXPECT_EQ(gLabShared.screenHasFocus, 0u);
        EXPECT_EQ(gPcMailState, kPcMailBrowsing);
        EXPECT_NE(gPcMailScreen->busy, 0);  // input waits (the frame's draw counted one down)
        EXPECT_EQ(std::memcmp(records[kPcCartMailbox].data(), cartBefore.data(), cartBefore.size() * sizeof(MailRecord)), 0);
        EXPECT_EQ(std::memcmp(records[kPcConsoleMailbox].data(), gameBefore.data(), gameBefore.size() * sizeof(MailRecord)), 0);
        EXPECT_EQ(gPcMailLists[kPcCartMailbox].changed + gPcMailLists[kPcConsoleMailbox].changed, 0u);
        // A or B closes the box and gives the screen its input back.
        Frames(10);
        Press(kB);
        Frames(10);
        EXPECT_EQ(gEvolveMsgBox, nullptr);
        EXPECT_EQ(gLabShared.screenHasFocus, 1u);
        PcMail_OnClosed();
    }
}

TEST_F(PcMail, GivenLetterTakesTheFirstFreeStoredPlace) {
    PcListEntry* boxed = src.Add(stored, Creature(4, 10));
    std::strcpy(boxed->record.nickname, "BOXED");
    gBoxListMailSlots[0] = gBoxListMailSlots[1] = 1;
    Fill(kPcCartMailbox, {Letter("KEEP", "A1"), Letter("GIVE", "A2", 183)});
    Open();
    LabUi_SetScrollPosition(&gPcMailScreen->lists[0], 0, 1);
    Command(kPcMailGive);
    Press(kA);
    EXPECT_EQ(gPcMailGivePending, 1u);
    EXPECT_EQ(Testing::Recorded("PcItemPick_SetItem"), (std::vector<std::string>{"PcItemPick_SetItem 183"}));
    EXPECT_EQ(Testing::Recorded("PcItemDialog_Open"), (std::vector<std::string>{"PcItemDialog_Open 4"}));
    EXPECT_TRUE(PcMail_IsMarkedRow(0, 1));

    // The bag dialog picked the boxed creature: the letter fades out of its mailbox.
    gPcCurrentEntry = boxed;
    PcMail_AfterCreaturePick();
    EXPECT_EQ(gLabSwapFx.kind, 18u);
    Frames(30);
    EXPECT_EQ(boxed->record.held_item, 183);
    EXPECT_EQ(boxed->record.reserved31, 3);
    EXPECT_EQ(stored->modified, 1u);
    EXPECT_EQ(Author(kPcSlotMail, 2), "A2");
    EXPECT_EQ(gBoxListMailSlots[2], 1);
    ASSERT_EQ(gPcMailLists[kPcCartMailbox].count, 1);
    EXPECT_EQ(Author(kPcCartMailbox, 0), "A1");
    EXPECT_EQ(Testing::Recorded("PcNotice_Holds"), (std::vector<std::string>{"PcNotice_Holds 320 240 BOXED"}));
    EXPECT_EQ(gPcMailGivePending, 0u);
    EXPECT_EQ(gPcMailScreen->busy, 2);
}

// The creature's letter goes into the mailbox the empty place was moved to; a letter whose item
// byte is not mail takes the creature's held item.
TEST_F(PcMail, TakenLetterLandsAtTheEmptyPlace) {
    PcListEntry* held = src.Add(party, Creature(4, 10, [](CreatureRecord& c) { c.held_item = kMailItem; }));
    records[kPcPartyMail][0] = Letter("HELD", "P1", 0);
    gPcMailLists[kPcPartyMail].count = 1;
    Fill(kPcConsoleMailbox, {Letter("GAME", "G1")});
    Open();
    gPcMailScreen->command = kPcMailTake;
    gPcCurrentEntry = held;
    PcMail_BeginPlaceHeld();
    EXPECT_EQ(gPcMailState, kPcMailPlaceHeld);
    EXPECT_EQ(gPcMailScreen->gap[0], 1u);
    Press(kR);
    EXPECT_EQ(gPcMailScreen->side, 1);
    EXPECT_EQ(gPcMailScreen->gap[0], 0u);
    EXPECT_EQ(gPcMailScreen->gap[1], 1u);
    Press(kA);
    EXPECT_EQ(gLabSwapFx.kind, 19u);
    Frames(30);
    ASSERT_EQ(gPcMailLists[kPcConsoleMailbox].count, 2);
    EXPECT_EQ(Author(kPcConsoleMailbox, 1), "P1");
    EXPECT_EQ(gPcMailLists[kPcConsoleMailbox].records[1].item, kMailItem);
    EXPECT_EQ(held->record.held_item, 0);
    EXPECT_EQ(party->modified, 1u);
    EXPECT_EQ(gPcMailScreen->menuMode, 1u);
    EXPECT_EQ(gPcMailScreen->gap[1], 0u);
}

TEST_F(PcMail, LetterThatIsNotMailShowsAsTheFallback) {
    Fill(kPcConsoleMailbox, {Letter("ODD", "A1", kBerry), Letter("FINE", "A2", kMailItem)});
    gPcMailKindItems[3] = kMailItem;
    Open();
    EXPECT_EQ(PcMail_KindOf(&records[kPcConsoleMailbox][1]), 3);
    EXPECT_EQ(gPcMailLists[kPcConsoleMailbox].changed, 0u);
    EXPECT_EQ(PcMail_KindOf(&records[kPcConsoleMailbox][0]), 6);
    EXPECT_EQ(records[kPcConsoleMailbox][0].item, kMailFallbackItem);
    EXPECT_EQ(gPcMailLists[kPcConsoleMailbox].changed, 1u);
    gPcMailKindItems[3] = 0;
}

TEST_F(PcMail, RowsShowTwelveCharactersOrSixWide) {
    char out[25];
    PcMail_CopyChars(out, "ABCDEFGHIJKLMNOP", 12);
    EXPECT_STREQ(out, "ABCDEFGHIJKL");
    Game_SetLanguage(0);
    const char wide[] = "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab";
    PcMail_CopyChars(out, wide, 6);
    EXPECT_EQ(std::string(out), std::string(wide, 12));
}

// The frame's windows animate on every frame, also before the list window is open (input waits).
// The cursor on the two-pane frame: on the command's row (x 289, 34 apart from y 72) while the
// commands have it, then the corners around the current mailbox's selected row (the game's at
// x 363, rows 27 apart from y 125).
TEST_F(PcMail, TheCursorFollowsTheCommandThenTheMailbox) {
    Fill(kPcConsoleMailbox, {Letter("ONE"), Letter("TWO")});
    ASSERT_TRUE(RunOnGame([] {
        Archive_OpenCommon(kAssetSprites);
        Sprite_LoadFile(27);
    }));
    Open();
    PcFrameLayout layout{};
    layout.rows = {289, 72, 63, 38};
    layout.leftCursor = {52, 125, 223, 26};
    layout.rightCursor = {363, 125, 223, 26};
    ASSERT_TRUE(Pc_OpenTwoPaneFrame(layout, kPcMailCommands, 34, nullptr));
    std::vector<Gfx> buffer(1 << 12);
    const auto cursor = [&] {
        BeginCommands(buffer);
        PcTwoList_DrawCursor();
        std::vector<Gfx> out(buffer.data(), gGfxWritePos);
        gGfxWritePos = nullptr;
        return out;
    };
    gPcMailScreen->command = 3;
    const std::vector<Gfx> onCommand = cursor();
    EXPECT_GT(TexRectsIn(onCommand, 280, 174 - 8, 360, 174 + 46), 0) << "the fourth command's row";
    EXPECT_EQ(TexRectsIn(onCommand, 0, 0, 280, 480) + TexRectsIn(onCommand, 360, 0, 640, 480), 0);
    gPcMailScreen->menuMode = 0;
    gPcMailScreen->side = 1;
    LabUi_SetScrollPosition(&gPcMailScreen->lists[1], 0, 1);
    const std::vector<Gfx> onMailbox = cursor();
    EXPECT_GT(TexRectsIn(onMailbox, 355, 152 - 8, 600, 152 + 34), 0) << "the second letter's row";
    EXPECT_EQ(TexRectsIn(onMailbox, 0, 0, 280, 480), 0) << "nothing on the cartridge's mailbox";
    Heap_FreeScratch(gPcFrame);
    gPcFrame = nullptr;
}

TEST_F(PcMail, TheWindowsAnimateWhileTheListWindowOpens) {
    Open();
    Pc_GetWidgetRecord(2)->state = kLabPanelOpening;
    Press(kB);
    EXPECT_EQ(Testing::Recorded("PcTwoList_StepWindows").size(), 1u);
    EXPECT_EQ(gPcLeaveDialog, nullptr);
}

// B opens the plain question, or the writing one when something changed; staying gives the
// commands their input back once the dialog has gone, leaving starts closing the mailboxes'
// windows, and their closing hands back to the menu.
TEST_F(PcMail, BLeavesThroughTheDialogAndHandsBackToTheMenu) {
    Fill(kPcConsoleMailbox, {Letter("GAME", "G1")});
    Open();
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        TheShareFakes().anyChanged = changed;
        const size_t mark = Testing::RecordMark();
        Press(kB);
        ASSERT_NE(gPcLeaveDialog, nullptr);
        EXPECT_EQ(Testing::SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventLabBack}));
        EXPECT_EQ(gPcLeaveDialog->kind, changed ? 2 : 0);
        const LabPanel& panel = gLabPanels[gPcLeaveDialog->panel];  // centred on the place given
        EXPECT_NEAR(panel.x + panel.w / 2, 320, 1);
        EXPECT_NEAR(panel.y + panel.h / 2, 240, 1);
        UntilDialogOpen();
        Press(kDown);  // the dialog's cursor, not the commands'
        Press(kB);
        Frames(30);
        EXPECT_EQ(gPcLeaveDialog, nullptr);
        EXPECT_EQ(gPcMailScreen->busy, 0u);
        EXPECT_EQ(gPcMailScreen->command, 0);
        EXPECT_EQ(gLabShared.screenHasFocus, 1u);
        EXPECT_EQ(Pc_GetWidgetRecord(2)->counter, 0);
    }
    EXPECT_EQ(gPcMailLists[kPcConsoleMailbox].count, 1);
    EXPECT_EQ(gPcMailLists[kPcConsoleMailbox].changed, 0u);
    TheShareFakes().anyChanged = true;
    Press(kB);
    UntilDialogOpen();
    Press(kDown);  // leave without writing
    Press(kA);
    Frames(30);
    EXPECT_EQ(gPcLeaveDialog, nullptr);
    EXPECT_GT(Pc_GetWidgetRecord(2)->counter, 0);
    EXPECT_GT(Pc_GetWidgetRecord(3)->counter, 0);
    PcMail_OnClosed();
    EXPECT_EQ(gPcMailScreen, nullptr);
    EXPECT_EQ(gPcScreen, kPcScreenMenu);
    EXPECT_EQ(gPcMenu.state, 2u);  // the side bar slides in again
}

}  // namespace
