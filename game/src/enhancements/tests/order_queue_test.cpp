// The order queue over a bound BattleSetup: the pads, the battle phase and the menu states are set
// frame by frame as the presentation and the command input would leave them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "enhancements/order_queue.h"
#include "fragments/battle/battle_records.h"
#include "fragments/battle/command_input.h"
#include "game_link.h"
#include "kernel/input.h"
#include "port/address/link_tables.h"
#include "port/runtime/rt_env.h"

namespace {

constexpr uint16_t kZ = 0x2000;

class OrderQueue : public ::testing::Test {
protected:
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
        setup->teams[1].trainerSpeech = 2;
        Battle_Bind(setup.get());
        gBattle.input[0].pads[0] = &pad;
        Env("PORT_ORDER_QUEUE", "1");
        gBattlePhase = 2;
        order_queue_battle_start();
        Frame(1, 0);  // the first command phase: the queue may act from now on
        gBattle.input[0].menuState = 12;
    }
    void TearDown() override {
        for (const char* name : {"PORT_ORDER_QUEUE", "PORT_ORDER_QUEUE_LOG"}) unsetenv(name);
        rt_env_reset_for_tests();
        gBattle = BattleBindings{};
    }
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
    void Press(std::initializer_list<uint16_t> buttons) {
        for (uint16_t b : buttons) Frame(2, b, 12);
    }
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
        order_queue_battle_start();
        CommandPhase();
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
    for (int f = 0; f < 12; f++) order_queue_command_input(0);
    EXPECT_EQ(gBattle.input[0].menuState, 1) << "nothing opened";
}

TEST_F(OrderQueue, DroppedOrKeptAtTheCommandPhase) {
    Press({kZ, kPadA, kPadCUp});
    setup->teams[0].fighter.pp[0] = 0;  // the last PP went in the turn's last step
    std::string log = Logged([&] { Frame(1, 0, 1); });
    EXPECT_NE(log.find("illegal at the command menu: dropped"), std::string::npos) << log;
    EXPECT_EQ(State(), 0);

    // The opponent's replacement first: the order waits for the real command menu.
    setup->teams[0].fighter.pp[0] = 5;
    Press({kZ, kPadA, kPadCUp});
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
    EXPECT_EQ(order_queue_element_alpha(&e[0]), int((1.0f / 6 + 0) / 2 * 255));
    for (int f = 0; f < 12; f++) Frame(2, 0, 12);
    e = order_queue_elements(&count);
    EXPECT_EQ(order_queue_element_alpha(&e[0]), 255);
    BattleHudElement other{};
    EXPECT_EQ(order_queue_element_alpha(&other), 255);
    Press({kPadA, kPadCDown});
    e = order_queue_elements(&count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(e[0].type, 10);
    EXPECT_EQ(order_queue_element_alpha(&e[0]), 255) << "the marked element";
}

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
    gSpeciesFamilies[0x74 - 1].from = 0x01;  // a third step is not taken
    EXPECT_FALSE(move_is_legal(0xF0, 0xF6, 50));
    EXPECT_TRUE(move_is_legal(0x74, 0xF6, 50));
}

}  // namespace
