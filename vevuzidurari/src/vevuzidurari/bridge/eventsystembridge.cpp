/*
 * Gives C code access to one installed event system through numeric ids and function pointers;
 * without one, registering reports failure and the other calls do nothing.
 */
#include "vev/bridge/eventsystembridge.h"

#include "vev/core/Events.h"

namespace {
std::shared_ptr<Vev::Events> gEvents;
}

void EventSystemBridgeSetInstance(std::shared_ptr<Vev::Events> events) {
    gEvents = std::move(events);
}

std::shared_ptr<Vev::Events> EventSystemBridgeGetInstance() {
    return gEvents;
}

extern "C" {

int32_t EventSystemRegisterEvent(const char* name) {
    auto events = gEvents;
    return events ? events->RegisterEvent(name) : -1;
}

uint64_t EventSystemRegisterListener(int32_t eventId, void (*callback)(void* data), int32_t priority, uint64_t value,
                                     int32_t value2) {
    auto events = gEvents;
    // Failure is UINT64_MAX and not 0, because 0 can be a real listener id.
    return events ? events->RegisterListener(eventId, callback, priority, value, value2) : UINT64_MAX;
}

void EventSystemUnregisterEvent(int32_t eventId) {
    if (auto events = gEvents) {
        events->UnregisterEvent(eventId);
    }
}

void EventSystemUnregisterListener(int32_t eventId, uint64_t listenerId) {
    if (auto events = gEvents) {
        events->UnregisterListener(eventId, listenerId);
    }
}

// The payload travels as plain integers, so a caller passes a pointer by casting it to uint64_t.
// Whatever the event system returns is discarded.
void EventSystemCallEvent(int32_t eventId, uint64_t data, uint64_t word2, int32_t word3, uint64_t word4) {
    if (auto events = gEvents) {
        (void)events->CallEvent(eventId, data, word2, word3, word4);
    }
}

}  // extern "C"
