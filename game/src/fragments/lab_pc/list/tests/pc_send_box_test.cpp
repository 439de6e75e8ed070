// The send-to-box dialog: disabled places and where the cursor starts, the dialog that has no
// place to offer, the mail and ownership refusals by group, a send that moves the creature to the
// end of the chosen box and hands the focus to the send effect, and that effect fading the new
// source label in on the list's row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fragments/lab_pc/list/pc_list_effects.h"
#include "fragments/lab_pc/list/pc_list.h"
#include "fragments/lab_pc/list/pc_send_box.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "pc_dialog_test.h"
#include "pending_fakes.h"

namespace {

using PcTesting::Creature;
using PcTesting::TheShareFakes;

constexpr uint16_t kA = 0x8000, kB = 0x4000, kDown = 0x0400;
constexpr uint8_t kMail = 181;

class PcSendBox : public PcTesting::DialogTest {
protected:
    void SetUp() override {
        PcTesting::DialogTest::SetUp();
        KernelTesting::TheFakes().cart.boxes[0] = 2;
        gPcSendBoxDlg = nullptr;
        party = src.Box(kPcGroupParty, 0, true, 6);
        cartBoxes[0] = src.Box(kPcGroupCartBoxes, 0, true, 20);
        cartBoxes[1] = src.Box(kPcGroupCartBoxes, 1, true, 20);
        stored = src.Box(kPcGroupStoredBoxes, 0, true, 20);
        gLabShared.screenHasFocus = 0;  // the creature menu had it
    }
    void TearDown() override {
        gPcSendBoxDlg = nullptr;
        PcTesting::DialogTest::TearDown();
    }
    PcListEntry* Current(PcSourceBox* box, uint8_t item = 0) {
        PcListEntry* e = src.Add(box, Creature(4, 10, [&](CreatureRecord& c) { c.held_item = item; }));
        src.Install();
        gPcCurrentEntry = e;
        return e;
    }
    void Fill(PcSourceBox* box) {
        while (box->count < box->capacity) {
            src.Add(box, Creature(7, 5));
        }
    }

    PcSourceBox* party = nullptr;
    PcSourceBox* cartBoxes[2] = {};
    PcSourceBox* stored = nullptr;
};

TEST_F(PcSendBox, OwnBoxAndFullBoxesAreDisabled) {
    Fill(party);
    Fill(cartBoxes[1]);
    PcListEntry* e = Current(cartBoxes[0]);  // its own box is the cartridge's only one with room
    ASSERT_TRUE(PcSendBox_Open());
    PcSendBoxDlg* d = gPcSendBoxDlg;
    EXPECT_EQ(d->menuCursor, 2);
    EXPECT_EQ(std::vector<int>(d->menuDisabledFlags, d->menuDisabledFlags + 3), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(d->boxList.columnB.cursor, 0);
    EXPECT_EQ(d->storedDisabled[1], 1);  // no such box among the sources
    Frames(20);
    Press(kA);
    EXPECT_EQ(d->menuMode, 0u);
    Press(kA);
    EXPECT_EQ(e->box, stored);
    ASSERT_EQ(stored->count, 1);
    EXPECT_EQ(stored->entries[0], e);
    EXPECT_EQ(e->position, 0);
    EXPECT_EQ(cartBoxes[0]->count, 0);
    EXPECT_EQ(cartBoxes[0]->modified, 1u);
    EXPECT_EQ(stored->modified, 1u);
    EXPECT_EQ(gLabSwapFx.kind, 1u);
    Frames(20);
    EXPECT_EQ(gPcSendBoxDlg, nullptr);
    EXPECT_EQ(gLabShared.screenHasFocus, 0u);  // the send effect gives it back
}

TEST_F(PcSendBox, NowhereToGoShowsAMessageAndOpensNothing) {
    Fill(party);
    Fill(cartBoxes[1]);
    Fill(stored);
    Current(cartBoxes[0]);
    EXPECT_FALSE(PcSendBox_Open());
    EXPECT_EQ(gPcSendBoxDlg, nullptr);
    ASSERT_NE(gEvolveMsgBox, nullptr);
    EXPECT_EQ(LabUi_CountOpenPanels(), 1);
}

TEST_F(PcSendBox, MailAndOwnershipRefusals) {
    struct Case {
        const char* name;
        uint8_t cartKind;
        int group;  // the creature's
        bool mail, mayCross, freeStored;
        int row;      // pressed on
        int refusal;  // message of file 31, 0 the column entered, -1 sent
    };
    const Case cases[] = {
        {"mail into a cartridge box", 5, 2, true, true, true, 1, 15},
        {"first generation mail to the party", 1, 2, true, true, true, 0, 16},
        {"first generation mail to a cartridge box", 1, 0, true, true, true, 1, 16},
        {"first generation mail into storage", 1, 0, true, true, true, 2, 0},
        {"another trainer's creature into storage", 5, 0, false, false, true, 2, 18},
        {"another trainer's stored creature to the party", 5, 2, false, false, true, 0, 18},
        {"the owner's stored creature to the party", 5, 2, false, true, true, 0, -1},
        {"mail into full stored mail", 5, 0, true, true, false, 2, 17},
        {"mail into stored mail with room", 5, 0, true, true, true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PcTesting::Sources sources;
        PcSourceBox* boxes[3] = {sources.Box(kPcGroupParty, 0, true, 6), sources.Box(kPcGroupCartBoxes, 0),
                                 sources.Box(kPcGroupStoredBoxes, 0)};
        sources.Box(kPcGroupCartBoxes, 1);
        PcSourceBox* own = c.group == 1 ? boxes[1] : boxes[c.group];
        PcListEntry* e = sources.Add(own, Creature(4, 10, [&](CreatureRecord& r) { r.held_item = c.mail ? kMail : 0; }));
        sources.Install();
        gPcCurrentEntry = e;
        gLabShared.cartKind = c.cartKind;
        gPcUnlocked = c.mayCross ? 1 : 0;  // without the unlock, only the owner's own may cross
        gLabShared.trainerId = uint16_t(e->record.trainer_id + 1);
        std::memset(gBoxListMailSlots, c.freeStored ? 0 : 1, sizeof gBoxListMailSlots);
        KernelTesting::Recorder::Get().Clear();
        ASSERT_TRUE(PcSendBox_Open());
        PcSendBoxDlg* d = gPcSendBoxDlg;
        Frames(20);
        d->menuCursor = int16_t(c.row);
        const CreatureRecord before = e->record;
        Press(kA);
        if (c.refusal > 0) {
            ASSERT_NE(gEvolveMsgBox, nullptr);
            EXPECT_EQ(d->menuMode, 1u);
            EXPECT_EQ(d->panel->updateOn, 0u);  // paused behind the message box
        } else if (c.refusal == 0) {
            EXPECT_EQ(gEvolveMsgBox, nullptr);
            EXPECT_EQ(d->menuMode, 0u);
        } else {
            EXPECT_EQ(e->box, boxes[0]);
            EXPECT_EQ(e->record.friendship, 70) << "out of the game's storage";
        }
        if (c.refusal >= 0) {
            EXPECT_EQ(e->box, own);
            EXPECT_EQ(std::memcmp(&before, &e->record, sizeof before), 0);
        }
        LabUi_StartSwapFx(0, nullptr, nullptr, nullptr);
        LabUi_ResetPanels();
        gEvolveMsgBox = nullptr;
        PcSendBox_Free();
    }
}

TEST_F(PcSendBox, BLeavesWithTheFocusBack) {
    PcListEntry* e = Current(party);
    ASSERT_TRUE(PcSendBox_Open());
    Frames(20);
    Press(kDown);
    Press(kB);
    Frames(20);
    EXPECT_EQ(gPcSendBoxDlg, nullptr);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    EXPECT_EQ(e->box, party);
    EXPECT_EQ(party->modified, 0u);
}

// The list on its overview set with the creature on its first row (y 147): the label of its new
// box at the source column (x 340) fades in for the effect's 30 frames, the list leaving that cell
// to it, and the list gets its focus back at the end.
TEST_F(PcSendBox, TheSentEffectFadesTheNewLabelIn) {
    StartPrinter();
    PcListEntry* e = Current(cartBoxes[0]);
    LabUi_InitScrollList(&gPcListScroll, 1, 14, 147, 20, 10, 8, 56, 56, 0x0F0C, 70);
    gPcColumnSet = 2;
    ASSERT_TRUE(PcFx_StartSent());
    EXPECT_EQ(gPcColumnSet, 0);
    PcBox_MoveCreature(e, stored, stored->count);
    std::vector<Gfx> commands(1 << 14);
    std::vector<int> alphas;
    int frames = 0, labelled = 0;
    while (gLabSwapFx.kind != 0 && frames < 60) {
        EXPECT_TRUE(PcFx_IsSentLabel(340, 149));
        BeginCommands(commands);
        LabUi_StepSwapFx();
        const std::vector<Gfx> drawn(commands.data(), gGfxWritePos);
        gGfxWritePos = nullptr;
        labelled += TexRectsIn(drawn, 340, 149, 340 + 64, 169) > 0;
        // The label's colour, the first the frame's text sets.
        const auto colour = std::find_if(drawn.begin(), drawn.end(), [](const Gfx& g) { return (uint32_t(g.w0) >> 24) == 0xFB; });
        if (colour != drawn.end()) {
            alphas.push_back(int(colour->w1 & 0xFF));
        }
        frames++;
    }
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(labelled, 30);
    ASSERT_FALSE(alphas.empty());
    EXPECT_LT(alphas.front(), 20);
    EXPECT_GT(alphas.back(), 230);
    EXPECT_TRUE(std::is_sorted(alphas.begin(), alphas.end()));
    EXPECT_FALSE(PcFx_IsSentLabel(340, 149));
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    EXPECT_EQ(gLabSwapFx.subject, nullptr);
}

}  // namespace
