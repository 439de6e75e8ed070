// The box arrangement on the lab harness over boxes built by the test: the name question only for a
// custom-named source (its first answer moving the name and giving the source its default), two
// default-named boxes exchanged without a question, a first-generation cartridge's boxes never
// renamed and their names never moved, the mail refusals, and the box view refused for an empty
// box.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_pc/boxes/pc_boxes.h"
#include "fragments/lab_pc/frame/pc_frame.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/base/pc_widgets.h"
#include "kernel/assets.h"
#include "kernel/video.h"
#include "pc_dialog_test.h"

namespace {

using PcTesting::Creature;

constexpr uint16_t kA = 0x8000, kB = 0x4000, kR = 0x0010;
constexpr uint8_t kMailItem = 181;

std::string Msg(int32_t file, int32_t entry) {
    const char* t = Msg_Get(file, entry);
    return t != nullptr ? t : "";
}

class PcBoxesTest : public PcTesting::DialogTest {
protected:
    void SetUp() override {
        PcTesting::DialogTest::SetUp();
        // The message files are read on the game thread.
        ASSERT_TRUE(RunOnGame([] {
            Archive_OpenCommon(kAssetMessages);
            Msg_LoadFile(34);
            Msg_LoadFile(31);
        }));
        for (uint8_t i = 0; i < 3; i++) {
            cart[i] = src.Box(kPcGroupCartBoxes, i);
            stored[i] = src.Box(kPcGroupStoredBoxes, i);
        }
        std::memset(cartNames, 0, sizeof cartNames);
        std::memset(consoleNames, 0, sizeof consoleNames);
        gPcCartBoxNames = cartNames;
        gPcConsoleBoxNames = consoleNames;
        gPcCartBoxCount = 3;
    }
    void TearDown() override {
        LabUi_StartSwapFx(0, nullptr, nullptr, nullptr);
        gPcBoxArrange = nullptr;
        gPcSources = nullptr;
        gPcCartBoxNames = nullptr;
        gPcConsoleBoxNames = nullptr;
        Pc_FreeWidgetRecords();
        if (gPcFrame != nullptr) {
            Heap_FreeScratch(gPcFrame);
            gPcFrame = nullptr;
        }
        PcTesting::DialogTest::TearDown();
    }
    // Every box gets its default name; the screen opens on the command with the cartridge's pane
    // active.
    void Open(int16_t command) {
        src.Install();
        for (int g = 1; g < 3; g++) {
            groupBoxes[g] = g == 1 ? std::vector<PcSourceBox*>{cart[0], cart[1], cart[2]}
                                   : std::vector<PcSourceBox*>{stored[0], stored[1], stored[2]};
            src.groups[g].boxes = groupBoxes[g].data();
            src.groups[g].box_count = 3;
        }
        gPcSources = src.groups;
        char name[kPcBoxNameSize];
        for (int i = 0; i < 3; i++) {
            Pc_GetDefaultBoxName(cart[i], name);
            std::snprintf(cartNames[i], sizeof cartNames[i], "%.*s", int(sizeof cartNames[i] - 1), name);
            Pc_GetDefaultBoxName(stored[i], name);
            std::snprintf(consoleNames[i], sizeof consoleNames[i], "%.*s", int(sizeof consoleNames[i] - 1), name);
        }
        std::memset(&screen, 0, sizeof screen);
        gPcBoxArrange = &screen;
        for (auto& l : screen.lists) {
            LabUi_InitScrollList(&l, 3, 3, 125, 27, 14, 10, 32, 32, 3852, 70);
        }
        ASSERT_TRUE(Pc_OpenTwoPaneFrame(PcFrameLayout{}, 5, 34, nullptr));
        for (int i = 0; i < 60 && Pc_GetWidgetRecord(kPcFrameLeft)->state != kLabPanelOpen; i++) {
            Frames(1);
        }
        gLabShared.screenHasFocus = 1;
        gPcFrameSubState = kPcBoxBrowse;
        gPcBoxNameQuestion = 0;
        screen.command = command;
        Pc_SetPaneFocus(0, &screen.barFocus, &screen.lists[0], &screen.lists[1]);
        KernelTesting::Recorder::Get().Clear();
    }
    void ScreenFrame() override {
        screen.countdown = 0;
        Pc_RunBoxArrangement();
        if (gLabSwapFx.kind != 0) {
            LabUi_RunSwapFxPre();
            LabUi_StepSwapFx();
        }
    }
    void Cursor(int pane, int index) { screen.lists[pane].selected = int16_t(index); }
    void RunMark() {
        for (int i = 0; i < 40 && gLabSwapFx.kind != 0; i++) {
            Frames(1);
        }
        ASSERT_EQ(gLabSwapFx.kind, 0u);
    }
    // The notice on screen, or "" when none opened since the last clear.
    std::string NoticeText() {
        const bool refused = Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventLabRefused)) > 0;
        return refused && gEvolveMsgBox != nullptr ? std::string(gEvolveMsgBox->entry) : "";
    }
    std::string Default(PcSourceBox* box) {
        char name[kPcBoxNameSize];
        Pc_GetDefaultBoxName(box, name);
        return name;
    }

    PcBoxArrange screen{};
    PcSourceBox* cart[3] = {};
    PcSourceBox* stored[3] = {};
    std::vector<PcSourceBox*> groupBoxes[3];
    char cartNames[4][9];
    char consoleNames[14][18];
};

// A second-generation cartridge: moving a custom-named box's content asks 34/16; the first answer
// takes the name along and gives the source its default. A default-named source is not asked.
TEST_F(PcBoxesTest, MovingAContentAsksAboutACustomNameOnly) {
    for (bool custom : {true, false}) {
        SCOPED_TRACE(custom);
        PcSourceBox* from = custom ? cart[0] : cart[1];
        src.Add(from, Creature(25, 10));
        Open(kPcBoxMove);
        if (custom) {
            std::snprintf(cartNames[0], sizeof cartNames[0], "%s", "MINE");
        }
        Cursor(0, custom ? 0 : 1);
        Press(kA);
        ASSERT_EQ(gPcFrameSubState, kPcBoxPickTarget);
        EXPECT_EQ(screen.active, 1);
        Cursor(1, 2);
        Press(kA);
        EXPECT_EQ(gPcBoxNameQuestion, custom ? 1u : 0u);
        if (custom) {
            Frames(10);
            KernelTesting::Recorder::Get().Clear();
            Press(kA);  // the first choice: the name goes along
            Frames(10);
        }
        RunMark();
        EXPECT_EQ(stored[2]->count, 1);
        EXPECT_EQ(from->count, 0);
        EXPECT_EQ(std::string(consoleNames[2]), custom ? "MINE" : Default(stored[2]));
        EXPECT_EQ(std::string(cartNames[custom ? 0 : 1]), Default(from).substr(0, 8));
        EXPECT_EQ(screen.active, 0);
        EXPECT_EQ(gPcFrameSubState, kPcBoxBrowse);
        // Back for the second round: the content home again.
        LabUi_ResetPanels();
        src.boxes.clear();
        src.entries.clear();
        src.links.clear();
        for (uint8_t i = 0; i < 3; i++) {
            cart[i] = src.Box(kPcGroupCartBoxes, i);
            stored[i] = src.Box(kPcGroupStoredBoxes, i);
        }
        Pc_FreeWidgetRecords();
        Heap_FreeScratch(gPcFrame);
        gPcFrame = nullptr;
    }
}

// Two default-named boxes of one side exchange places without a question.
TEST_F(PcBoxesTest, DefaultNamedBoxesExchangeWithoutAQuestion) {
    src.Add(stored[0], Creature(25, 10));
    src.Add(stored[1], Creature(26, 10));
    src.Add(stored[1], Creature(27, 10));
    Open(kPcBoxExchange);
    Press(kR);
    ASSERT_EQ(screen.active, 1);
    Cursor(1, 0);
    Press(kA);
    ASSERT_EQ(gPcFrameSubState, kPcBoxPickInSide);
    Press(kA);  // the picked box itself
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventLabRefused)), 1u);
    Cursor(1, 1);
    Press(kA);
    EXPECT_EQ(gPcBoxNameQuestion, 0u);
    RunMark();
    EXPECT_EQ(Pc_GetList(kPcGroupStoredBoxes, 0)->count, 2);
    EXPECT_EQ(Pc_GetList(kPcGroupStoredBoxes, 1)->count, 1);
}

// The refusals, each a notice that changes nothing.
TEST_F(PcBoxesTest, Refusals) {
    const struct {
        const char* what;
        uint8_t cartKind;
        int16_t command;
        bool mail, console, empty;
        int file, entry;
    } cases[] = {
        {"look into an empty box", 5, kPcBoxLook, false, false, true, 34, 8},
        {"move a box with mail", 5, kPcBoxMove, true, false, false, 34, 13},
        {"exchange across with mail", 5, kPcBoxExchangeAcross, true, false, false, 34, 14},
        {"rename a first-generation box", 1, kPcBoxRename, false, false, false, 34, 15},
        {"move an empty box", 5, kPcBoxMove, false, false, true, 34, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gLabShared.cartKind = c.cartKind;
        if (!c.empty) {
            src.Add(cart[0], Creature(25, 10, [&](CreatureRecord& r) { r.held_item = c.mail ? kMailItem : 0; }));
        }
        src.Add(stored[1], Creature(26, 10));
        Open(c.command);
        gEvolveMsgBox = nullptr;
        Press(kA);
        ASSERT_FALSE(Msg(c.file, c.entry).empty());
        EXPECT_EQ(NoticeText(), Msg(c.file, c.entry));
        EXPECT_EQ(gPcFrameSubState, kPcBoxBrowse);
        EXPECT_EQ(screen.active, 0);
        LabUi_ResetPanels();
        Pc_FreeWidgetRecords();
        Heap_FreeScratch(gPcFrame);
        gPcFrame = nullptr;
        src.boxes.clear();
        src.entries.clear();
        src.links.clear();
        for (uint8_t i = 0; i < 3; i++) {
            cart[i] = src.Box(kPcGroupCartBoxes, i);
            stored[i] = src.Box(kPcGroupStoredBoxes, i);
        }
    }
}

// On a first-generation cartridge a custom-named box's content moves without a question and its
// name stays.
TEST_F(PcBoxesTest, AFirstGenerationCartridgesNamesNeverMove) {
    gLabShared.cartKind = 1;
    src.Add(stored[0], Creature(25, 10));
    Open(kPcBoxMove);
    std::snprintf(consoleNames[0], sizeof consoleNames[0], "%s", "MINE");
    Press(kR);
    Cursor(1, 0);
    Press(kA);
    ASSERT_EQ(gPcFrameSubState, kPcBoxPickTarget);
    Cursor(0, 1);
    Press(kA);
    EXPECT_EQ(gPcBoxNameQuestion, 0u);
    RunMark();
    EXPECT_EQ(cart[1]->count, 1);
    EXPECT_EQ(std::string(consoleNames[0]), "MINE");
    EXPECT_EQ(std::string(cartNames[1]), Default(cart[1]).substr(0, 8));
}

}  // namespace
