// The card portraits in a battle on the presentation's harness: the booted kernel with the real
// model loader thread, the synthetic overlay's scene and fighters, its models of species 1-8 (none
// for the others), a bound battle whose reader runs as the battle loop runs it, frame after frame,
// with the lists read back as commands. The portrait layout of these tests: a root group, its
// camera, a scene with a perspective layer group holding the model object that the capture
// callback hands over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "enhancements/reader/battle_reader.h"
#include "enhancements/battle/battle_stat_exp.h"
#include "enhancements/reader/card_portraits.h"
#include "enhancements/tests/program/portraits_picture.h"
// The battle's HUD record and the overlays' card share a name; the test uses the battle's records
// under another name and no function that takes the HUD record.
#define BattleCard BattleHudCard
#include "battle_records/battle_records.h"
#undef BattleCard
#include "fragments/battle/effects/frame/battle_fx_frame.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel/sched.h"
#include "libultra/gu.h"
#include "models/scene_draw.h"
#include "models/soft_body.h"
#include "host/dl/dl.h"
#include "host/enhancements/Cards.h"
#include "host/enhancements/Mailboxes.h"
#include "host/runtime/rt_env.h"
#include "testing/BattleFxHarness.h"
#include "testing/DlCapture.h"
#include "testing/ScreenHarness.h"

namespace {

constexpr int kNoModelSpecies = 20;
constexpr int32_t kSideZeroBuffer = 7;

// The enhancements' log is read once per run: on from the start.
const bool kLogOn = [] {
    setenv("PORT_ENH_LOG", "1", 1);
    return true;
}();

void UsePortraitLayout() {
    PortraitsPicture::PutPlainLayout(PortraitGeoLayout);
}

// Side 0 (the player) brings species 1, 2, 3; side 1 (the computer) 5, 4 and one without a model.
BattleSetupFields g_setup;

void BindBattle() {
    std::memset(&g_setup, 0, sizeof g_setup);
    const int species[2][3] = {{1, 2, 3}, {5, 4, kNoModelSpecies}};
    for (int side = 0; side < 2; side++) {
        BattleTeamFields& team = g_setup.teams[side];
        team.controllerCount = 1;
        team.memberCount = 3;
        team.broughtCount = 3;
        for (int i = 0; i < 3; i++) {
            CreatureRecord& m = team.members[i];
            m.species = uint8_t(species[side][i]);
            m.level = 50;
            m.hp = m.max_hp = 100;
            m.moves[0] = 33;
            m.speed = 90;
        }
        team.fighter.statStages[2] = 7;
    }
    g_setup.teams[1].trainerSpeech = 2;  // the computer
    Battle_Bind(&g_setup);
    stat_exp_apply(nullptr);
}

// On the game thread: the scene with species 1 and 4 out, the reader started, both sent out.
bool StartBattle() {
    if (!Testing::StartBattleFx()) return false;
    UsePortraitLayout();
    BindBattle();
    Testing::SetOpeningRecord(gTurnRing.playing, 1, 4);
    if (BattleFx_BuildScene(nullptr, 0, &gTurnRing.playing) != 1) return false;
    reader_battle_start();
    reader_sent_out(0, 0);
    reader_sent_out(1, 1);  // species 4: the opponent's first card (sorted by species)
    for (int side = 0; side < 2; side++) BattleCard_SetFromMember(side, gBattle.member[side]);
    return reader_active();
}

const Gfx* g_mark = nullptr;

// One frame as the battle loop makes it: the step, the cards, then the portraits after the HUD;
// a retrace, in which the loader thread runs.
void Frame() {
    Scene_NextFrame();
    Testing::StepFxFrame();
    reader_update_cards();
    g_mark = gGfxWritePos;
    reader_update_card_models();
    GfxTask_WaitFrames(1);
}

std::vector<Testing::DlCommand> PortraitCommands() {
    return Testing::DlCapture(g_mark, gGfxWritePos, Testing::DlCapture::Calls::kKeep).Commands();
}

int Count(const std::vector<Testing::DlCommand>& commands, uint32_t op, uint64_t w1) {
    int n = 0;
    for (const auto& c : commands) n += (c.w0 >> 24) == op && c.w1 == w1;
    return n;
}

bool AllLoaded() {
    for (int side = 0; side < 2; side++) {
        for (int card = 0; card < 3; card++) {
            const CardPortraitInfo info = card_portrait_info(side, card);
            if (!info.loaded && !info.given_up) return false;
        }
    }
    return true;
}

int g_published = 0;
void CountPublished() {
    g_published++;
}

class CardPortraits : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart_ = Testing::BattleFxCart();
        LoadCart(cart_);
        enh_mailboxes_reset_for_tests();
        DlRuntimeHooks hooks{};
        hooks.interp_frame_published = CountPublished;
        dl_set_runtime_hooks(hooks);
        g_published = 0;
    }
    void TearDown() override {
        dl_set_runtime_hooks({});
        enh_set_card_frame_buffer(0, 0);
        enh_set_card_frame_buffer(1, 0);
        rt_env_reset_for_tests();
        gBattle = BattleBindings{};
        Testing::ScreenTest::TearDown();
    }
    SynthCart::Cart cart_;
};

struct DrawSeen {
    bool started = false, loaded = false;
    CardPortraitInfo info[2][3]{};
    bool ready[2][3]{};
    std::vector<Testing::DlCommand> commands;
    uint32_t seed = 0;
    uint16_t frame = 0;
    int16_t counter = 0;
    uint32_t drawnBefore = 0, drawnAfter = 0;
    int32_t room = 0;
    std::vector<Testing::DlCommand> crowded;
};

// Side 0's buffer exists, side 1's is 0: side 0's three portraits draw into it, one tile each,
// between a pipe sync and G_SETFB and a pipe sync and G_RESETFB; side 1 draws nothing but its
// loads complete, the one without a model gives up. The game's seed, frame counter and the scene
// drawer's per-object counter are as they were.
TEST_F(CardPortraits, TheSidesBufferTakesTheTilesAndTheGameKeepsItsSeedAndClock) {
    static DrawSeen seen;
    seen = DrawSeen{};
    enh_set_card_frame_buffer(0, kSideZeroBuffer);
    ASSERT_TRUE(RunOnGame([] {
        seen.started = StartBattle();
        if (!seen.started) return;
        for (int n = 0; n < 60 && !AllLoaded(); n++) Frame();
        seen.loaded = AllLoaded();
        Frame();
        seen.drawnBefore = card_portrait_info(0, 0).drawn_frames;
        gu_random_set_seed(0x1234567u);
        gGameFrameNumber = 4321;
        gSoftBodyFrameCounter = 17;
        g_mark = gGfxWritePos;
        reader_update_card_models();
        seen.commands = PortraitCommands();
        seen.seed = gu_random_get_seed();
        seen.frame = gGameFrameNumber;
        seen.counter = gSoftBodyFrameCounter;
        seen.drawnAfter = card_portrait_info(0, 0).drawn_frames;
        for (int side = 0; side < 2; side++) {
            for (int card = 0; card < 3; card++) {
                seen.info[side][card] = card_portrait_info(side, card);
                seen.ready[side][card] = card_portrait_ready(side, card);
            }
        }
        // With 0xFFFF bytes or less left before the list's tail no portrait is drawn.
        Frame();
        const int32_t room = func_80006E2C();
        if (room > 0xF000) Gfx_AllocListTail(uint32_t(room - 0xF000));
        seen.room = func_80006E2C();
        g_mark = gGfxWritePos;
        reader_update_card_models();
        seen.crowded = PortraitCommands();
        reader_battle_end();
    }));
    ASSERT_TRUE(seen.started);
    ASSERT_TRUE(seen.loaded);
    EXPECT_EQ(seen.seed, 0x1234567u);
    EXPECT_EQ(seen.frame, 4321);
    EXPECT_EQ(seen.counter, 17);
    EXPECT_EQ(seen.drawnAfter, seen.drawnBefore + 1);
    // Side 0's cards are sorted as the team stands; side 1's by species: 4, 5, then the one without.
    const int species[2][3] = {{1, 2, 3}, {4, 5, kNoModelSpecies}};
    for (int side = 0; side < 2; side++) {
        for (int card = 0; card < 3; card++) {
            const CardPortraitInfo& info = seen.info[side][card];
            const bool model = species[side][card] != kNoModelSpecies;
            EXPECT_EQ(info.species, species[side][card]) << side << " " << card;
            EXPECT_EQ(info.loaded, model) << side << " " << card;
            EXPECT_EQ(info.given_up, !model) << side << " " << card;
            EXPECT_EQ(info.animation, model ? 1 : -1) << side << " " << card;
            EXPECT_EQ(seen.ready[side][card], side == 0) << side << " " << card;
        }
    }
    const std::vector<Testing::DlCommand>& c = seen.commands;
    EXPECT_EQ(Count(c, 0x21, kSideZeroBuffer), 1) << "G_SETFB with side 0's buffer";
    EXPECT_EQ(Count(c, 0x21, 0) + Count(c, 0x21, 1) + Count(c, 0x21, 2), 0) << "nothing for side 1";
    EXPECT_EQ(Count(c, 0x22, 0), 1) << "G_RESETFB";
    EXPECT_EQ(Count(c, 0xF7, 0x31D931D9u), 3) << "one tile fill per portrait";
    for (uint32_t x : {0u, 160u, 320u}) {
        int fills = 0;
        for (const auto& d : c) fills += d.w0 == (0xF6000000u | (x + 159) << 14 | 159u << 2) && d.w1 == x << 14;
        EXPECT_EQ(fills, 1) << "the fill of tile " << x;
        EXPECT_GE(Count(c, 0xED, uint64_t((x + 160) * 4) << 12 | 640u), 1) << "the scissor of tile " << x;
    }
    // G_SETFB follows a pipe sync and G_RESETFB too; the list's last portrait command is a pipe sync.
    const auto at = [&](uint32_t op) {
        return std::find_if(c.begin(), c.end(), [op](const Testing::DlCommand& d) { return (d.w0 >> 24) == op; });
    };
    ASSERT_NE(at(0x21), c.end());
    ASSERT_NE(at(0x21), c.begin());
    EXPECT_EQ(std::prev(at(0x21))->w0 >> 24, 0xE7u);
    ASSERT_NE(at(0x22), c.end());
    EXPECT_EQ(std::prev(at(0x22))->w0 >> 24, 0xE7u);
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.back().w0 >> 24, 0xE7u);
    EXPECT_LE(seen.room, 0xFFFF);
    EXPECT_EQ(Count(seen.crowded, 0x21, kSideZeroBuffer), 1);
    EXPECT_EQ(Count(seen.crowded, 0xF7, 0x31D931D9u), 0) << "no tile without room";
}

// A load that answers no model is not asked again; a card whose creature transforms shows the
// model of the other side's record; the end of the battle releases every portrait, each telling
// the frame interpolation first, and a portrait released while its load is in flight waits for it.
TEST_F(CardPortraits, NoRetryTheTransformedRecordAndRelease) {
    static struct {
        bool started = false;
        CardPortraitInfo noModel{}, transformed{}, released{};
        const void* otherRecord = nullptr;
        int publishedAtEnd = 0, publishedInFlight = 0;
        bool inFlight = false;
        CardPortraitInfo again{};
    } seen;
    seen = {};
    testing::internal::CaptureStderr();
    ASSERT_TRUE(RunOnGame([] {
        seen.started = StartBattle();
        if (!seen.started) return;
        for (int n = 0; n < 30; n++) Frame();
        seen.noModel = card_portrait_info(1, 2);
        // Side 1's creature out (species 4) transforms into side 0's (species 1).
        g_setup.teams[1].fighter.substatus17 = 0x08;
        g_setup.teams[1].fighter.species = 1;
        reader_move_shown(1, 144);
        seen.otherRecord = gBattle.member[0];
        Frame();
        for (int n = 0; n < 30 && !card_portrait_info(1, 0).loaded; n++) Frame();
        seen.transformed = card_portrait_info(1, 0);
        g_published = 0;
        reader_battle_end();
        seen.publishedAtEnd = g_published;
        seen.released = card_portrait_info(0, 0);
        // A request released at once: its load is in flight.
        g_published = 0;
        CardModelRequest(0, 0, &g_setup.teams[0].members[1]);
        seen.inFlight = card_portrait_info(0, 0).requested;
        card_portrait_release(0, 0);
        seen.publishedInFlight = g_published;
        CardModelRequest(0, 0, &g_setup.teams[0].members[1]);
        for (int n = 0; n < 30 && !card_portrait_info(0, 0).loaded; n++) {
            CardModelUpdate(reader_cards(0), nullptr);
            GfxTask_WaitFrames(1);
        }
        seen.again = card_portrait_info(0, 0);
        card_portraits_release_all();
    }));
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(seen.started);
    EXPECT_TRUE(seen.noModel.made);
    EXPECT_TRUE(seen.noModel.given_up);
    EXPECT_FALSE(seen.noModel.requested);
    EXPECT_FALSE(seen.noModel.loaded);
    const std::string asked = "[enh] card model: side 1 card 2 species 20 requested 1";
    size_t n = 0;
    for (size_t at = log.find(asked); at != std::string::npos; at = log.find(asked, at + 1)) n++;
    EXPECT_EQ(n, 1u) << log;

    EXPECT_EQ(seen.transformed.record, seen.otherRecord);
    EXPECT_EQ(seen.transformed.species, 1);
    EXPECT_TRUE(seen.transformed.loaded);

    EXPECT_EQ(seen.publishedAtEnd, 6) << "six portraits made, each released";
    EXPECT_FALSE(seen.released.made);
    EXPECT_TRUE(seen.inFlight);
    EXPECT_EQ(seen.publishedInFlight, 1);
    EXPECT_TRUE(seen.again.loaded);
    EXPECT_EQ(seen.again.species, 2);
}

// A layout that builds no scene to draw in: the card is given up once, not built again each frame.
TEST_F(CardPortraits, NoSceneIsGivenUpOnce) {
    static struct {
        bool started = false;
        CardPortraitInfo info{};
    } seen;
    seen = {};
    testing::internal::CaptureStderr();
    ASSERT_TRUE(RunOnGame([] {
        seen.started = StartBattle();
        if (!seen.started) return;
        card_portraits_release_all();
        PortraitGeoLayout[0] = 0x01000000;  // the layout ends at once: no camera, no object
        for (int n = 0; n < 5; n++) Frame();
        seen.info = card_portrait_info(0, 0);
        card_portraits_release_all();
        UsePortraitLayout();
    }));
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(seen.started);
    EXPECT_TRUE(seen.info.made);
    EXPECT_TRUE(seen.info.given_up);
    EXPECT_FALSE(seen.info.requested);
    const std::string given_up = "[enh] card model: side 0 card 0 has no portrait scene";
    size_t n = 0;
    for (size_t at = log.find(given_up); at != std::string::npos; at = log.find(given_up, at + 1)) n++;
    EXPECT_EQ(n, 1u) << log;
}

// The portraits follow the card and the fighter's view: frozen holds the view's frozen animation
// at its frame with the speed 0; a fainted card waits while the fighter still plays another
// animation, faints with it, and ends fainted with the speed 0; a fainted card the view does not
// show is fainted at once; a card not brought holds animation 1 still.
TEST_F(CardPortraits, TheLookFollowsTheCardAndTheFightersView) {
    static struct {
        bool started = false;
        CardPortraitInfo frozen{}, waiting{}, fainting{}, fainted{}, other{}, notBrought{};
        int faintFrames = 0;
    } seen;
    seen = {};
    enh_set_card_frame_buffer(0, kSideZeroBuffer);  // the portraits draw, so their animations run
    ASSERT_TRUE(RunOnGame([] {
        seen.started = StartBattle();
        if (!seen.started) return;
        for (int n = 0; n < 60 && !AllLoaded(); n++) Frame();
        CardSet sets[2];
        std::memcpy(sets, reader_cards(0), sizeof sets[0]);
        std::memcpy(&sets[1], reader_cards(1), sizeof sets[1]);
        int16_t view[2 * kCardViewValues];
        for (int16_t& v : view) v = -1;
        int16_t* v0 = view;
        v0[kViewCardOut] = 0;
        v0[kViewSpecies] = 1;
        v0[kViewAnimation] = 1;
        v0[kViewFrozen] = 0;
        v0[kViewFrozenEyes] = -1;
        v0[kViewFrozenFrame] = 3;
        v0[kViewFaint] = 0;
        v0[kViewFaintEyes] = -1;
        v0[kViewFaintEyesAt] = 0;
        card_set_status(&sets[0], 0, 5);
        sets[0].cards[2].flags = 0x81;  // decided, not brought
        CardModelUpdate(sets, view);
        seen.frozen = card_portrait_info(0, 0);
        seen.notBrought = card_portrait_info(0, 2);
        // Fainted while the fighter still plays animation 1, then its fainting animation 0.
        card_mark_fainted(&sets[0], 0);
        card_mark_fainted(&sets[0], 1);
        CardModelUpdate(sets, view);
        seen.waiting = card_portrait_info(0, 0);
        seen.other = card_portrait_info(0, 1);
        v0[kViewAnimation] = 0;
        CardModelUpdate(sets, view);
        seen.fainting = card_portrait_info(0, 0);
        for (int n = 0; n < 200 && !card_portrait_info(0, 0).fainted; n++) {
            Scene_NextFrame();
            CardModelUpdate(sets, view);
            seen.faintFrames++;
        }
        seen.fainted = card_portrait_info(0, 0);
        reader_battle_end();
    }));
    ASSERT_TRUE(seen.started);
    EXPECT_EQ(seen.frozen.animation, 0);
    EXPECT_EQ(seen.frozen.speed, 0);
    EXPECT_EQ(seen.notBrought.animation, 1);
    EXPECT_EQ(seen.notBrought.speed, 0);
    EXPECT_EQ(seen.waiting.animation, 1);
    EXPECT_FALSE(seen.waiting.fainted);
    EXPECT_NE(seen.waiting.speed, 0);
    EXPECT_TRUE(seen.other.fainted) << "card 1 is not out: fainted at once";
    EXPECT_EQ(seen.fainting.animation, 0);
    EXPECT_EQ(seen.fainting.speed, 0x10000);
    EXPECT_FALSE(seen.fainting.fainted);
    EXPECT_TRUE(seen.fainted.fainted);
    EXPECT_EQ(seen.fainted.speed, 0);
    EXPECT_GT(seen.faintFrames, 1);
}

}  // namespace
