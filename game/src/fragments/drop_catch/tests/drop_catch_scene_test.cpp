// The drop catch's scene models on graphs set up by hand (no overlay run): each model takes its
// object's graph, place, turn and scale, swaps its graph when the object's model changes and is
// detached when the object has none; the players' colour words, the scattered objects' alpha and
// the splashes' counters reach the drawn models; the HUD icons and toss objects hang in the
// library's scene root; the splash and loop-texture materials draw their sprite lists.
// An icon hands its creature to the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fragments/drop_catch/drop_catch.h"
#include "fragments/minigame_library/mg_actor.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "models/scene_graph.h"

namespace {

// Checks how the scene models follow the game's object records. The tests write plain records
// (model, place, turn, scale, colour), call DropCatch_SyncScene, and read the result from
// gDropCatchModels, so data flows one way, from record to model. Graphs are compared by address
// only: the fixture's bare nodes stand in for real ones. Everything is global state, so the set-up
// must run before each test and the tear-down after it. The last test skips the sync and calls the
// two material draws directly, reading the commands they write.
class DropCatchScene : public ::testing::Test {
protected:
    void SetUp() override {
        gDropCatch = {};
        gDropCatchModels = {};
        gDropCatchScene = {};
        gDropCatchScene.good = &good_;
        gDropCatchScene.bad = &bad_;
        gDropCatchScene.splash = &splash_;
        gDropCatchScene.piece = &piece_;
        for (int p = 0; p < 4; p++) {
            gDropCatchScene.players[p] = &players_[p];
            // Clearing a record leaves model 0, which is a real model for a set piece, so each
            // record is also told explicitly that it has none. Otherwise the first sync could
            // attach graphs to slots a test never touched.
            for (DropCatchObject* o : {&gDropCatchPlayerObjects[p], &gDropCatchIcons[p], &gDropCatchTossObjects[p]}) {
                *o = {};
                o->model = kDropCatchNone;
            }
            for (DropCatchObject& o : gDropCatchFallingObjects[p]) {
                o = {};
                o.model = kDropCatchNone;
            }
            for (DropCatchObject& o : gDropCatchSplashes[p]) {
                o = {};
                o.model = kDropCatchNone;
            }
            for (DropCatchObject& o : gDropCatchScattered[p]) {
                o = {};
                o.model = kDropCatchNone;
            }
        }
        for (DropCatchObject& o : gDropCatchSetPieces) {
            o = {};
            o.model = kDropCatchNone;
        }
    }
    // The globals cleared here point at fixture nodes or at a test's local command buffers, which
    // die with the test; a later test must not find them.
    void TearDown() override {
        gDropCatchScene = {};
        gSceneCurrentObject = nullptr;
        gGfxWritePos = nullptr;
        gDropCatchSpriteLists[0] = gDropCatchSpriteLists[1] = nullptr;
    }
    // The four player nodes are separate so that a creature attached to the wrong player shows up
    // as a different address.
    GraphNode good_{}, bad_{}, splash_{}, piece_{}, players_[4]{};
};

TEST_F(DropCatchScene, ModelsTakeTheirObjectsGraphsPlacesAndTurnsAndLetGoWhenTheObjectHasNone) {
    DropCatchObject& falling = gDropCatchFallingObjects[2][7];
    falling.model = kDropCatchGood;
    falling.x = 30;
    falling.y = 420;
    falling.z = 25.8f;
    falling.scale = 0.17f;
    falling.rot[0] = falling.rot[1] = falling.rot[2] = 0x1200;
    for (int p = 0; p < 4; p++) {
        gDropCatchPlayerObjects[p].model = kDropCatchCreature;
        // Gives -141, -47, 47 and 141: the rules' 16p - 24 lane units at 1 / 0.17 each, rounded to
        // whole numbers so that exact comparison holds.
        gDropCatchPlayerObjects[p].x = float(-141 + 94 * p);
    }
    gDropCatchSetPieces[0].model = 0;
    DropCatch_SyncScene();
    // A reference, so the checks after the later syncs read the same model's current state.
    const ModelObject& m = gDropCatchModels.falling[2][7];
    EXPECT_EQ(m.node.first_child, &good_);
    EXPECT_NE(m.node.flags & kNodeActive, 0);
    EXPECT_EQ(m.position.x, 30);
    EXPECT_EQ(m.position.y, 420);
    EXPECT_FLOAT_EQ(m.position.z, 25.8f);
    EXPECT_FLOAT_EQ(m.scale.y, 0.17f);
    EXPECT_EQ(m.rotation.z, 0x1200);
    // Each player its own tinted creature, at its own place; the set piece its model.
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ(gDropCatchModels.players[p].node.first_child, &players_[p]) << p;
        EXPECT_EQ(gDropCatchModels.players[p].position.x, float(-141 + 94 * p)) << p;
    }
    EXPECT_EQ(gDropCatchModels.pieces[0].node.first_child, &piece_);
    EXPECT_EQ(gDropCatchModels.pieces[1].node.first_child, nullptr);
    // The slot reused for the bad creature swaps its graph; caught, it lets go.
    falling.model = kDropCatchBad;
    falling.y = 300;
    DropCatch_SyncScene();
    EXPECT_EQ(m.node.first_child, &bad_);
    // Siblings form a ring, and a lone child is its own next. If the good graph had stayed
    // attached beside it, next would lead there instead.
    EXPECT_EQ(bad_.next, &bad_) << "the model's only child";
    EXPECT_EQ(m.position.y, 300);
    falling.model = kDropCatchNone;
    DropCatch_SyncScene();
    EXPECT_EQ(m.node.first_child, nullptr);
    EXPECT_EQ(m.node.flags & kNodeActive, 0);
    // Untouched slots hold nothing.
    EXPECT_EQ(gDropCatchModels.falling[0][0].node.first_child, nullptr);
}

TEST_F(DropCatchScene, ColoursAlphaAndSplashCountersReachTheDrawnModels) {
    DropCatchObject& player = gDropCatchPlayerObjects[1];
    player.model = kDropCatchCreature;
    // The four bytes are packed first byte highest: 255, 0, 0, 128 becomes 0xFF000080.
    const uint8_t stunned[4] = {255, 0, 0, 128};
    std::copy(stunned, stunned + 4, player.colour);
    DropCatchObject& scattered = gDropCatchScattered[3][4];
    scattered.model = kDropCatchGood;
    // Only the fourth byte is set, and it alone is expected as the model's fade.
    scattered.colour[3] = 200;
    DropCatchObject& splash = gDropCatchSplashes[0][5];
    splash.model = kDropCatchSplash;
    splash.value = 6;
    DropCatch_SyncScene();
    EXPECT_EQ(gDropCatchModels.players[1].blend_color, 0xFF000080u);
    EXPECT_EQ(gDropCatchModels.scattered[3][4].fade, 200);
    EXPECT_EQ(gDropCatchModels.scattered[3][4].node.first_child, &good_);
    EXPECT_EQ(gDropCatchModels.splashes[0][5].node.first_child, &splash_);
    EXPECT_EQ(gDropCatchModels.splashes[0][5].node.callback_value, 6u);
}

TEST_F(DropCatchScene, IconsAndTossesHangInTheLibrarysRootAndAnIconLetsGoOfItsCreatureForThePlayer) {
    // Empties the shared root first, so that the count below covers only what
    // DropCatch_AddSceneModels hangs there.
    GraphNode_InitGroup(nullptr, &gMgSceneRoot);
    DropCatch_AddSceneModels();
    std::vector<const GraphNode*> library;
    for (const GraphNode* n = gMgSceneRoot.first_child; n != nullptr;) {
        library.push_back(n);
        // The sibling ring has no null end, so the walk stops on coming back to the first child.
        n = n->next == gMgSceneRoot.first_child ? nullptr : n->next;
    }
    // Four icons and four toss objects; a model from the play field hung here by mistake would
    // raise the count.
    ASSERT_EQ(library.size(), 8u);
    for (int p = 0; p < 4; p++) {
        EXPECT_NE(std::find(library.begin(), library.end(), &gDropCatchModels.icons[p].node), library.end()) << p;
        EXPECT_NE(std::find(library.begin(), library.end(), &gDropCatchModels.tosses[p].node), library.end()) << p;
    }
    DropCatchObject& icon = gDropCatchIcons[2];
    icon.model = kDropCatchCreature;
    icon.x = -52;
    icon.y = 56;
    icon.scale = 0.045f;
    DropCatchObject& toss = gDropCatchTossObjects[2];
    toss.model = kDropCatchBad;
    toss.z = 400;
    toss.scale = 1.1f;
    gDropCatchTossObjects[3].model = kDropCatchGood;
    DropCatch_SyncScene();
    const ModelObject& drawn = gDropCatchModels.icons[2];
    // An icon uses the same graph node as its player, not a copy, which is why the handover below
    // matters.
    EXPECT_EQ(drawn.node.first_child, &players_[2]);
    EXPECT_EQ(drawn.position.x, -52);
    EXPECT_EQ(drawn.position.y, 56);
    EXPECT_FLOAT_EQ(drawn.scale.x, 0.045f);
    EXPECT_EQ(gDropCatchModels.tosses[2].node.first_child, &bad_);
    EXPECT_EQ(gDropCatchModels.tosses[2].position.z, 400);
    EXPECT_FLOAT_EQ(gDropCatchModels.tosses[2].scale.z, 1.1f);
    EXPECT_EQ(gDropCatchModels.tosses[3].node.first_child, &good_);
    EXPECT_EQ(gDropCatchModels.icons[0].node.first_child, nullptr);
    // At full fade the icon and its toss go and the player takes the creature, in one frame.
    icon.model = kDropCatchNone;
    toss.model = kDropCatchNone;
    gDropCatchPlayerObjects[2].model = kDropCatchCreature;
    // The shared node has one set of sibling links and can hang under one parent at a time, so
    // this single sync must both release it from the icon and attach it to the player.
    DropCatch_SyncScene();
    EXPECT_EQ(drawn.node.first_child, nullptr);
    EXPECT_EQ(drawn.node.flags & kNodeActive, 0);
    EXPECT_EQ(gDropCatchModels.tosses[2].node.first_child, nullptr);
    EXPECT_EQ(gDropCatchModels.players[2].node.first_child, &players_[2]);
    EXPECT_EQ(players_[2].next, &players_[2]) << "the player's only child";
}

TEST_F(DropCatchScene, TheMaterialsDrawTheirSpriteLists) {
    std::vector<Gfx> list(64);
    // Returns the second words of the commands whose first word matches, from the buffer's start
    // to the write position. Setting the write position back to the start therefore discards the
    // previous draw's commands.
    const auto emitted = [&](uint32_t w0) {
        std::vector<uint64_t> words;
        for (Gfx* g = list.data(); g < gGfxWritePos; g++) {
            if (g->w0 == w0) {
                words.push_back(g->w1);
            }
        }
        return words;
    };
    // Their contents don't matter: nothing runs these lists, and only their addresses are looked
    // for in the commands.
    Gfx splash_list[1] = {}, loop_list[1] = {};
    gDropCatchSpriteLists[0] = splash_list;
    gDropCatchSpriteLists[1] = loop_list;
    ModelObject& splash = gDropCatchModels.splashes[0][0];
    splash.node.callback_value = 9;
    gSceneCurrentObject = &splash;
    gDropCatch.state = 1;
    gGfxWritePos = list.data();
    DropCatch_DrawSplash(5, &splash.node);
    ASSERT_EQ(emitted(0xDE000000u).size(), 1u);
    EXPECT_EQ(emitted(0xDE000000u)[0], reinterpret_cast<uint64_t>(splash_list));
    // 407 - 37 * 9 = 74, the alpha the rules give for counter value 9. The whole word must equal
    // it, so the colour's other three bytes are zero.
    EXPECT_EQ(emitted(0xFA000000u).at(0), uint64_t(407 - 37 * 9));
    // The draw itself advances the counter, so a splash ages by being drawn;
    // DropCatch_UpdateLandings removes it once the count reaches 11.
    EXPECT_EQ(splash.node.callback_value, 10u) << "counted on after its draw";
    gGfxWritePos = list.data();
    // Called without a node, so this material has to draw without reading one.
    DropCatch_DrawLoopTexture(5, nullptr);
    ASSERT_EQ(emitted(0xDE000000u).size(), 1u);
    EXPECT_EQ(emitted(0xDE000000u)[0], reinterpret_cast<uint64_t>(loop_list));
    // Nothing drawn on other events.
    gGfxWritePos = list.data();
    DropCatch_DrawSplash(2, &splash.node);
    // An unmoved write position means that not a single command was written, which is stricter
    // than looking for a missing list call.
    EXPECT_EQ(gGfxWritePos, list.data());
}

}  // namespace
