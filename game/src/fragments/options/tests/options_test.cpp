// The options screen on the booted kernel over the synthetic image's options area: the menu frame
// by frame (cursor order, the voice row's values, the save prompt's three answers, the erase
// questions, the reopening after the rule editor), the idle model's timer and animations, and the
// whole screen by pad scripts (a leave with only the port's rows changed, a leave through the save
// prompt after a rule edit, the screen without its bar sprites).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/creature_list.h"
#include "data/save.h"
#include "data/save_records.h"
#include "fragments/options/options.h"
#include "fragments/rules_common/rules_common.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "libultra/os_cont.h"
#include "models/model_loader.h"
#include "pending_fakes.h"
#include "port/lang/lang_options.h"
#include "testing/ScreenHarness.h"

// The language calls, answered by the test: their counts and what was asked of them.
namespace {
struct LangFake {
    int32_t announcers = 1;
    int32_t announcer = 0;
    int32_t texts = 8;
    int32_t text = 0;
    int32_t subtitles = 1;
    std::vector<std::string> calls;
};
LangFake g_lang;
}  // namespace

int32_t lang_text_language_count() {
    return g_lang.texts;
}
int32_t lang_text_language_index() {
    return g_lang.text;
}
const char* lang_text_language_name(int32_t) {
    return "LANG";
}
const char* lang_text_language_label() {
    return "TEXT";
}
void lang_set_text_language(int32_t n) {
    g_lang.calls.push_back("text " + std::to_string(n));
    g_lang.text = n;
}
int32_t lang_announcer_language_count() {
    return g_lang.announcers;
}
int32_t lang_announcer_language_index() {
    return g_lang.announcer;
}
const char* lang_announcer_language_name(int32_t) {
    return "VOICE";
}
void lang_set_announcer_language(int32_t n) {
    g_lang.calls.push_back("announcer " + std::to_string(n));
    g_lang.announcer = n;
}
int32_t lang_subtitles_enabled() {
    return g_lang.subtitles;
}
void lang_set_subtitles(int32_t on) {
    g_lang.calls.push_back("subtitles " + std::to_string(on));
    g_lang.subtitles = on;
}
const char* lang_subtitles_label() {
    return "SUBTITLES";
}

namespace {

class OptionsTest : public Testing::ScreenTest {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        g_lang = LangFake{};
        KernelTesting::Recorder::Get().Clear();
        sounds().clear();
        KernelTesting::TheFakes().on_sound_effect = [](SoundEvent e) { sounds().push_back(e); };
    }
    void TearDown() override {
        KernelTesting::TheFakes().on_sound_effect = nullptr;
        Testing::ScreenTest::TearDown();
    }
    static std::vector<SoundEvent>& sounds() {
        static std::vector<SoundEvent> s;
        return s;
    }
    // Runs the body on the game thread with the common assets open (the menu's sprites load).
    void OnGame(void (*body)(), std::vector<std::string> areas = {"options", "fragments"}) {
        SynthCart::Cart cart = Testing::ScreenCart(areas);
        LoadCart(cart);
        ASSERT_TRUE(RunOnGame([body] {
            ASSERT_TRUE(Testing::LoadFragment(kLinkRange_fragment22));
            Archive_OpenCommon(3);
            Save_OpenAllBanks();
            body();
        }));
    }
};

uint8_t g_record[16];
OptionsAtEntry g_at;

// A menu over a record with sound option 0 and the voice on, started and stepped into the list.
void OpenList(int32_t mode = 0) {
    std::memset(g_record, 0, sizeof g_record);
    g_record[1] = 1;
    g_at = {0, 0, 1};
    Options_InitMenu(g_record, &g_at);
    Options_StartMenu(mode);
    for (int i = 0; i < 80 && gOptionsMenu.state != 2; i++) {
        Options_UpdateMenu(0, 0);
    }
}

void Press(uint16_t buttons, int then = 0) {
    Options_UpdateMenu(buttons, buttons);
    for (int i = 0; i < then; i++) {
        Options_UpdateMenu(0, 0);
    }
}

// Steps until the state is reached (at most 80 frames).
void Until(int16_t state) {
    for (int i = 0; i < 80 && gOptionsMenu.state != state; i++) {
        Options_UpdateMenu(0, 0);
    }
}

TEST_F(OptionsTest, TheCursorFollowsTheDisplayOrderWithoutWrapAndTheVoiceRowCountsItsLanguages) {
    static std::vector<int16_t> down, up;
    static int16_t values[2], off[2];
    OnGame([] {
        down.clear();
        up.clear();
        OpenList();
        for (int i = 0; i < 7; i++) {
            Press(D_JPAD);
            down.push_back(gOptionsMenu.cursor);
        }
        for (int i = 0; i < 7; i++) {
            Press(U_JPAD);
            up.push_back(gOptionsMenu.cursor);
        }
        for (int32_t k = 0; k < 2; k++) {
            g_lang.announcers = k == 0 ? 1 : 3;
            OpenList();
            values[k] = Options_FindElement(kOptionsRow, 1)->value_count;
            off[k] = int16_t(Options_VoiceOffValue());
        }
    });
    EXPECT_EQ(down, (std::vector<int16_t>{1, 5, 6, 2, 3, 4, 4}));
    EXPECT_EQ(up, (std::vector<int16_t>{3, 2, 6, 5, 1, 0, 0}));
    EXPECT_EQ(std::count(sounds().begin(), sounds().end(), kSoundEventCursor), 12);
    EXPECT_EQ(values[0], 2);
    EXPECT_EQ(off[0], 1);
    EXPECT_EQ(values[1], 4);
    EXPECT_EQ(off[1], 3);
}

// After a rule edit leaving always asks; the three answers.
TEST_F(OptionsTest, AfterARuleEditLeavingGoesThroughTheSavePrompt) {
    struct Case {
        int downs;
        int16_t result, state;
        std::vector<SoundEvent> tail;
    };
    static const Case cases[] = {
        {0, kOptionsLeaveAndWrite, 12, {kSoundEventProceed, kSoundEventSaved}},                       // save
        {1, kOptionsLeave, 12, {kSoundEventProceed, kSoundEventCursor, kSoundEventLeaveUnsaved}},  // do not save
        {2, kOptionsNoResult, 2, {kSoundEventProceed, kSoundEventCursor, kSoundEventCursor, kSoundEventBack}},  // back
    };
    static int16_t results[3], states[3];
    static uint8_t stored[3];
    static std::vector<SoundEvent> heard[3];
    static std::string mode;
    OnGame([] {
        for (int c = 0; c < 3; c++) {
            OpenList();
            Press(A_BUTTON, 1);  // the sound output changes to 1
            g_at.rules_edited = 1;
            sounds().clear();
            Press(B_BUTTON);
            Until(10);
            for (int d = 0; d < cases[c].downs; d++) {
                Press(D_JPAD);
            }
            Press(A_BUTTON);
            Until(cases[c].state);
            results[c] = gOptionsMenu.result;
            states[c] = gOptionsMenu.state;
            heard[c] = sounds();
            uint8_t options[16];
            Settings_GetOptions(options);
            stored[c] = options[0];
            if (c == 1) {
                mode = Testing::Recorded("Sound_GetOutputModeForOption").back();
            }
        }
    });
    for (int c = 0; c < 3; c++) {
        SCOPED_TRACE(c);
        EXPECT_EQ(results[c], cases[c].result);
        EXPECT_EQ(states[c], cases[c].state);
        EXPECT_EQ(heard[c], cases[c].tail);
    }
    EXPECT_EQ(stored[0], 1);  // saved into the settings block
    // Not saving puts the entry's sound output back at once.
    EXPECT_EQ(mode, "Sound_GetOutputModeForOption 0");
}

TEST_F(OptionsTest, BothEraseQuestionsStartOnNoAndYesTwiceErases) {
    static int16_t first, second, after_no, result;
    static std::vector<SoundEvent> heard;
    OnGame([] {
        OpenList();
        for (int i = 0; i < 5; i++) {
            Press(D_JPAD);  // row 3
        }
        Press(A_BUTTON);
        Until(4);
        first = gOptionsMenu.erase_answer;
        Press(A_BUTTON);  // no
        Until(2);
        after_no = gOptionsMenu.state;
        Press(A_BUTTON);
        Until(4);
        sounds().clear();
        Press(U_JPAD);
        Press(A_BUTTON);
        second = gOptionsMenu.erase_answer;
        Press(U_JPAD);
        Press(A_BUTTON, 3);
        result = gOptionsMenu.result;
        heard = sounds();
    });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(after_no, 2);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(result, kOptionsErased);
    EXPECT_EQ(heard,
              (std::vector<SoundEvent>{kSoundEventCursor, kSoundEventProceed, kSoundEventCursor, kSoundEventErased}));
    EXPECT_GE(flash->erases, 4);  // the banks reset and written
}

TEST_F(OptionsTest, TheReopeningAfterTheRuleEditorMovesRowTwoFromTheTop) {
    static std::vector<int16_t> ys;
    static int16_t cursor;
    OnGame([] {
        std::memset(g_record, 0, sizeof g_record);
        Options_InitMenu(g_record, &g_at);
        Options_StartMenu(1);
        cursor = gOptionsMenu.cursor;
        ys.push_back(Options_FindElement(kOptionsRow, 2)->y);
        for (int i = 0; i < 8; i++) {
            Options_UpdateMenu(0, 0);
            ys.push_back(Options_FindElement(kOptionsRow, 2)->y);
        }
    });
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(ys, (std::vector<int16_t>{52, 79, 107, 134, 162, 189, 217, 244, 272}));
}

TEST(OptionsIdle, ShowsAfterFifteenSecondsAndOnlyABUpDownHideItWhileAnimationsAlternate) {
    for (int32_t rate : {60, 50}) {
        OptionsIdleModel m;
        Options_ResetIdleModel(&m, rate);
        int frames = 0;
        while (m.idle == 0 && frames < 2000) {
            Options_StepIdleModel(&m, frames == 100 ? A_BUTTON : L_TRIG, false, nullptr);
            frames++;
        }
        EXPECT_EQ(frames - 101, rate * 15) << rate;
    }
    OptionsIdleModel m;
    Options_ResetIdleModel(&m, 60);
    m.idle = 1;
    int16_t tilt = 0;
    std::vector<int32_t> animations;
    std::vector<int16_t> places;
    for (int i = 0; i < 4; i++) {
        animations.push_back(Options_StepIdleModel(&m, Z_TRIG, true, &tilt));
        places.push_back(m.x);
    }
    EXPECT_EQ(animations, (std::vector<int32_t>{2, 0, 2, 0}));
    EXPECT_EQ(places[0], 320);          // the first animation 2 plays where it showed up
    EXPECT_EQ(places[1], places[2]);    // a new place with animation 0, kept for the next 2
    EXPECT_EQ(Options_StepIdleModel(&m, U_CBUTTONS, false, nullptr), -1);
    EXPECT_EQ(m.idle, 1);
    for (uint16_t b : {B_BUTTON, U_JPAD, D_JPAD}) {
        m.idle = 1;
        Options_StepIdleModel(&m, b, true, nullptr);
        EXPECT_EQ(m.idle, 0) << b;
        EXPECT_EQ(m.toggle, 0);  // kept while hidden
    }
}

// The whole screen by pad script (frames of the script are retraces, two a screen frame); presses
// after the intro (about 45 screen frames).
struct ScreenRun {
    uint32_t result = 0;
    int flash_writes = 0;
    size_t sets = 0;
};

std::vector<Testing::PadRow> Rows(const std::vector<std::pair<uint64_t, uint16_t>>& presses) {
    std::vector<Testing::PadRow> rows;
    for (const auto& [frame, buttons] : presses) {
        rows.push_back({frame, 1, buttons});
        rows.push_back({frame + 6, 1, 0});
    }
    return rows;
}

TEST_F(OptionsTest, ALeaveWithOnlyThePortsRowsChangedGoesAtOnceAndWritesNothing) {
    static uint32_t result;
    static int writes;
    static int* counter;
    counter = &flash->file_writes;
    SynthCart::Cart cart = Testing::ScreenCart({"options", "fragments"});
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([] {
        ModelLoader_StartThread();
        Save_OpenAllBanks();
        const int before = *counter;
        Testing::PlayPadScript(Rows({{140, D_JPAD}, {160, D_JPAD}, {180, A_BUTTON}, {200, D_JPAD}, {220, A_BUTTON},
                                     {240, B_BUTTON}}));
        result = Frag_RunImage(kLinkRange_fragment22, 0, 0);
        writes = *counter - before;
    }));
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(g_lang.calls, (std::vector<std::string>{"text 1", "subtitles 0"}));
    EXPECT_EQ(sounds(), (std::vector<SoundEvent>{kSoundEventCursor, kSoundEventCursor, kSoundEventToggle,
                                                 kSoundEventCursor, kSoundEventToggle, kSoundEventBack}));
}

// Once the leave's result is given the list takes no more input: the three ups and A that would
// reach the subtitles row and change it while the screen fades out do nothing.
TEST_F(OptionsTest, TheListTakesNoInputAfterALeaveWithoutChanges) {
    static int16_t cursor, result;
    OnGame([] {
        OpenList();
        Press(B_BUTTON);
        for (int i = 0; i < 3; i++) {
            Press(U_JPAD);
        }
        Press(A_BUTTON);
        cursor = gOptionsMenu.cursor;
        result = gOptionsMenu.result;
    });
    EXPECT_EQ(result, kOptionsLeave);
    EXPECT_EQ(cursor, 4);
    EXPECT_TRUE(g_lang.calls.empty());
    EXPECT_EQ(sounds(), (std::vector<SoundEvent>{kSoundEventBack}));
}

TEST_F(OptionsTest, WithoutItsBarSpritesTheScreenLeavesAsIfUnchanged) {
    SynthCart::Cart cart = Testing::ScreenCart({"options", "fragments"});
    cart.SetArchiveFile(1, 247, {});  // the sprite archive
    LoadCart(cart);
    static uint32_t result;
    ASSERT_TRUE(RunOnGame([] {
        ModelLoader_StartThread();
        result = Frag_RunImage(kLinkRange_fragment22, 0, 0);
    }));
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(Testing::Recorded("Sound_StopMusic 10").size(), 1u);
}

// Through the rule editor, which makes one custom set (new, done, save and leave), back to the
// options and out through the save prompt: "save" stores the set, "do not save" puts the block
// back as it was, so that even a later bank write stores nothing of it.
TEST_F(OptionsTest, AfterTheRuleEditorSavingKeepsTheNewSetAndNotSavingPutsTheBlockBack) {
    for (int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        SynthCart::Cart cart = Testing::ScreenCart({"rule-screens", "options", "fragments"});
        LoadCart(cart);
        static int downs;
        static size_t sets;
        static uint32_t result;
        static bool dirty;
        downs = answer;
        sounds().clear();
        ASSERT_TRUE(RunOnGame([] {
            ModelLoader_StartThread();
            std::vector<std::pair<uint64_t, uint16_t>> p = {
                {140, D_JPAD}, {160, D_JPAD}, {180, D_JPAD}, {200, D_JPAD}, {220, A_BUTTON},  // the rule editor
                {400, A_BUTTON}, {440, A_BUTTON}, {480, B_BUTTON}, {520, B_BUTTON}, {560, B_BUTTON},
                {760, B_BUTTON}};  // back in the options: leave
            if (downs > 0) {
                p.push_back({820, D_JPAD});
            }
            p.push_back({860, A_BUTTON});
            Testing::PlayPadScript(Rows(p));
            Save_OpenAllBanks();  // open from the boot on, as in the game
            result = Frag_RunImage(kLinkRange_fragment22, 0, 0);
            dirty = Save_TestBlockFlags(24, 0, kSaveFlagDirty);
            Save_WriteAllBanks();
            RulesRecord read[kCustomRuleSetMax] = {};
            sets = 0;
            if (CreatureList* list = CreatureList_Open(24, 0, 0, kCreatureListRead)) {
                sets = size_t(std::max(CreatureList_Read(read, kCustomRuleSetMax, list), 0));
                CreatureList_Close(list);
            }
        }, std::chrono::seconds(60)));
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(sets, answer == 0 ? 1u : 0u);
        EXPECT_FALSE(dirty);
        ASSERT_FALSE(sounds().empty());
        EXPECT_EQ(sounds().back(), answer == 0 ? kSoundEventSaved : kSoundEventLeaveUnsaved);
    }
}

}  // namespace
