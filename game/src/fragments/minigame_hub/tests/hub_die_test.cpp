// The board's die on a synthetic cube (corners at +-100, faces by the signs of the corners'
// coordinates) with fragment63 and the float geometry library loaded: the same roll per second at
// 60 and 50 frames a second, the computer's throw window, the held die's input, the walls' end, a
// die that finds no face up, and its four tuning rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "data/minigame.h"
#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/mg_tune.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "testing/MiniGameHarness.h"

namespace {

void PutCube(float s) {
    for (int i = 0; i < 8; i++) {
        gMgHubDieCorners[3 * i] = (i & 1) ? s : -s;
        gMgHubDieCorners[3 * i + 1] = (i & 2) ? s : -s;
        gMgHubDieCorners[3 * i + 2] = (i & 4) ? s : -s;
    }
    static constexpr uint8_t kFaces[24] = {1, 3, 5, 7, 0, 2, 4, 6, 2, 3, 6, 7, 0, 1, 4, 5, 4, 5, 6, 7, 0, 1, 2, 3};
    std::memcpy(gMgHubDieFaces, kFaces, sizeof kFaces);
}

class HubDie : public Testing::ScreenTest {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        SynthCart::Cart cart = Testing::MiniGameCart({"minigame-pages", "minigame-hub"});
        LoadCart(cart);
    }
    // The cube goes again: the program's die reads tables of zeros (they have no place in the
    // image), as the board's other tests expect it to.
    void TearDown() override {
        std::memset(gMgHubDieCorners, 0, sizeof gMgHubDieCorners);
        std::memset(gMgHubDieFaces, 0, sizeof gMgHubDieFaces);
        Video_SetFrameRateForTests(60);
        Testing::ScreenTest::TearDown();
    }
    void WithDie(std::function<void(MgHubDie&)> body) {
        static std::function<void(MgHubDie&)> b;
        b = std::move(body);
        ASSERT_TRUE(RunOnGame([] {
            Heap_PushRegion(HeapTag("mini"));
            if (Testing::LoadMiniGameLibraries() && Testing::LoadFragment(kLinkRange_fragment63)) {
                Testing::BuildMgContext(&gMgContext, {.kind = 1, .humans = 1});
                Archive_OpenCommon(295);  // as the hub's entry opens them: the model archive
                PutCube(100);
                static MgHubDie die;
                MgHubDie_Init(&die, &gMgContext);
                b(die);
            }
            Heap_PopRegion(HeapTag("mini"));
        }, std::chrono::seconds(60)));
    }
};

// A throw straight from the hand at each rate: the corners after half a second (inside the walls'
// first 60 frames at both rates) and the face.
struct Roll {
    std::vector<float> after_half_second;
    int face = -1;
    int frames = 0;
};
Roll ThrowAt(MgHubDie& die, int32_t fps, uint32_t seed) {
    Video_SetFrameRateForTests(fps);
    Rand_SetSeed(seed);
    MgHubDie_Start(&die, 1);  // a computer player
    die.phase = 2;
    Roll r;
    for (int f = 0; f < 40 * fps && !MgHubDie_IsDone(&die); f++) {
        MgHubDie_Update(&die);
        if (f == fps / 2) {
            for (const MgHubDieCorner& c : die.body.corner) {
                r.after_half_second.insert(r.after_half_second.end(), {c.position.x, c.position.y, c.position.z});
            }
        }
        r.frames = f;
    }
    r.face = MgHubDie_IsDone(&die) ? die.face : -1;
    return r;
}

// The cube bounces on (the floor gives back 1.2 of a corner's speed): its face comes from the
// ten-second rule, the same at both rates.
TEST_F(HubDie, TheCubeRollsTheSamePathPerSecondAtBothRates) {
    WithDie([](MgHubDie& die) {
        for (uint32_t seed : {1u, 7u, 1234u}) {
            const Roll ntsc = ThrowAt(die, 60, seed);
            const Roll pal = ThrowAt(die, 50, seed);
            ASSERT_EQ(ntsc.after_half_second.size(), 24u);
            EXPECT_EQ(ntsc.after_half_second, pal.after_half_second) << seed;
            EXPECT_GE(ntsc.face, 0) << seed;
            EXPECT_LE(ntsc.face, 5) << seed;
            EXPECT_EQ(ntsc.face, pal.face) << seed;
            EXPECT_EQ(ntsc.frames, 1 + 600 + 20 - 1) << seed;
            EXPECT_EQ(pal.frames, 1 + 500 + 16 - 1) << seed;
        }
    });
}

TEST_F(HubDie, AComputerThrowsBetweenFrames16And46) {
    WithDie([](MgHubDie& die) {
        gMgContext.humans = 0;
        int earliest = 99, latest = 0;
        for (uint32_t seed = 1; seed <= 300; seed++) {
            Rand_SetSeed(seed);
            MgHubDie_Start(&die, 2);
            int frame = 0;
            while (die.phase == 1 && frame < 100) {
                MgHubDie_Update(&die);
                frame++;
            }
            EXPECT_EQ(die.phase, 2) << seed;
            earliest = std::min(earliest, die.frames);
            latest = std::max(latest, die.frames);
        }
        EXPECT_GE(earliest, 16);
        EXPECT_LE(latest, 46);
        EXPECT_LT(earliest, 20) << "early throws happen";
    });
}

// A human's held die turns only by the stick's or D-pad's horizontal part, and is thrown only on A.
TEST_F(HubDie, AHeldDieRollsOnlyByHorizontalInput) {
    WithDie([](MgHubDie& die) {
        InputPad* pad = &Testing::PadRecord(0);
        struct Case {
            const char* name;
            float x, y;
            uint16_t held;
            bool turns;
        } cases[] = {
            {"stick up", 0, 64, 0, false},
            {"D-pad up and down", 0, 0, 0x0C00, false},
            {"stick right", 40, 0, 0, true},
            {"D-pad left", 0, 0, 0x0200, true},
        };
        auto hold = [&](float x, float y, uint16_t held) {
            Rand_SetSeed(3);
            MgHubDie_Start(&die, 0);
            for (int f = 0; f < 30; f++) {
                pad->x = x;
                pad->y = y;
                pad->held = held;
                pad->pressed = 0;
                MgHubDie_Update(&die);
            }
            pad->x = pad->y = 0;
            pad->held = 0;
            return die.body.axis[0];
        };
        const Vec3f still = hold(0, 0, 0);
        for (const Case& k : cases) {
            const Vec3f a = hold(k.x, k.y, k.held);
            EXPECT_EQ(a.x != still.x || a.y != still.y || a.z != still.z, k.turns) << k.name;
            EXPECT_EQ(die.phase, 1) << k.name << ": held until A";
        }
        pad->pressed = 0x8000;
        MgHubDie_Update(&die);
        pad->pressed = 0;
        EXPECT_EQ(die.phase, 2);
        EXPECT_TRUE(MgHubDie_WasThrown(&die));
        MgHubDie_Update(&die);
        EXPECT_FALSE(MgHubDie_WasThrown(&die));
    });
}

// The walls hold the die within x -500..2700 and z -1600..500 through frame 59 of rolling only.
TEST_F(HubDie, NoWallsAfterFrame59) {
    WithDie([](MgHubDie& die) {
        for (int start : {58, 59}) {
            MgHubDie_Start(&die, 1);
            die.phase = 3;
            die.frames = start;
            die.body.centre[0] += 5000;
            die.body.centre[1] += 400;
            die.body.centre[2] -= 5000;
            for (MgHubDieCorner& c : die.body.corner) {
                c.position.x += 5000;
                c.position.z -= 5000;
                c.position.y += 400;
                c.velocity = {0, 0, 0};
            }
            MgHubDie_Update(&die);
            const float x = die.body.centre[0], z = die.body.centre[2];
            if (start == 58) {
                EXPECT_LE(x, 2700.0f);
                EXPECT_GE(z, -1600.0f);
            } else {
                EXPECT_GT(x, 4000.0f);
                EXPECT_LT(z, -4000.0f);
            }
        }
    });
}

// A die that never shows a face up: after ten seconds of rolling the face nearest to up is taken;
// a die of zero tables takes face 0.
TEST_F(HubDie, AStuckDieResolvesToTheFaceNearestUp) {
    WithDie([](MgHubDie& die) {
        struct Case {
            Vec3f x, y, z;
            uint8_t up, nearest;
        } cases[] = {
            {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 3, 3},
            {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}, 5, 5},
            {{0.7071f, 0.7071f, 0}, {-0.7071f, 0.7071f, 0}, {0, 0, 1}, 255, 3},  // on an edge
            {{1, 0, 0}, {0, 0.6f, 0.8f}, {0, -0.8f, 0.6f}, 255, 4},
            {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 255, 0},
        };
        for (const Case& k : cases) {
            MgHubDieBody b{};
            b.axis[0] = k.x;
            b.axis[1] = k.y;
            b.axis[2] = k.z;
            EXPECT_EQ(MgHubDieBody_FaceUp(&b), k.up);
            EXPECT_EQ(MgHubDieBody_NearestFace(&b), k.nearest);
        }
        for (int32_t fps : {60, 50}) {
            Video_SetFrameRateForTests(fps);
            std::memset(gMgHubDieCorners, 0, sizeof gMgHubDieCorners);
            std::memset(gMgHubDieFaces, 0, sizeof gMgHubDieFaces);
            MgHubDie_Start(&die, 1);
            die.phase = 2;
            int frames = 0;
            while (!MgHubDie_IsDone(&die) && frames < 2000) {
                MgHubDie_Update(&die);
                frames++;
            }
            EXPECT_TRUE(MgHubDie_IsDone(&die)) << fps;
            EXPECT_EQ(die.face, 0) << fps;
            EXPECT_EQ(frames, 1 + 10 * fps + fps / 3) << fps << ": the throw, ten seconds, the settled wait";
        }
    });
}

// The die actor carries model file 152 in the die's own scene: its matrix is the body's axes and
// centre while it is held and rolls, it shrinks by 0.8 a frame once done, and the scene's camera
// stands at the orbit camera's eye. Freeing it leaves its scene group empty.
TEST_F(HubDie, TheDieActorFollowsTheBodyInItsOwnScene) {
    WithDie([](MgHubDie& die) {
        ASSERT_NE(die.model, nullptr) << "model file 152";
        ASSERT_NE(die.scene, nullptr);
        ASSERT_NE(die.camera, nullptr);
        EXPECT_EQ(die.actors.count, 0) << "no die before the first throw";
        MgHubDie_Start(&die, 1);
        MgHubDie_Start(&die, 1);
        ASSERT_EQ(die.actors.count, 1) << "a second start replaces the die";
        MgActor* a = die.actors.oldest;
        EXPECT_EQ(a->model.node.first_child, die.model);
        EXPECT_EQ(a->model.scale.x, 1.2f);
        EXPECT_EQ(die.root.first_child, &a->model.node) << "hung under the die's own group";
        auto expect_body = [&](const char* when) {
            const MtxF& m = a->model.matrix;
            for (int r = 0; r < 3; r++) {
                EXPECT_EQ(m[r][0], die.body.axis[r].x) << when;
                EXPECT_EQ(m[r][1], die.body.axis[r].y) << when;
                EXPECT_EQ(m[r][2], die.body.axis[r].z) << when;
            }
            for (int c = 0; c < 3; c++) {
                EXPECT_EQ(m[3][c], die.body.centre[c]) << when;
            }
        };
        MgHubDie_Update(&die);
        expect_body("held");
        die.phase = 2;
        for (int f = 0; f < 5; f++) {
            MgHubDie_Update(&die);
        }
        expect_body("rolling");
        EXPECT_GT(die.body.centre[1], 600.0f) << "thrown up";
        die.phase = 5;
        for (float expect : {1.2f * 0.8f, 1.2f * 0.8f * 0.8f}) {
            MgHubDie_Update(&die);
            EXPECT_FLOAT_EQ(a->model.scale.y, expect);
        }
        MgHubDie_Draw(&die);
        EXPECT_EQ(die.camera->eye.x, die.view.eye.x);
        EXPECT_EQ(die.camera->eye.y, die.view.eye.y);
        EXPECT_EQ(die.camera->target.z, -1018.0f);
        MgHubDie_Free(&die);
        EXPECT_EQ(die.actors.count, 0);
        EXPECT_EQ(die.root.first_child, nullptr);
    });
}

TEST_F(HubDie, ItsFourTuningRowsAreRegistered) {
    WithDie([](MgHubDie& die) {
        const MgTuneItem* items = gMgTune.pages[0].items + 5;  // after the menu's own five
        const char* labels[4] = {"GRAVITY", "VL DEC ", "SPRING ", "SHOT   "};
        const float* values[4] = {&die.body.gravity, &die.body.velocity_decay, &die.body.spring, &die.body.shot};
        const float defaults[4] = {-0.1f, 0.9999f, 0.7f, 1.09f};
        for (int i = 0; i < 4; i++) {
            ASSERT_NE(items[i].label, nullptr);
            EXPECT_STREQ(items[i].label, labels[i]);
            EXPECT_EQ(items[i].value, values[i]);
            EXPECT_EQ(items[i].label_row, i);
            EXPECT_EQ(items[i].value_col, 12);
            EXPECT_EQ(items[i].type, kMgTuneF32);
            EXPECT_EQ(*values[i], defaults[i]);
        }
    });
}

}  // namespace
