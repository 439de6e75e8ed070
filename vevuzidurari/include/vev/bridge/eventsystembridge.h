#pragma once

// Exported event-system functions. Without an installed event system event and listener ids are
// -1 and nothing happens.

#include <cstdint>
#include <memory>

namespace Vev {
class Events;
}

void EventSystemBridgeSetInstance(std::shared_ptr<Vev::Events> events);
std::shared_ptr<Vev::Events> EventSystemBridgeGetInstance();

extern "C" {
int32_t EventSystemRegisterEvent(const char* name);
uint64_t EventSystemRegisterListener(int32_t eventId, void (*callback)(void* data), int32_t priority, uint64_t value,
                                     int32_t value2);
void EventSystemUnregisterEvent(int32_t eventId);
void EventSystemUnregisterListener(int32_t eventId, uint64_t listenerId);
void EventSystemCallEvent(int32_t eventId, uint64_t data, uint64_t word2, int32_t word3, uint64_t word4);
}
