#pragma once

// Exported controller functions: blocking the game's pad input. Without an installed control deck
// they do nothing.

#include <cstdint>
#include <memory>

namespace Vev {
class ControlDeck;
}

void ControllerBridgeSetInstance(std::shared_ptr<Vev::ControlDeck> deck);
std::shared_ptr<Vev::ControlDeck> ControllerGetControlDeck();

extern "C" {
void ControllerBlockGameInput(uint16_t blockerId);
void ControllerUnblockGameInput(uint16_t blockerId);
}
