// The pad reader (controller 1 with the first human or every human, the pad that answered, the
// auto-press while nobody is human) and the actor pools (spawn order, the walk with its
// self-despawn and its spawns, full and empty pools, release).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_pad.h"
#include "kernel/input.h"
#include "models/objects.h"
#include "testing/MiniGameHarness.h"

namespace {

// A pad with these buttons held, pressed and repeating, and nothing else.
InputPad Buttons(uint16_t held, uint16_t pressed, uint16_t repeat) {
    InputPad pad{};
    pad.held = held;
    pad.pressed = pressed;
    pad.repeat = repeat;
    return pad;
}

// The reader is initialised once, before a test sets the humans mask. It must therefore look the
// mask up in c_ at each read, and the tests rely on this when they change c_.humans and pads_
// afterwards.
class MgPadTest : public Testing::MiniGameRulesTest {
protected:
    void SetUp() override {
        Testing::MiniGameRulesTest::SetUp();
        MgPad_Init(&reader_, &c_);
    }
    MgContext c_{};
    MgPadReader reader_{};
};

// The value is the OR of the pads allowed to answer, while the last pad names one port. In the
// second row 0x4000 from controller 1 and 0x8000 from port 2 give 0xC000, and the port noted is
// the human's, 2. The third row follows one that noted port 2, so a read that nobody answers has
// to put kMgNoPad back itself.
TEST_F(MgPadTest, ControllerOneAndTheFirstHumanAnswer) {
    struct Case {
        uint8_t humans;
        uint16_t pressed[4];
        uint16_t value;
        uint8_t last_pad;
    } cases[] = {
        {0b0100, {0, 0, 0x8000, 0}, 0x8000, 2},       // only port 2 human: its pad answers
        {0b0100, {0x4000, 0, 0x8000, 0}, 0xC000, 2},  // both
        {0b0100, {0, 0x2000, 0, 0x0010}, 0, kMgNoPad},// computer ports do not
        {0b0110, {0, 0, 0x8000, 0}, 0, kMgNoPad},     // the first human is port 1
        {0b0010, {0x1000, 0, 0, 0}, 0x1000, 0},       // controller 1 pressing as a computer player
    };
    for (const Case& k : cases) {
        c_.humans = k.humans;
        for (int p = 0; p < 4; p++) {
            pads_[p].pressed = k.pressed[p];
        }
        EXPECT_EQ(MgPad_Read(&reader_, -1), k.value) << int(k.humans);
        EXPECT_EQ(MgPad_GetLastPad(&reader_), k.last_pad) << int(k.humans);
    }
}

// The mask 0b1010 makes ports 1 and 3 human. The reads for the first human take port 1 alone,
// whereas the read of all humans joins row 1, the pressed buttons: 0x0002 | 0x0020 = 0x0022. Row 2
// is the repeating buttons. An invalid row gives 0 in both calls that take one, but ReadRow clears
// the last pad and ReadPlayer keeps it.
TEST_F(MgPadTest, RowsEveryHumanAndOnePlayer) {
    c_.humans = 0b1010;
    pads_[1] = Buttons(0x0001, 0x0002, 0x0004);
    pads_[3] = Buttons(0x0010, 0x0020, 0x0040);
    EXPECT_EQ(MgPad_ReadHeld(&reader_, -1), 0x0001);
    EXPECT_EQ(MgPad_ReadRepeat(&reader_, -1), 0x0004);
    EXPECT_EQ(MgPad_ReadAllHumans(&reader_, -1, 1), 0x0022);
    EXPECT_EQ(MgPad_GetLastPad(&reader_), 3) << "the highest answering human";
    EXPECT_EQ(MgPad_ReadRow(&reader_, -1, 3), 0);
    EXPECT_EQ(MgPad_GetLastPad(&reader_), kMgNoPad);
    EXPECT_EQ(MgPad_ReadPlayer(&reader_, 3, 2), 0x0040);
    EXPECT_EQ(MgPad_GetLastPad(&reader_), 3);
    EXPECT_EQ(MgPad_ReadPlayer(&reader_, 1, 3), 0);
    EXPECT_EQ(MgPad_GetLastPad(&reader_), 3) << "a row above 2 leaves it";
    // Port 0 is not human here, so its press must not become the last pad. Ports 1 and 3 still
    // have pressed buttons, and the higher one stands.
    pads_[0].pressed = 0x8000;
    MgPad_NotePressingHuman(&reader_, -1);
    EXPECT_EQ(MgPad_GetLastPad(&reader_), 3);
}

// Nobody human, delay 60: reads 1-60 give controller 1's buttons, read 61 every button, and again.
TEST_F(MgPadTest, AutoPressWhileNobodyIsHuman) {
    c_.humans = 0;
    pads_[0].pressed = 0x0200;
    std::vector<int> all;
    for (int read = 1; read <= 122; read++) {
        if (MgPad_Read(&reader_, 60) == 0xFFFF) {
            all.push_back(read);
        }
    }
    EXPECT_EQ(all, (std::vector<int>{61, 122}));
    // Read 122 was an automatic press and restarted the count, so this one read brings it to
    // exactly 1.
    EXPECT_EQ(MgPad_ReadRow(&reader_, 60, 5), 0) << "a row above 2 still counts";
    EXPECT_EQ(reader_.count, 1);
    // A delay of -1 turns the automatic press off: a hundred reads, well over the 60 used above,
    // never give every button.
    for (int read = 0; read < 100; read++) {
        EXPECT_NE(MgPad_Read(&reader_, -1), 0xFFFF);
    }
}

// ---- Actor pools ----

std::vector<std::string> g_log;
// Actor functions take no arguments, so the pool and the results they leave for the test have to
// be globals. SetUp starts them afresh, because the pool points into the slots and root of the
// current fixture.
MgActorPool g_pool;
MgActor* g_spawned;

// Logs the running actor's slot index, taken as a pointer difference. That holds only for actors
// whose slots belong to g_pool.
void Named() {
    g_log.push_back(std::to_string(gMgCurrentActor - g_pool.slots));
}
void DespawnsItself() {
    Named();
    MgActor_Despawn(gMgCurrentPool, gMgCurrentActor);
}
// The guard limits this to one spawn per test, so later walks would not fill the pool.
void SpawnsOne() {
    Named();
    if (g_spawned == nullptr) {
        g_spawned = MgActor_Spawn(gMgCurrentPool, Named);
    }
}

class MgActorTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        g_spawned = nullptr;
        // The root has to be a valid group before the pool is made, since making the pool hangs
        // the slots' model nodes under it.
        GraphNode_InitGroup(nullptr, &root_);
        MgActorPool_InitWithRoot(&root_, &g_pool, slots_, 4);
    }
    GraphNode root_{};
    MgActor slots_[4]{};
};

// a, b and c take slots 0, 1 and 2. During the walk b frees slot 1, then c's spawn takes it as the
// lowest free slot but joins the end of the spawn order. The same walk still reaches it, so slot 1
// is logged twice, and the new actor has already counted one frame.
TEST_F(MgActorTest, TheWalkInSpawnOrderWithDespawnsAndSpawns) {
    MgActor* a = MgActor_Spawn(&g_pool, Named);
    MgActor* b = MgActor_Spawn(&g_pool, DespawnsItself);
    MgActor* c = MgActor_Spawn(&g_pool, SpawnsOne);
    MgActor_UpdateAll(&g_pool);
    EXPECT_EQ(g_log, (std::vector<std::string>{"0", "1", "2", "1"})) << "b's slot reused by c's spawn, run last";
    EXPECT_EQ(g_spawned, b);
    EXPECT_EQ(a->frames, 1);
    EXPECT_EQ(c->frames, 1);
    EXPECT_EQ(g_spawned->frames, 1);
    EXPECT_EQ(g_pool.count, 3);
    EXPECT_EQ(g_pool.oldest, a);
    EXPECT_EQ(g_pool.newest, g_spawned);

    MgActor_Despawn(&g_pool, c);
    // The count must drop from 3 to 2 once only; a second decrement would leave it out of step
    // with the slots.
    MgActor_Despawn(&g_pool, c);  // a free slot: nothing
    EXPECT_EQ(g_pool.count, 2);
    EXPECT_EQ(MgActor_Spawn(&g_pool, nullptr), c) << "the lowest free slot";
    EXPECT_NE(MgActor_Spawn(&g_pool, nullptr), nullptr);
    EXPECT_EQ(MgActor_Spawn(&g_pool, nullptr), nullptr) << "full";
    EXPECT_EQ(MgActor_DespawnAll(&g_pool), 4) << "the capacity";
    EXPECT_EQ(g_pool.count, 0);
    EXPECT_EQ(g_pool.oldest, nullptr);
}

TEST_F(MgActorTest, ASpawnResetsItsModelAndReleaseUnlinksEverySlot) {
    MgActor* a = MgActor_Spawn(&g_pool, nullptr);
    a->model.scale = {3, 3, 3};
    a->model.node.option = 0x10;
    a->data = &root_;
    // Slot 0 is freed and taken again, so the values set above are really there for the second
    // spawn to reset.
    MgActor_Despawn(&g_pool, a);
    a = MgActor_Spawn(&g_pool, nullptr);
    EXPECT_EQ(a->model.scale.x, 1.0f);
    EXPECT_EQ(a->model.tint, 0xFFFFFF00u);
    EXPECT_EQ(a->model.anim.step, 0x10000);
    EXPECT_EQ(a->model.node.option, 0);
    EXPECT_EQ(a->model.fade, 0xFF);
    EXPECT_EQ(a->model.node.flags & kNodeActive, 0) << "inactive until a model is attached";
    EXPECT_EQ(a->data, &root_) << "the owner's pointer kept";
    EXPECT_EQ(root_.first_child, &slots_[0].model.node);
    MgActorPool_ReleaseFrom(&root_, &g_pool);
    EXPECT_EQ(root_.first_child, nullptr);
    EXPECT_EQ(g_pool.count, 0);

    // With no slots at all the spawn has to return null before touching the null array, and the
    // walk runs nothing, so the log stays empty.
    MgActorPool empty;
    MgActorPool_InitWithRoot(&root_, &empty, nullptr, 0);
    EXPECT_EQ(MgActor_Spawn(&empty, Named), nullptr);
    MgActor_UpdateAll(&empty);
    EXPECT_TRUE(g_log.empty());
}

// A pool whose count disagrees with its slots takes no slot beyond them.
TEST_F(MgActorTest, ASpawnScansNoFurtherThanThePool) {
    for (int i = 0; i < 4; i++) {
        MgActor_Spawn(&g_pool, nullptr);
    }
    // All four slots are taken, yet the count now claims room for two more. The search for a free
    // slot must end at the capacity and return null.
    g_pool.count = 2;
    EXPECT_EQ(MgActor_Spawn(&g_pool, nullptr), nullptr);
}

TEST_F(MgActorTest, TheLibrarySceneRootDropsWhatHungUnderIt) {
    MgScene_ResetRoot();
    MgActorPool_InitWithRoot(&gMgSceneRoot, &g_pool, slots_, 4);
    EXPECT_NE(gMgSceneRoot.first_child, nullptr);
    MgScene_ResetRoot();
    EXPECT_EQ(gMgSceneRoot.first_child, nullptr);
    EXPECT_EQ(gMgSceneRoot.kind, kNodeGroup);
    // The same slots are made into a pool again under another root, which shows that unlinking
    // also works on a root other than the library's own.
    MgActorPool_InitWithRoot(&root_, &g_pool, slots_, 4);
    MgScene_UnlinkChildren(&root_);
    EXPECT_EQ(root_.first_child, nullptr);
}

}  // namespace
