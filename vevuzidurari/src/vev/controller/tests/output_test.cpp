/*
 * Checks rumble, LED and gyro output and input against virtual SDL gamepads, together with the way
 * their mappings are saved and loaded. Pads are attached first, Refresh then makes the deck notice
 * them, and the part or mapping under test talks to them through the deck. What was sent is read
 * back from the virtual pad, while saved settings are read back from the console variables. The
 * later tests feed stored blocks to the factories and check what is accepted, refused or cleared.
 */
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "testing/VirtualPads.h"
#include "vev/controller/controldevice/controller/ControllerGyro.h"
#include "vev/controller/controldevice/controller/ControllerLED.h"
#include "vev/controller/controldevice/controller/ControllerRumble.h"
#include "vev/controller/controldevice/controller/mapping/factories/GyroMappingFactory.h"
#include "vev/controller/controldevice/controller/mapping/factories/LEDMappingFactory.h"
#include "vev/controller/controldevice/controller/mapping/factories/RumbleMappingFactory.h"
#include "vev/controller/controldevice/controller/mapping/sdl/SDLGyroMapping.h"
#include "vev/controller/controldevice/controller/mapping/sdl/SDLLEDMapping.h"
#include "vev/controller/controldevice/controller/mapping/sdl/SDLRumbleMapping.h"
#include "vev/controller/physicaldevice/ConnectedPhysicalDeviceManager.h"

namespace {

using namespace Vev;
using Pads = Testing::VirtualPads;

// Virtual pads on SDL's gamepad subsystem; every attached pad is on port 0 after Refresh.
class OutputTest : public ControllerTest::DeckTest {
  protected:
    // SDL must run before the deck is set up, as the deck works with its gamepads. A failed
    // assertion here skips the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(Pads::StartSdl()) << SDL_GetError();
        DeckTest::SetUp();
    }
    void TearDown() override {
        DeckTest::TearDown();  // the deck closes its gamepads while SDL still runs
        pads.Close();
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
        SDL_Quit();
    }
    // Has to follow every Attach, since a newly attached pad is unknown to the deck until its list
    // is rebuilt.
    void Refresh() { deck->GetConnectedPhysicalDeviceManager()->RefreshConnectedSDLGamepads(); }

    Pads pads;
};

TEST_F(OutputTest, RumbleReachesEveryPadOfThePort) {
    const SDL_JoystickID one = pads.Attach({.rumble = true});
    const SDL_JoystickID two = pads.Attach({.rumble = true});
    Refresh();
    ControllerRumble rumble(0, cvars, deck);
    // A keyboard has no rumble defaults, so the list must remain empty.
    rumble.AddDefaultMappings(PhysicalDeviceType::Keyboard);
    EXPECT_TRUE(rumble.GetAllRumbleMappings().empty());
    rumble.AddDefaultMappings(PhysicalDeviceType::SDLGamepad);
    rumble.AddDefaultMappings(PhysicalDeviceType::SDLGamepad);
    ASSERT_EQ(rumble.GetAllRumbleMappings().size(), 1u);
    // The port index is zero-based in code but one-based in the setting names, so port 0 is stored
    // under Port1. The id list keeps a comma after its last entry.
    EXPECT_STREQ(cvars->GetString("gControllers.Port1.RumbleMappingIds", ""), "P0,");
    EXPECT_EQ(cvars->GetInteger("gControllers.RumbleMappings.P0.LowFrequencyIntensity", 0), 50);

    using Sent = std::pair<Uint16, Uint16>;
    rumble.StartRumble();
    for (SDL_JoystickID id : {one, two}) {
        ASSERT_FALSE(pads.Of(id).Rumble().empty());
        EXPECT_EQ(pads.Of(id).Rumble().back(), Sent(32767, 32767));
    }
    // Stopping has to send an explicit zero pair to both pads; just ceasing to send would leave
    // the last strength as the newest entry.
    rumble.StopRumble();
    for (SDL_JoystickID id : {one, two}) {
        EXPECT_EQ(pads.Of(id).Rumble().back(), Sent(0, 0));
    }
    // The mapping is shared with the rumble part, so strengths changed through this pointer are
    // used by the next StartRumble without a reload.
    auto mapping = rumble.GetAllRumbleMappings().at("P0");
    mapping->SetLowFrequencyIntensity(100);
    mapping->SetHighFrequencyIntensity(0);
    rumble.StartRumble();
    EXPECT_EQ(pads.Of(one).Rumble().back(), Sent(65535, 0));
    EXPECT_EQ(SDLRumbleMapping::StrengthFromPercentage(1), 655);

    // Cleared: the id list goes, and a reload finds nothing.
    rumble.ClearAllRumbleMappings();
    // A null result means the variable is gone altogether, not merely set to an empty list.
    EXPECT_EQ(cvars->Get("gControllers.Port1.RumbleMappingIds"), nullptr);
    rumble.ReloadAllMappingsFromConfig();
    EXPECT_TRUE(rumble.GetAllRumbleMappings().empty());
}

// Red is requested in each case, and the source decides what is sent: black when off, the saved 0,
// 128, 255 when saved, and the red itself when requested. The second pad has no LED and is there
// to show that it does not disturb the first.
TEST_F(OutputTest, LedColourSourcesReachOnlyPadsWithAnRgbLed) {
    const SDL_JoystickID lit = pads.Attach({.led = true});
    pads.Attach();
    Refresh();
    struct Case {
        uint8_t source;
        SDL_Color expected;
    };
    const CVarColor24 saved{0, 128, 255};
    for (const Case& c : {Case{LED_COLOR_SOURCE_OFF, {0, 0, 0, 255}}, Case{LED_COLOR_SOURCE_SAVED, {0, 128, 255, 255}},
                          Case{LED_COLOR_SOURCE_REQUESTED, {255, 0, 0, 255}}}) {
        ControllerLED led(0, cvars, deck);
        led.AddLEDMapping(std::make_shared<SDLLEDMapping>(0, c.source, saved, deck, cvars));
        // Emptied per case, so that the size check counts the colours sent by this source alone.
        pads.Of(lit).led.clear();
        led.SetLEDColor(CVarColor24{255, 0, 0});
        ASSERT_EQ(pads.Of(lit).led.size(), 1u) << int(c.source);
        const SDL_Color got = pads.Of(lit).led.back();
        // Alpha is left out of the comparison because the colours passed in carry just three
        // channels.
        EXPECT_EQ(std::make_tuple(got.r, got.g, got.b), std::make_tuple(c.expected.r, c.expected.g, c.expected.b))
            << int(c.source);
    }
    // A saved colour under the requested source is stored without touching the LEDs.
    SDLLEDMapping requested(0, LED_COLOR_SOURCE_REQUESTED, saved, deck, cvars);
    pads.Of(lit).led.clear();
    requested.SetSavedColor(CVarColor24{1, 2, 3});
    EXPECT_TRUE(pads.Of(lit).led.empty());
    EXPECT_EQ(cvars->GetColor24("gControllers.LEDMappings.P0.SavedColor", CVarColor24{}).b, 3);
}

// Output is the reading minus its rest value, times the sensitivity. Here 1.25 - 0.25 and 0.5 -
// (-0.5) are both 1.0, and half of that gives 0.5 on either axis. The 9.0 on the third axis
// reaches neither output.
TEST_F(OutputTest, GyroReadsThePortsGyroPadAgainstItsRest) {
    // A pad without a gyro comes first, so the mapping has to look past it to find the one that
    // can answer.
    pads.Attach();
    const SDL_JoystickID gyro = pads.Attach({.gyro = true});
    Refresh();
    SDLGyroMapping mapping(0, 0.5f, 0.25f, -0.5f, 0.0f, deck, cvars);
    EXPECT_EQ(mapping.GetSensitivityPercentage(), 50);
    pads.Gyro(gyro, 1.25f, 0.5f, 9.0f);
    float x = 0.0f;
    float y = 0.0f;
    mapping.UpdatePad(x, y);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.5f);

    // While blocked, both outputs are overwritten with zero. They still hold 0.5 from the call
    // above, so leaving them untouched would fail here.
    deck->BlockGameInput(3);
    mapping.UpdatePad(x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    deck->UnblockGameInput(3);

    // Takes the pad's present reading as the new rest, hence the roll of 9.0.
    mapping.Recalibrate();
    EXPECT_FLOAT_EQ(mapping.GetNeutralRoll(), 9.0f);
    // Above 100 % would be saved and refused at the next start: the percentage stops at 100.
    mapping.SetSensitivity(150);
    EXPECT_EQ(mapping.GetSensitivityPercentage(), 100);
    // Reads the saved block back through the factory, which proves that the capped sensitivity is
    // one the loader accepts.
    EXPECT_NE(GyroMappingFactory::CreateGyroMappingFromConfig(0, "P0", cvars, deck), nullptr);
    EXPECT_EQ(SDLGyroMapping(0, 0.333f, 0, 0, 0, deck, cvars).GetSensitivityPercentage(), 33);

    // A gyro-less pad's press makes no mapping; a pulled trigger on the gyro pad does.
    ControllerGyro part(0, cvars, deck);
    EXPECT_FALSE(part.AddGyroMappingFromRawPress());
    pads.Axis(gyro, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 32767);
    EXPECT_TRUE(part.AddGyroMappingFromRawPress());
    EXPECT_STREQ(cvars->GetString("gControllers.Port1.Gyro.GyroMappingId", ""), "P0");
    EXPECT_EQ(cvars->GetInteger("gControllers.Port1.HasConfig", 0), 1);
}

// One stored block per row: the factory makes a mapping or, refusing it, clears the whole block.
TEST_F(OutputTest, FactoriesAcceptTheirBoundsAndClearARefusedBlockWhole) {
    // The store function writes the settings and the made function asks the factory for a mapping.
    // The block field names one key to look up afterwards; in the gyro and rumble rows it is not
    // the offending key, so its absence shows that the clearing went beyond the bad value.
    struct Case {
        const char* name;
        std::function<void()> store;
        std::function<bool()> made;
        const char* block;
        bool accepted;
    };
    auto gyro = [this](float sensitivity, bool withSensitivity) {
        // The inner lambda runs later, in the loop over the cases, when the arguments of the outer
        // one are gone. They are therefore captured by value.
        return [=, this]() {
            cvars->SetString("gControllers.GyroMappings.P1.GyroMappingClass", "SDLGyroMapping");
            cvars->SetFloat("gControllers.GyroMappings.P1.NeutralYaw", 0.5f);
            if (withSensitivity) {
                cvars->SetFloat("gControllers.GyroMappings.P1.Sensitivity", sensitivity);
            }
        };
    };
    auto rumble = [this](int low) {
        return [=, this]() {
            cvars->SetString("gControllers.RumbleMappings.P1.RumbleMappingClass", "SDLRumbleMapping");
            cvars->SetInteger("gControllers.RumbleMappings.P1.LowFrequencyIntensity", low);
            cvars->SetInteger("gControllers.RumbleMappings.P1.HighFrequencyIntensity", 100);
        };
    };
    auto led = [this](int source) {
        return [=, this]() {
            cvars->SetString("gControllers.LEDMappings.P1.LEDMappingClass", "SDLLEDMapping");
            cvars->SetInteger("gControllers.LEDMappings.P1.ColorSource", source);
        };
    };
    auto gyroMade = [this] { return GyroMappingFactory::CreateGyroMappingFromConfig(1, "P1", cvars, deck) != nullptr; };
    auto rumbleMade = [this] {
        return RumbleMappingFactory::CreateRumbleMappingFromConfig(1, "P1", cvars, deck) != nullptr;
    };
    auto ledMade = [this] { return LEDMappingFactory::CreateLEDMappingFromConfig(1, "P1", cvars, deck) != nullptr; };
    // The rows sit on both sides of each limit: sensitivity is accepted from 0.0 to 1.0 inclusive,
    // the low rumble strength at 100 but not 101, the colour source at 2 but not 3. A missing
    // sensitivity is refused and not replaced by a default, although 0.0 itself is valid.
    const Case cases[] = {
        {"gyro 0.0", gyro(0.0f, true), gyroMade, "gControllers.GyroMappings.P1.NeutralYaw", true},
        {"gyro 1.0", gyro(1.0f, true), gyroMade, "gControllers.GyroMappings.P1.NeutralYaw", true},
        {"gyro 1.0001", gyro(1.0001f, true), gyroMade, "gControllers.GyroMappings.P1.NeutralYaw", false},
        {"gyro -0.1", gyro(-0.1f, true), gyroMade, "gControllers.GyroMappings.P1.NeutralYaw", false},
        {"gyro missing", gyro(0.0f, false), gyroMade, "gControllers.GyroMappings.P1.NeutralYaw", false},
        {"rumble 100", rumble(100), rumbleMade, "gControllers.RumbleMappings.P1.HighFrequencyIntensity", true},
        {"rumble 101", rumble(101), rumbleMade, "gControllers.RumbleMappings.P1.HighFrequencyIntensity", false},
        {"led 2", led(2), ledMade, "gControllers.LEDMappings.P1.LEDMappingClass", true},
        {"led 3", led(3), ledMade, "gControllers.LEDMappings.P1.LEDMappingClass", false},
    };
    for (const auto& c : cases) {
        c.store();
        // Puts the block into the saved settings before the factory runs. There is no further Save
        // before the Stored check, so a refusal has to reach the saved settings by the factory's
        // own doing.
        cvars->Save();
        EXPECT_EQ(c.made(), c.accepted) << c.name;
        EXPECT_EQ(cvars->Get(c.block) != nullptr, c.accepted) << c.name;
        EXPECT_EQ(Stored(c.block), c.accepted) << c.name;
        // Removes what this row left behind, in memory and in the saved settings, so that the next
        // row cannot pass on old values.
        cvars->ClearBlock("gControllers");
        cvars->Save();
    }
    // An unknown class gives nothing and clears nothing.
    cvars->SetString("gControllers.GyroMappings.P1.GyroMappingClass", "SDLGyroMapping ");
    cvars->SetFloat("gControllers.GyroMappings.P1.Sensitivity", 0.5f);
    EXPECT_EQ(GyroMappingFactory::CreateGyroMappingFromConfig(1, "P1", cvars, deck), nullptr);
    EXPECT_NE(cvars->Get("gControllers.GyroMappings.P1.Sensitivity"), nullptr);
}

// Part index 1 uses the settings of Port2. The first block has no class name and its 3.0 is above
// the limit, so no mapping comes of it and the port forgets the id as well.
TEST_F(OutputTest, GyroReloadDropsAnIdWhoseBlockIsRefused) {
    cvars->SetString("gControllers.Port2.Gyro.GyroMappingId", "P1");
    cvars->SetFloat("gControllers.GyroMappings.P1.Sensitivity", 3.0f);
    ControllerGyro part(1, cvars, deck);
    part.ReloadGyroMappingFromConfig();
    EXPECT_EQ(part.GetGyroMapping(), nullptr);
    EXPECT_EQ(cvars->Get("gControllers.Port2.Gyro.GyroMappingId"), nullptr);

    // The id has to be written again because the reload above removed it.
    cvars->SetString("gControllers.Port2.Gyro.GyroMappingId", "P1");
    cvars->SetString("gControllers.GyroMappings.P1.GyroMappingClass", "SDLGyroMapping");
    cvars->SetFloat("gControllers.GyroMappings.P1.Sensitivity", 0.5f);
    part.ReloadGyroMappingFromConfig();
    ASSERT_NE(part.GetGyroMapping(), nullptr);
    EXPECT_TRUE(part.HasMappingForPhysicalDeviceType(PhysicalDeviceType::SDLGamepad));
    // Clearing must remove both the mapping's own block and the port's reference to it; either one
    // left alone would be stale at the next load.
    part.ClearGyroMapping();
    EXPECT_EQ(cvars->Get("gControllers.GyroMappings.P1.Sensitivity"), nullptr);
    EXPECT_EQ(cvars->Get("gControllers.Port2.Gyro.GyroMappingId"), nullptr);
}

}  // namespace
