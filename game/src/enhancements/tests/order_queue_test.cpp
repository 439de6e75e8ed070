// The order queue over a bound BattleSetup: the pads, the battle phase and the menu states are set
// frame by frame as the presentation and the command input would leave them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "enhancements/battle/order_queue.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/presentation/command_input.h"
#include "fragments/battle/hud/battle_hud_elements.h"
#include "fragments/battle/tests/hud_table.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "host/address/link_tables.h"
#include "host/runtime/rt_env.h"

namespace {

// Plays an order queue for one battle side through scripted frames, then checks its state, log
// lines, panel elements and drawing. The base fixture binds a battle with side 0 as the human and
// steps the queue by writing phase, menu state and pressed buttons before each frame call. Orders
// are entered in phase 2 and handed over on the change to phase 1, after which counted
// command-input calls open the menu and pick. A derived fixture adds HUD panels for layout and
// drawing, and the last test covers move legality on its own.
constexpr uint16_t kZ = 0x2000;

class OrderQueue : public ::testing::Test {
protected:
    // Leaves both sides with six healthy members (species 1 to 6) and moves 10 to 13 with 5 PP
    // each, so move slot k is expected as move 10 + k. Tests change single values from this base.
    void SetUp() override {
        link_install(&game_link);
        setup = std::make_unique<BattleSetupFields>();
        std::memset(setup.get(), 0, sizeof *setup);
        for (int side = 0; side < 2; side++) {
            BattleTeamFields& team = setup->teams[side];
            team.controllerCount = 1;
            team.memberCount = team.broughtCount = 6;
            for (int i = 0; i < 6; i++) {
                team.members[i].species = uint8_t(1 + i);
                team.members[i].hp = team.members[i].max_hp = 50;
            }
            for (int k = 0; k < 4; k++) {
                team.fighter.moves[k] = uint8_t(10 + k);
                team.fighter.pp[k] = 5;
            }
        }
        // Zero marks a side as human here. Side 0 keeps the zero from the memset, and the queue
        // opens only while the other side's value is not zero.
        setup->teams[1].trainerSpeech = 2;
        Battle_Bind(setup.get());
        gBattle.input[0].pads[0] = &pad;
        Env("PORT_ORDER_QUEUE", "1");
        gBattlePhase = 2;
        order_queue_battle_start();
        Frame(1, 0);  // the first command phase: the queue may act from now on
        gBattle.input[0].menuState = 12;
    }
    // The bindings point into the fixture's setup and pad, which die with the fixture, so they are
    // cleared here. The environment goes back too, or a later test would run with this one's
    // switches.
    void TearDown() override {
        for (const char* name : {"PORT_ORDER_QUEUE", "PORT_ORDER_QUEUE_LOG"}) unsetenv(name);
        rt_env_reset_for_tests();
        gBattle = BattleBindings{};
    }
    // The reset has to follow the setenv, so that the next read sees the new value instead of one
    // read earlier.
    static void Env(const char* name, const char* value) {
        setenv(name, value, 1);
        rt_env_reset_for_tests();
    }
    // One presentation frame in phase with these buttons newly pressed on side 0's pad.
    void Frame(int phase, uint16_t pressed, int menu = 1) {
        gBattlePhase = uint8_t(phase);
        gBattle.input[0].menuState = uint8_t(menu);
        pad.pressed = pressed;
        order_queue_frame();
        pad.pressed = 0;
    }
    // Uses menu state 12 in phase 2, the turn being played out, so each button takes one frame and
    // none of them begins a command phase.
    void Press(std::initializer_list<uint16_t> buttons) {
        for (uint16_t b : buttons) Frame(2, b, 12);
    }
    // Reads side 0 only; either pointer may be null when a test has no use for that value. Slot
    // reads 255 while no move or member is chosen.
    int State(int* slot = nullptr, int* handed = nullptr) {
        int s = 0;
        int h = 0;
        int state = order_queue_state(0, &s, &h);
        if (slot != nullptr) *slot = s;
        if (handed != nullptr) *handed = h;
        return state;
    }
    // The command phase begins (phase 1 after 2) with the command menu up.
    void CommandPhase() {
        Frame(2, 0, 12);
        Frame(1, 0, 1);
    }
    // Turns logging on just around f, so the returned text holds the lines of that step and none
    // from the set-up before it.
    std::string Logged(const std::function<void()>& f) {
        Env("PORT_ORDER_QUEUE_LOG", "1");
        testing::internal::CaptureStderr();
        f();
        std::string text = testing::internal::GetCapturedStderr();
        unsetenv("PORT_ORDER_QUEUE_LOG");
        rt_env_reset_for_tests();
        return text;
    }

    std::unique_ptr<BattleSetupFields> setup;
    InputPad pad{};
};

TEST_F(OrderQueue, StatesForBothTeamSizes) {
    struct Case {
        int brought;
        std::vector<uint16_t> buttons;
        int state;
        int slot;
    };
    // State 0 is closed, 1 the first choice, 2 the moves, 3 the party, 4 a move entered and 5 a
    // member entered. L goes back one level (4 to 2, 5 to 3) and Z closes from anywhere. C-up and
    // C-left together give slot 0, so C-up wins. With three brought, A would mean member 3, which
    // does not exist, so the party choice stays open.
    const Case cases[] = {
        {6, {kZ}, 1, 255},
        {6, {kZ, kZ}, 0, 255},
        {6, {kZ, kPadA}, 2, 255},
        {6, {kZ, kPadA, kPadCRight}, 4, 1},
        {6, {kZ, kPadA, kPadCLeft | kPadCUp}, 4, 0},
        {6, {kZ, kPadA, kPadL}, 1, 255},
        {6, {kZ, kPadA, kPadCDown, kPadL}, 2, 255},
        {6, {kZ, kPadB}, 3, 255},
        {6, {kZ, kPadB, kPadA}, 5, 3},
        {6, {kZ, kPadB, kPadB}, 3, 255},  // slot 0 is out
        {6, {kZ, kPadB, kPadCRight, kPadL}, 3, 255},
        {6, {kZ, kPadB, kPadCRight, kZ}, 0, 255},
        {3, {kZ, kPadB, kPadCRight}, 5, 2},
        {3, {kZ, kPadB, kPadA}, 3, 255},
        {3, {kZ, kPadB, kPadCUp}, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "brought " << c.brought << ", " << c.buttons.size() << " presses");
        setup->teams[0].broughtCount = uint8_t(c.brought);
        setup->teams[0].memberCount = uint8_t(c.brought);
        // Each case starts a new battle, as the state left by the previous one would change what
        // its first Z does. The queue then needs a command phase before it accepts buttons.
        order_queue_battle_start();
        CommandPhase();
        // Press takes an initializer_list, which a vector does not convert to, so the buttons are
        // stepped here.
        for (uint16_t b : c.buttons) Frame(2, b, 12);
        int slot = 0;
        EXPECT_EQ(State(&slot), c.state);
        EXPECT_EQ(slot, c.slot);
    }
}

TEST_F(OrderQueue, HandedAtTheMenuOpenedAtThreeChosenAtTen) {
    Press({kZ, kPadA, kPadCRight});
    std::string log = Logged([&] { CommandPhase(); });
    EXPECT_NE(log.find("side 0: entering (state 4 slot 1, battle phase 1, menu phase 1)"), std::string::npos) << log;
    int handed = 0;
    State(nullptr, &handed);
    EXPECT_EQ(handed, 1);
    // The count of command-input calls starts at the hand-over: calls 1 and 2 leave the command
    // menu at 1, call 3 opens the move menu (2), calls 4 to 9 wait, and call 10 picks and empties
    // the queue.
    for (int f = 1; f <= 2; f++) order_queue_command_input(0);
    EXPECT_EQ(gBattle.input[0].menuState, 1);
    order_queue_command_input(0);
    EXPECT_EQ(gBattle.input[0].menuState, 2) << "the move menu opened at 3";
    for (int f = 4; f <= 9; f++) order_queue_command_input(0);
    EXPECT_EQ(gBattle.input[0].menuState, 2);
    log = Logged([&] { order_queue_command_input(0); });
    EXPECT_NE(log.find("picked the move"), std::string::npos) << log;
    EXPECT_EQ(setup->teams[0].command, 1);
    EXPECT_EQ(State(), 0);
}

TEST_F(OrderQueue, ZTakesBackAHandedOrder) {
    Press({kZ, kPadB, kPadCUp});
    CommandPhase();
    order_queue_command_input(0);
    std::string log = Logged([&] { Frame(1, kZ, 1); });
    EXPECT_NE(log.find("Z: taken back"), std::string::npos) << log;
    // With the call before Z this makes 13, past both the opening at 3 and the pick at 10, so an
    // order still alive would have shown itself in the menu state.
    for (int f = 0; f < 12; f++) order_queue_command_input(0);
    EXPECT_EQ(gBattle.input[0].menuState, 1) << "nothing opened";
}

TEST_F(OrderQueue, DroppedOrKeptAtTheCommandPhase) {
    Press({kZ, kPadA, kPadCUp});
    // The order was legal when entered. Legality is checked again at the hand-over, so a slot that
    // has run dry in between is dropped there.
    setup->teams[0].fighter.pp[0] = 0;  // the last PP went in the turn's last step
    std::string log = Logged([&] { Frame(1, 0, 1); });
    EXPECT_NE(log.find("illegal at the command menu: dropped"), std::string::npos) << log;
    EXPECT_EQ(State(), 0);

    // The opponent's replacement first: the order waits for the real command menu.
    setup->teams[0].fighter.pp[0] = 5;
    Press({kZ, kPadA, kPadCUp});
    // Phase 1 alone does not settle the order: with the other side at menu 5 and this side at 12,
    // the queue keeps state 4 and hands nothing over.
    gBattle.input[1].menuState = 5;
    Frame(1, 0, 12);
    EXPECT_EQ(State(), 4);
    gBattle.input[1].menuState = 0;
    CommandPhase();
    int handed = 0;
    State(nullptr, &handed);
    EXPECT_EQ(handed, 1);

    // Another menu opened before the third frame.
    order_queue_command_input(0);
    // The change is made before call 2 but noticed at call 3, where the queue would open its own
    // menu; only that call is logged.
    gBattle.input[0].menuState = 8;
    order_queue_command_input(0);
    log = Logged([&] { order_queue_command_input(0); });
    EXPECT_NE(log.find("the player opened another menu: dropped"), std::string::npos) << log;
    EXPECT_EQ(State(), 0);
}

TEST_F(OrderQueue, NothingForTwoHumansOrWhenOff) {
    setup->teams[1].trainerSpeech = 0;
    Press({kZ});
    EXPECT_EQ(State(), 0);
    setup->teams[1].trainerSpeech = 2;
    Env("PORT_ORDER_QUEUE", "0");
    Press({kZ});
    EXPECT_EQ(State(), 0);
    // No new battle is started here: the switch is read during the battle, so turning it back on
    // makes the next Z work at once.
    Env("PORT_ORDER_QUEUE", "1");
    Press({kZ});
    EXPECT_EQ(State(), 1);
}

TEST_F(OrderQueue, PanelElementsFadeInWithinTheList) {
    Press({kZ});
    int32_t count = 0;
    BattleHudElement* e = order_queue_elements(&count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(e[0].type, 4);
    EXPECT_EQ(e[1].type, 5);
    // One frame in, the fade is 1/6 and is averaged with 0: 0.0833 x 255 = 21.25, cut to 21.
    // Twelve more frames bring it to 255.
    EXPECT_EQ(order_queue_element_alpha(&e[0]), int((1.0f / 6 + 0) / 2 * 255));
    for (int f = 0; f < 12; f++) Frame(2, 0, 12);
    e = order_queue_elements(&count);
    EXPECT_EQ(order_queue_element_alpha(&e[0]), 255);
    // An element that is not in the queue's own list gets full alpha, so the fade leaves the rest
    // of the HUD alone.
    BattleHudElement other{};
    EXPECT_EQ(order_queue_element_alpha(&other), 255);
    Press({kPadA, kPadCDown});
    e = order_queue_elements(&count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(e[0].type, 10);
    EXPECT_EQ(order_queue_element_alpha(&e[0]), 255) << "the marked element";
}

TEST_F(OrderQueue, TheCommandPhaseWithoutACommandMenuDropsTheOrder) {
    struct Case {
        int menu;
        int other;
        const char* line;
    };
    // This side's menu 5 drops the order even when the other side is at 5 too, so fainting is
    // checked before the wait for a replacement. At menu 12 with the other side at its command
    // menu (1), no menu will come this turn, so waiting would be pointless.
    const Case cases[] = {
        {5, 0, "side 0: fainted: dropped (state 4 slot 2, battle phase 1, menu phase 5)"},
        {5, 5, "side 0: fainted: dropped"},
        {12, 1, "side 0: no command menu this turn: dropped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Press({kZ, kPadA, kPadCDown});
        ASSERT_EQ(State(), 4);
        gBattle.input[1].menuState = uint8_t(c.other);
        const std::string log = Logged([&] { Frame(1, 0, c.menu); });
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_EQ(State(), 0);
        // The next case enters its order through Press, which sets only side 0's menu state, so
        // side 1's has to be put back here.
        gBattle.input[1].menuState = 0;
    }
}

// The HUD's element table with side 0's creature panel shown and its trainer panel hidden, side 1's
// both shown; the HUD's style colours of the buttons.
class OrderQueuePanel : public OrderQueue {
protected:
    void SetUp() override {
        OrderQueue::SetUp();
        HudTesting::FillSlots();
        HudTesting::ClearLayout();
        // Everything is hidden first, so the panels given below are the only ones that can affect
        // where the queue's panel stands.
        for (BattleHudElement& e : gBattleHudElements) e.flags = kHudFlagHidden;
        Show(0, 1, 8, 16, 120, 40);
        Show(0, 0, 8, 100, 120, 20, kHudFlagHidden);
        Show(1, 1, 192, 132, 120, 40);
        Show(1, 0, 200, 110, 100, 20);
        // Style entry 104 colours A and 112 the C buttons: 200, 30, 30 is expected as 0xC81E1EFF
        // and 230, 200, 20 as 0xE6C814FF.
        HudTesting::StyleColour(104, 200, 30, 30);
        HudTesting::StyleColour(108, 30, 200, 30);
        HudTesting::StyleColour(112, 230, 200, 20);
    }
    // The element lookup takes the type before the side, the reverse of the order here. Type 1 is
    // the creature panel and type 0 the trainer panel.
    static void Show(int side, int type, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t flags = 0) {
        BattleHudElement* e = BattleHud_FindElement(type, side, 0);
        ASSERT_NE(e, nullptr);
        e->x = x;
        e->y = y;
        e->w = w;
        e->h = h;
        e->flags = flags;
    }
    // Gives null when the type is not listed. The pointer goes into the queue's own list, so look
    // it up again after stepping frames.
    static const BattleHudElement* Element(int type) {
        int32_t count = 0;
        BattleHudElement* list = order_queue_elements(&count);
        for (int i = 0; i < count; i++) {
            if (list[i].type == type) return &list[i];
        }
        return nullptr;
    }
};

TEST_F(OrderQueuePanel, ThePartyChoiceStandsUnderTheSidesShownPanels) {
    HudTesting::Put(0x84186CE4, 200);  // the party panel's width
    Press({kZ, kPadB});
    for (int f = 0; f < 12; f++) Frame(2, 0, 12);  // faded in: no longer shrunk
    const BattleHudElement* e = Element(12);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->x, 8) << "on the panels' left edge";
    EXPECT_EQ(e->y, 16 + 40 + 4) << "under the creature panel: the hidden trainer panel does not count";
    EXPECT_EQ(e->x2, e->x);
    EXPECT_EQ(e->y2, e->y);

    // Side 1 as the player: on the right edge, under the lower of its two panels.
    setup->teams[0].trainerSpeech = 2;
    setup->teams[1].trainerSpeech = 0;
    setup->teams[1].broughtCount = setup->teams[1].memberCount = 3;
    gBattle.input[1].pads[0] = &pad;
    gBattle.input[0].pads[0] = nullptr;
    order_queue_battle_start();
    Frame(2, 0, 12);
    Frame(1, 0, 1);
    // Z and B, then ten empty frames for the fade. Frame is not used, so side 0's menu state stays
    // as it was. The casts keep the braced list to one type, which the loop needs.
    for (uint16_t b : {kZ, kPadB, uint16_t(0), uint16_t(0), uint16_t(0), uint16_t(0), uint16_t(0), uint16_t(0),
                       uint16_t(0), uint16_t(0), uint16_t(0), uint16_t(0)}) {
        gBattlePhase = 2;
        pad.pressed = b;
        order_queue_frame();
    }
    e = Element(11);
    ASSERT_NE(e, nullptr) << "three brought: the smaller panel";
    EXPECT_EQ(e->x + e->w, 192 + 120);
    // The creature panel ends at 132 + 40 = 172 and the trainer panel at 110 + 20 = 130. The lower
    // edge counts, and a gap of 4 gives 176.
    EXPECT_EQ(e->y, 132 + 40 + 4);
}

TEST_F(OrderQueuePanel, TheEnteredOrderDrawsItsButtonInItsColourAndAsksForItsName) {
    struct Case {
        std::vector<uint16_t> buttons;
        uint32_t colour;
        int move;  // the name asked for, 0 a party member's
    };
    const Case cases[] = {
        {{kZ, kPadA, kPadCRight}, 0xE6C814FFu, 11},  // C-right: move slot 1
        {{kZ, kPadA, kPadCLeft}, 0xE6C814FFu, 13},
        {{kZ, kPadB, kPadA}, 0xC81E1EFFu, 0},  // A: member 3
        {{kZ, kPadB, kPadCLeft}, 0xE6C814FFu, 0},
    };
    std::vector<int> asked;
    // Message file 6 holds the move names, with move n at entry n - 1, hence the + 1. The lambda
    // refers to the local asked, so it must not stay installed past this test.
    KernelTesting::TheFakes().message_override = [&asked](int32_t file, int32_t entry) -> const char* {
        if (file == 6) asked.push_back(entry + 1);
        return file == 6 ? "Strike" : nullptr;
    };
    std::vector<Gfx> list(256);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "move " << c.move);
        order_queue_battle_start();
        CommandPhase();
        for (uint16_t b : c.buttons) Frame(2, b, 12);
        for (int f = 0; f < 12; f++) Frame(2, 0, 12);
        const BattleHudElement* e = Element(10);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(order_queue_element_alpha(e), 255);
        gGfxWritePos = list.data();
        order_queue_draw_glyph(e);
        bool coloured = false;
        for (const Gfx* g = list.data(); g < gGfxWritePos; g++) {
            // 0xFA in the top byte is the set-primitive-colour command, whose second word is the
            // colour as RGBA.
            coloured = coloured || (g->w0 >> 24 == 0xFA && uint32_t(g->w1) == c.colour);
        }
        EXPECT_TRUE(coloured) << "the button's colour";
        asked.clear();
        order_queue_draw_text(e);
        EXPECT_EQ(asked, c.move != 0 ? std::vector<int>{c.move} : std::vector<int>{});
        BattleHudElement plain = *e;
        plain.spare[1] = 0;  // shrunk while the panel fades: nothing drawn
        // The write position goes back to the start, so finding it unchanged after both calls
        // proves that no command was added.
        gGfxWritePos = list.data();
        asked.clear();
        order_queue_draw_glyph(&plain);
        order_queue_draw_text(&plain);
        EXPECT_EQ(gGfxWritePos, list.data());
        EXPECT_TRUE(asked.empty());
    }
    KernelTesting::TheFakes().message_override = nullptr;
}

// The table is indexed by species - 1, and from names the pre-evolution, 0 for none. The chain
// here is 0xF0, 0x77, 0x74, so 0xF0 reaches the moves of 0x74 in exactly two steps.
TEST(MoveLegality, ThroughTwoPreEvolutions) {
    link_install(&game_link);
    std::memset(gSpeciesFamilies, 0, sizeof gSpeciesFamilies);
    gSpeciesFamilies[0xF0 - 1].from = 0x77;
    gSpeciesFamilies[0x77 - 1].from = 0x74;  // 0x74 knows 0x72
    gSpeciesFamilies[0x74 - 1].from = 0;
    EXPECT_TRUE(move_is_legal(0x74, 0x72, 50));
    EXPECT_TRUE(move_is_legal(0x77, 0x72, 50));
    EXPECT_TRUE(move_is_legal(0xF0, 0x72, 50));
    EXPECT_TRUE(move_is_legal(0xF0, 0xB9, 50)) << "its own pair";
    EXPECT_TRUE(move_is_legal(0xEB, 0xE2, 50));
    EXPECT_FALSE(move_is_legal(0xF0, 0x73, 50));
    // Now 0x01 stands behind 0x74 and brings move 0xF6. It is one step from 0x74, so legal there,
    // but three from 0xF0, which is one too many.
    gSpeciesFamilies[0x74 - 1].from = 0x01;  // a third step is not taken
    EXPECT_FALSE(move_is_legal(0xF0, 0xF6, 50));
    EXPECT_TRUE(move_is_legal(0x74, 0xF6, 50));
}

}  // namespace
