// The music player's buttons and model on the booted kernel: the track number's wrap, B stopping
// only a playing track, A restarting one, the rows' sounds, and the dance switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fragments/debug_tools/music_player/music_player.h"
#include "kernel_testing.h"
#include "libultra/os_cont.h"
#include "testing/ScreenHarness.h"

namespace {

class MusicPlayer : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({});
        KernelTesting::Recorder::Get().Clear();
    }
    SynthCart::Cart cart;
};

TEST_F(MusicPlayer, TracksWrapBStopsOnlyAPlayingTrackAndARestarts) {
    LoadCart(cart);
    struct Case {
        int32_t row, selected, playing;
        uint16_t repeated, pressed;
        int32_t after_row, after_selected, after_playing, left;
        std::vector<SoundEvent> sounds;
    };
    static const Case cases[] = {
        {0, 1, 0, L_JPAD, 0, 0, 97, 0, 0, {kSoundEventCursor}},
        {0, 97, 0, R_JPAD, 0, 0, 1, 0, 0, {kSoundEventCursor}},
        {0, 96, 0, R_JPAD, 0, 0, 97, 0, 0, {kSoundEventCursor}},
        {0, 5, 0, U_JPAD, 0, 0, 5, 0, 0, {}},         // up on row 0: no move, no sound
        {1, 5, 0, D_JPAD, 0, 1, 5, 0, 0, {}},         // down on row 1 likewise
        {0, 5, 0, 0, B_BUTTON, 0, 5, 0, 0, {}},       // B with nothing playing does nothing
        {0, 5, 3, 0, B_BUTTON, 0, 5, 0, 0, {}},       // B stops the playing track
        {0, 3, 3, 0, A_BUTTON, 0, 3, 3, 0, {}},       // A restarts the same track
        {1, 3, 3, 0, A_BUTTON, 1, 3, 3, 1, {kSoundEventConfirm}},      // A on the leave row leaves
        {0, 3, 0, D_JPAD, A_BUTTON, 1, 3, 0, 1, {kSoundEventCursor, kSoundEventConfirm}},
    };
    static std::vector<std::string> faults;
    static std::vector<std::string> music;
    faults.clear();
    ASSERT_TRUE(RunOnGame([] {
        for (const Case& c : cases) {
            gMusicPlayer = {};
            gMusicPlayer.count = 97;
            gMusicPlayer.row = c.row;
            gMusicPlayer.selected = c.selected;
            gMusicPlayer.playing = c.playing;
            const size_t mark = Testing::RecordMark();
            const int32_t left = MusicPlayer_HandleInput(c.repeated, c.pressed);
            const MusicPlayerState& s = gMusicPlayer;
            if (left != c.left || s.row != c.after_row || s.selected != c.after_selected ||
                s.playing != c.after_playing || Testing::SoundsSince(mark) != c.sounds) {
                faults.push_back("row " + std::to_string(c.row) + " track " + std::to_string(c.selected) +
                                 " buttons " + std::to_string(c.repeated | c.pressed));
            }
        }
    }));
    EXPECT_EQ(faults, std::vector<std::string>{});
    // Only the B with a track playing stopped the music; the A on row 0 started track 3.
    EXPECT_EQ(Testing::Recorded("Sound_StopMusic"), std::vector<std::string>{"Sound_StopMusic 40"});
    EXPECT_EQ(Testing::Recorded("Music_StartSequence"), std::vector<std::string>{"Music_StartSequence 3"});
}

TEST(MusicPlayerDance, AnEndedLoopSwitchesBetweenIdleAndDance) {
    EXPECT_EQ(MusicPlayer_NextDance(kMusicPlayerIdle, true), kMusicPlayerDance);
    EXPECT_EQ(MusicPlayer_NextDance(kMusicPlayerDance, false), kMusicPlayerIdle);
    EXPECT_EQ(MusicPlayer_NextDance(kMusicPlayerDance, true), kMusicPlayerDance);
    EXPECT_EQ(MusicPlayer_NextDance(kMusicPlayerIdle, false), kMusicPlayerIdle);
}

}  // namespace
