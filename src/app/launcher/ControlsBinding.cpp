/*
 * Turns the N64 controller's inputs into rows a player can inspect and rebind, and walks an
 * unrecognised joystick through a set-up that ends in an SDL mapping line. For bindings, one row
 * selects either a button or a left-stick direction of the port's controller; its mappings are
 * read into sorted chips, and capturing polls for a new input and stores it. For set-up,
 * GamepadSetupOpen records the resting axes, GamepadSetupInput compares the live state with them,
 * and GamepadSetupStep appends each answer until the last one registers the line. The GamepadSetup
 * record carries the open joystick and progress between those calls.
 */
#include "app/launcher/ControlsBinding.h"

#include <algorithm>

#include <SDL3/SDL_platform.h>

#include "host/runtime/setting_registry.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/bridge/controllerbridge.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/controller/controldevice/controller/Controller.h"
#include "vev/controller/controldevice/controller/ControllerButton.h"
#include "vev/controller/controldevice/controller/ControllerStick.h"
#include "vev/controller/controldevice/controller/mapping/factories/ButtonMappingFactory.h"
#include "vev/controller/controldevice/controller/mapping/keyboard/KeyboardMappings.h"
#include "vev/window/Window.h"

namespace Port {

namespace {

// A row with a non-zero mask addresses a button. A zero mask means a left-stick direction, and
// only then is the last number read, cast straight to Vev::Direction, so it must agree with that
// enum.
constexpr std::array<BindingRow, 19> kRows = {{
    {"A", 0x8000, 0},           {"B", 0x4000, 0},           {"Z", 0x2000, 0},          {"LZ", 0x0040, 0},
    {"Start", 0x1000, 0},       {"L", 0x0020, 0},           {"R", 0x0010, 0},          {"D-Pad Up", 0x0800, 0},
    {"D-Pad Down", 0x0400, 0},  {"D-Pad Left", 0x0200, 0},  {"D-Pad Right", 0x0100, 0}, {"C Up", 0x0008, 0},
    {"C Down", 0x0004, 0},      {"C Left", 0x0002, 0},      {"C Right", 0x0001, 0},    {"Stick Up", 0, 2},
    {"Stick Down", 0, 3},       {"Stick Left", 0, 0},       {"Stick Right", 0, 1},
}};

// GamepadSetupStep walks this table in order, with the index as the step number. The first text
// becomes the field name in the mapping line; the flag asks for a whole axis instead of a button,
// hat or half axis, and the prompt's push direction then decides whether the axis counts as
// inverted.
constexpr std::array<SetupStepInfo, 18> kSteps = {{
    {"a", "Press the bottom face button (N64 A)", false},
    {"b", "Press the right face button (N64 B)", false},
    {"x", "Press the left face button", false},
    {"y", "Press the top face button", false},
    {"start", "Press Start", false},
    {"back", "Press Select / Back / Share", false},
    {"leftshoulder", "Press the left shoulder button (L)", false},
    {"rightshoulder", "Press the right shoulder button (R)", false},
    {"lefttrigger", "Press the left trigger (Z)", false},
    {"righttrigger", "Press the right trigger", false},
    {"dpup", "Press D-pad up", false},
    {"dpdown", "Press D-pad down", false},
    {"dpleft", "Press D-pad left", false},
    {"dpright", "Press D-pad right", false},
    {"leftx", "Push the left stick to the right", true},
    {"lefty", "Push the left stick down", true},
    {"rightx", "Push the right stick to the right (C-buttons)", true},
    {"righty", "Push the right stick down", true},
}};

constexpr int32_t kEscapeScancode = 1;  // the control deck's code of Escape

// The search resumes behind the inserted text, so a replacement that contains the searched word is
// not replaced again. The searched word must not be empty, since an empty one matches everywhere.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The range is checked before the port is narrowed to eight bits; otherwise 256 would wrap round
// to port 0. Callers get null both for a bad port and for a missing deck.
std::shared_ptr<Vev::Controller> ControllerOfPort(int32_t port) {
    auto deck = ControllerGetControlDeck();
    if (!deck || port < 0 || static_cast<size_t>(port) >= deck->GetPortCount()) {
        return nullptr;
    }
    return deck->GetControllerByPort(static_cast<uint8_t>(port));
}

}  // namespace

const std::array<BindingRow, 19>& launcher_binding_rows() {
    return kRows;
}

const std::array<SetupStepInfo, 18>& gamepad_setup_steps() {
    return kSteps;
}

std::string PlainButtonName(const std::string& name) {
    static const char* const kWords[][2] = {
        {"\xEF\x81\xA2", "Up"},    {"\xEF\x81\xA3", "Down"}, {"\xEF\x81\xA0", "Left"},
        {"\xEF\x81\xA1", "Right"}, {"\xEF\x83\x89", "Start"}, {"\xEF\x81\xA7", "+"},
        {"\xEF\x81\xA8", "-"},     {"Left Stick", "LS"},     {"Right Stick", "RS"},
    };
    std::string text = name;
    for (const auto& word : kWords) {
        ReplaceAll(text, word[0], word[1]);
    }
    return text;
}

// Text shorter than limit comes back whole; anything else is cut to at most keep bytes, and the
// three dots are added on top of that.
std::string CutBytes(const std::string& text, size_t limit, size_t keep) {
    if (text.size() < limit) {
        return text;
    }
    size_t end = std::min(keep, text.size());
    // Steps back over UTF-8 continuation bytes so that no character is split. With the bytes 61 C3
    // A9 and keep 2, the byte at 2 is a continuation, so the cut moves to 1 and the result is
    // "a...".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        end--;
    }
    return text.substr(0, end) + "...";
}

// Gamepad chips come first, then the others, each group ordered by id, so the display does not
// depend on the order in which the mappings were enumerated.
void SortBindingChips(std::vector<BindingChip>& chips) {
    std::sort(chips.begin(), chips.end(), [](const BindingChip& a, const BindingChip& b) {
        if (a.gamepad != b.gamepad) {
            return a.gamepad;
        }
        return a.id < b.id;
    });
}

std::vector<BindingChip> launcher_binding_chips(int32_t player, const BindingRow& row) {
    std::vector<BindingChip> chips;
    auto controller = ControllerOfPort(player);
    if (!controller) {
        return chips;
    }
    auto add = [&](const std::string& id, Vev::ControllerInputMapping& mapping) {
        const bool gamepad = mapping.GetPhysicalDeviceType() == Vev::PhysicalDeviceType::SDLGamepad;
        std::string name = PlainButtonName(mapping.GetPhysicalInputName());
        if (gamepad) {
            // Only the first word is offered to pads_button_label, and whatever follows the blank
            // is put back behind a changed label. Without a blank, the whole name is the word and
            // nothing is appended.
            const size_t blank = name.find(' ');
            const std::string word = name.substr(0, blank);
            const std::string label = pads_button_label(player, word);
            if (label != word) {
                name = label + (blank == std::string::npos ? std::string() : name.substr(blank));
            }
        }
        chips.push_back({id, name, gamepad});
    };
    if (row.mask != 0) {
        if (auto button = controller->GetButton(row.mask)) {
            for (const auto& [id, mapping] : button->GetAllButtonMappings()) {
                add(id, *mapping);
            }
        }
    } else if (auto stick = controller->GetLeftStick()) {
        for (const auto& [id, mapping] :
             stick->GetAllAxisDirectionMappingsByDirection(static_cast<Vev::Direction>(row.direction))) {
            add(id, *mapping);
        }
    }
    SortBindingChips(chips);
    return chips;
}

// Cycles through the pads by ascending instance id, whatever order the list has. With ids 3, 5 and
// 9, a player on 5 is offered 9, a player on 9 wraps to 3, and a player without a pad gets 3. The
// result is -1 when there is no pad or the player's own is the only one.
int32_t CandidatePad(const std::vector<PadInfo>& pads, int32_t player) {
    std::vector<int32_t> ids;
    int32_t own = -1;
    for (const PadInfo& pad : pads) {
        ids.push_back(pad.instanceId);
        if (pad.player == player && own < 0) {
            own = pad.instanceId;
        }
    }
    std::sort(ids.begin(), ids.end());
    if (ids.empty() || (own >= 0 && ids.size() == 1)) {
        return -1;
    }
    if (own < 0) {
        return ids.front();
    }
    const auto at = std::find(ids.begin(), ids.end(), own);
    return at + 1 == ids.end() ? ids.front() : *(at + 1);
}

// Meant to be polled: false means that nothing usable is pressed yet or the deck, controller or
// variables are missing. With commit false it only probes for an input and leaves the bindings and
// the configuration alone.
bool CaptureBinding(int32_t port, const BindingRow& row, const std::string& replacedId,
                    const std::shared_ptr<Vev::Window>& window, bool commit) {
    auto deck = ControllerGetControlDeck();
    auto controller = ControllerOfPort(port);
    auto variables = CVarBridgeGetInstance();
    if (!deck || !controller || !variables) {
        return false;
    }
    const int32_t key = window ? window->GetLastScancode() : -1;
    const bool keyHeld = key > 0;
    // Escape can't be bound: it ends the capture with true, before any mapping is created or
    // changed.
    if (key == kEscapeScancode) {
        return true;
    }
    const auto index = static_cast<uint8_t>(port);
    if (row.mask != 0) {
        std::shared_ptr<Vev::ControllerButtonMapping> candidate;
        // A held key takes precedence; SDL input is consulted only when the scancode is zero or
        // negative, which includes having no window.
        if (keyHeld) {
            candidate = std::make_shared<Vev::KeyboardKeyToButtonMapping>(index, row.mask, key, deck, window, variables);
        } else {
            candidate = Vev::ButtonMappingFactory::CreateButtonMappingFromSDLInput(index, row.mask, variables, deck);
        }
        auto button = controller->GetButton(row.mask);
        if (commit && candidate && button) {
            // The old mapping is removed only if its id differs from the new one's. Pressing the
            // input that is already bound therefore clears nothing first.
            if (!replacedId.empty() && replacedId != candidate->GetButtonMappingId()) {
                button->ClearButtonMapping(replacedId);
            }
            button->AddButtonMapping(candidate);
            // The mapping stores its own data, then the button stores its list of ids, which must
            // already include the new mapping. Both precede the CVarSave at the end.
            candidate->SaveToConfig();
            button->SaveButtonMappingIdsToConfig();
        }
        if (!candidate) {
            return false;
        }
    } else {
        const auto direction = static_cast<Vev::Direction>(row.direction);
        std::shared_ptr<Vev::ControllerAxisDirectionMapping> candidate;
        if (keyHeld) {
            candidate = std::make_shared<Vev::KeyboardKeyToAxisDirectionMapping>(index, Vev::LEFT_STICK, direction,
                                                                                 key, deck, window, variables);
        } else {
            candidate = Vev::AxisDirectionMappingFactory::CreateAxisDirectionMappingFromSDLInput(
                index, Vev::LEFT_STICK, direction, variables, deck);
        }
        auto stick = controller->GetLeftStick();
        if (commit && candidate && stick) {
            if (!replacedId.empty() && replacedId != candidate->GetAxisDirectionMappingId()) {
                stick->ClearAxisDirectionMapping(direction, replacedId);
            }
            stick->AddAxisDirectionMapping(direction, candidate);
            candidate->SaveToConfig();
            stick->SaveAxisDirectionMappingIdsToConfig();
        }
        if (!candidate) {
            return false;
        }
    }
    if (commit) {
        Setting::Set(Setting::kControllerHasConfig, port, true);
        CVarSave();
    }
    return true;
}

// ---- Set-up of an unknown joystick

std::string SetupInputOf(const JoystickSnapshot& now, const std::vector<int16_t>& baseline, bool wholeAxis) {
    // Reports the first active input as an SDL mapping value, trying buttons, then hats, then
    // axes, lowest index first. An empty string means nothing is pressed far enough.
    for (size_t i = 0; i < now.buttons.size(); i++) {
        if (now.buttons[i]) {
            return std::string("b").append(std::to_string(i));
        }
    }
    for (size_t i = 0; i < now.hats.size(); i++) {
        const uint8_t v = now.hats[i];
        // Only a single hat direction counts. A diagonal such as 3, which is 1 and 2 together, is
        // passed over; direction 4 on the first hat gives "h0.4".
        if (v == 1 || v == 2 || v == 4 || v == 8) {
            return std::string("h").append(std::to_string(i)) + "." + std::to_string(v);
        }
    }
    for (size_t i = 0; i < now.axes.size(); i++) {
        // Travel is measured from the resting value, so a trigger that rests at -32768 does not
        // look pressed. The difference can reach 65535, hence int rather than 16 bits.
        const int rest = i < baseline.size() ? baseline[i] : 0;
        const int diff = static_cast<int>(now.axes[i]) - rest;
        if (std::abs(diff) < 20000) {
            continue;
        }
        const std::string axis = std::to_string(i);
        // The set-up prompts ask for right or down, the positive directions. If the value fell
        // instead, "~" marks the axis as inverted: a drop on axis 1 gives "a1~".
        if (wholeAxis) {
            return "a" + axis + (diff < 0 ? "~" : "");
        }
        // An axis resting near its minimum uses its full travel for one control, as a trigger
        // does, so it is named without a sign. One resting near the centre gives a half axis such
        // as "+a2".
        if (rest < -16000) {
            return "a" + axis;
        }
        return (diff > 0 ? "+a" : "-a") + axis;
    }
    return {};
}

// The new joystick is opened before the old one is closed, so a failure leaves a running set-up
// untouched. The controls should be at rest here, because this one reading becomes the baseline
// for every later step.
bool GamepadSetupOpen(GamepadSetup& setup, const UnrecognizedPad& pad) {
    SDL_Joystick* joystick = SDL_OpenJoystick(static_cast<SDL_JoystickID>(pad.instanceId));
    if (joystick == nullptr) {
        return false;
    }
    GamepadSetupClose(setup);
    setup = GamepadSetup{};
    setup.joystick = joystick;
    setup.name = pad.name;
    setup.guid = pad.guid;
    // SDL reports a failed count as -1; clamping it to 0 leaves the baseline empty, and missing
    // entries are later taken as 0.
    const int axes = std::max(SDL_GetNumJoystickAxes(joystick), 0);
    for (int i = 0; i < axes; i++) {
        setup.baseline.push_back(SDL_GetJoystickAxis(joystick, i));
    }
    return true;
}

// Clearing the pointer makes a repeated call harmless and makes GamepadSetupInput return empty.
// The other fields, including the message, survive.
void GamepadSetupClose(GamepadSetup& setup) {
    if (setup.joystick != nullptr) {
        SDL_CloseJoystick(setup.joystick);
        setup.joystick = nullptr;
    }
}

std::string GamepadSetupInput(const GamepadSetup& setup) {
    if (setup.joystick == nullptr || setup.step < 0 || setup.step >= static_cast<int32_t>(kSteps.size())) {
        return {};
    }
    JoystickSnapshot now;
    for (int i = 0, n = std::max(SDL_GetNumJoystickButtons(setup.joystick), 0); i < n; i++) {
        now.buttons.push_back(SDL_GetJoystickButton(setup.joystick, i));
    }
    for (int i = 0, n = std::max(SDL_GetNumJoystickHats(setup.joystick), 0); i < n; i++) {
        now.hats.push_back(SDL_GetJoystickHat(setup.joystick, i));
    }
    for (int i = 0, n = std::max(SDL_GetNumJoystickAxes(setup.joystick), 0); i < n; i++) {
        now.axes.push_back(SDL_GetJoystickAxis(setup.joystick, i));
    }
    return SetupInputOf(now, setup.baseline, kSteps[static_cast<size_t>(setup.step)].wholeAxis);
}

// Commas separate the fields of the line, so those in the name become blanks. The fields text must
// be empty or end in a comma: name "X,1" and fields "a:b0," on Linux give "guid,X
// 1,a:b0,platform:Linux,".
std::string GamepadMappingLine(const std::string& guid, const std::string& name, const std::string& fields,
                               const std::string& platform) {
    std::string plain = name;
    std::replace(plain.begin(), plain.end(), ',', ' ');
    return guid + "," + plain + "," + fields + "platform:" + platform + ",";
}

// Returns the index of the step just handled, or the unchanged step when it is out of range. An
// empty input skips the control: its field is left out of the line, but the set-up still advances.
int32_t GamepadSetupStep(GamepadSetup& setup, const std::string& input) {
    const int32_t taken = setup.step;
    if (taken < 0 || taken >= static_cast<int32_t>(kSteps.size())) {
        return taken;
    }
    if (!input.empty()) {
        setup.fields += std::string(kSteps[static_cast<size_t>(taken)].field) + ":" + input + ",";
    }
    setup.armed = false;
    setup.step++;
    // Steps 0 to 16 end here. Step 17 is the last, and goes on to build and register the line.
    if (taken + 1 < static_cast<int32_t>(kSteps.size())) {
        return taken;
    }
    // The name as the line holds it once pads_add_mapping has blanked its control characters.
    std::string name = setup.name;
    for (char& c : name) {
        if (c == ',' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = ' ';
        }
    }
    const std::string line = GamepadMappingLine(setup.guid, setup.name, setup.fields, SDL_GetPlatform());
    std::string error;
    if (pads_add_mapping(line, error)) {
        setup.message = name + " is set up: it now plays like any other controller.";
    } else {
        setup.message = error;
    }
    // The joystick is closed whether or not the mapping was accepted; the message tells which. The
    // step is now 18, so further calls are refused until the set-up is opened again.
    GamepadSetupClose(setup);
    return taken;
}

}  // namespace Port
