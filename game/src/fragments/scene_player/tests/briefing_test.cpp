// The rules briefing: the typing (two characters a frame, a newline a frame of its own, a message
// cut at 254), and on the booted kernel by pad script: R taken only once the message is typed, the
// rule viewer run with 1536 and preset 11, A ending the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fragments/rules_common/rules_common.h"
#include "fragments/scene_player/briefing.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "libultra/os_cont.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

// Frames of state 3 until the message is typed, with what was typed after each.
std::vector<std::string> Typing(const std::string& message) {
    Briefing b;
    Briefing_Reset(&b, message.c_str());
    b.state = 3;
    std::vector<std::string> frames;
    while (b.state == 3 && frames.size() < 400) {
        Briefing_Step(&b, 0);
        frames.emplace_back(b.typed);
    }
    return frames;
}

TEST(Briefing, TypesTwoCharactersAFrameAndANewlineEndsTheFrame) {
    EXPECT_EQ(Typing("ABCDE"), (std::vector<std::string>{"AB", "ABCD", "ABCDE"}));
    EXPECT_EQ(Typing("AB\nCD"), (std::vector<std::string>{"AB", "AB\n", "AB\nCD"}));
    EXPECT_EQ(Typing("A\n\nB"), (std::vector<std::string>{"A\n", "A\n\n", "A\n\nB"}));
    const std::vector<std::string> cut = Typing(std::string(300, 'x'));
    EXPECT_EQ(cut.size(), 127u);
    EXPECT_EQ(cut.back().size(), 254u);
}

TEST(Briefing, SlidesInThenTypesAndEndsOnAWithItsSounds) {
    std::vector<SoundEvent> sounds;
    KernelTesting::TheFakes().on_sound_effect = [&sounds](SoundEvent e) { sounds.push_back(e); };
    Briefing b;
    Briefing_Reset(&b, "ABC");
    b.running = true;
    int frames = 0;
    while (b.state < 4 && frames < 200) {
        Briefing_Step(&b, A_BUTTON);  // A before the end is not taken
        frames++;
    }
    EXPECT_TRUE(b.running);
    EXPECT_EQ(b.char_x, 184);
    EXPECT_EQ(b.box_x, 82);
    EXPECT_EQ(b.mouth, 3);
    Briefing_Step(&b, A_BUTTON);
    EXPECT_FALSE(b.running);
    EXPECT_EQ(sounds, (std::vector<SoundEvent>{kSoundEventWindowInRight, kSoundEventWindowInLeft, kSoundEventTypeQuiet,
                                               kSoundEventPick}));
    KernelTesting::TheFakes().on_sound_effect = nullptr;
}

class BriefingRun : public Testing::ScreenTest {};

TEST_F(BriefingRun, ROpensTheRuleViewerOnlyOnceTypedAndAEnds) {
    SynthCart::Cart cart = Testing::ScreenCart({"rule-screens", "scene-player"});
    LoadCart(cart);
    static std::vector<SoundEvent> sounds;
    sounds.clear();
    KernelTesting::TheFakes().on_sound_effect = [](SoundEvent e) { sounds.push_back(e); };
    ASSERT_TRUE(RunOnGame([] {
        // Preset 11, which the viewer is opened on (the image's presets are empty).
        static RulesRecord rules;
        rules = {};
        RuleEditor_SetDefaults(&rules);
        gRulesPresets[11].rules = &rules;
        Testing::PlayPadScript(Testing::Presses({
            {20, R_TRIG},      // still sliding in: not taken
            {400, R_TRIG},     // typed: the rule viewer
            {520, B_BUTTON},   // the viewer leaves
            {700, A_BUTTON},   // the briefing ends
        }));
        Frag_RunImage(kLinkRange_fragment67, 3, 0);
    }, std::chrono::seconds(60)));
    KernelTesting::TheFakes().on_sound_effect = nullptr;
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), kSoundEventRulesOpen), 1) << testing::PrintToString(sounds);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), kSoundEventPick);
    // The viewer's own sounds come between: it opened and left on B.
    const auto r = std::find(sounds.begin(), sounds.end(), kSoundEventRulesOpen);
    EXPECT_EQ(std::vector<SoundEvent>(r + 1, sounds.end()),
              (std::vector<SoundEvent>{kSoundEventPanelOpen, kSoundEventBack, kSoundEventPick}));
}

}  // namespace
