/*
 * Keeps the table of events and listeners and dispatches calls through the action list inherited
 * from Tickable. A listener sits in two places, its event's entry and the action list, and both
 * must change together. CallEvent pushes a record on mCallStack and runs the actions for that id;
 * a ListenerAction then reads the top record to find the data for its function. Id -1 means no
 * event, other negative ids must come from RegisterEvent, and an id of 0 or more gets an entry on
 * first use.
 */
#include "vev/core/Events.h"

#include <stdexcept>

namespace Vev {

EventAction::EventAction(int32_t eventId, std::shared_ptr<Tickable> owner) : Action(std::move(owner)), mEventId(eventId) {}

EventAction::EventAction(int32_t eventId, std::shared_ptr<Tickable> owner, EventCallable callback, void* userData)
    : Action(std::move(owner)), mEventId(eventId) {
    SetCallback(std::move(callback), userData);
}

EventAction::EventAction(int32_t eventId, std::shared_ptr<Tickable> owner, EventFunction callback, void* userData)
    : Action(std::move(owner)), mEventId(eventId) {
    SetCallback(callback, userData);
}

void EventAction::SetCallback(EventCallable callback, void* userData) {
    // An empty std::function is stored as no callback: DoRun would otherwise pick it and throw
    // std::bad_function_call instead of falling back to the owner.
    if (!callback) {
        ClearCallback();
        return;
    }
    mCallback = std::move(callback);
    mUserData = userData;
}

void EventAction::SetCallback(EventFunction callback, void* userData) {
    if (callback == nullptr) {
        ClearCallback();
        return;
    }
    mCallback = callback;
    mUserData = userData;
}

void EventAction::SetCallback(const EventCallback& callback, void* userData) {
    if (const auto* callable = std::get_if<EventCallable>(&callback)) {
        SetCallback(*callable, userData);
    } else if (const auto* function = std::get_if<EventFunction>(&callback)) {
        SetCallback(*function, userData);
    } else {
        ClearCallback();
    }
}

void EventAction::ClearCallback() {
    mCallback = std::monostate{};
    mUserData = nullptr;
}

// A callback set on the action wins. Without one the event goes to the owner's HandleAction, and
// if the owner is missing or not a TickableComponent the result is true.
bool EventAction::DoRun() {
    if (const auto* function = std::get_if<EventFunction>(&mCallback)) {
        return (*function)(mEventId, mUserData);
    }
    if (const auto* callable = std::get_if<EventCallable>(&mCallback)) {
        return (*callable)(mEventId, mUserData);
    }
    if (auto component = std::dynamic_pointer_cast<TickableComponent>(GetOwner())) {
        return component->HandleAction(mEventId);
    }
    return true;
}

ListenerAction::ListenerAction(int32_t eventId, uint64_t listenerId, int32_t priority, uint64_t sequence,
                               Events* events, std::shared_ptr<Tickable> owner, ListenerFunction function,
                               ListenerRecord record)
    : EventAction(eventId, std::move(owner)), mEvents(events), mListenerId(listenerId), mPriority(priority),
      mSequence(sequence), mFunction(function), mRecord(record) {}

// Works only while CallEvent has a record for the same event on top of the stack; run at any other
// time it returns false. A zero data word also returns false without calling the function.
bool ListenerAction::DoRun() {
    if (mFunction == nullptr) {
        return true;
    }
    if (mEvents == nullptr) {
        return false;
    }
    const EventCallRecord* record = mEvents->GetCurrentEvent();
    if (record == nullptr || record->data == 0 || record->eventId != GetEventId()) {
        return false;
    }
    // The function may call CallEvent again, and that push can reallocate mCallStack, so record
    // must not be read after this call.
    mFunction(reinterpret_cast<void*>(static_cast<uintptr_t>(record->data)));
    return true;
}

// Starts itself because RunActions returns false at once while the component is not ticking, and
// CallEvent would then reach no listener.
Events::Events() : TickableComponent("Events", nullptr, 0, 0, std::vector<int32_t>{}) {
    mEvents.max_load_factor(1.0f);
    MarkInitialized();
    (void)Start(false);
}

Events::~Events() {
    mCallStack.clear();
    mCallStack.shrink_to_fit();
    mEvents.clear();
}

// Ids count downwards, away from the non-negative ids that callers choose themselves. Names are
// not compared, so registering one name twice gives two separate events.
int32_t Events::RegisterEvent(const char* name) {
    const int32_t id = mNextEventId--;
    EventEntry entry;
    entry.name = name != nullptr ? name : "Unknown";
    entry.listeners.max_load_factor(1.0f);
    mEvents[id] = std::move(entry);
    return id;
}

EventEntry* Events::GetEventEntry(int32_t eventId) {
    if (eventId == -1) {
        return nullptr;
    }
    if (auto* entry = FindEventEntry(eventId)) {
        return entry;
    }
    if (eventId >= 0) {
        EventEntry entry;
        entry.name = "UserDefined";
        entry.listeners.max_load_factor(1.0f);
        return &(mEvents[eventId] = std::move(entry));
    }
    return nullptr;
}

EventEntry* Events::FindEventEntry(int32_t eventId) {
    const auto it = mEvents.find(eventId);
    return it == mEvents.end() ? nullptr : &it->second;
}

const EventCallRecord* Events::GetCurrentEvent() const {
    return mCallStack.empty() ? nullptr : &mCallStack.back();
}

uint64_t Events::RegisterListener(int32_t eventId, ListenerFunction callback, int32_t priority, uint64_t value,
                                  int32_t value2) {
    EventEntry* entry = GetEventEntry(eventId);
    if (entry == nullptr) {
        throw std::runtime_error("Trying to register listener for an invalid or unregistered event");
    }
    // Listener ids are counted per event, so two events can hand out the same number and
    // UnregisterListener needs both ids.
    const uint64_t listenerId = entry->nextListenerId++;
    const uint64_t sequence = entry->nextSequence++;
    const std::shared_ptr<Tickable> owner = std::dynamic_pointer_cast<TickableComponent>(GetSharedSelf());
    auto listener = std::make_shared<ListenerAction>(eventId, listenerId, priority, sequence, this, owner, callback,
                                                     ListenerRecord{ value, value2, 0 });
    entry->listeners[listenerId] = listener;
    (void)GetActions().Add(listener, false);
    return listenerId;
}

void Events::UnregisterListener(int32_t eventId, uint64_t listenerId) {
    if (eventId == -1 || listenerId == UINT64_MAX) {
        return;
    }
    EventEntry* entry = FindEventEntry(eventId);
    if (entry == nullptr) {
        return;
    }
    const auto it = entry->listeners.find(listenerId);
    if (it == entry->listeners.end()) {
        // The action is removed first, while the entry still holds the listener that it->second
        // refers to.
        return;
    }
    (void)GetActions().Remove(it->second, false);
    entry->listeners.erase(listenerId);
}

void Events::UnregisterEvent(int32_t eventId) {
    EventEntry* entry = FindEventEntry(eventId);
    if (entry == nullptr) {
        return;
    }
    // The loop below works on its own shared pointers, so it does not depend on the entry's map
    // staying unchanged while Remove runs.
    std::vector<std::shared_ptr<ListenerAction>> listeners;
    listeners.reserve(entry->listeners.size());
    for (const auto& [id, listener] : entry->listeners) {
        listeners.push_back(listener);
    }
    for (const auto& listener : listeners) {
        (void)GetActions().Remove(listener, false);
    }
    mEvents.erase(eventId);
}

// Returns true if at least one action handled the event, and false for -1 or an unregistered
// negative id.
bool Events::CallEvent(int32_t eventId, uint64_t data, uint64_t word2, int32_t word3, uint64_t word4) {
    if (GetEventEntry(eventId) == nullptr) {
        return false;
    }
    mCallStack.push_back(EventCallRecord{ eventId, data, word2, word3, word4 });
    // The guard pops the record on a throw as well as on return, so an outer CallEvent finds its
    // own record on top again after a nested one.
    struct PopOnExit {
        std::vector<EventCallRecord>& stack;
        ~PopOnExit() { stack.pop_back(); }
    } pop{ mCallStack };
    return RunActions(eventId);
}

}  // namespace Vev
