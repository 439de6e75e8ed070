// The parade counting game's scene on the synthetic area's stage and models: what the stage draws
// (the floor, the four platforms), the platforms' texture frames from their rows once a frame, the
// digit plates on the platforms' points with their digits and colours, the finish sign's scale and
// colours, the creatures on their seats outside the counting, and the camera's eye from the camera
// values.
// The digit plates for a count of 7 and a score of 40; the HUD icons handing their creatures to the
// stage and back, the two tag sets' places, scales and kinds, and the blinking by state.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "fragments/minigame_library/mg_effects.h"
#include "fragments/minigame_library/mg_graph.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "fragments/parade_count/parade_count.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/game_math.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "graphics/sprite.h"
#include "models/animation.h"
#include "models/model.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "host/address/address.h"
#include "synth_cart/Areas.h"
#include "testing/MiniGameHarness.h"

namespace {

class ParadeSceneTest : public Testing::ScreenTest {
protected:
    // The body on the game thread with the game's window loaded, its models read and the scene
    // built under a group of the test's own.
    void WithScene(const std::function<void()>& body, MgContext* context = nullptr) {
        SynthCart::Cart cart = Testing::MiniGameCart({"parade-count"});
        LoadCart(cart);
        static std::function<void()> run;
        static MgContext* with;
        run = body;
        with = context;
        ASSERT_TRUE(RunOnGame([] {
            Heap_PushRegion(HeapTag("SCNE"));
            Archive_OpenCommon(0x12F);
            ASSERT_TRUE(Testing::LoadFragment(kLinkRange_fragment59));
            for (int32_t file : {117, 116, 118, 80, 100, 101, 102}) {
                ModelArchive_LoadFile(file);
            }
            Sprite_LoadFile(415);
            Sprite_LoadFile(416);
            gParadeContext = with;
            gParadeRun = {};
            Scene_InitRoots();
            MgScene_ResetRoot();
            static GraphNode group;
            GraphNode_InitGroup(nullptr, &group);
            ParadeCount_BuildScene(&group);
            ParadeCount_InitPlayers();
            run();
            ParadeCount_ReleaseHud();
            ParadeCount_ForgetScene();
            gParadeContext = nullptr;
            Archive_ForgetCommon();
            Heap_PopRegion(HeapTag("SCNE"));
        }));
    }
};

// The display lists the commands call (kept, not followed).
std::set<uint64_t> CalledLists(const std::vector<Testing::DlCommand>& commands) {
    std::set<uint64_t> out;
    for (const Testing::DlCommand& c : commands) {
        if ((c.w0 >> 24) == 0xDE) {
            out.insert(c.w1);
        }
    }
    return out;
}


TEST_F(ParadeSceneTest, TheStageDrawsTheFloorAndEveryPlatformWithItsRowsTextureFrame) {
    WithScene([] {
        ASSERT_NE(gParadeScene.stage, nullptr);
        for (int32_t p = 0; p < 4; p++) {
            ASSERT_NE(gParadePlatforms[p].node.first_child, nullptr) << p;
            for (int32_t entry = 0; entry < 4; entry++) {
                gParadePlatformFrames[4 * p + entry] = uint16_t(entry == 3 ? 4 + p : p);
            }
            gParadeLooks[p].platform_frame = p == 2 ? 3 : 1;  // player 2 pressed, the others idle
        }
        const std::set<uint64_t> lists = CalledLists(Testing::CaptureDrawing([] {
            Scene_NextFrame();
            Scene_DrawRoot(gParadeScene.stage);
        }));
        EXPECT_GE(lists.size(), 5u) << "the floor and the four platforms";
        for (int32_t p = 0; p < 4; p++) {
            EXPECT_EQ(gParadeScene.last_platform[p], uint16_t(gGameFrameNumber)) << "platform " << p << " drawn";
            EXPECT_TRUE(TexAnim_IsNextFrame(&gParadePlatforms[p], p == 2 ? 6 : p)) << p;
        }
        // Drawn again in the same scene frame, a platform keeps the frame it took.
        gParadeLooks[0].platform_frame = 3;
        Testing::CaptureDrawing([] { Scene_DrawRoot(gParadeScene.stage); });
        EXPECT_TRUE(TexAnim_IsNextFrame(&gParadePlatforms[0], 0));
        Testing::CaptureDrawing([] {
            Scene_NextFrame();
            Scene_DrawRoot(gParadeScene.stage);
        });
        EXPECT_TRUE(TexAnim_IsNextFrame(&gParadePlatforms[0], 4));
    });
}

TEST_F(ParadeSceneTest, DigitPlatesSitOnTheirPlatformsPointsAndDrawTheirDigits) {
    WithScene([] {
        ASSERT_EQ(gParadeDigitPool.count, kParadeDigitPlates);
        for (int32_t a = 0; a < kParadeDigitPlates; a++) {
            ASSERT_NE(gParadeScene.digits[a], nullptr) << a;
            // A graph of its own (a shared one would join the plates' sibling rings).
            EXPECT_EQ(gParadeDigitActors[a].model.node.first_child, gParadeScene.digits[a]) << a;
        }
        for (int32_t d = 0; d < 10; d++) {
            gParadeDigitSprites[d] = d;
        }
        // Player 1's platform with its points 0-2 set by hand; a plate takes its point and turn.
        ModelObject& platform = gParadePlatforms[1];
        platform.rotation.y = 0x2000;
        platform.attach_count = 4;
        for (int16_t k = 0; k < 4; k++) {
            platform.attach[k].position = {float(10 * k), 20.0f, 0.0f};
        }
        ParadeCount_UpdateSceneActors();
        for (int32_t a = 3; a < 6; a++) {
            EXPECT_FLOAT_EQ(gParadeDigitActors[a].model.position.x, float(10 * (a % 3))) << a;
            EXPECT_EQ(gParadeDigitActors[a].model.rotation.y, 0x2000) << a;
        }
        struct Case {
            const char* name;
            int32_t mode, count, score;
            int32_t sprites[3];  // -1 nothing drawn
            uint32_t prim;
        };
        const Case cases[] = {
            {"a count of 7", 1, 7, 0, {10, -1, 7}, 0xFFC800FF},
            {"a score of 40", 0, 0, 40, {-1, 4, 0}, 0xFFFFFFFF},
            {"nothing", 2, 7, 40, {-1, -1, -1}, 0},
        };
        for (const Case& c : cases) {
            gParadeState.digit_mode = c.mode;
            gParadeState.press_count[1] = c.count;
            gParadeState.score[1] = c.score;
            for (int32_t k = 0; k < 3; k++) {
                gSceneCurrentObject = &gParadeDigitActors[3 + k].model;
                const auto drawn = Testing::CaptureDrawing([] { ParadeCount_DrawDigit(5); });
                uint64_t pixels = 0, prim = 0;
                for (const Testing::DlCommand& g : drawn) {
                    pixels = g.w0 == 0xDB06003Cu && pixels == 0 ? g.w1 : pixels;
                    prim = g.w0 == 0xFA000000u && prim == 0 ? g.w1 : prim;  // the material's own comes after
                }
                const int32_t want = c.sprites[k];
                EXPECT_EQ(pixels, want < 0 ? 0 : reinterpret_cast<uint64_t>(Sprite_GetPixels(Sprite_Get(415, want))))
                    << c.name << " plate " << k;
                EXPECT_EQ(prim, want < 0 ? 0 : c.prim) << c.name << " plate " << k;
            }
        }
        // Only the drawing event draws.
        gParadeState.digit_mode = 1;
        EXPECT_TRUE(Testing::CaptureDrawing([] { ParadeCount_DrawDigit(2); }).empty());
        gSceneCurrentObject = nullptr;
    });
}

TEST_F(ParadeSceneTest, TheFinishSignTakesItsScaleAndDrawsInItsColours) {
    WithScene([] {
        ASSERT_NE(gParadeScene.sign, nullptr);
        const ModelObject& sign = gParadeSignActor[0].model;
        EXPECT_FLOAT_EQ(sign.position.z, 50.0f);
        EXPECT_FLOAT_EQ(sign.scale.x, 0.0f) << "hidden until the parade has gone";
        gParadeSignScale = 2.0526316f;
        ParadeCount_UpdateSceneActors();
        EXPECT_FLOAT_EQ(sign.scale.x, 2.0526316f);
        EXPECT_FLOAT_EQ(sign.scale.z, 2.0526316f);
        gParadeSignScale = 0;
        const auto drawn = Testing::CaptureDrawing([] { ParadeCount_DrawFinishSign(5); });
        std::vector<std::pair<uint32_t, uint64_t>> colours;
        uint64_t pixels = 0;
        for (const Testing::DlCommand& g : drawn) {
            if ((g.w0 == 0xFA000000u || g.w0 == 0xFB000000u) && colours.size() < 2) {
                colours.emplace_back(g.w0, g.w1);
            }
            pixels = g.w0 == 0xDB06003Cu && pixels == 0 ? g.w1 : pixels;
        }
        EXPECT_EQ(colours, (std::vector<std::pair<uint32_t, uint64_t>>{{0xFA000000u, 0xFFBEF0FFu}, {0xFB000000u, 0x460028FFu}}));
        EXPECT_EQ(pixels, reinterpret_cast<uint64_t>(Sprite_GetPixels(Sprite_Get(416, 19))));
    });
}

// Players 0 and 2 hold species 174, players 1 and 3 species 173 for game 7; players 0 and 2 are
// human.
struct CreatureContext {
    MgContext context{};
    MgCreatureEntry entries[4]{};
    CreatureContext() {
        Testing::BuildMgContext(&context, {.humans = 5});
        for (int32_t p = 0; p < 4; p++) {
            entries[p].creature.species = uint8_t(p % 2 == 0 ? 174 : 173);
            context.game_entry[p][7] = &entries[p];
        }
    }
};

// The frame the animation shows next (-1 without one).
int32_t AnimFrame(const ModelObject& o) {
    return o.anim.header != nullptr ? Anim_GetNextFrame(&o) : -1;
}

// The HUD icons hold the players' creatures until they go onto the stage, and take them back after
// a reset; the two tag sets sit at their places and scales with the players' kinds, on the
// library's root, which the stage draws.
TEST_F(ParadeSceneTest, HudIconsHandTheirCreaturesToTheStageAndTheTagsTakeTheirPlaces) {
    static CreatureContext players;
    WithScene([] {
        ParadeCount_AddHudIcons();
        ParadeCount_CreateTags(&players.context);
        for (int32_t p = 0; p < 4; p++) {
            ASSERT_NE(gParadeScene.creatures[p], nullptr) << "species 173 and 174 have creature models: " << p;
            const ModelObject& icon = gParadeHudIcons[p];
            EXPECT_EQ(icon.node.first_child, gParadeScene.creatures[p]) << p;
            Vec3f column{};
            MgHud_PlacePlayerIcon(&column, p);
            EXPECT_FLOAT_EQ(icon.position.x, column.x) << p;
            EXPECT_FLOAT_EQ(icon.position.y, 50.0f) << p;
            EXPECT_NEAR(icon.scale.x, 1.0f / 15, 1e-6) << p;
            EXPECT_EQ(icon.anim.id, 0) << p;
            EXPECT_GE(AnimFrame(icon), 0) << p;
            EXPECT_LT(AnimFrame(icon), 20) << p;
        }
        ParadeCount_CheerHudIcons();
        for (const ModelObject& icon : gParadeHudIcons) {
            EXPECT_EQ(icon.anim.id, 2);
            EXPECT_EQ(AnimFrame(icon), 11);
        }
        ParadeCount_HudIconsToStage();
        for (int32_t p = 0; p < 4; p++) {
            EXPECT_EQ(gParadeHudIcons[p].node.first_child, nullptr) << p;
            EXPECT_EQ(gParadeCreatures[p].node.first_child, gParadeScene.creatures[p]) << p;
            EXPECT_EQ(gParadeCreatures[p].anim.id, 0) << p;
            EXPECT_LT(AnimFrame(gParadeCreatures[p]), 20) << p;
        }
        ParadeCount_ShowCreatures(false);
        for (int32_t p = 0; p < 4; p++) {
            ParadeCount_ResetHudIcon(p);
            EXPECT_EQ(gParadeCreatures[p].node.first_child, nullptr) << p;
            EXPECT_EQ(gParadeHudIcons[p].node.first_child, gParadeScene.creatures[p]) << p;
            EXPECT_EQ(gParadeHudIcons[p].anim.id, 0) << p;
        }

        static constexpr float kX[4] = {-157.5f, -52.5f, 52.5f, 157.5f};
        struct Set {
            const MgPlayerTags& tags;
            float y, z, scale;
        };
        const Set sets[] = {{gParadeTagsA, -26.3f, 59.6f, 1.0f}, {gParadeTagsB, 239.5f, 30.0f, 2.0f}};
        for (const Set& set : sets) {
            ASSERT_NE(set.tags.records, nullptr);
            for (int32_t k = 0; k < 4; k++) {
                const MgPlayerTag& tag = set.tags.records[k];
                EXPECT_EQ(tag.anchor, nullptr);
                EXPECT_FLOAT_EQ(tag.offset[0], kX[k]) << k;
                EXPECT_FLOAT_EQ(tag.offset[1], set.y) << k;
                EXPECT_FLOAT_EQ(tag.offset[2], set.z) << k;
                EXPECT_EQ(tag.human != 0, k % 2 == 0) << k;
                EXPECT_FLOAT_EQ(set.tags.actors.slots[k].model.scale.x, set.scale) << k;
            }
        }
        EXPECT_NE(gMgSceneRoot.first_child, nullptr) << "the tags hang on the library's root";
        EXPECT_NE(MgGraph_FindLinkTo(gParadeScene.stage, &gMgSceneRoot), nullptr) << "the stage draws the tags";
    }, &players.context);
}

// The creatures blink (their texture animation back to frame 0) about once in 300 frames each, in
// the states of play only.
TEST_F(ParadeSceneTest, CreaturesBlinkNowAndThenInPlayOnly) {
    static CreatureContext players;
    WithScene([] {
        ParadeCount_ShowCreatures(true);
        for (ModelObject& o : gParadeCreatures) {
            ASSERT_NE(o.node.first_child, nullptr);
            ASSERT_EQ(Obj3D_SetTexAnim(&o, 0), 1);
        }
        struct Case {
            int32_t state;
            int32_t at_least, at_most;  // blinks of the four in 3,000 frames
        };
        const Case cases[] = {{4, 15, 80}, {6, 15, 80}, {8, 15, 80}, {2, 0, 0}, {5, 0, 0}, {9, 0, 0}};
        for (const Case& c : cases) {
            int32_t blinks = 0;
            for (int32_t f = 0; f < 3000; f++) {
                for (ModelObject& o : gParadeCreatures) {
                    TexAnim_SetFrame(&o, 5);
                }
                ParadeCount_Blink(c.state);
                for (const ModelObject& o : gParadeCreatures) {
                    blinks += TexAnim_IsNextFrame(&o, 0) ? 1 : 0;
                }
            }
            EXPECT_GE(blinks, c.at_least) << "state " << c.state;
            EXPECT_LE(blinks, c.at_most) << "state " << c.state;
        }
        ParadeCount_ShowCreatures(false);
    }, &players.context);
}

TEST(ParadeScene, CreaturesSitOnTheirPlatformsSeatOutsideTheCounting) {
    ModelObject& platform = gParadePlatforms[1];
    ModelObject& creature = gParadeCreatures[1];
    platform = {};
    creature = {};
    platform.position = {-52.5f, 10.0f, 0.0f};
    platform.rotation.y = 0x1234;
    platform.attach_count = 4;
    platform.attach[3].position = {-50.0f, 30.0f, 4.0f};
    creature.node.callback_value = 1;
    struct Case {
        int32_t state;
        Vec3f at;
        int16_t yaw;
    };
    const Case cases[] = {{5, {-50.0f, 30.0f, 4.0f}, 0x1234}, {6, {7.0f, 8.0f, 9.0f}, 0x55}};
    for (const Case& c : cases) {
        gParadeRun.state = c.state;
        creature.position = {7.0f, 8.0f, 9.0f};
        creature.rotation.y = 0x55;
        gGameFrameNumber += 1;
        ParadeCount_UpdatePlayerCreature(2, &creature.node);
        EXPECT_FLOAT_EQ(creature.position.x, c.at.x) << c.state;
        EXPECT_FLOAT_EQ(creature.position.y, c.at.y) << c.state;
        EXPECT_FLOAT_EQ(creature.position.z, c.at.z) << c.state;
        EXPECT_EQ(creature.rotation.y, c.yaw) << c.state;
    }
    gParadeRun = {};
}

TEST(ParadeScene, TheCameraLooksAtItsHeightFromItsDistanceAndAngle) {
    for (int i = 0; i < 5120; i++) {
        SineTable[i] = float(std::sin(2.0 * M_PI * i / 4096.0));
    }
    struct Case {
        float distance, angle, height;
        Vec3f eye;
    };
    const Case cases[] = {
        {1000, 0.0f, 50, {0, 450, 1000}},
        {1000, float(M_PI / 6), 50, {0, 950, 866.03f}},
        {900, float(M_PI / 2), -20, {0, 1280, 0}},
    };
    for (const Case& c : cases) {
        gParadeCamera[0] = c.distance;
        gParadeCamera[1] = c.angle;
        gParadeCamera[2] = c.height;
        const Vec3f eye = ParadeCount_CameraEye();
        EXPECT_NEAR(eye.x, c.eye.x, 0.5f) << c.angle;
        EXPECT_NEAR(eye.y, c.eye.y, 0.5f) << c.angle;
        EXPECT_NEAR(eye.z, c.eye.z, 0.5f) << c.angle;
    }
}

}  // namespace
