// The sprite effects drawn by the scene on the mini-games' harness, their graphs built from the
// library's layouts in the synthetic image: particles stepped once a scene frame and gone when
// their life is used (also a life of 0 or less), their kinds' motion, a full pool, the
// flipbook's frame table by age, the tags' human and computer frames, and the puff's fade,
// frames and growth; the 2D player marker a HUD draws with the same sprites.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fragments/minigame_library/mg_effects.h"
#include "fragments/minigame_library/mg_pages.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "synth_cart/Areas.h"
#include "testing/DlCapture.h"
#include "testing/MiniGameHarness.h"

namespace {

constexpr uint32_t kSegment15 = 0xDB06003Cu;

// What one scene frame drew of an effect: its pixels (null: not drawn) and colours.
struct Drawn {
    const void* pixels = nullptr;
    uint32_t environment = 0, primitive = 0;
};

// A scene of id 0 and a camera holding the effects' root, drawn a frame at a time into a display
// list.
class EffectScene {
public:
    EffectScene() {
        Gfx_AllocDisplayLists(0x10000, 0);
        GraphNode_InitGroup(nullptr, &top_);
        GraphNode_InitScene(nullptr, &scene_, 0);
        Camera_Init(nullptr, &camera_, 0, 0, 320, 240);
        Camera_SetPerspective(&camera_, 45.0f, 10.0f, 1000.0f);
        Camera_LookAt(&camera_, 0, 0, 500, 0, 0, 0, 0);
        GraphNode_InitGroup(nullptr, &root_);
        GraphNode_AddChild(&top_, &scene_.node);
        GraphNode_AddChild(&scene_.node, &camera_.node);
        GraphNode_AddChild(&camera_.node, &root_);
    }
    ~EffectScene() { Gfx_FreeDisplayLists(); }
    GraphNode* root() { return &root_; }
    // Draws the scene in the current frame (again: the effects are not stepped twice).
    Drawn Draw() {
        Gfx* start = gGfxWritePos;
        Scene_DrawRoot(&top_);
        Drawn d;
        for (const Gfx* c = start; c < gGfxWritePos; c++) {
            const uint32_t w0 = uint32_t(c->w0);
            if (w0 == kSegment15) {
                d.pixels = reinterpret_cast<const void*>(c->w1);
            } else if (w0 == 0xFB000000u && d.pixels == nullptr) {
                d.environment = uint32_t(c->w1);
            } else if (w0 == 0xFA000000u && d.pixels == nullptr) {
                d.primitive = uint32_t(c->w1);
            }
        }
        return d;
    }
    Drawn NextFrame() {
        gGameFrameNumber++;
        return Draw();
    }

private:
    GraphNode top_{};
    SceneNode scene_{};
    CameraNode camera_{};
    GraphNode root_{};
};

const void* Pixels(int32_t file, int32_t frame) {
    return Sprite_GetPixels(Sprite_Get(file, frame));
}

class MgEffects : public Testing::ScreenTest {
protected:
    // Runs the body with the library and the effects' sprites loaded, the resident scene roots
    // emptied as a game's set-up empties them (the pools' slots hang under the first: none of an
    // earlier test's, whose storage is gone).
    void Run(std::function<void()> body) {
        SynthCart::Cart cart = Testing::MiniGameCart({"minigame-pages"});
        LoadCart(cart);
        static std::function<void()> run;
        run = std::move(body);
        ASSERT_TRUE(RunOnGame([] {
            Heap_PushRegion(HeapTag("mini"));
            Testing::LoadMiniGameLibraries();
            Archive_OpenCommon(kAssetSprites);
            Scene_InitRoots();
            run();
            Heap_PopRegion(HeapTag("mini"));
        }));
    }
};

TEST_F(MgEffects, AParticleIsSteppedOnceAFrameAndGoesWhenItsLifeIsUsed) {
    struct Case {
        int32_t life;
        std::vector<float> scales;  // scale x after each drawn frame; the particle goes after them
    };
    const float size = 2.0f, k = SynthCart::kSynthParticleCurve;
    const Case cases[] = {
        {1, {size * std::sin(k)}},
        {3, {size * std::sin(k / 3), size * std::sin(2 * k / 3), size * std::sin(k)}},
        {0, {}},  // no frame: gone at its first step, before the curve divides by the life
        {-3, {}},
    };
    static std::vector<std::vector<float>> scales;
    static std::vector<int> live_after, frames_after_redraw;
    static bool drawn_with_sprite, full_pool_null, graph_built;
    scales.clear();
    live_after.clear();
    frames_after_redraw.clear();
    static std::vector<int32_t> lives;
    lives.clear();
    for (const Case& c : cases) {
        lives.push_back(c.life);
    }
    Run([] {
        EffectScene scene;
        static MgParticlePool pool;
        MgParticle_CreatePool(scene.root(), &pool, 2);
        graph_built = pool.graph != nullptr;
        for (int32_t life : lives) {
            MgActor* a = MgParticle_Spawn(&pool, 0, 10, 20, 30, 2.0f, life);
            std::vector<float> s;
            for (int f = 0; f < 6 && pool.actors.count > 0; f++) {
                const Drawn d = scene.NextFrame();
                if (pool.actors.count > 0) {
                    s.push_back(a->model.scale.x);
                    drawn_with_sprite = d.pixels == Pixels(147, 0);
                    const int32_t frames = a->frames;
                    scene.Draw();
                    frames_after_redraw.push_back(a->frames - frames);
                }
            }
            scales.push_back(s);
            live_after.push_back(pool.actors.count);
        }
        MgParticle_Spawn(&pool, 0, 0, 0, 0, 1, 10);
        MgParticle_Spawn(&pool, 0, 0, 0, 0, 1, 10);
        full_pool_null = MgParticle_Spawn(&pool, 0, 0, 0, 0, 1, 10) == nullptr;
        MgParticle_RemoveAll(&pool);
    });
    ASSERT_TRUE(graph_built) << "the particle layout of the image";
    for (size_t i = 0; i < std::size(cases); i++) {
        ASSERT_EQ(scales[i].size(), cases[i].scales.size()) << "life " << cases[i].life;
        for (size_t f = 0; f < scales[i].size(); f++) {
            EXPECT_NEAR(scales[i][f], cases[i].scales[f], 1e-5) << "life " << cases[i].life << " frame " << f;
        }
        EXPECT_EQ(live_after[i], 0) << "life " << cases[i].life;
    }
    EXPECT_TRUE(drawn_with_sprite) << "sprite 147 frame 0 on segment 15";
    EXPECT_EQ(frames_after_redraw, std::vector<int>(4, 0)) << "a second draw in a frame does not step";
    EXPECT_TRUE(full_pool_null);
}

TEST_F(MgEffects, ParticleKindsMoveFallAndOrbit) {
    struct Result {
        Vec3f position;
        int16_t spin;
        uint32_t environment, primitive;
    };
    static Result r[4];
    Run([] {
        EffectScene scene;
        static MgParticlePool pool;
        static ModelObject anchor;
        anchor.position = {100, 50, -20};
        MgParticle_CreatePool(scene.root(), &pool, 4);
        MgActor* drift = MgParticle_Spawn(&pool, 0, 10, 20, 30, 2.0f, 20);
        auto* p = static_cast<MgParticle*>(drift->data);
        drift->velocity[0] = 4;
        p->acceleration[1] = 1;
        p->drag = 0.5f;
        MgActor* fall = MgParticle_Spawn(&pool, 1, 10, 20, 30, 2.0f, 20);
        MgActor* flat = MgParticle_Spawn(&pool, 3, 10, 20, 30, 0.5f, 20);
        static_cast<MgParticle*>(flat->data)->anchor = &anchor;
        MgActor* loose = MgParticle_Spawn(&pool, 2, 10, 20, 30, 0.5f, 20);
        for (int f = 0; f < 2; f++) {
            scene.NextFrame();
        }
        const Drawn d = scene.Draw();
        MgActor* actors[4] = {drift, fall, flat, loose};
        for (int i = 0; i < 4; i++) {
            r[i] = {actors[i]->model.position, actors[i]->model.rotation.z, 0, 0};
        }
        r[0].environment = d.environment;
        r[0].primitive = d.primitive;
        MgParticle_RemoveAll(&pool);
    });
    // Drift: v = (4, 0, 0) + a (0, 1, 0) then halved each frame; two steps: x 10 + 4 + 2, y 20 + 1 + 1.5.
    EXPECT_FLOAT_EQ(r[0].position.x, 16);
    EXPECT_FLOAT_EQ(r[0].position.y, 22.5f);
    EXPECT_EQ(r[0].spin, int16_t(4 * 511)) << "a free particle turns twice its spin a frame";
    // Fall: at its size a frame.
    EXPECT_FLOAT_EQ(r[1].position.y, 16);
    // Horizontal orbit around the anchor at radius 128 x size, at the angle its spin reached.
    // (The resident tables have 4096 entries a turn.)
    const float radius = 64, angle = float((2 * 767) >> 4) * float(M_PI) / 2048;
    EXPECT_NEAR(r[2].position.x, 100 + radius * std::cos(angle), 0.01);
    EXPECT_FLOAT_EQ(r[2].position.y, 50);
    EXPECT_NEAR(r[2].position.z, -20 - radius * std::sin(angle), 0.01);
    // An orbit without an anchor keeps its spawn place and still spins.
    EXPECT_FLOAT_EQ(r[3].position.x, 10);
    EXPECT_FLOAT_EQ(r[3].position.z, 30);
    EXPECT_EQ(r[3].spin, int16_t(2 * 767));
    EXPECT_EQ(r[0].environment, 0xFFFFFFFFu);
    EXPECT_EQ(r[0].primitive, 0xFFFF00FFu);
}

TEST_F(MgEffects, AFlipbookShowsItsFrameTableEverySecondFrame) {
    static std::vector<const void*> shown[2];
    static std::vector<const void*> want[2];
    static int16_t turned[2];
    Run([] {
        EffectScene scene;
        static MgFlipbookPool pool;
        MgFlipbook_CreatePool(scene.root(), &pool, 2);
        for (int look = 0; look < 2; look++) {
            shown[look].clear();
            want[look].clear();
            MgActor* a = MgFlipbook_Spawn(&pool, look, nullptr, 1, 2, 3, 1000, 1.0f, 40);
            shown[look].push_back(scene.Draw().pixels);  // its spawn frame: not stepped, age 0
            for (int f = 0; f < 7; f++) {
                shown[look].push_back(scene.NextFrame().pixels);
            }
            turned[look] = int16_t(a->model.rotation.z - 1000);
            MgFlipbook_RemoveAll(&pool);
            // Look 0's table counts up from 0, look 1's down from 7.
            for (int age = 0; age < 8; age++) {
                const int entry = (age >> 1) & 7;
                want[look].push_back(Pixels(224 + look, look == 0 ? entry : 7 - entry));
            }
        }
    });
    EXPECT_EQ(shown[0], want[0]) << "entries 0, 0, 1, 1, 2, 2, 3, 3";
    EXPECT_EQ(shown[1], want[1]);
    EXPECT_EQ(turned[0], 7 * 127) << "look 0 turns 127 a step";
    EXPECT_EQ(turned[1], 0);
}

TEST_F(MgEffects, TagsShowTheHumanOrComputerFrameAndFollowTheirAnchor) {
    static const void* shown[4];
    static const void* want[4];
    static const void* hidden;
    static Vec3f followed;
    Run([] {
        EffectScene scene;
        static MgPlayerTags tags;
        static ModelObject anchor;
        anchor.position = {5, 6, 7};
        MgPlayerTag_Create(scene.root(), &tags, 0b0101);
        // Human frames 1-4, computer frames 5-8 of sprite 434.
        const int frames[4] = {1, 6, 3, 8};
        for (int k = 0; k < 4; k++) {
            want[k] = Pixels(434, frames[k]);
        }
        for (int k = 0; k < 4; k++) {
            for (int j = 0; j < 4; j++) {
                tags.actors.slots[j].flags = j == k ? kMgActorLive : kMgActorLive | kMgTagHidden;
            }
            shown[k] = scene.NextFrame().pixels;
        }
        tags.actors.slots[3].flags |= kMgTagHidden;
        hidden = scene.NextFrame().pixels;
        tags.records[2].anchor = &anchor;
        tags.records[2].offset[1] = 30;
        scene.NextFrame();
        followed = tags.actors.slots[2].model.position;
    });
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(shown[k], want[k]) << "tag " << k;
    }
    EXPECT_EQ(hidden, nullptr);
    EXPECT_FLOAT_EQ(followed.x, 5);
    EXPECT_FLOAT_EQ(followed.y, 36);
    EXPECT_FLOAT_EQ(followed.z, 7);
}

TEST_F(MgEffects, APuffGrowsAndFadesOverTheSecondHalfOfItsLife) {
    struct Frame {
        const void* pixels;
        uint32_t environment;
        float scale;
        const void* want;  // the frame the clock names
    };
    static std::vector<Frame> frames;
    static int live_after;
    static uint32_t unstepped_environment;
    Run([] {
        frames.clear();
        EffectScene scene;
        static MgPuffPool pool;
        MgPuff_CreatePool(&pool, 2);
        GraphNode_Unlink(&gSceneRoot1, &pool.actors.slots[0].model.node);
        GraphNode_Unlink(&gSceneRoot1, &pool.actors.slots[1].model.node);
        for (int i = 0; i < 2; i++) {
            GraphNode_AddChild(scene.root(), &pool.actors.slots[i].model.node);
        }
        MgActor* a = MgPuff_Spawn(&pool, 0, 0, 0, 0, 2.0f, 4);
        static_cast<MgPuff*>(a->data)->colour[3] = 200;
        for (int f = 0; f < 5; f++) {
            const Drawn d = scene.NextFrame();
            if (pool.actors.count > 0) {
                const int entry[4] = {0, 1, 1, 2};  // (clock >> 8) & 7, the clock 128 a step
                frames.push_back({d.pixels, d.environment, a->model.scale.x, Pixels(159, entry[frames.size() % 4])});
            }
        }
        live_after = pool.actors.count;
        // A life of 0 drawn before its first step: nothing left of it (no division by it).
        MgActor* b = MgPuff_Spawn(&pool, 0, 0, 0, 0, 1.0f, 0);
        ModelObject* outer = gSceneCurrentObject;
        gSceneCurrentObject = &b->model;
        Gfx_AllocDisplayLists(0x1000, 0);
        const Gfx* start = gGfxWritePos;
        MgPuff_DrawCallback(5, nullptr);
        for (const Gfx* c = start; c < gGfxWritePos; c++) {
            if (uint32_t(c->w0) == 0xFB000000u) {
                unstepped_environment = uint32_t(c->w1);
            }
        }
        Gfx_FreeDisplayLists();
        gSceneCurrentObject = outer;
    });
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(live_after, 0);
    // t = 1 - frames / life: alpha 200 x min(1, 2t).
    const uint32_t alpha[4] = {200, 200, 100, 0};
    float scale = 2.0f;
    for (int f = 0; f < 4; f++) {
        scale *= SynthCart::kSynthPuffGrowth[0];
        EXPECT_EQ(frames[f].environment, 0xFFFFFF00u | alpha[f]) << f;
        EXPECT_EQ(frames[f].pixels, frames[f].want) << f;
        EXPECT_FLOAT_EQ(frames[f].scale, scale) << f;
    }
    EXPECT_EQ(unstepped_environment, 0xFFFFFF00u);
}

// A player at the goal gets the 2D marker: its render mode is the whole 29-bit word from bit 3
// (the one every HUD's sprites are drawn with), and texel (6, 4) of the 16 x 16 sprite lands on
// the point at any scale.
TEST_F(MgEffects, TheTwoDimensionalMarkerSetsTheWholeRenderModeAndCentresItsTexel) {
    struct Case {
        float scale_x, scale_y;
        int32_t left, top, width, height, step_s, step_t;
    };
    static const Case cases[] = {
        {1.0f, 1.0f, 94, 96, 16, 16, 1024, 1024},
        {2.0f, 0.5f, 88, 98, 32, 8, 512, 2048},
    };
    static std::vector<std::vector<Testing::DlCommand>> written;
    written.clear();
    Run([] {
        static MgContext context;
        Testing::BuildMgContext(&context, {});
        context.players[2].flags |= kMgAtGoal;
        MgMarkerSet set{};
        MgMarker_Init(&set, &context, nullptr);
        Gfx_AllocDisplayLists(0x1000, 0);
        static uint16_t pixels[1];  // never written: the list is only read back
        static GfxImage screen{0, 2, 640, 480, pixels, nullptr};
        Gfx_SetColorImage(&gGfxWritePos, &screen);
        for (const Case& c : cases) {
            const Gfx* start = gGfxWritePos;
            MgMarker_DrawSprite(&set, 2, 100, 100, c.scale_x, c.scale_y);
            written.push_back(Testing::DlCapture(start, gGfxWritePos, Testing::DlCapture::Calls::kKeep).Commands());
        }
        Gfx_FreeDisplayLists();
    });
    ASSERT_EQ(written.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++) {
        const Case& c = cases[i];
        const std::vector<Testing::DlCommand>& w = written[i];
        size_t mode = 0, rect = 0;
        while (mode < w.size() && (w[mode].w0 >> 24) != 0xE2) {
            mode++;
        }
        while (rect < w.size() && (w[rect].w0 >> 24) != 0xE4) {
            rect++;
        }
        ASSERT_LT(mode, w.size()) << "scale " << c.scale_x;
        EXPECT_EQ(w[mode].w0, 0xE200001Cu) << "the 29 bits from bit 3, not bit 2 alone";
        EXPECT_EQ(w[mode].w1, 0x00504240u);
        ASSERT_LT(rect + 2, w.size()) << "scale " << c.scale_x;
        const uint32_t right = uint32_t(c.left + c.width), bottom = uint32_t(c.top + c.height);
        EXPECT_EQ(w[rect].w0, 0xE4000000u | right << 14 | bottom << 2) << "scale " << c.scale_x;
        EXPECT_EQ(w[rect].w1, uint32_t(c.left) << 14 | uint32_t(c.top) << 2) << "scale " << c.scale_x;
        EXPECT_EQ(w[rect + 2].w1, uint32_t(c.step_s) << 16 | uint32_t(c.step_t)) << "scale " << c.scale_x;
    }
}

}  // namespace
