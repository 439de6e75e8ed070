#pragma once

// The default controller mappings and the console pad's button names that the engine set-up
// hands to the control deck. Player 1 plays on the keyboard (and on a gamepad) from the first
// start; the launcher's Controls page changes each player's keys and buttons, kept in
// norvane.cfg.json. The keyboard's defaults are the root README's table of keys, which
// DefaultMappings.TheReadmeNamesTheDefaultKeys holds to these mappings.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "vev/controller/controldevice/controller/mapping/ControllerDefaultMappings.h"

// Keyboard, gamepad buttons and gamepad axes for every console button and stick direction.
std::shared_ptr<LUX::ControllerDefaultMappings> engine_build_default_mappings();

// Button mask -> name, 15 entries; 0x0040 is the extra "LZ" button the console pad does not use.
std::unordered_map<uint16_t, std::string> engine_button_names();
