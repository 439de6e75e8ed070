#pragma once

// The working parts of the launcher's Controls page: the nineteen binding rows of an N64
// controller, the chips that show a row's mappings, the capture of a new binding from the next
// key or gamepad input, and the set-up of a joystick SDL does not know as a gamepad, which ends in
// one mapping line for SDL and gamecontrollerdb.txt. Main thread only.
//
//   if (CaptureBinding(player, row, replacedId, window, armed)) { ... }   // once per frame
//   GamepadSetupStep(setup, GamepadSetupInput(setup));                   // per detected input

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL_joystick.h>

#include "port/Pads.h"

namespace Vev {
class Window;
}

namespace Port {

// One N64 input: a button (mask) or, with mask 0, a direction of the left stick (left 0, right 1,
// up 2, down 3).
struct BindingRow {
    const char* label;
    uint16_t mask;
    int32_t direction;
};
const std::array<BindingRow, 19>& launcher_binding_rows();

// A mapping's input name with the icon glyphs (arrows, menu, plus, minus) and the long stick
// names replaced by words.
std::string PlainButtonName(const std::string& name);

// One mapping of a row as the page shows it.
struct BindingChip {
    std::string id;
    std::string name;
    bool gamepad;
};
// The chips of a row for the player's port: gamepad mappings first, each group by id; gamepad
// names begin with the word the player's pad prints for the button.
std::vector<BindingChip> launcher_binding_chips(int32_t player, const BindingRow& row);
void SortBindingChips(std::vector<BindingChip>& chips);
// The text at most `keep` bytes long (cut at a code-point boundary) and "..." once it is `limit`
// bytes or longer; shorter texts whole.
std::string CutBytes(const std::string& text, size_t limit, size_t keep);

// The pad that the player's controller button hands over: after the player's pad in instance-id
// order (wrapping), or the first pad when the player has none; -1 when there is no pad, or the
// player's pad is the only one.
int32_t CandidatePad(const std::vector<PadInfo>& pads, int32_t player);

// Looks for a held key (the window's last scancode) or gamepad input for the row of the player's
// port. True while one is held; with `commit` it is then stored (in place of `replacedId` when
// that is not empty and differs), written with the port's HasConfig, and the configuration saved.
// Escape counts as held and stores nothing. False without a deck, controller or variables.
bool CaptureBinding(int32_t port, const BindingRow& row, const std::string& replacedId,
                    const std::shared_ptr<Vev::Window>& window, bool commit);

// ---- Set-up of an unknown joystick

struct SetupStepInfo {
    const char* field;
    const char* prompt;
    bool wholeAxis;
};
const std::array<SetupStepInfo, 18>& gamepad_setup_steps();

// The joystick's state at one moment.
struct JoystickSnapshot {
    std::vector<bool> buttons;
    std::vector<uint8_t> hats;
    std::vector<int16_t> axes;
};
// The input in SDL's mapping syntax ("b3", "h0.4", "a2", "a2~", "+a1", "-a1"), empty for none: the
// lowest button down, else the lowest hat on a single direction, else the lowest axis 20000 or
// more away from its resting value.
std::string SetupInputOf(const JoystickSnapshot& now, const std::vector<int16_t>& baseline, bool wholeAxis);

struct GamepadSetup {
    SDL_Joystick* joystick = nullptr;  // open while the set-up runs
    std::string name;
    std::string guid;
    int32_t step = 0;
    bool armed = false;  // everything was let go since the last step
    std::vector<int16_t> baseline;
    std::string fields;
    std::string message;  // shown in the page's footer until the next set-up
};
// Opens the joystick and starts at step 0 with its axes' resting values; false when it cannot be
// opened (nothing changes then).
bool GamepadSetupOpen(GamepadSetup& setup, const UnrecognizedPad& pad);
void GamepadSetupClose(GamepadSetup& setup);
// The input held now on the open joystick, for its current step.
std::string GamepadSetupInput(const GamepadSetup& setup);
// Records the step's input (empty: skipped) and returns the step taken. After the last step the
// line "<GUID>,<name, commas as blanks>,<fields>platform:<platform>," goes to pads_add_mapping,
// the message is set and the joystick closed.
int32_t GamepadSetupStep(GamepadSetup& setup, const std::string& input);
std::string GamepadMappingLine(const std::string& guid, const std::string& name, const std::string& fields,
                               const std::string& platform);

}  // namespace Port
