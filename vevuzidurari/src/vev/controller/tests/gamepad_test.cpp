/*
 * Drives a control deck with SDL virtual joysticks and checks what its mappings make of plugging,
 * buttons, axes, thresholds and blocking. A test attaches a pad, lets the handler drain SDL's
 * event queue so that the connected-device manager puts the pad on a port, then sets raw input and
 * reads the mappings. Until that drain a new pad is unknown to the deck, so UpdateElement has to
 * come between attaching and reading. The fixture keeps its own joystick handles to feed the pads,
 * separate from the gamepads the deck opens, and SDL has to run before the deck is used and until
 * it is gone.
 */
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "testing/LogCapture.h"
#include "vev/controller/controldevice/controller/ControllerButton.h"
#include "vev/controller/controldevice/controller/mapping/factories/ButtonMappingFactory.h"
#include "vev/controller/controldevice/controller/mapping/sdl/SDLMappings.h"
#include "vev/controller/physicaldevice/ConnectedPhysicalDeviceManager.h"
#include "vev/controller/physicaldevice/GlobalSDLDeviceSettings.h"
#include "vev/controller/physicaldevice/SDLAddRemoveDeviceEventHandler.h"

namespace {

using namespace Vev;

// SDL's gamepad subsystem with virtual pads (26 buttons, 6 axes); the tests look only at the pads
// they attached.
class GamepadTest : public ControllerTest::DeckTest {
  protected:
    // The driver variable and the hint are set before SDL starts, since a video driver is chosen
    // at initialisation. The handler and the manager come last because both need the deck.
    void SetUp() override {
        ::setenv("SDL_VIDEO_DRIVER", "dummy", 1);
        // SDL's session-bus connection is otherwise kept for the process (a leak to the leak check).
        SDL_SetHint(SDL_HINT_SHUTDOWN_DBUS_ON_QUIT, "1");
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_GAMEPAD)) << SDL_GetError();
        DeckTest::SetUp();
        handler = std::make_shared<SDLAddRemoveDeviceEventHandler>(
            cvars, window, deck, "gOpenWindows.SDLAddRemoveDeviceEventHandler", "SDLAddRemoveDeviceEventHandler");
        manager = deck->GetConnectedPhysicalDeviceManager();
    }
    // Releases the fixture's own references first, so that they cannot keep the deck's parts alive
    // past DeckTest::TearDown. Resetting is harmless for a test that has already let go of the
    // manager or the deck.
    void TearDown() override {
        handler.reset();
        manager.reset();
        DeckTest::TearDown();  // the deck closes its gamepads while SDL still runs
        for (SDL_Joystick* joystick : mJoysticks) {
            SDL_CloseJoystick(joystick);
        }
        for (SDL_JoystickID id : mAttached) {
            SDL_DetachVirtualJoystick(id);
        }
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
        SDL_Quit();
    }

    // Plugs in a virtual pad and also opens it, because SDL sets virtual input through an open
    // joystick handle. An id of 0 means that SDL refused. The deck does not know the pad when this
    // returns; the event still waits in the queue.
    SDL_JoystickID Attach(SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMEPAD, const char* name = "Test Pad") {
        SDL_VirtualJoystickDesc desc;
        // Clears the description and fills in its version field, which SDL checks before it
        // accepts the structure.
        SDL_INIT_INTERFACE(&desc);
        desc.type = static_cast<Uint16>(type);
        desc.naxes = 6;
        desc.nbuttons = 26;
        desc.name = name;
        const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
        EXPECT_NE(id, 0u) << SDL_GetError();
        mAttached.push_back(id);
        mJoysticks.push_back(SDL_OpenJoystick(id));
        return id;
    }
    // Unplugs one pad in the middle of a test and drops it from both lists, so that TearDown does
    // not close or detach it a second time. An id that is not attached changes nothing.
    void Detach(SDL_JoystickID id) {
        for (size_t i = 0; i < mAttached.size(); i++) {
            if (mAttached[i] == id) {
                SDL_CloseJoystick(mJoysticks[i]);
                SDL_DetachVirtualJoystick(id);
                mAttached.erase(mAttached.begin() + i);
                // Both lists share one index, so the same position leaves both; otherwise later
                // lookups would pair an id with another pad's handle.
                mJoysticks.erase(mJoysticks.begin() + i);
                return;
            }
        }
    }
    SDL_Joystick* Joystick(SDL_JoystickID id) {
        for (size_t i = 0; i < mAttached.size(); i++) {
            if (mAttached[i] == id) {
                return mJoysticks[i];
            }
        }
        return nullptr;
    }
    // SDL only stores the virtual value at first; the update makes it the joystick's current
    // state, which the gamepad then reads.
    void Button(SDL_JoystickID id, int button, bool down) {
        SDL_SetJoystickVirtualButton(Joystick(id), button, down);
        SDL_UpdateJoysticks();
    }
    // Sets the raw axis so that the open gamepad reads the given value (a trigger reads about half
    // the raw value above its middle).
    void Axis(SDL_JoystickID id, int axis, int16_t value) {
        SDL_Gamepad* gamepad = SDL_GetGamepadFromID(id);
        ASSERT_NE(gamepad, nullptr);
        // A trigger maps the full raw range onto 0 to 32767, so the guess inverts that: for 8192
        // it is 2 * (8192 - 16384) = -16384. A stick axis reads its raw value.
        const int guess = axis >= 4 ? 2 * (value - 16384) : value;
        // Rounding can put the reading a unit or so off, so nearby raw values are tried until the
        // gamepad reads exactly the value asked for; the threshold tests depend on single units.
        // The clamp keeps the ends valid: for 32767 the loop runs up to 32771.
        for (int raw = guess - 4; raw <= guess + 4; raw++) {
            SDL_SetJoystickVirtualAxis(Joystick(id), axis, static_cast<Sint16>(std::clamp(raw, -32768, 32767)));
            SDL_UpdateJoysticks();
            if (SDL_GetGamepadAxis(gamepad, static_cast<SDL_GamepadAxis>(axis)) == value) {
                return;
            }
        }
        FAIL() << "axis " << axis << " cannot read " << value;
    }
    bool OnPort(uint8_t port, SDL_JoystickID id) { return manager->GetConnectedSDLGamepadsForPort(port).contains(id); }

    std::shared_ptr<SDLAddRemoveDeviceEventHandler> handler;
    std::shared_ptr<ConnectedPhysicalDeviceManager> manager;

  private:
    std::vector<SDL_JoystickID> mAttached;
    std::vector<SDL_Joystick*> mJoysticks;
};

TEST_F(GamepadTest, PlugInAndOutAfterStart) {
    // Drains the queue before the pad exists. The single refresh counted below therefore belongs
    // to the plugging in.
    handler->UpdateElement();
    const SDL_JoystickID id = Attach();
    EXPECT_FALSE(OnPort(0, id));  // known only once the handler drained the event
    handler->UpdateElement();
    ASSERT_TRUE(OnPort(0, id));
    EXPECT_EQ(manager->GetConnectedSDLGamepadNames().at(id), "Test Pad");
    for (uint8_t port = 1; port < 4; port++) {
        EXPECT_FALSE(OnPort(port, id));
        // A new pad goes to port 0 and is put on the ignore list of the other three ports. That
        // entry outlasts the unplugging, as the check on port 1 after Detach shows.
        EXPECT_TRUE(manager->PortIsIgnoringInstanceId(port, id));
    }
    EXPECT_EQ(gui->gamepadRefreshes, 1);

    Detach(id);
    handler->UpdateElement();
    EXPECT_FALSE(OnPort(0, id));
    EXPECT_FALSE(manager->GetConnectedSDLGamepadNames().contains(id));
    EXPECT_TRUE(manager->PortIsIgnoringInstanceId(1, id));
    EXPECT_EQ(gui->gamepadRefreshes, 2);
}

TEST_F(GamepadTest, WithoutADeckEventsAreDrainedOnly) {
    auto orphan = std::make_shared<SDLAddRemoveDeviceEventHandler>(cvars, window, nullptr, "", "Orphan");
    const SDL_JoystickID id = Attach();
    // Both handlers read the same SDL queue, so the one without a deck uses up the event that
    // would have told the other about the pad.
    orphan->UpdateElement();
    EXPECT_EQ(gui->gamepadRefreshes, 0);
    handler->UpdateElement();  // the event is gone: nothing refreshes
    EXPECT_FALSE(OnPort(0, id));
    // The ignore entries are made when the manager refreshes, which has not happened here.
    EXPECT_FALSE(manager->PortIsIgnoringInstanceId(2, id));
}

TEST_F(GamepadTest, AJoystickThatIsNoGamepadIsLoggedNeverOpened) {
    Testing::LogCapture log;
    const SDL_JoystickID stick = Attach(SDL_JOYSTICK_TYPE_FLIGHT_STICK, "Flight Stick");
    ASSERT_FALSE(SDL_IsGamepad(stick));
    manager->RefreshConnectedSDLGamepads();
    // The second refresh logs again: the device is reported on each refresh, not remembered as
    // already seen.
    manager->RefreshConnectedSDLGamepads();
    EXPECT_FALSE(OnPort(0, stick));
    EXPECT_EQ(log.Count("not recognized as gamepad.This is likely due to a missing mapping string in "
                        "gamecontrollerdb.txt.Refer to "),
              2u);
}

TEST_F(GamepadTest, AxisThresholdsOfButtonMappings) {
    const SDL_JoystickID id = Attach();
    handler->UpdateElement();
    auto settings = deck->GetGlobalSDLDeviceSettings();
    auto leftX = std::make_shared<SDLAxisDirectionToButtonMapping>(0, 0x0200, 0, -1, deck, cvars);
    auto trigger = std::make_shared<SDLAxisDirectionToButtonMapping>(0, 0x2000, 5, 1, deck, cvars);
    // Starts from an empty button word on each call, so a press seen earlier cannot leak into the
    // next reading.
    auto pressed = [](const std::shared_ptr<SDLAxisDirectionToButtonMapping>& mapping) {
        uint16_t buttons = 0;
        mapping->UpdatePad(buttons);
        return buttons != 0;
    };

    // At the default of 25 percent the limit lies between 8191 and 8192, as a quarter of 32767 is
    // 8191.75. At 50 percent it lies between 16383 and 16384.
    Axis(id, 0, -8191);
    EXPECT_FALSE(pressed(leftX));
    Axis(id, 0, -8192);
    EXPECT_TRUE(pressed(leftX));
    settings->SetStickAxisThresholdPercentage(50);
    Axis(id, 0, -16383);
    EXPECT_FALSE(pressed(leftX));
    Axis(id, 0, -16384);
    EXPECT_TRUE(pressed(leftX));

    // Triggers use the trigger threshold, never the stick one.
    settings->SetStickAxisThresholdPercentage(100);
    Axis(id, 5, 8191);
    EXPECT_FALSE(pressed(trigger));
    Axis(id, 5, 8192);
    EXPECT_TRUE(pressed(trigger));
    settings->SetTriggerAxisThresholdPercentage(60);
    // The trigger still reads 8192, about 25 percent. The raised threshold applies at the next
    // reading without a new axis event.
    EXPECT_FALSE(pressed(trigger));

    // Saved and erased: the next deck reads 25 again.
    settings->SaveToConfig();
    // A new settings object built from the same console variables shows what was stored,
    // independent of the values held by the live one.
    EXPECT_EQ(GlobalSDLDeviceSettings(cvars).GetTriggerAxisThresholdPercentage(), 60);
    settings->EraseFromConfig();
    EXPECT_EQ(GlobalSDLDeviceSettings(cvars).GetStickAxisThresholdPercentage(), 25);

    deck->BlockGameInput(9);
    // With the threshold back at 25 the held 8192 would count as pressed, so the false result
    // comes from the block alone.
    settings->SetTriggerAxisThresholdPercentage(25);
    EXPECT_FALSE(pressed(trigger));
}

TEST_F(GamepadTest, TwoPadsOnOnePort) {
    const SDL_JoystickID first = Attach();
    const SDL_JoystickID second = Attach();
    handler->UpdateElement();
    ASSERT_TRUE(OnPort(0, first) && OnPort(0, second));

    auto down = std::make_shared<SDLAxisDirectionToAxisDirectionMapping>(0, LEFT_STICK, DOWN, 1, 1, deck, cvars);
    auto up = std::make_shared<SDLAxisDirectionToAxisDirectionMapping>(0, LEFT_STICK, UP, 1, -1, deck, cvars);
    Axis(first, 1, 16384);
    Axis(second, 1, 32767);
    // The pad pushed further decides: 16384 alone would give about 42.5 and a sum about 127.5, but
    // the result is 85.
    EXPECT_EQ(down->GetAxisDirectionValue(), 85.0f);
    EXPECT_EQ(up->GetAxisDirectionValue(), 0.0f);
    Axis(second, 1, -32768);
    // Full deflection is scaled by 32767 and not capped, so the negative end goes slightly past
    // 85: 85 * 32768 / 32767 is about 85.0026.
    EXPECT_FLOAT_EQ(up->GetAxisDirectionValue(), 85.0026f);
    Axis(first, 1, -20000);
    EXPECT_EQ(down->GetAxisDirectionValue(), 0.0f);

    auto south = std::make_shared<SDLButtonToButtonMapping>(0, 0x8000, 0, deck, cvars);
    auto southAxis = std::make_shared<SDLButtonToAxisDirectionMapping>(0, RIGHT_STICK, LEFT, 0, deck, cvars);
    // Pressing the button on one of the two pads is enough, and on a stick direction a button
    // counts as full deflection.
    Button(second, 0, true);
    uint16_t buttons = 0;
    south->UpdatePad(buttons);
    EXPECT_EQ(buttons, 0x8000);
    EXPECT_EQ(southAxis->GetAxisDirectionValue(), 85.0f);

    // Port 1 ignores both.
    auto other = std::make_shared<SDLButtonToButtonMapping>(1, 0x8000, 0, deck, cvars);
    buttons = 0;
    other->UpdatePad(buttons);
    EXPECT_EQ(buttons, 0);
    // Lifting the ignore entry works at the next reading, with no refresh and no new press, since
    // the button is still held.
    manager->UnignoreInstanceIdForPort(1, second);
    other->UpdatePad(buttons);
    EXPECT_EQ(buttons, 0x8000);

    // The menu navigating with gamepads takes their input.
    gui->menuShown = true;
    cvars->SetInteger("gControlNav", 1);
    buttons = 0;
    south->UpdatePad(buttons);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(southAxis->GetAxisDirectionValue(), 0.0f);
}

TEST_F(GamepadTest, PresentInputPrefersAButtonOfAnyPadOverAnAxis) {
    const SDL_JoystickID first = Attach();
    const SDL_JoystickID second = Attach();
    handler->UpdateElement();
    EXPECT_EQ(ButtonMappingFactory::CreateButtonMappingFromSDLInput(0, 16, cvars, deck), nullptr);

    Axis(first, 3, 30000);  // past 0.7 of full
    auto axis = ButtonMappingFactory::CreateButtonMappingFromSDLInput(0, 16, cvars, deck);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->GetButtonMappingId(), "P0-B16-SDLA3-ADP");
    // The first pad's axis 3 is still pushed, so this shows the button winning although it is on
    // the later pad.
    Button(second, 10, true);
    auto button = ButtonMappingFactory::CreateButtonMappingFromSDLInput(0, 16, cvars, deck);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetButtonMappingId(), "P0-B16-SDLB10");

    // Up to 0.7 does not count; the first axis past it wins.
    Button(second, 10, false);
    Axis(first, 1, -22936);  // -0.69997
    Axis(first, 2, -22937);  // -0.70000305
    // Axis 3 still reads 30000 as well, so taking axis 2 shows that the lower axis index wins, not
    // the larger deflection.
    auto stick = AxisDirectionMappingFactory::CreateAxisDirectionMappingFromSDLInput(0, LEFT_STICK, UP, cvars, deck);
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->GetAxisDirectionMappingId(), "P0-S0-D2-SDLA2-ADN");

    // A raw press: a mouse button over the pop-up wins over a held gamepad button; with no key and
    // no mouse, the gamepads.
    Axis(first, 2, 0);
    Axis(first, 3, 0);
    ControllerButton r(0, 0x0010, cvars, deck, window);
    // Nothing counts as input here: button 10 is up, axes 2 and 3 are centred and axis 1 rests
    // just short of 0.7.
    EXPECT_FALSE(r.AddOrEditButtonMappingFromRawPress(0x0010, ""));
    Button(first, 9, true);
    gui->mouseOverActivePopup = true;
    EXPECT_TRUE(r.ProcessMouseButtonEvent(true, 4));
    ASSERT_TRUE(r.AddOrEditButtonMappingFromRawPress(0x0010, ""));
    EXPECT_NE(r.GetButtonMappingById("P0-B16-MOUSE4"), nullptr);
    // Passing an existing id replaces that mapping instead of adding one, hence the final count of
    // 1. No new mouse event arrives between the two calls, and the second takes gamepad button 9,
    // which is still held.
    ASSERT_TRUE(r.AddOrEditButtonMappingFromRawPress(0x0010, "P0-B16-MOUSE4"));
    EXPECT_NE(r.GetButtonMappingById("P0-B16-SDLB9"), nullptr);
    EXPECT_EQ(r.GetAllButtonMappings().size(), 1u);
}

TEST_F(GamepadTest, LettingGoOfTheDeckFreesItAndClosesItsGamepads) {
    const SDL_JoystickID id = Attach();
    handler->UpdateElement();
    ASSERT_TRUE(OnPort(0, id));
    ControllerButton start(0, 0x1000, cvars, deck, window);
    start.AddDefaultMappings(PhysicalDeviceType::Keyboard);
    start.AddDefaultMappings(PhysicalDeviceType::SDLGamepad);

    // Weak pointers watch the deck and the manager without keeping them alive. Both can expire
    // only if the button, its mappings and the handler hold no owning reference.
    std::weak_ptr<ControlDeck> watchDeck = deck;
    std::weak_ptr<ConnectedPhysicalDeviceManager> watchManager = manager;
    // The fixture shares ownership of the manager, so its reference has to go too before the
    // manager can be freed.
    manager.reset();
    deck.reset();
    EXPECT_TRUE(watchDeck.expired());
    EXPECT_TRUE(watchManager.expired());
    EXPECT_EQ(SDL_GetGamepadFromID(id), nullptr);  // closed
    // The parts that outlive it report the missing deck.
    uint16_t buttons = 0;
    EXPECT_THROW(start.UpdatePad(buttons), std::runtime_error);
    EXPECT_THROW(start.AddDefaultMappings(PhysicalDeviceType::Keyboard), std::runtime_error);
    // Unlike the button, the handler accepts that its deck is gone and must not throw.
    handler->UpdateElement();
}

}  // namespace
