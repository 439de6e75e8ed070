/*
 * Runs whole decks from start-up to the pad records that a game reads. MakeDeck builds a deck on
 * the fixture's window and console variables, Init loads or creates the mappings, key or gamepad
 * events are fed in, and WriteToPad merges the result into four records. Decks made within one
 * test share the console variables, so a later deck sees what an earlier one stored. The key
 * constants have to match the default keyboard table, since most presses go through it.
 */
#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "testing/VirtualPads.h"
#include "vev/controller/controldeck/ControlPort.h"
#include "vev/controller/controldeck/LuxControlDeck.h"
#include "vev/controller/controldevice/controller/ControllerButton.h"
#include "vev/controller/controldevice/controller/ControllerGyro.h"
#include "vev/controller/controldevice/controller/ControllerStick.h"
#include "vev/controller/controldevice/controller/LuxController.h"
#include "vev/controller/controldevice/controller/mapping/sdl/SDLGyroMapping.h"
#include "vev/controller/physicaldevice/ConnectedPhysicalDeviceManager.h"

namespace {

using namespace Vev;
using Event = KeyboardEventType;

constexpr KbScancode kKeyX = 0x2D;  // A by default
constexpr KbScancode kKeyD = 0x20;  // left stick right by default
constexpr KbScancode kKeyW = 0x11;  // left stick up by default

// The system's deck on the fixture's folder, window and console variables.
class LuxDeckTest : public ControllerTest::DeckTest {
  protected:
    // Returns a shared deck because Init needs shared ownership. Given defaults go in through the
    // longer constructor; without them the deck uses its built-in ones.
    std::shared_ptr<LUX::ControlDeck> MakeDeck(std::shared_ptr<ControllerDefaultMappings> defaults = nullptr) {
        if (!defaults) {
            return std::make_shared<LUX::ControlDeck>(window, cvars);
        }
        return std::make_shared<LUX::ControlDeck>(std::vector<uint16_t>{}, defaults,
                                                  std::unordered_map<uint16_t, std::string>{{A_BUTTON, "A"}}, window,
                                                  cvars);
    }
    static std::vector<OSContPad> Pads() {
        std::vector<OSContPad> pads(4);
        // Clears every byte, padding included, so that records can be compared with memcmp.
        std::memset(pads.data(), 0, sizeof(OSContPad) * 4);
        return pads;
    }
};

TEST_F(LuxDeckTest, InitGivesOnlyPortOneItsDefaults) {
    auto lux = MakeDeck();
    uint8_t bits = 0x80;
    lux->Init(&bits);
    // Init adds bit 0 for port one and keeps the bits already set: 0x80 becomes 0x81.
    EXPECT_EQ(bits, 0x81);
    EXPECT_TRUE(lux->IsInitialized());
    auto first = lux->GetControllerByPort(0);
    EXPECT_TRUE(first->HasConfig());
    EXPECT_TRUE(Stored("gControllers.Port1.HasConfig"));
    EXPECT_TRUE(first->HasMappingsForPhysicalDeviceType(PhysicalDeviceType::Keyboard));
    EXPECT_TRUE(first->HasMappingsForPhysicalDeviceType(PhysicalDeviceType::SDLGamepad));
    for (uint8_t port = 1; port < 4; port++) {
        auto other = lux->GetControllerByPort(port);
        EXPECT_FALSE(other->HasConfig()) << int(port);
        EXPECT_EQ(other->GetAllMappings().size(), 1u) << "only the empty gyro entry";
    }
    EXPECT_EQ(lux->GetControllerByPort(4), nullptr);
    EXPECT_EQ(lux->GetControllerByPort(255), nullptr);
    lux->Init(nullptr);  // a second start-up reloads and skips the null pointer
    EXPECT_TRUE(first->HasMappingsForPhysicalDeviceType(PhysicalDeviceType::Keyboard));
}

TEST_F(LuxDeckTest, WriteBeforeInitThrowsAndInitNeedsTheWindow) {
    auto lux = MakeDeck();
    auto pads = Pads();
    // The message is checked as well as the type, which EXPECT_THROW alone cannot do.
    try {
        lux->WriteToPad(pads.data());
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ControlDeck requires WheelHandler to be initialized");
    }
    auto noWindow = std::make_shared<LUX::ControlDeck>(nullptr, cvars);
    EXPECT_THROW(noWindow->Init(nullptr), std::runtime_error);
    // This deck lives on the stack with no shared_ptr owning it, so asking it for a shared pointer
    // to itself throws bad_weak_ptr.
    LUX::ControlDeck unshared(window, cvars);
    EXPECT_THROW(unshared.Init(nullptr), std::bad_weak_ptr);
}

TEST_F(LuxDeckTest, ControllerPartsAndConfigFlag) {
    // A repeated bitmask makes one button, so three entries give two. Asking for an unknown button
    // returns null and must not add an empty entry to the map, hence the second size check.
    LUX::Controller twice(2, {A_BUTTON, A_BUTTON, B_BUTTON}, cvars, nullptr, window);
    EXPECT_EQ(twice.GetAllButtons().size(), 2u);
    EXPECT_EQ(twice.GetButton(Z_TRIG), nullptr);
    EXPECT_EQ(twice.GetAllButtons().size(), 2u);

    auto lux = MakeDeck();
    lux->Init(nullptr);
    auto second = lux->GetControllerByPort(1);
    // The mouse has no defaults, so the only entry is still the null gyro, yet the port now counts
    // as configured.
    second->AddDefaultMappings(PhysicalDeviceType::Mouse);
    EXPECT_TRUE(second->HasConfig());
    EXPECT_TRUE(Stored("gControllers.Port2.HasConfig"));
    EXPECT_EQ(second->GetAllMappings().size(), 1u);

    auto first = lux->GetControllerByPort(0);
    // The configured flag outlives the clearing. It separates a player who removed every mapping
    // from a first start, which would get the defaults.
    first->ClearAllMappings();
    EXPECT_TRUE(first->HasConfig());
    const auto all = first->GetAllMappings();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], nullptr);
    // The next start-up reloads the empty configuration instead of adding defaults.
    auto next = MakeDeck();
    next->Init(nullptr);
    EXPECT_FALSE(next->GetControllerByPort(0)->HasMappingsForPhysicalDeviceType(PhysicalDeviceType::Keyboard));
}

TEST_F(LuxDeckTest, KeysAndAPadFillTheRecordsAndMergeWithTheCallers) {
    ASSERT_TRUE(Testing::VirtualPads::StartSdl()) << SDL_GetError();
    {
        Testing::VirtualPads pads;
        const SDL_JoystickID id = pads.Attach({.gyro = true});
        auto lux = MakeDeck();
        lux->Init(nullptr);
        // The gamepad list is refreshed by hand so that the deck knows the attached pad before its
        // input is read.
        lux->GetConnectedPhysicalDeviceManager()->RefreshConnectedSDLGamepads();
        auto first = lux->GetControllerByPort(0);
        // Sensitivity 0.5 with neutral values 0.25 and -0.5: the readings 1.25 and 0.5 set below
        // become (1.25 - 0.25) * 0.5 = 0.5 and (0.5 + 0.5) * 0.5 = 0.5.
        first->GetGyro()->SetGyroMapping(std::make_shared<SDLGyroMapping>(0, 0.5f, 0.25f, -0.5f, 0.0f, lux, cvars));

        pads.Button(id, SDL_GAMEPAD_BUTTON_EAST, true);        // B
        pads.Axis(id, SDL_GAMEPAD_AXIS_RIGHTX, 32767);         // right stick right
        pads.Gyro(id, 1.25f, 0.5f, 9.0f);
        EXPECT_TRUE(lux->ProcessKeyboardEvent(Event::KeyDown, kKeyX));
        EXPECT_TRUE(lux->ProcessKeyboardEvent(Event::KeyDown, kKeyW));
        EXPECT_TRUE(lux->ProcessKeyboardEvent(Event::KeyDown, kKeyD));

        auto records = Pads();
        OSContPad& pad = records[0];
        // The record starts partly filled to show the merge: buttons are combined, while a stick
        // or gyro value is written only where the caller left zero. Stick x keeps its 40 although
        // D is held, and stick y takes the push from W.
        pad.stick_x = 40;
        pad.button = START_BUTTON;
        pad.gyro_x = -0.0f;
        uint8_t* bytes = reinterpret_cast<uint8_t*>(&pad);
        bytes[4] = 0x5A;  // errno
        pad.filler1[0] = 1;
        pad.filler1[2] = 3;
        pad.filler2[1] = 5;
        lux->WriteToPad(records.data());

        EXPECT_EQ(pad.button & (START_BUTTON | A_BUTTON | B_BUTTON), START_BUTTON | A_BUTTON | B_BUTTON);
        EXPECT_EQ(pad.stick_x, 40) << "the caller's byte stays";
        EXPECT_GT(pad.stick_y, 0);
        EXPECT_GT(pad.right_stick_x, 0);
        EXPECT_EQ(pad.right_stick_y, 0);
        EXPECT_FLOAT_EQ(pad.gyro_x, 0.5f) << "-0.0 counts as empty";
        EXPECT_FLOAT_EQ(pad.gyro_y, 0.5f);
        EXPECT_EQ(bytes[4], 0x5A);
        EXPECT_EQ(pad.filler1[0], 1);
        EXPECT_EQ(pad.filler1[1], 0);
        EXPECT_EQ(pad.filler1[2], 3);
        EXPECT_EQ(pad.filler2[1], 5);
        const std::vector<uint8_t> zero(sizeof(OSContPad) * 3, 0);
        EXPECT_EQ(std::memcmp(&records[1], zero.data(), zero.size()), 0) << "ports 2-4 have no mappings";

        // While the gamepads' input is withheld the gyro reads zero.
        gui->menuShown = true;
        cvars->SetInteger("gControlNav", 1);
        // Starting from 1 shows that withheld input writes zeros and does not just leave the
        // values alone.
        float x = 1.0f;
        float y = 1.0f;
        first->GetGyro()->UpdatePad(x, y);
        EXPECT_EQ(x, 0.0f);
        EXPECT_EQ(y, 0.0f);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
    SDL_Quit();
}

struct LagCase {
    int32_t lag;
    int pressAt;
    std::set<int> expected;  // the reads that see the press
};

TEST_F(LuxDeckTest, SimulatedInputLagDelaysUpToSixFrames) {
    // The lag is held to six frames: 10 and also -1 show the press of read 7 at read 13. With lag
    // 2, a press at read 0 is seen at reads 0 and 1 as the oldest record, and at read 2 as the one
    // two frames back.
    const LagCase cases[] = {
        {0, 7, {7}}, {2, 7, {9}}, {10, 7, {13}}, {-1, 7, {13}},
        {2, 0, {0, 1, 2}},  // before the history fills, the oldest record kept
    };
    for (const auto& c : cases) {
        cvars->SetInteger("gSimulatedInputLag", c.lag);
        auto lux = MakeDeck();
        lux->Init(nullptr);
        std::set<int> seen;
        for (int read = 0; read < 16; read++) {
            // The key is down for a single read and released on the others, so each read in the
            // result stands for one delayed frame.
            lux->ProcessKeyboardEvent(read == c.pressAt ? Event::KeyDown : Event::KeyUp, kKeyX);
            // Fresh records are needed for each read, because WriteToPad would keep an A bit left
            // from the read before.
            auto records = Pads();
            lux->WriteToPad(records.data());
            if (records[0].button & A_BUTTON) {
                seen.insert(read);
            }
        }
        EXPECT_EQ(seen, c.expected) << "lag " << c.lag << " press at " << c.pressAt;
    }
}

TEST_F(LuxDeckTest, ABlockerLeavesTheRecordsAndTheHistoryStill) {
    auto lux = MakeDeck();
    lux->Init(nullptr);
    lux->ProcessKeyboardEvent(Event::KeyDown, kKeyX);
    auto records = Pads();
    lux->WriteToPad(records.data());
    ASSERT_TRUE(records[0].button & A_BUTTON);
    lux->ProcessKeyboardEvent(Event::KeyUp, kKeyX);

    // Blocking twice with the same id counts once, so the single unblock below is enough.
    lux->BlockGameInput(7);
    lux->BlockGameInput(7);
    std::vector<OSContPad> marked(4);
    // The 0xAB pattern reveals any write, a plain zeroing included.
    std::memset(marked.data(), 0xAB, sizeof(OSContPad) * 4);
    const auto before = marked;
    for (int i = 0; i < 3; i++) {
        lux->WriteToPad(marked.data());
    }
    EXPECT_EQ(std::memcmp(marked.data(), before.data(), sizeof(OSContPad) * 4), 0);
    lux->UnblockGameInput(7);
    EXPECT_FALSE(lux->AllGameInputBlocked());

    // One frame of lag shows the last unblocked frame: the blocked ones were never recorded.
    cvars->SetInteger("gSimulatedInputLag", 1);
    records = Pads();
    lux->WriteToPad(records.data());
    EXPECT_TRUE(records[0].button & A_BUTTON);
}

TEST_F(LuxDeckTest, RoutingReachesTheRightStickAfterAButtonAnswered) {
    // One key serves both the A button and right stick up. The event must go to both, so a button
    // that has answered must not end the search.
    auto defaults = std::make_shared<LUX::ControllerDefaultMappings>(
        KeyboardKeyToButtonTable{{A_BUTTON, {kKeyX}}}, KeyboardKeyToAxisDirectionTable{{RIGHT_STICK, {{UP, kKeyX}}}},
        SDLButtonToButtonTable{}, SDLButtonToAxisDirectionTable{}, SDLAxisDirectionToButtonTable{},
        SDLAxisDirectionToAxisDirectionTable{});
    auto lux = MakeDeck(defaults);
    lux->Init(nullptr);
    EXPECT_TRUE(lux->ProcessKeyboardEvent(Event::KeyDown, kKeyX));
    auto records = Pads();
    lux->WriteToPad(records.data());
    EXPECT_EQ(records[0].button, A_BUTTON);
    EXPECT_GT(records[0].right_stick_y, 0);
    EXPECT_FALSE(lux->ProcessMouseButtonEvent(true, 0));
}

TEST(ControlPort, ConnectsAndDisconnects) {
    ControlPort port(3);
    EXPECT_EQ(port.GetConnectedController(), nullptr);
    // A plain ControlDevice can occupy the port, but the controller getter gives null for it.
    port.Connect(std::make_shared<ControlDevice>(3));
    EXPECT_NE(port.GetConnectedDevice(), nullptr);
    EXPECT_EQ(port.GetConnectedController(), nullptr) << "a device that is not a controller";
    port.Disconnect();
    EXPECT_EQ(port.GetConnectedDevice(), nullptr);
}

}  // namespace
