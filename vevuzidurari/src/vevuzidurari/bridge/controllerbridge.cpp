/*
 * Lets C code block and unblock game input on the installed control deck, and does nothing without
 * one. Ids are widened from unsigned 16 bits, so 0xFFFF arrives as 65535 and not as -1.
 */
#include "vev/bridge/controllerbridge.h"

#include "vev/controller/controldeck/ControlDeck.h"

namespace {
std::shared_ptr<Vev::ControlDeck> gDeck;
}

void ControllerBridgeSetInstance(std::shared_ptr<Vev::ControlDeck> deck) {
    gDeck = std::move(deck);
}

std::shared_ptr<Vev::ControlDeck> ControllerGetControlDeck() {
    return gDeck;
}

extern "C" {

void ControllerBlockGameInput(uint16_t blockerId) {
    if (auto deck = gDeck) {
        deck->BlockGameInput(static_cast<int32_t>(blockerId));
    }
}

void ControllerUnblockGameInput(uint16_t blockerId) {
    if (auto deck = gDeck) {
        deck->UnblockGameInput(static_cast<int32_t>(blockerId));
    }
}

}  // extern "C"
