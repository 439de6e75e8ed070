#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "vev/core/Action.h"
#include "vev/core/TickableComponent.h"

namespace Vev {

class Events;

using EventFunction = bool (*)(int32_t eventId, void* userData);
using EventCallable = std::function<bool(int32_t eventId, void* userData)>;
// None, a callable object, or a plain function; never an empty callable or a null function.
using EventCallback = std::variant<std::monostate, EventCallable, EventFunction>;

// A listener's callback: receives the data of the event being called.
using ListenerFunction = void (*)(void* data);

// An action bound to one event id (or tick phase), with an optional callback.
class EventAction : public Action {
  public:
    EventAction(int32_t eventId, std::shared_ptr<Tickable> owner);
    EventAction(int32_t eventId, std::shared_ptr<Tickable> owner, EventCallable callback, void* userData);
    EventAction(int32_t eventId, std::shared_ptr<Tickable> owner, EventFunction callback, void* userData);
    ~EventAction() override = default;

    bool DoRun() override;

    int32_t GetEventId() const { return mEventId; }
    bool HasCallback() const { return !std::holds_alternative<std::monostate>(mCallback); }
    bool HasCallableCallback() const { return std::holds_alternative<EventCallable>(mCallback); }
    bool HasFunctionCallback() const { return std::holds_alternative<EventFunction>(mCallback); }
    const EventCallback& GetCallback() const { return mCallback; }

    void SetCallback(EventCallable callback, void* userData = nullptr);
    void SetCallback(EventFunction callback, void* userData = nullptr);
    void SetCallback(const EventCallback& callback, void* userData = nullptr);
    void ClearCallback();

    void* GetUserData() const { return mUserData; }
    EventAction& SetUserData(void* userData) {
        mUserData = userData;
        return *this;
    }

  private:
    int32_t mEventId;
    EventCallback mCallback;
    void* mUserData = nullptr;
};

// The two further values given at registration, stored unchanged, and a zero word.
struct ListenerRecord {
    uint64_t value = 0;
    int32_t value2 = 0;
    uint64_t reserved = 0;
};

// The action the event system makes for each listener: passes the current call's data to the
// listener's function. Ordered by priority (smaller first), then by registration sequence.
class ListenerAction : public EventAction {
  public:
    ListenerAction(int32_t eventId, uint64_t listenerId, int32_t priority, uint64_t sequence, Events* events,
                   std::shared_ptr<Tickable> owner, ListenerFunction function, ListenerRecord record);
    ~ListenerAction() override = default;

    bool DoRun() override;

    uint64_t GetListenerId() const { return mListenerId; }
    int32_t GetPriority() const { return mPriority; }
    uint64_t GetSequence() const { return mSequence; }
    const ListenerRecord& GetRecord() const { return mRecord; }

  private:
    Events* mEvents;
    uint64_t mListenerId;
    int32_t mPriority;
    uint64_t mSequence;
    ListenerFunction mFunction;
    ListenerRecord mRecord;
};

// One event raised through CallEvent; the innermost call is the current one.
struct EventCallRecord {
    int32_t eventId = -1;
    uint64_t data = 0;
    uint64_t word2 = 0;
    int32_t word3 = 0;
    uint64_t word4 = 0;
};

struct EventEntry {
    // A copy: callers may pass a name that does not outlive the call.
    std::string name;
    uint64_t nextListenerId = 0;
    uint64_t nextSequence = 0;
    std::unordered_map<uint64_t, std::shared_ptr<ListenerAction>> listeners;
};

// The event system: events are int32 ids (-1 never; -2, -3, ... registered; 0 and above made on
// first use), listeners run in ascending priority, then in registration order.
class Events : public TickableComponent {
  public:
    Events();
    ~Events() override;

    int32_t RegisterEvent(const char* name);
    uint64_t RegisterListener(int32_t eventId, ListenerFunction callback, int32_t priority = 0, uint64_t value = 0,
                              int32_t value2 = 0);
    void UnregisterListener(int32_t eventId, uint64_t listenerId);
    void UnregisterEvent(int32_t eventId);
    bool CallEvent(int32_t eventId, uint64_t data, uint64_t word2 = 0, int32_t word3 = 0, uint64_t word4 = 0);

    EventEntry* GetEventEntry(int32_t eventId);
    EventEntry* FindEventEntry(int32_t eventId);
    const EventCallRecord* GetCurrentEvent() const;

  private:
    std::unordered_map<int32_t, EventEntry> mEvents;
    int32_t mNextEventId = -2;
    std::vector<EventCallRecord> mCallStack;
};

}  // namespace Vev
