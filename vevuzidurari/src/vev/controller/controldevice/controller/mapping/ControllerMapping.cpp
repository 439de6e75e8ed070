/*
 * Gives button and axis-direction mappings their way to the control deck, which is handed in at
 * construction and reached through a weak_ptr that may have expired. Each class offers two ways
 * in: GetControlDeck also demands an initialized deck, while LockControlDeck only demands a living
 * one. Both throw std::runtime_error naming the mapping class instead of returning null.
 */
#include "vev/controller/controldevice/controller/mapping/ControllerMapping.h"

#include <stdexcept>

#include "vev/controller/controldeck/ControlDeck.h"

namespace Vev {

namespace {

// The returned shared_ptr is not null and keeps the deck alive for as long as the caller holds it.
std::shared_ptr<ControlDeck> Lock(const std::weak_ptr<ControlDeck>& deck, const char* owner) {
    auto locked = deck.lock();
    if (!locked) {
        throw std::runtime_error(std::string(owner) + " requires ControlDeck dependency");
    }
    return locked;
}

// Tests for life first, so an expired deck is reported as missing and not as uninitialized.
std::shared_ptr<ControlDeck> LockInitialized(const std::weak_ptr<ControlDeck>& deck, const char* owner) {
    auto locked = Lock(deck, owner);
    if (!locked->IsInitialized()) {
        throw std::runtime_error(std::string(owner) + " requires ControlDeck to be initialized");
    }
    return locked;
}

}  // namespace

ControllerButtonMapping::ControllerButtonMapping(PhysicalDeviceType physicalDeviceType, uint8_t portIndex,
                                                 uint16_t bitmask, std::shared_ptr<ControlDeck> controlDeck)
    : ControllerInputMapping(physicalDeviceType), mPortIndex(portIndex), mBitmask(bitmask), mControlDeck(controlDeck) {}

std::shared_ptr<ControlDeck> ControllerButtonMapping::GetControlDeck() const {
    return LockInitialized(mControlDeck, "ControllerButtonMapping");
}

// Keyboard and mouse mappings use this variant while filling the pad, so an uninitialized deck
// does not make the lookup itself throw there.
std::shared_ptr<ControlDeck> ControllerButtonMapping::LockControlDeck() const {
    return Lock(mControlDeck, "ControllerButtonMapping");
}

ControllerAxisDirectionMapping::ControllerAxisDirectionMapping(PhysicalDeviceType physicalDeviceType, uint8_t portIndex,
                                                               Stick stick, Direction direction,
                                                               std::shared_ptr<ControlDeck> controlDeck)
    : ControllerInputMapping(physicalDeviceType), mPortIndex(portIndex), mStick(stick), mDirection(direction),
      mControlDeck(controlDeck) {}

std::shared_ptr<ControlDeck> ControllerAxisDirectionMapping::GetControlDeck() const {
    return LockInitialized(mControlDeck, "ControllerAxisDirectionMapping");
}

std::shared_ptr<ControlDeck> ControllerAxisDirectionMapping::LockControlDeck() const {
    return Lock(mControlDeck, "ControllerAxisDirectionMapping");
}

}  // namespace Vev
