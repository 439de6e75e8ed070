// The hub's pieces on their own with fragment63 loaded: the roulette over many seeds, the
// backdrop's cross-fade, the presenter's page gate and still faces, and the hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/minigame.h"
#include "fragments/minigame_hub/minigame_hub.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "testing/MiniGameHarness.h"

namespace {

class HubPages : public Testing::ScreenTest {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        SynthCart::Cart cart = Testing::MiniGameCart({"minigame-pages", "minigame-hub"});
        LoadCart(cart);
    }
    void WithHub(void (*body)()) {
        static void (*b)();
        b = body;
        ASSERT_TRUE(RunOnGame([] {
            Heap_PushRegion(HeapTag("mini"));
            if (Testing::LoadFragment(kLinkRange_fragment63)) {
                Testing::BuildMgContext(&gMgContext, {});
                b();
            }
            Heap_PopRegion(HeapTag("mini"));
        }));
    }
};

// Over many seeds and played masks: the roulette waits 21 frames, takes at least spin_min steps
// of one a frame, stops only on an unplayed game (the twelfth when eleven are played, which clears
// the mask), and announces once spin_frames, restarted at the stop, exceeds 30.
TEST_F(HubPages, TheRouletteNeverStopsOnAPlayedGame) {
    WithHub([] {
        Testing::GameLcg masks{99};
        int stops = 0;
        for (uint32_t seed = 1; seed <= 400; seed++) {
            MgHubSelect page{};
            page.context = &gMgContext;
            const bool eleven = seed % 10 == 0;
            const uint16_t played = eleven ? uint16_t(0x0FFF & ~(1u << (seed % 12))) : uint16_t(masks.Next() & 0x07FF);
            gMgContext.played = played;
            gMgContext.kind = 1;
            Rand_SetSeed(seed);
            page.state = 1;
            page.free_choice = 0;
            page.cursor = seed % 12;
            page.spin_min = seed % 13 + 6;
            int frames = 0, first_step = -1, stop_frame = -1;
            uint32_t stopped = 99;
            while (page.state == 1 && frames < 5000) {
                const uint32_t before = page.spin_steps;
                MgHubSelect_StepRoulette(&page);
                if (page.spin_steps != before && first_step < 0) {
                    first_step = frames;
                }
                if (page.roulette_phase == 1 && stop_frame < 0) {
                    stop_frame = frames;
                    stopped = page.cursor;
                }
                frames++;
            }
            ASSERT_EQ(page.state, 2u) << seed;
            EXPECT_EQ(first_step, 21) << seed;
            EXPECT_GE(page.spin_steps, page.spin_min + 1) << seed;
            EXPECT_EQ(played & (1u << stopped), 0u) << "seed " << seed << " stopped on a played game " << stopped;
            EXPECT_EQ(frames - 1 - stop_frame, 31) << "announced when spin_frames exceeds 30";
            if (eleven) {
                EXPECT_EQ(played | (1u << stopped), 0x0FFFu);
                EXPECT_EQ(gMgContext.played & 0x0FFF, 0) << "the twelfth clears the mask";
            } else {
                EXPECT_EQ(gMgContext.played, played | (1u << stopped)) << "the stop is marked played";
            }
            stops++;
        }
        EXPECT_EQ(stops, 400);
        EXPECT_EQ(KernelTesting::Recorder::Get().Count("xcheck_reseed_c"), 400) << "one pick hook per decision";
    });
}

TEST_F(HubPages, ABackdropChangeCrossFadesOverNineFramesAndASecondRestartsIt) {
    WithHub([] {
        static std::vector<Gfx> buffer(4096);
        MgHubState& h = gMgHubState;
        h.backdrop = 0;
        h.backdrop_prev = 0;
        h.backdrop_fade = 9;
        MgHub_SetBackdrop(0);
        EXPECT_EQ(h.backdrop_fade, 9u) << "the same kind changes nothing";
        MgHub_SetBackdrop(1);
        EXPECT_EQ(h.backdrop_prev, 0u);
        std::vector<uint32_t> steps;
        for (int f = 0; f < 5; f++) {
            gGfxWritePos = buffer.data();
            MgHub_DrawBackdrop();
            steps.push_back(h.backdrop_fade);
        }
        EXPECT_EQ(steps, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
        MgHub_SetBackdrop(2);
        EXPECT_EQ(h.backdrop_prev, 1u) << "the new pair: from the split backdrop to black";
        EXPECT_EQ(h.backdrop_fade, 0u);
        for (int f = 0; f < 12; f++) {
            gGfxWritePos = buffer.data();
            MgHub_DrawBackdrop();
        }
        EXPECT_EQ(h.backdrop_fade, 9u);
        gGfxWritePos = nullptr;
    });
}

TEST_F(HubPages, APageShowsOnceTheSpeakersAlphaPasses222) {
    WithHub([] {
        static MgHubHud hud;
        hud = {};
        gMgHubHud = &hud;
        hud.context = &gMgContext;
        hud.speaker = hud.page = hud.hints = hud.banner = -1;
        MgHubHud_SetHeader(0);
        MgHubHud_SetMessage(5);
        MgHubHud_SetButtons(2);
        MgHubHud_SetMessage(50);  // outside: ignored
        EXPECT_EQ(hud.page, 5);
        int updates = 0;
        while (hud.shown_page != 5 && updates < 20) {
            MgHubHud_Update();
            updates++;
        }
        EXPECT_EQ(updates, 8) << "alpha 224 after seven updates, shown at the eighth";
        EXPECT_EQ(hud.shown_hints, 2);
        // Still faces on pages 6 and 48, a moving mouth elsewhere.
        for (int page : {6, 48, 5}) {
            MgHubHud_SetMessage(page);
            hud.text = "ABCDEFGHIJKLMNOP";
            hud.text_pos = 0;
            hud.text_flags = 1;
            bool mouth = false, blink = false;
            for (int f = 0; f < 400; f++) {
                MgHubHud_Update();
                mouth = mouth || hud.face_a1.mouth_image >= 0;
                blink = blink || hud.face_a1.blink_frame != 0 || hud.face_a2.blink_frame != 0;
            }
            EXPECT_EQ(mouth, page == 5) << page;
            EXPECT_EQ(blink, page == 5) << page;
        }
        gMgHubHud = nullptr;
    });
}

TEST_F(HubPages, TheHandMovesOnlyWhileShownAndSettlesHalfWay) {
    WithHub([] {
        static MgHubPointer hand;
        static MgActor a, b;
        hand = {};
        a = {};
        b = {};
        gMgHubPointer = &hand;
        a.model.position = {10, 20, 0};
        b.model.position = {50, 20, 0};
        MgHubPointer_MoveTo(&a, -5, 0, 0, 6);
        EXPECT_EQ(hand.target, nullptr) << "hidden: no effect";
        MgHubPointer_Show();
        MgHubPointer_MoveTo(&a, -5, 0, 0, 6);
        EXPECT_EQ(hand.target, &a) << "the first target: a jump";
        EXPECT_FLOAT_EQ(hand.slot.model.position.x, 10);
        EXPECT_TRUE(MgHubPointer_IsIdle());
        MgHubPointer_MoveTo(&b, 99, 99, 99, 4);
        EXPECT_FLOAT_EQ(hand.move.end_position.x, 45) << "the first offset stays";
        std::vector<bool> settled;
        for (int f = 0; f < 5; f++) {
            settled.push_back(MgHubPointer_IsSettled());
            Vec3f scale{1, 1, 1};
            MgTween_Step(&hand.move, &hand.slot.model.position, &scale, &hand.slot.model.rotation);
        }
        EXPECT_EQ(settled, (std::vector<bool>{false, false, false, true, true}));
        MgHubPointer_FlyOff();
        MgHubPointer_MoveTo(&a, 0, 0, 0, 6);
        EXPECT_EQ(hand.target, &b) << "after flying off: no effect";
        // A move of one frame lands at once.
        MgHubPointer_Hide();
        MgHubPointer_Show();
        MgHubPointer_MoveTo(&a, 0, 0, 0, 1);
        MgHubPointer_MoveTo(&b, 0, 0, 0, 1);
        Vec3f scale{1, 1, 1};
        MgTween_Step(&hand.move, &hand.slot.model.position, &scale, &hand.slot.model.rotation);
        EXPECT_FLOAT_EQ(hand.slot.model.position.x, 50);
        gMgHubPointer = nullptr;
    });
}

// The controller page: entering page 5 spawns the four cursors in a row, shrunk to nothing, and
// leaving it removes them; holding L and R grows a player's cursor by a quarter a frame and
// letting go shrinks it (a sound each way); the stick moves the figure through its loop; the
// stick reset combination plays the reset images and turns the cursor back, then pops it.
TEST_F(HubPages, TheControllerPagesCursorsAndFigures) {
    WithHub([] {
        static MgHubHud hud;
        static InputPad pad;
        hud = {};
        pad = {};
        gMgHubHud = &hud;
        hud.context = &gMgContext;
        hud.speaker = hud.page = hud.hints = hud.banner = -1;
        Sprite_LoadFile(368);
        GraphNode_InitGroup(nullptr, &hud.cursor_root);
        MgHubHud_InitScene();
        InputPad* const saved = KernelTesting::PutPad(0, &pad);
        const auto sounds = [](const std::string& which) {
            int n = 0;
            for (const std::string& e : KernelTesting::Recorder::Get().Entries()) {
                n += e == which;
            }
            return n;
        };

        MgHubHud_SetMessage(5);
        std::vector<float> places;
        for (const MgActor& a : hud.cursor_slots) {
            ASSERT_NE(a.flags & kMgActorLive, 0u);
            places.push_back(a.model.position.x);
            EXPECT_FLOAT_EQ(a.model.position.y, -38);
            EXPECT_FLOAT_EQ(a.model.scale.x, 0);
        }
        EXPECT_EQ(places, (std::vector<float>{-64, -20, 24, 68}));

        // L + R held: shown (one sound), a quarter a frame up to full size; let go: shrinking.
        KernelTesting::Recorder::Get().Clear();
        pad.held = 0x0030;
        std::vector<float> sizes;
        for (int f = 0; f < 5; f++) {
            MgHubHud_StepController(0);
            MgHubHud_Update();
            sizes.push_back(hud.cursor[0].scale);
        }
        EXPECT_EQ(sizes, (std::vector<float>{0.25f, 0.5f, 0.75f, 1, 1}));
        EXPECT_FLOAT_EQ(hud.cursor[1].scale, 0) << "only the holding player's";
        pad.held = 0;
        MgHubHud_StepController(0);
        MgHubHud_Update();
        EXPECT_FLOAT_EQ(hud.cursor[0].scale, 0.75f);
        EXPECT_EQ(sounds(SoundLine("Sound_Play", kSoundRequestMenuCursor)), 2) << "shown and hidden";

        // The stick: the figure leaves image 0 for its loop, two frames an image; at rest, image 0.
        pad.x = 40;
        std::vector<int32_t> images;
        for (int f = 0; f < 6; f++) {
            images.push_back(MgHubHud_StepController(0));
        }
        EXPECT_EQ(images, (std::vector<int32_t>{0, 0, 1, 1, 2, 2})) << "state 1's images";
        pad.x = 0;
        EXPECT_EQ(MgHubHud_StepController(0), 0);
        EXPECT_EQ(hud.controller[0].state, 0);

        // The reset combination, held with the cursor shown: the reset images (states 3 then 4),
        // the stick left alone meanwhile; the cursor turns back over five frames, pops (a sound)
        // and stands again.
        pad.held = 0x0030;
        MgHubHud_StepController(0);
        KernelTesting::Recorder::Get().Clear();
        pad.held = 0x00B0;
        images.clear();
        std::vector<float> turns;
        for (int f = 0; f < 28; f++) {
            images.push_back(MgHubHud_StepController(0));
            MgHubHud_Update();
            turns.push_back(hud.cursor[0].turn);
            pad.held = f < 2 ? 0x00B0 : 0x0030;
        }
        std::vector<int32_t> want;
        for (int i = 0; i < 5; i++) {
            want.insert(want.end(), {14 + i, 14 + i});
        }
        for (int i = 0; i < 9; i++) {
            want.insert(want.end(), {19 + i, 19 + i});
        }
        EXPECT_EQ(images, want);
        EXPECT_EQ(hud.controller[0].state, 0) << "back at rest";
        EXPECT_EQ(sounds(SoundLine("Sound_Play", kSoundRequestMenuConfirm)), 1) << "the turn back once";
        EXPECT_EQ(sounds(SoundLine("Sound_Play", kSoundRequestMenuCursor)), 1) << "the pop";
        EXPECT_EQ(sounds("enh_pause_analog_to_digital 3"), 1) << "the stick is read only at rest or moving";
        EXPECT_FLOAT_EQ(turns[0], 90);
        EXPECT_LT(turns[3], 10);
        EXPECT_GT(turns[7], 60) << "popping";
        EXPECT_FLOAT_EQ(turns.back(), 0);

        MgHubHud_SetMessage(4);
        for (const MgActor& a : hud.cursor_slots) {
            EXPECT_EQ(a.flags & kMgActorLive, 0u) << "removed on leaving the page";
        }
        KernelTesting::PutPad(0, saved);
        gMgHubHud = nullptr;
    });
}

}  // namespace
