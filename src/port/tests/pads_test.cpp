/*
 * Runs the controller code behind the pads_ functions against virtual SDL pads, a real control
 * deck and a stub window. A test attaches pads, calls pads_sync to give them players, then checks
 * the result from several sides: the pad list, the deck's ports, the stored variables and the
 * collected log. The fixture's helpers turn SDL ids into players and GUIDs. Players count from 0
 * in the calls, but from 1 in the stored preferences and the log text.
 */
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "port/Pads.h"
#include "testing/StubGui.h"
#include "testing/StubWindow.h"
#include "testing/TempDir.h"
#include "testing/VirtualPads.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/bridge/controllerbridge.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/controller/controldeck/LuxControlDeck.h"
#include "vev/controller/controldevice/controller/Controller.h"
#include "vev/controller/physicaldevice/ConnectedPhysicalDeviceManager.h"

namespace {

// Takes messages of any category and priority, so the vector also holds lines that are not about
// pads; PadsLines filters them by prefix.
void CollectLog(void* userdata, int, SDL_LogPriority, const char* message) {
    static_cast<std::vector<std::string>*>(userdata)->push_back(message);
}

// A started control deck in the bridge, SDL's gamepad subsystem with virtual pads, and the SDL
// log collected.
class PadsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("VEV_HOME", mHome.Path().c_str(), 1);
        ASSERT_TRUE(Testing::VirtualPads::StartSdl()) << SDL_GetError();
        // The previous log function is saved before it is replaced, because TearDown has to give
        // it back: the collector writes into a member that dies with the fixture.
        SDL_GetLogOutputFunction(&mOldLog, &mOldLogData);
        SDL_SetLogOutputFunction(CollectLog, &log);
        cvars = std::make_shared<Vev::ConsoleVariable>(std::make_shared<Vev::Config>(mHome.File("norvane.cfg.json")));
        cvars->MarkInitialized();
        CVarBridgeSetInstance(cvars);
        window = std::make_shared<Testing::StubWindow>();
        window->SetGui(std::make_shared<Testing::StubGui>());
        window->MarkInitialized();
        deck = std::make_shared<LUX::ControlDeck>(window, cvars);
        deck->Init(nullptr);
        ControllerBridgeSetInstance(deck);
        // The pads functions take no object from the fixture, so what they remember is cleared at
        // both ends of a test.
        pads_reset_for_tests();
    }
    // The bridges let go of the deck and the variables before the deck is released. The virtual
    // pads are closed by hand while SDL still runs, since their destructor would only come after
    // SDL_Quit.
    void TearDown() override {
        pads_reset_for_tests();
        ControllerBridgeSetInstance(nullptr);
        CVarBridgeSetInstance(nullptr);
        deck.reset();
        pads.Close();
        SDL_SetLogOutputFunction(mOldLog, mOldLogData);
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
        SDL_Quit();
        ::unsetenv("VEV_HOME");
    }
    // Refreshes the deck's device list but does not assign a player: that takes a later pads_sync.
    SDL_JoystickID Attach(Uint16 vendor, Uint16 product, const char* name = "Test Pad") {
        const SDL_JoystickID id = pads.Attach({.name = name, .vendor = vendor, .product = product});
        deck->GetConnectedPhysicalDeviceManager()->RefreshConnectedSDLGamepads();
        return id;
    }
    // Gives 0 to 3 for a player and -1 for a listed pad without one. A pad missing from the list
    // gives -2, so a check for -1 cannot pass by accident.
    int32_t PlayerOf(SDL_JoystickID id) {
        for (const auto& pad : pads_list()) {
            if (pad.instanceId == static_cast<int32_t>(id)) {
                return pad.player;
            }
        }
        return -2;
    }
    std::string Guid(SDL_JoystickID id) {
        // 32 hex digits and the terminating zero.
        char text[33];
        SDL_GUIDToString(SDL_GetJoystickGUIDForID(id), text, sizeof(text));
        return text;
    }
    size_t PadsLines() {
        return std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("[pads]", 0) == 0; });
    }
    std::string Database() {
        // A missing file reads as an empty string.
        std::ifstream in(mHome.File("gamecontrollerdb.txt"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Declared first and so destroyed last, after the members that may still use files in the
    // folder.
    Testing::TempDir mHome{"norvane-pads"};
    SDL_LogOutputFunction mOldLog = nullptr;
    void* mOldLogData = nullptr;
    std::vector<std::string> log;
    std::shared_ptr<Vev::ConsoleVariable> cvars;
    std::shared_ptr<Testing::StubWindow> window;
    std::shared_ptr<LUX::ControlDeck> deck;
    Testing::VirtualPads pads;
};

TEST_F(PadsTest, PreferencesFirstThenTheLowestFreePlayers) {
    // Port 1 without a configuration still gets no defaults from the assignment.
    auto first = deck->GetControllerByPort(0);
    first->ClearAllMappings();
    cvars->ClearVariable("gControllers.Port1.HasConfig");

    std::vector<SDL_JoystickID> ids;
    for (Uint16 i = 0; i < 5; i++) {
        // Each pad gets its own vendor and product, hence its own GUID, so a preference stored for
        // one does not apply to another.
        ids.push_back(Attach(0x1000 + i, 0x2000 + i));
    }
    // The stored value is the player plus 1, and 0 means no preference. Here 1 gives ids[2] player
    // 0; ids[0], ids[1] and ids[3] then take 1, 2 and 3 in attach order, and ids[4] is left with
    // -1.
    cvars->SetInteger(("gPort.PadPlayer." + Guid(ids[2])).c_str(), 1);
    pads_sync();
    EXPECT_EQ(PlayerOf(ids[2]), 0);
    EXPECT_EQ(PlayerOf(ids[0]), 1);
    EXPECT_EQ(PlayerOf(ids[1]), 2);
    EXPECT_EQ(PlayerOf(ids[3]), 3);
    EXPECT_EQ(PlayerOf(ids[4]), -1);
    // One bit per player: 0xF is players 0 to 3.
    EXPECT_EQ(pads_player_mask(), 0xF);
    const auto list = pads_list();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list.back().instanceId, static_cast<int32_t>(ids[4]));
    EXPECT_EQ(list.front().instanceId, static_cast<int32_t>(ids[2]));
    EXPECT_NE(list.front().gamepad, nullptr);
    auto manager = deck->GetConnectedPhysicalDeviceManager();
    for (uint8_t port = 0; port < 4; port++) {
        EXPECT_FALSE(manager->GetConnectedSDLGamepadsForPort(port).contains(ids[4])) << int(port);
    }
    EXPECT_TRUE(manager->GetConnectedSDLGamepadsForPort(0).contains(ids[2]));
    EXPECT_FALSE(manager->GetConnectedSDLGamepadsForPort(0).contains(ids[0]));
    ASSERT_EQ(PadsLines(), 1u);
    // The log starts with ids[0], the pad attached first, which is player 1 and written as 2,
    // while pads_list puts player 0's pad in front.
    EXPECT_EQ(log.back().rfind("[pads] 5 controller(s): [player 2: ", 0), 0u) << log.back();
    EXPECT_NE(log.back().find("[none: "), std::string::npos) << log.back();
    EXPECT_FALSE(first->HasConfig());
    EXPECT_FALSE(first->HasMappingsForPhysicalDeviceType(Vev::PhysicalDeviceType::SDLGamepad));
    // The other ports did get default mappings along with their pads.
    for (uint8_t port = 1; port < 4; port++) {
        EXPECT_TRUE(deck->GetControllerByPort(port)->HasConfig()) << int(port);
        EXPECT_TRUE(deck->GetControllerByPort(port)->HasMappingsForPhysicalDeviceType(
            Vev::PhysicalDeviceType::SDLGamepad));
    }

    // An unchanged frame changes and logs nothing.
    pads_sync();
    EXPECT_EQ(PadsLines(), 1u);

    // Player 1's pad to player 2: the two swap.
    pads_assign_player(ids[2], 1);
    EXPECT_EQ(PlayerOf(ids[2]), 1);
    EXPECT_EQ(PlayerOf(ids[0]), 0);
    EXPECT_EQ(cvars->GetInteger(("gPort.PadPlayer." + Guid(ids[0])).c_str(), 0), 1);
    // The pad without a player to player 4: the holder loses its preference and finds no free player.
    pads_assign_player(ids[4], 3);
    EXPECT_EQ(PlayerOf(ids[4]), 3);
    EXPECT_EQ(PlayerOf(ids[3]), -1);
    // The default of -5 tells a stored 0 from a variable that was never written.
    EXPECT_EQ(cvars->GetInteger(("gPort.PadPlayer." + Guid(ids[3])).c_str(), -5), 0);
    // 4 is past the last player, so the call leaves the preference alone.
    pads_assign_player(ids[3], 4);
    EXPECT_EQ(cvars->GetInteger(("gPort.PadPlayer." + Guid(ids[3])).c_str(), -5), 0);
    EXPECT_EQ(PadsLines(), 1u);

    // ids[1] held player 2, the only one to come free. Detach, unlike Attach, leaves the refresh
    // of the device list to the test.
    pads.Detach(ids[1]);
    manager->RefreshConnectedSDLGamepads();
    pads_sync();
    EXPECT_EQ(PadsLines(), 2u);
    EXPECT_EQ(log.back().rfind("[pads] 4 controller(s):", 0), 0u) << log.back();
    EXPECT_EQ(PlayerOf(ids[3]), 2) << "a player came free";
}

TEST_F(PadsTest, ButtonLabelsFollowThePadType) {
    const SDL_JoystickID swapped = Attach(0x057E, 0x2009);
    const SDL_JoystickID ps4 = Attach(0x054C, 0x09CC);
    const SDL_JoystickID ps3 = Attach(0x054C, 0x0268);
    const SDL_JoystickID plain = Attach(0x1234, 0x0001);
    pads_sync();
    struct Case {
        SDL_JoystickID pad;
        const char* word;
        const char* expected;
    };
    // The words asked for are Xbox names; a pad of no known type keeps them unchanged.
    const Case cases[] = {
        {swapped, "LT", "ZL"},  {swapped, "View", "-"}, {swapped, "Xbox", "Home"}, {swapped, "A", "B"},
        {ps4, "LT", "L2"},       {ps4, "View", "Share"},  {ps4, "A", "Cross"},        {ps4, "Y", "Triangle"},
        {ps3, "View", "Select"}, {ps3, "RB", "R1"},       {plain, "LT", "LT"},        {plain, "View", "View"},
        {plain, "Start", "Start"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pads_button_label(PlayerOf(c.pad), c.word), c.expected) << c.word << " " << SDL_GetGamepadNameForID(c.pad);
    }
    EXPECT_EQ(pads_button_label(3, "LT"), "LT") << "player 4 has no pad";
    EXPECT_FALSE(pads_player_has_input(PlayerOf(ps4)));
    // The press shows without another pads_sync, and only for the player who holds that pad.
    pads.Button(ps4, SDL_GAMEPAD_BUTTON_SOUTH, true);
    EXPECT_TRUE(pads_player_has_input(PlayerOf(ps4)));
    EXPECT_FALSE(pads_player_has_input(3));
}

TEST_F(PadsTest, TheTestPadIsAnUnknownJoystick) {
    pads_press_test_button(2);  // nothing attached: nothing happens
    pads_attach_test_pad();
    pads_attach_test_pad();
    // The second attach adds neither a log line nor a second pad.
    ASSERT_EQ(PadsLines(), 1u);
    EXPECT_EQ(log.back(), "[pads] test pad attached (gamepad: 0)");
    const auto unknown = pads_list_unrecognized();
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0].name, "Test Unknown Pad");
    EXPECT_EQ(unknown[0].guid.size(), 32u);
    SDL_Joystick* joystick = SDL_GetJoystickFromID(unknown[0].instanceId);
    // SDL finds a joystick by id only while it is open, so this also shows that the test pad was
    // opened.
    ASSERT_NE(joystick, nullptr);
    pads_press_test_button(3);
    EXPECT_TRUE(SDL_GetJoystickButton(joystick, 3));
    // The press of button 2 made before the pad existed was not kept for later.
    EXPECT_FALSE(SDL_GetJoystickButton(joystick, 2));
    // -1 releases whatever is held.
    pads_press_test_button(-1);
    for (int button = 0; button < 16; button++) {
        EXPECT_FALSE(SDL_GetJoystickButton(joystick, button)) << button;
    }
}

TEST_F(PadsTest, AddingAMappingWritesOneLineOrExplainsWhyNot) {
    const std::string old = "# first comment\n# second comment";  // no line end after the last line
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // mapping is added.
    std::ofstream(mHome.File("gamecontrollerdb.txt")) << old;
    std::string error;
    EXPECT_TRUE(pads_add_mapping("03000000341200007856000000000000,Odd\nName,a:b0,b:b1,platform:Linux,", error))
        << error;
    // A line end is put after the old last line, or the mapping would join the comment, and the
    // line break inside the name becomes a space to keep the mapping on one line.
    EXPECT_EQ(Database(), old + "\n03000000341200007856000000000000,Odd Name,a:b0,b:b1,platform:Linux,\n");
    EXPECT_TRUE(error.empty());

    EXPECT_FALSE(pads_add_mapping("not a mapping", error));
    EXPECT_EQ(error.rfind("SDL did not accept the mapping: ", 0), 0u) << error;
    const std::string after = Database();
    // The three are the one between the comments, the one added after them and the mapping's own.
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 3) << "nothing written";

    // A file that cannot be replaced (here a folder in its place): SDL keeps the mapping.
    std::filesystem::remove(mHome.File("gamecontrollerdb.txt"));
    std::filesystem::create_directory(mHome.File("gamecontrollerdb.txt"));
    EXPECT_FALSE(pads_add_mapping("03000000341200007857000000000000,Other,a:b0,platform:Linux,", error));
    EXPECT_EQ(error, "The controller works now, but gamecontrollerdb.txt could not be written: set it up again next time.");
    // This GUID differs from the earlier mapping's, so only the call whose write failed can have
    // given it to SDL. The returned string belongs to the caller.
    char* kept = SDL_GetGamepadMappingForGUID(SDL_StringToGUID("03000000341200007857000000000000"));
    EXPECT_NE(kept, nullptr);
    SDL_free(kept);
}

}  // namespace
