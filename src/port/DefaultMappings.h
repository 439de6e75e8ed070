#pragma once

// The default controller mappings and the console pad's button names that the engine set-up
// hands to the control deck.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "vev/controller/controldevice/controller/mapping/ControllerDefaultMappings.h"

// Keyboard, gamepad buttons and gamepad axes for every console button and stick direction.
std::shared_ptr<LUX::ControllerDefaultMappings> engine_build_default_mappings();

// Button mask -> name, 15 entries; 0x0040 is the extra "LZ" button the console pad does not use.
std::unordered_map<uint16_t, std::string> engine_button_names();
