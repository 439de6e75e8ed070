// The box dash's models on graphs set up by hand (no overlay run): the prizes, pickups, blast and
// smoke show their files' graphs through links of their own; the play models take the players'
// creatures and the box its model as the page's models let go; the player callback's place, facing
// and colour word; the shadow's and glow's materials and their alpha.
// By prize kind, variant and effect; the glow's alpha comes from its drawn value.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/minigame.h"
#include "fragments/box_dash/box_dash.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/vectors.h"
#include "kernel_testing.h"
#include "libultra/gu.h"
#include "models/objects.h"
#include "models/scene_graph.h"

namespace {

// The files' graphs and the creatures are blank nodes owned by the fixture and told apart by
// address alone, which is enough to check which graph a model shows. The globals point into the
// fixture, so TearDown ends the models before these nodes go.
class BoxDashModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        KernelTesting::Recorder::Get().Clear();
        gu_random_set_seed(3);
        for (int i = 0; i < 5120; i++) {
            SineTable[i] = float(std::sin(2.0 * M_PI * i / 4096.0));
        }
        context_ = {};
        gBoxDash = {};
        gBoxDash.context = &context_;
        gBoxDashGame = {};
        for (int p = 0; p < 4; p++) {
            gBoxDashPlayerBit[p] = 1 << p;
        }
        // The roots come first, because the prize pool is then linked under gSceneRoot1.
        Scene_InitRoots();
        BoxDash_InitEffects();
        MgActorPool_InitWithRoot(&gSceneRoot1, &gBoxDashPrizes, gBoxDashPrizeActors, 3);
        gBoxDashModels = {};
        for (int m = 0; m < kBoxDashModelCount; m++) {
            gBoxDashModels.files[m] = &files_[m];
        }
        for (int p = 0; p < 4; p++) {
            gBoxDashModels.creature[p] = &creatures_[p];
        }
    }
    void TearDown() override {
        MgActorPool_ReleaseFrom(&gSceneRoot1, &gBoxDashPrizes);
        gBoxDashPrizes = {};
        BoxDash_EndEffects();
        BoxDash_EndModels();
        // The material test leaves these pointing at its own locals, so they are cleared for
        // whatever runs next.
        gSceneCurrentObject = nullptr;
        gGfxWritePos = nullptr;
    }
    // The graph an actor shows through its link (null: none).
    static const GraphNode* Shown(const MgActor* a) {
        // Effects and prizes show a file's graph through a link node, while the play models hold
        // theirs directly. A child that is no link is returned as it is, and the kind is checked
        // before the cast to LinkNode.
        const GraphNode* child = a->model.node.first_child;
        if (child == nullptr || child->kind != kNodeLink) {
            return child;
        }
        return reinterpret_cast<const LinkNode*>(child)->target;
    }
    const GraphNode* File(BoxDashModel m) const { return &files_[m]; }
    MgContext context_{};
    GraphNode files_[kBoxDashModelCount]{}, creatures_[4]{};
};

TEST_F(BoxDashModelsTest, EachActorShowsItsFilesGraphThroughALinkOfItsOwn) {
    gBoxDashGame.pos[2] = {40, 40};
    struct Case {
        const char* what;
        MgActor* actor;
        BoxDashModel model;
    };
    // Building the table spawns all seven actors, so they are alive together when checked. The two
    // coins show the same file's graph, which tells a link of its own from a shared one. The mask
    // 0b0100 names player 2, whose place is set above.
    const Case cases[] = {
        {"a 1000 prize taken", BoxDash_SpawnPickup(0, 0, 0b0100, 1, 0, 20, 0), kBoxDashPrize1000},
        {"a 500 prize taken", BoxDash_SpawnPickup(0, 1, 0b0100, 1, 0, 20, 0), kBoxDashPrize500},
        {"a coin", BoxDash_SpawnPickup(1, 0, 0b0100, 1, 0, 20, 0), kBoxDashCoin},
        {"a second coin", BoxDash_SpawnPickup(1, 0, 0b0100, 1, 0, 20, 0), kBoxDashCoin},
        {"the blast's ring", BoxDash_SpawnBlast(0), kBoxDashBlastRing},
        {"a spark", BoxDash_SpawnBlast(1), kBoxDashSpark},
        {"smoke", BoxDash_SpawnSmoke(0, 35, 0, 255), kBoxDashSmokeModel},
    };
    std::vector<const GraphNode*> links;
    for (const Case& c : cases) {
        ASSERT_NE(c.actor, nullptr) << c.what;
        EXPECT_EQ(Shown(c.actor), File(c.model)) << c.what;
        EXPECT_EQ(c.actor->model.model, kBoxDashModelFiles[c.model]) << c.what;
        EXPECT_NE(c.actor->model.node.flags & kNodeActive, 0) << c.what;
        // Each link is compared with those of all the earlier actors. One link used twice would
        // put a single node in two places of the graph.
        for (const GraphNode* other : links) {
            EXPECT_NE(other, c.actor->model.node.first_child) << c.what << " shares a link";
        }
        links.push_back(c.actor->model.node.first_child);
    }
    // The prizes by kind and variant.
    const struct {
        int kind, variant;
        BoxDashModel model;
    } prizes[] = {{0, 0, kBoxDashPrize1000}, {0, 1, kBoxDashPrize500}, {1, 1, kBoxDashPile}};
    for (const auto& p : prizes) {
        // The pool is emptied before each spawn, so slot 0 holds only the prize being checked. The
        // last one, the pile, stays alive and the bomb then shows in slot 1.
        MgActor_DespawnAll(&gBoxDashPrizes);
        BoxDash_SpawnPrize(0, p.kind, p.variant, 0);
        EXPECT_EQ(Shown(&gBoxDashPrizeActors[0]), File(p.model)) << p.kind << " " << p.variant;
    }
    BoxDash_SpawnPrize(1, 2, 0, 0);
    EXPECT_EQ(Shown(&gBoxDashPrizeActors[1]), File(kBoxDashBomb));
    EXPECT_FLOAT_EQ(gBoxDashPrizeActors[1].model.scale.x, 0.5f);
    // Without its file's graph an actor keeps its place and shows nothing.
    gBoxDashModels.files[kBoxDashSmokeModel] = nullptr;
    // A missing graph must not stop the spawn: the actor is still returned and placed at 5, only
    // without a child.
    MgActor* bare = BoxDash_SpawnSmoke(5, 35, 5, 255);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->model.node.first_child, nullptr);
    EXPECT_FLOAT_EQ(bare->model.position.x, 5);
}

// A creature's graph hangs directly under its model, without a link, so it can belong to one model
// at a time. The test follows each creature from the page's model to the play model and one of
// them back, checking at each step that the other side is empty.
TEST_F(BoxDashModelsTest, ThePlayModelsTakeTheCreaturesAndTheBoxAsThePagesModelsLetGo) {
    BoxDash_AddModels();
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ(gBoxDashPreGameModels[p].node.first_child, &creatures_[p]) << p;
        EXPECT_FLOAT_EQ(gBoxDashPreGameModels[p].position.y, 50) << p;
        EXPECT_FLOAT_EQ(gBoxDashPreGameModels[p].scale.x, 1 / 6.0f) << p;
        EXPECT_EQ(gBoxDashPlayerModels[p].node.first_child, nullptr) << p;
    }
    // Only the outer two columns are compared, so the page's exact spacing may change without
    // breaking the test.
    EXPECT_LT(gBoxDashPreGameModels[0].position.x, gBoxDashPreGameModels[3].position.x) << "in the page's columns";
    EXPECT_EQ(gBoxDashBoxModel.node.first_child, nullptr);
    BoxDash_GivePlayModels();
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ(gBoxDashPreGameModels[p].node.first_child, nullptr) << p;
        EXPECT_EQ(gBoxDashPlayerModels[p].node.first_child, &creatures_[p]) << p;
        EXPECT_FLOAT_EQ(gBoxDashPlayerModels[p].scale.x, 1 / 6.0f) << p;
        // The callback value is how BoxDash_PlayerCallback knows its player, so it must be the
        // player's number.
        EXPECT_EQ(gBoxDashPlayerModels[p].node.callback_value, uint64_t(p)) << p;
    }
    EXPECT_EQ(gBoxDashBoxModel.node.first_child, File(kBoxDashBox));
    EXPECT_FLOAT_EQ(gBoxDashBoxModel.scale.x, 0.5f);
    // A replay: the play models let go, the page's take their creatures again.
    BoxDash_DetachPlayModels();
    // The play models let go before the page's model takes its creature again. Only player 2 is
    // set up here, so the others' page models are not checked.
    BoxDash_SetUpPreGameModel(2);
    EXPECT_EQ(gBoxDashPlayerModels[2].node.first_child, nullptr);
    EXPECT_EQ(gBoxDashBoxModel.node.first_child, nullptr);
    EXPECT_EQ(gBoxDashPreGameModels[2].node.first_child, &creatures_[2]);
}

TEST_F(BoxDashModelsTest, ThePlayerCallbackPlacesAndTurnsTheModelAndDarkensAThrownPlayer) {
    ModelObject model{};
    // The callback finds its player by this value and not by the model's address, so a model on
    // the stack serves as player 1.
    model.node.callback_value = 1;
    gBoxDashGame.pos[1] = {-30, 75};
    gBoxDashGame.facing[1] = 0x2345;
    gBoxDashGame.radius[1] = 130;
    // Other events leave the place alone but still set the colour word.
    model.tint = 0x12345678;
    // Event 0 leaves the position at 0 but replaces the old colour word; event 2 also copies the
    // place and the facing.
    BoxDash_PlayerCallback(0, &model.node);
    EXPECT_EQ(model.position.x, 0);
    EXPECT_EQ(model.tint, 0xFFFFFF00u);
    BoxDash_PlayerCallback(2, &model.node);
    // The game's places are flat: the first value goes to x and the second to z.
    EXPECT_FLOAT_EQ(model.position.x, -30);
    EXPECT_FLOAT_EQ(model.position.z, 75);
    EXPECT_EQ(model.rotation.y, 0x2345);
    // The dark word needs both state 16 and a place still short of the throw's end. At 150 the
    // player is dark, at 180 he has his usual colour back, and state 15 at 150 never darkens.
    const struct {
        int state;
        float radius;
        uint32_t tint;
    } cases[] = {{16, 150, 0x0000009Fu}, {16, 180, 0xFFFFFF00u}, {15, 150, 0xFFFFFF00u}};
    for (const auto& c : cases) {
        gBoxDashGame.player_state[1] = c.state;
        gBoxDashGame.radius[1] = c.radius;
        BoxDash_PlayerCallback(2, &model.node);
        EXPECT_EQ(model.tint, c.tint) << c.state << " at " << c.radius;
    }
}

TEST_F(BoxDashModelsTest, TheGlowsAlphaIsItsDrawnValuesLowByteAndTheShadowsIsHalf) {
    std::vector<Gfx> list(64);
    // Collects the alpha of each set-environment-colour command (0xFB) from the list's start to
    // the write position. The colour is packed with alpha in the low byte. Comparing whole vectors
    // also proves that exactly one such command was written.
    const auto env = [&]() {
        std::vector<uint64_t> words;
        for (Gfx* g = list.data(); g < gGfxWritePos; g++) {
            if (g->w0 == 0xFB000000u) {
                words.push_back(g->w1 & 0xFF);
            }
        }
        return words;
    };
    ModelObject glow{};
    // 0x1A7 is more than a byte holds: only its low byte, 0xA7, reaches the alpha, with no clamp
    // to 255.
    const struct {
        uint64_t value;
        uint64_t alpha;
    } cases[] = {{64, 64}, {128, 128}, {0x1A7, 0xA7}, {0, 0}};
    for (const auto& c : cases) {
        glow.node.callback_value = c.value;
        // The material takes its value from the object being drawn, so this must be set before the
        // call. Rewinding the write position makes the list hold that call's commands alone.
        gSceneCurrentObject = &glow;
        gGfxWritePos = list.data();
        BoxDash_GlowMaterial(5, nullptr);
        EXPECT_EQ(env(), std::vector<uint64_t>{c.alpha}) << c.value;
    }
    // The shadow's is half, whatever the drawn object holds; other events draw nothing.
    glow.node.callback_value = 200;
    // The drawn object now holds 200, so an alpha of 128 shows that the shadow does not read it.
    gGfxWritePos = list.data();
    BoxDash_ShadowMaterial(5, nullptr);
    EXPECT_EQ(env(), std::vector<uint64_t>{128});
    gGfxWritePos = list.data();
    BoxDash_GlowMaterial(2, nullptr);
    BoxDash_ShadowMaterial(2, nullptr);
    // Event 5 is the one that draws; on event 2 neither material may move the write position.
    EXPECT_EQ(gGfxWritePos, list.data());
    // No object drawn: no alpha.
    gSceneCurrentObject = nullptr;
    // With no object the glow still writes its colour, with alpha 0, instead of reading through
    // the null pointer.
    gGfxWritePos = list.data();
    BoxDash_GlowMaterial(5, nullptr);
    EXPECT_EQ(env(), std::vector<uint64_t>{0});
}

}  // namespace
