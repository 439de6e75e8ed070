// The academy screens' harness, on the screens' (ScreenHarness.h): the academy's image (the
// "academy" area with the test font), trees from tag lists, word tables, the progress block and
// the sounds played. A test opens the academy as its entry does (Open), starts it on a screen of
// its choice and steps the frame loop one frame at a time (Frames), or calls a screen's routines
// itself; Close tears it down and answers the entry's answer.
//
//     class MyScreen : public Testing::AcademyTest {};
//     TEST_F(MyScreen, Something) {
//         cart.SetArchiveFile(3, 5, Testing::TagScript({{"WP00", 10, 20, 30, 40}}));
//         LoadCart(cart);
//         ASSERT_TRUE(RunOnGame([&] {
//             Open();
//             ...Academy_LoadTree(5)... or Start(screen) and Frames(n)
//             Close();
//         }));
//     }
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/minigame.h"
#include "data/save.h"
#include "data/save_records.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/entry/academy_entry.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/video.h"
#include "models/model_loader.h"
#include "synth_cart/Formats.h"
#include "testing/ScreenHarness.h"

namespace Testing {

// The model loader's thread, which the game's main loop starts and the academy's pages and
// portraits load through: started once in the running boot.
inline void StartModelLoader() {
    static uint64_t started_in = 0;
    if (started_in != KernelTesting::BootCount()) {
        ModelLoader_StartThread();
        started_in = KernelTesting::BootCount();
    }
}

// A node of a tree made from a tag list: an image node of sprite file 27 (image 0) by default.
struct TagNode {
    const char* tag;
    int16_t x = 0, y = 0, w = 16, h = 16;
    uint16_t file = 27, number = 0;
};
inline SynthCart::Bytes TagScript(const std::vector<TagNode>& nodes) {
    SynthCart::UiScript s;
    s.Root().Open();
    for (const TagNode& n : nodes) {
        const char* t = n.tag;
        const uint32_t tag = uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 |
                             uint32_t(uint8_t(t[2])) << 8 | uint32_t(uint8_t(t[3]));
        s.Image(tag, n.x, n.y, n.w, n.h, n.file, n.number);
    }
    s.Close();
    return s.End();
}

// Word table t of the academy's image as a list of words (ending words included).
inline SynthCart::Bytes WordTableFile(const std::vector<int16_t>& words) {
    SynthCart::Bytes b;
    for (size_t i = 0; i < words.size(); i++) {
        SynthCart::PutBe16(b, 2 * i, uint16_t(words[i]));
    }
    return b;
}

class AcademyTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        cart = ScreenCart({"academy"});
        UseTestFont(cart, 8);
    }
    void TearDown() override {
        Video_SetFrameRateForTests(60);
        ScreenTest::TearDown();
    }
    // On the game thread: the entry's set-up with the link record (its request the test's).
    void Open(int32_t argument = 0) {
        Text_LoadCharMaps();  // as the main loop does at boot
        link = {};
        request = {};
        link.request = &request;
        Academy_Open(argument, &link);
    }
    // Academy_Start with the screen context open; `screen` (when not 0) replaces the first screen.
    void Start(int32_t screen = 0) {
        Academy_Start();
        if (screen != 0) {
            Academy_SetScreen(screen);
        }
        Screen_Open(gAcademy.screen_context);
        Screen_PresentBlankFrames(2);
        Screen_FadeIn(AcademyLib_Frames(5));
        gAcademy.change_pending = gAcademy.change_scheduled = 0;
        Academy_CancelGridJobs();
        AcademyLib_ForceFullRedraw(12);
        fade = 0;
    }
    // Runs frames of the academy's loop; false when the loop ended first.
    bool Frames(int32_t n) {
        for (int32_t i = 0; i < n; i++) {
            if (fade == 4) {
                return false;
            }
            fade = Academy_LoopFrame(fade);
        }
        return fade != 4;
    }
    uint32_t Close() {
        Screen_Close();
        return Academy_Close();
    }
    SynthCart::Cart cart;
    SessionPartyRef link{};
    QuizRequest request{};
    int32_t fade = 0;
};

}  // namespace Testing
