/*
 * Tests the controller start-up, pad reading and motor calls of libultra/os_cont.h against a real
 * control deck with virtual SDL pads. The fixture builds the deck in a temporary folder; Start
 * hands it to the controller bridge, from where osContInit takes it and keeps it for the later
 * read and motor calls. That kept deck outlives a single call, so TearDown has to make the library
 * let go of it before the fixture's own objects end. The last test drives the motor from a second
 * thread while pads come and go.
 */
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "libultra/os_cont.h"
#include "testing/LogCapture.h"
#include "testing/StubGui.h"
#include "testing/StubWindow.h"
#include "testing/TempDir.h"
#include "testing/VirtualPads.h"
#include "vev/bridge/controllerbridge.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/controller/controldeck/LuxControlDeck.h"
#include "vev/controller/controldevice/controller/Controller.h"
#include "vev/controller/controldevice/controller/ControllerRumble.h"
#include "vev/controller/physicaldevice/ConnectedPhysicalDeviceManager.h"

namespace {

using Sent = std::pair<Uint16, Uint16>;

// A fresh application folder that is also the current folder (so "./gamecontrollerdb.txt" is
// looked up there), a deck for the bridge, and SDL's gamepad subsystem with virtual pads.
class OsContTest : public ::testing::Test {
  protected:
    // The folder change and VEV_HOME come before the configuration and the deck are built, so that
    // whatever looks for files from then on finds the empty folder and not the developer's own.
    // The window gets its Gui before it is marked initialized, and the deck is made last because
    // it takes both the window and the variables.
    void SetUp() override {
        mOldCwd = std::filesystem::current_path();
        std::filesystem::current_path(mHome.Path());
        ::setenv("VEV_HOME", mHome.Path().c_str(), 1);
        ASSERT_TRUE(Testing::VirtualPads::StartSdl()) << SDL_GetError();
        cvars = std::make_shared<Vev::ConsoleVariable>(std::make_shared<Vev::Config>(mHome.File("norvane.cfg.json")));
        cvars->MarkInitialized();
        window = std::make_shared<Testing::StubWindow>();
        window->SetGui(std::make_shared<Testing::StubGui>());
        window->MarkInitialized();
        deck = std::make_shared<LUX::ControlDeck>(window, cvars);
    }
    void TearDown() override {
        // A start-up without a deck lets go of the one the calls kept.
        ControllerBridgeSetInstance(nullptr);
        {
            // Starting without a deck logs an error; the capture keeps this expected one out of
            // the test output.
            Testing::LogCapture quiet;
            osContInit(nullptr, nullptr, nullptr);
        }
        // The fixture's reference goes while SDL and the virtual pads still exist, so a deck that
        // ends here can still close what it opened.
        deck.reset();
        pads.Close();
        // SDL counts the starts of a subsystem and each quit takes back one; SDL_Quit then ends
        // what is left, whatever the count.
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
        SDL_Quit();
        // Leaves the temporary folder before mHome ends, so that the process does not stay in a
        // folder that is going away.
        std::filesystem::current_path(mOldCwd);
        ::unsetenv("VEV_HOME");
    }
    // The bridge must hold the deck before osContInit runs, which otherwise answers -1. Either
    // pointer may be null when a test does not look at the port bits or the status.
    s32 Start(u8* bits, OSContStatus* status) {
        ControllerBridgeSetInstance(deck);
        return osContInit(nullptr, bits, status);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is complete
    // on disk before a following Start reads it.
    void WriteDatabase(const std::string& text) { std::ofstream(mHome.File("gamecontrollerdb.txt")) << text; }
    // Gives the text unchanged for an exact comparison; a missing file gives an empty string.
    std::string ReadDatabase() {
        std::ifstream in(mHome.File("gamecontrollerdb.txt"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Declared first and so destroyed last, after the deck, the window and the pads.
    Testing::TempDir mHome{"norvane-oscont"};
    std::filesystem::path mOldCwd;
    std::shared_ptr<Vev::ConsoleVariable> cvars;
    std::shared_ptr<Testing::StubWindow> window;
    std::shared_ptr<LUX::ControlDeck> deck;
    Testing::VirtualPads pads;
};

TEST_F(OsContTest, StartUpSetsPortOneAndGivesItItsDefaults) {
    Testing::LogCapture log;
    u8 bits = 0xFF;
    OSContStatus status[4];
    // The filler shows which fields start-up writes. Port one's status goes from 0x10 to 0x11, so
    // a bit is added and the others stay, while its type and the other three records keep the
    // filler.
    std::memset(status, 0xEE, sizeof(status));
    status[0].status = 0x10;
    EXPECT_EQ(Start(&bits, status), 0);
    EXPECT_EQ(bits, 0x01);
    EXPECT_EQ(status[0].status, 0x11);
    EXPECT_EQ(status[0].type, 0xEEEE);
    for (int i = 1; i < 4; i++) {
        EXPECT_EQ(status[i].type, 0xEEEE);
        EXPECT_EQ(status[i].status, 0xEE);
    }
    auto first = deck->GetControllerByPort(0);
    EXPECT_TRUE(first->HasConfig());
    EXPECT_TRUE(first->HasMappingsForPhysicalDeviceType(Vev::PhysicalDeviceType::Keyboard));
    EXPECT_TRUE(first->HasMappingsForPhysicalDeviceType(Vev::PhysicalDeviceType::SDLGamepad));
    for (uint8_t port = 1; port < 4; port++) {
        EXPECT_FALSE(deck->GetControllerByPort(port)->HasConfig());
        EXPECT_EQ(deck->GetControllerByPort(port)->GetAllMappings().size(), 1u);
    }
    // No database anywhere: one error line naming the current folder's path; start-up went on.
    EXPECT_EQ(log.Count("Failed add SDL game controller mappings from \"./gamecontrollerdb.txt\""), 1u);
    EXPECT_EQ(osContStartReadData(nullptr), 0);

    std::vector<OSContPad> records(4);
    // Filled with a non-zero byte, so that the zeros found afterwards must have been written by
    // the read, over all four records.
    std::memset(records.data(), 0xCC, sizeof(OSContPad) * 4);
    osContGetReadData(records.data());
    const std::vector<uint8_t> zero(sizeof(OSContPad) * 4, 0);
    EXPECT_EQ(std::memcmp(records.data(), zero.data(), zero.size()), 0) << "nothing held";
    osContGetReadData(nullptr);
}

TEST_F(OsContTest, WithoutADeckTheCallsReportAndLeaveZeros) {
    Testing::LogCapture log;
    u8 bits = 0xFF;
    EXPECT_EQ(osContInit(nullptr, &bits, nullptr), -1);
    EXPECT_EQ(bits, 0);
    EXPECT_TRUE(log.Has("[error] osContInit: ControlDeck not found in context"));

    std::vector<uint8_t> records(80, 0xCC);
    osContGetReadData(reinterpret_cast<OSContPad*>(records.data()));
    // The second call shows that the warning comes on each read, not just the first: two are
    // counted.
    osContGetReadData(reinterpret_cast<OSContPad*>(records.data()));
    EXPECT_EQ(records, std::vector<uint8_t>(80, 0));
    EXPECT_EQ(log.Count("[warning] osContGetReadData: ControlDeck not initialized"), 2u);

    OSPfs pfs{};
    // Setting up the motor succeeds without a deck; it is the access that needs one and answers
    // -1.
    EXPECT_EQ(osMotorInit(nullptr, &pfs, 0), 0);
    EXPECT_EQ(__osMotorAccess(&pfs, 1), -1);
    EXPECT_TRUE(log.Has("[error] __osMotorAccess: ControlDeck not initialized (call osContInit first)"));

    EXPECT_EQ(osCartRomInit(), nullptr);
    EXPECT_EQ(osSetTimer(nullptr, 1, 1, nullptr, nullptr), 0);
    EXPECT_EQ(osEPiStartDma(nullptr, nullptr, 0), 0);
    EXPECT_EQ(osAiGetLength(), 0u);
    EXPECT_EQ(osAiSetNextBuffer(nullptr, 16), 0);
}

// SDL hands out an allocated copy of the mapping, or null when it has none. Only the pointer's
// value is compared after the free, the text is never read.
bool Known(const char* guid) {
    char* mapping = SDL_GetGamepadMappingForGUID(SDL_StringToGUID(guid));
    SDL_free(mapping);
    return mapping != nullptr;
}

TEST_F(OsContTest, TheDatabaseLoadsWhatSdlAccepts) {
    const std::string path = mHome.File("gamecontrollerdb.txt");
    const std::string oneLine = "03000000aaaa0000bbbb000000000000,Norvane Test Pad,a:b0,b:b1,platform:Linux,\n";
    WriteDatabase(oneLine);
    {
        // In a scope of its own, so this capture has ended before the second one starts.
        Testing::LogCapture log;
        Start(nullptr, nullptr);
        EXPECT_TRUE(log.Has("[info] Added SDL game controllers from \"" + path + "\" (1)")) << log.Text();
        EXPECT_TRUE(Known("03000000aaaa0000bbbb000000000000"));
    }
    // Comments, other platforms' lines and a cut-off last line are skipped; the rest loads and the
    // file stays as it was.
    const std::string broken =
        "# comment line\n"
        "03000000aaaa0000cccc000000000000,Other Platform,a:b0,platform:Windows,\n"
        "03000000aaaa0000dddd000000000000,Kept Pad,a:b0,platform:Linux,\n"
        "03000000aaaa0000eeee000000000000";
    WriteDatabase(broken);
    Testing::LogCapture log;
    Start(nullptr, nullptr);
    // Of the three entries only the Linux one is whole and meant for this platform, hence a count
    // of 1.
    EXPECT_TRUE(log.Has("[info] Added SDL game controllers from \"" + path + "\" (1)")) << log.Text();
    EXPECT_TRUE(Known("03000000aaaa0000dddd000000000000"));
    EXPECT_FALSE(Known("03000000aaaa0000cccc000000000000"));
    EXPECT_FALSE(Known("03000000aaaa0000eeee000000000000"));
    EXPECT_EQ(ReadDatabase(), broken);
}

TEST_F(OsContTest, TheMotorReachesBothPadsOfPortOne) {
    const SDL_JoystickID one = pads.Attach({.rumble = true});
    const SDL_JoystickID two = pads.Attach({.rumble = true});
    ASSERT_EQ(Start(nullptr, nullptr), 0);
    // Makes the deck's manager take up the two attached pads before the motor call looks for them.
    deck->GetConnectedPhysicalDeviceManager()->RefreshConnectedSDLGamepads();

    OSPfs pfs{};
    EXPECT_EQ(osMotorInit(nullptr, &pfs, 0), 0);
    EXPECT_EQ(pfs.channel, 0);
    EXPECT_EQ(__osMotorAccess(&pfs, 1), 0);
    for (SDL_JoystickID id : {one, two}) {
        ASSERT_FALSE(pads.Of(id).Rumble().empty());
        // Both motors of each pad get 32767, half of the 65535 that a Uint16 can hold.
        EXPECT_EQ(pads.Of(id).Rumble().back(), Sent(32767, 32767));
    }
    EXPECT_EQ(__osMotorAccess(&pfs, 0), 0);
    for (SDL_JoystickID id : {one, two}) {
        EXPECT_EQ(pads.Of(id).Rumble().back(), Sent(0, 0));
    }
    // Outside the four ports nothing is touched.
    const size_t sent = pads.Of(one).Rumble().size();
    // Port 7 lies outside 0 to 3; the refusal is expected from the access that follows, as it is
    // for a null OSPfs.
    osMotorInit(nullptr, &pfs, 7);
    EXPECT_EQ(__osMotorAccess(&pfs, 1), -1);
    EXPECT_EQ(__osMotorAccess(nullptr, 1), -1);
    EXPECT_EQ(pads.Of(one).Rumble().size(), sent);
}

// The motor call runs on a game thread while the main thread refreshes the gamepads (closing the
// handles of a pad that went) and reloads the rumble table.
TEST_F(OsContTest, MotorCallsRaceNeitherRefreshesNorReloads) {
    pads.Attach({.rumble = true});
    SDL_JoystickID coming = pads.Attach({.rumble = true});
    ASSERT_EQ(Start(nullptr, nullptr), 0);
    auto manager = deck->GetConnectedPhysicalDeviceManager();
    manager->RefreshConnectedSDLGamepads();
    auto rumble = deck->GetControllerByPort(0)->GetRumble();

    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::thread game([&] {
        OSPfs pfs{};
        osMotorInit(nullptr, &pfs, 0);
        // Odd passes switch the motor on and even ones off. The limit ends the thread even if stop
        // is never seen, and each call must answer 0 whichever pads are present at that moment.
        for (int i = 0; i < 20000 && !stop.load(); i++) {
            EXPECT_EQ(__osMotorAccess(&pfs, i & 1), 0);
            calls.fetch_add(1);
        }
    });
    // Each round removes a pad, refreshes and reloads while the motor calls run, then brings a new
    // pad in and restores the default mappings. The first pad stays attached throughout. A race
    // would show as a crash, a wrong answer or a race detector's report.
    for (int round = 0; round < 40; round++) {
        pads.Detach(coming);
        manager->RefreshConnectedSDLGamepads();
        rumble->ReloadAllMappingsFromConfig();
        coming = pads.Attach({.rumble = true});
        manager->RefreshConnectedSDLGamepads();
        rumble->AddDefaultMappings(Vev::PhysicalDeviceType::SDLGamepad);
    }
    stop = true;
    // The thread uses locals of this test by reference, so it must end before they do.
    game.join();
    // Without a single motor call the rounds would have proved nothing.
    EXPECT_GT(calls.load(), 0);
}

}  // namespace
