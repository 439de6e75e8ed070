#pragma once

// Which connected SDL gamepad plays as which of the four players, remembered per gamepad model
// (gPort.PadPlayer.<GUID> holds the preferred player 1 to 4), and the launcher's services around
// it: the list of gamepads with their players, an input test, button words in the gamepad's own
// vocabulary, joysticks SDL does not know as gamepads with a way to add a mapping line for one,
// and a virtual test joystick. A gamepad drives only its player's port (through the ignored sets
// of the control deck's device manager). Main thread only; diagnostics are SDL_Log lines
// beginning "[pads]".

#include <string>
#include <vector>

#include <SDL3/SDL.h>

struct PadInfo {
    int32_t instanceId;
    std::string name;
    std::string guid;
    int32_t player;  // 0 to 3, -1 without one
    SDL_Gamepad* gamepad;
};

struct UnrecognizedPad {
    int32_t instanceId;
    std::string name;
    std::string guid;
};

// Applies the saved preferences, then the lowest free players, to the connected gamepads; cheap
// when neither the gamepads nor the preferences changed. Ports 2-4 that get a gamepad and have no
// configuration get the gamepad defaults. Logs one line when the set of gamepads changed.
void pads_sync();
// Gives the gamepad the player (0 to 3; larger does nothing); the gamepad that had it takes the
// place the first one leaves.
void pads_assign_player(int32_t instanceId, int32_t player);
// Players 1-4 first in player order, gamepads without a player last.
std::vector<PadInfo> pads_list();
int pads_player_mask();
// Whether the player's gamepad has a button down or an axis past half.
bool pads_player_has_input(int32_t player);
// "A", "B", "X", "Y", "LB", "RB", "LT", "RT", "View", "Xbox" as the player's gamepad names them;
// other words and players without a gamepad come back unchanged.
std::string pads_button_label(int32_t player, const std::string& label);
std::vector<UnrecognizedPad> pads_list_unrecognized();
// Gives SDL the mapping line and adds it to gamecontrollerdb.txt in the application folder (the
// file is replaced whole; control characters in the line become blanks). False with a sentence in
// error when SDL refuses it (nothing written) or the file cannot be written (SDL keeps it).
bool pads_add_mapping(const std::string& line, std::string& error);
// A virtual joystick SDL has no mapping for, to try the set-up of an unknown pad.
void pads_attach_test_pad();
// Presses the test joystick's button n (0-15) and releases the others; -1 releases all.
void pads_press_test_button(int n);

// Forgets the assignment and closes the test joystick (for tests).
void pads_reset_for_tests();
