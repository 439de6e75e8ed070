/*
 * Checks event registration, listener order, nested and failing calls, and the actions that carry
 * out the callbacks. A call passes the address of a payload as an integer; listeners get it back
 * as a pointer and write what they saw to a shared trace. The trace is reached through a global
 * pointer, which has to be set before a listener runs and is cleared when the test is done. While
 * a call is in progress, the current event record says which event is running, and several tests
 * read it from inside a listener.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "vev/core/Context.h"
#include "vev/core/Events.h"

namespace {

// Listener callbacks are plain functions: they reach the test through this record.
struct Trace {
    std::vector<std::string> calls;
    // Borrowed from the fixture, so that a listener can call back into the dispatcher that is
    // running it.
    Vev::Events* events = nullptr;
    int32_t eventToUnregister = 0;
    uint64_t listenerToUnregister = 0;
    int32_t innerEvent = 0;
    // Ids read from the current event record, in the order in which the listeners read them.
    std::vector<int32_t> seenEventIds;
};
// Listeners use this without a null check, so it must point to a live Trace whenever an event may
// reach them.
Trace* gTrace = nullptr;

struct Payload {
    std::string tag;
};

// Each N makes a separate function with its own address, so one template supplies distinguishable
// listeners. Listener<2> with payload "p" logs "2:p". The data pointer must refer to a Payload.
template <int N>
void Listener(void* data) {
    gTrace->calls.push_back(std::to_string(N) + ":" + static_cast<Payload*>(data)->tag);
}

// Changes the listener list while that same list is being called.
void UnregisteringListener(void* data) {
    gTrace->calls.push_back("unregister");
    gTrace->events->UnregisterListener(gTrace->eventToUnregister, gTrace->listenerToUnregister);
}

// Reads the current id before and after raising a second event, to show that the outer record
// returns once the inner call ends. The inner payload lives on this stack frame, which is enough
// because the call finishes before the function returns.
void RaisingListener(void* data) {
    gTrace->seenEventIds.push_back(gTrace->events->GetCurrentEvent()->eventId);
    Payload inner{"inner"};
    gTrace->events->CallEvent(gTrace->innerEvent, reinterpret_cast<uint64_t>(&inner));
    gTrace->seenEventIds.push_back(gTrace->events->GetCurrentEvent()->eventId);
}

void InnerListener(void* data) {
    gTrace->seenEventIds.push_back(gTrace->events->GetCurrentEvent()->eventId);
}

void ThrowingListener(void*) {
    throw std::runtime_error("listener");
}

// GoogleTest builds a new fixture for each test, so ids, listeners and the trace start afresh.
class EventsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        context = Vev::Context::CreateInstance("Test", "test");
        events = std::make_shared<Vev::Events>();
        // Adding the dispatcher to the context also initialises it, which the first test checks.
        context->GetChildren().Add(events);
        trace.events = events.get();
        gTrace = &trace;
    }
    // The trace is a member of the fixture, so the global must not keep pointing at it after the
    // test.
    void TearDown() override { gTrace = nullptr; }

    // A null payload becomes the integer 0, which is how the tests ask for a call without data.
    bool Call(int32_t id, Payload* payload) { return events->CallEvent(id, reinterpret_cast<uint64_t>(payload)); }

    std::shared_ptr<Vev::Context> context;
    std::shared_ptr<Vev::Events> events;
    Trace trace;
};

TEST_F(EventsTest, RegistrationIdsAndEntries) {
    EXPECT_TRUE(events->IsInitialized());
    EXPECT_TRUE(events->IsTicking());
    EXPECT_EQ(events->GetName(), "Events");
    // The dispatcher reports that it ticks, yet it is not entered in the context's tickable list.
    EXPECT_TRUE(context->GetTickableList().GetAll()->empty());

    // Registered ids count down from -2. A null name is accepted and replaced by "Unknown".
    EXPECT_EQ(events->RegisterEvent("first"), -2);
    EXPECT_EQ(events->RegisterEvent(nullptr), -3);
    EXPECT_EQ(events->FindEventEntry(-3)->name, "Unknown");

    // An id of zero or above, such as 7, needs no registration: the first listener creates its
    // entry. Listener ids count up from 0 within that entry.
    EXPECT_EQ(events->RegisterListener(7, &Listener<1>, 0), 0u);
    EXPECT_EQ(events->RegisterListener(7, &Listener<2>, 0), 1u);
    EXPECT_EQ(events->FindEventEntry(7)->name, "UserDefined");

    // A negative id has to be one that was handed out: -1 never is, and -9 has not been reached
    // yet.
    EXPECT_THROW(events->RegisterListener(-1, &Listener<1>, 0), std::runtime_error);
    EXPECT_THROW(events->RegisterListener(-9, &Listener<1>, 0), std::runtime_error);
    EXPECT_EQ(events->GetEventEntry(-1), nullptr);
    EXPECT_EQ(events->FindEventEntry(-9), nullptr);

    // A freed id is not given out again: -2 and -3 were used, so the next event gets -4 although
    // -2 is free.
    events->UnregisterEvent(-2);
    EXPECT_THROW(events->RegisterListener(-2, &Listener<1>, 0), std::runtime_error);
    EXPECT_EQ(events->RegisterEvent("next"), -4);
    events->UnregisterEvent(7);
    // Dropping the entry also dropped its listener counter, so numbering starts again at 0.
    EXPECT_EQ(events->RegisterListener(7, &Listener<1>, 0), 0u);
}

// Lower numbers run first, and equal ones keep their registration order. With priorities 5, -1, 5
// and 0, listener 2 leads, then 4, then 1 and 3.
TEST_F(EventsTest, ListenersRunByPriorityThenRegistration) {
    const int32_t id = events->RegisterEvent("e");
    events->RegisterListener(id, &Listener<1>, 5);
    events->RegisterListener(id, &Listener<2>, -1);
    events->RegisterListener(id, &Listener<3>, 5);
    events->RegisterListener(id, &Listener<4>, 0);
    Payload payload{"p"};
    EXPECT_TRUE(Call(id, &payload));
    EXPECT_EQ(trace.calls, (std::vector<std::string>{"2:p", "4:p", "1:p", "3:p"}));
}

TEST_F(EventsTest, CallEventResults) {
    const int32_t empty = events->RegisterEvent("empty");
    Payload payload{"p"};
    // A registered event without listeners reports false.
    EXPECT_FALSE(Call(empty, &payload));
    EXPECT_FALSE(Call(-1, &payload));
    // Calling an unknown negative id leaves no entry behind, whereas calling the unknown id 42
    // below creates an empty one.
    EXPECT_FALSE(Call(-50, &payload));
    EXPECT_EQ(events->FindEventEntry(-50), nullptr);
    EXPECT_FALSE(Call(42, &payload));
    ASSERT_NE(events->FindEventEntry(42), nullptr);
    EXPECT_TRUE(events->FindEventEntry(42)->listeners.empty());

    events->RegisterListener(empty, &Listener<1>, 0);
    events->RegisterListener(empty, &Listener<2>, 0);
    EXPECT_FALSE(Call(empty, nullptr));  // null data: nobody is called
    EXPECT_TRUE(trace.calls.empty());
    EXPECT_TRUE(Call(empty, &payload));
    EXPECT_EQ(trace.calls.size(), 2u);
    // The record is gone once the call returns.
    EXPECT_EQ(events->GetCurrentEvent(), nullptr);

    // After a stop, calls are refused although the listeners are still registered; the count of
    // two is unchanged.
    events->Stop(false);
    EXPECT_FALSE(Call(empty, &payload));
    EXPECT_EQ(trace.calls.size(), 2u);
}

// The priority 0 listener removes the priority 1 listener before its turn. The running call must
// notice this, or "2:p" would follow "unregister".
TEST_F(EventsTest, UnregisterDuringACallSkipsTheLaterListener) {
    const int32_t id = events->RegisterEvent("e");
    events->RegisterListener(id, &UnregisteringListener, 0);
    trace.eventToUnregister = id;
    trace.listenerToUnregister = events->RegisterListener(id, &Listener<2>, 1);
    Payload payload{"p"};
    Call(id, &payload);
    EXPECT_EQ(trace.calls, std::vector<std::string>{"unregister"});
    EXPECT_EQ(events->FindEventEntry(id)->listeners.size(), 1u);

    // An event id or a listener id that matches nothing is ignored, and the remaining listener
    // stays.
    events->UnregisterListener(-1, 0);
    events->UnregisterListener(id, UINT64_MAX);
    events->UnregisterListener(id, 12345);
    EXPECT_EQ(events->FindEventEntry(id)->listeners.size(), 1u);
}

TEST_F(EventsTest, NestedCallsSeeTheirOwnRecord) {
    const int32_t outer = events->RegisterEvent("outer");
    trace.innerEvent = events->RegisterEvent("inner");
    events->RegisterListener(outer, &RaisingListener, 0);
    events->RegisterListener(trace.innerEvent, &InnerListener, 0);
    Payload payload{"p"};
    EXPECT_TRUE(Call(outer, &payload));
    // With a fresh dispatcher the ids are -2 and -3, so the listeners read -2, -3, -2. A single
    // slot in place of nested records would lose the outer id.
    EXPECT_EQ(trace.seenEventIds, (std::vector<int32_t>{outer, trace.innerEvent, outer}));
}

// The exception reaches the caller and the priority 1 listener is not run. The record must still
// be removed, or later code would believe that a call is in progress.
TEST_F(EventsTest, AThrowingListenerStopsTheCallAndPopsTheRecord) {
    const int32_t id = events->RegisterEvent("e");
    events->RegisterListener(id, &ThrowingListener, 0);
    events->RegisterListener(id, &Listener<2>, 1);
    Payload payload{"p"};
    EXPECT_THROW(Call(id, &payload), std::runtime_error);
    EXPECT_EQ(events->GetCurrentEvent(), nullptr);
    EXPECT_TRUE(trace.calls.empty());
}

// A listener action delivers its data only while a call for its own event id, with non-null data,
// is in progress. Without a function it reports success; without a dispatcher it reports failure.
TEST(ListenerAction, RunNeedsAMatchingCallRecord) {
    Vev::Events events;
    Payload payload{"p"};
    Trace trace;
    gTrace = &trace;
    Vev::ListenerAction noFunction(3, 0, 0, 0, &events, nullptr, nullptr, {});
    Vev::ListenerAction noEvents(3, 0, 0, 0, nullptr, nullptr, &Listener<1>, {});
    noFunction.Start();
    noEvents.Start();
    EXPECT_TRUE(noFunction.Run());
    EXPECT_FALSE(noEvents.Run());

    auto listener = std::make_shared<Vev::ListenerAction>(3, 0, 0, 0, &events, nullptr, &Listener<1>,
                                                          Vev::ListenerRecord{ 11, 22, 0 });
    listener->Start();
    EXPECT_FALSE(listener->Run());  // no call in progress
    // The record given at construction is handed back unchanged, even after a run that failed.
    EXPECT_EQ(listener->GetRecord().value, 11u);
    EXPECT_EQ(listener->GetRecord().value2, 22);

    // Run it from inside calls of another event and of its own event without data.
    struct Probe : Vev::EventAction {
        Probe(int32_t id, std::shared_ptr<Vev::ListenerAction> l) : Vev::EventAction(id, nullptr), listener(std::move(l)) {}
        std::shared_ptr<Vev::ListenerAction> listener;
        std::vector<bool> results;
        // Runs the listener from within a call, so that it sees the record of the probe's event.
        // The probe itself reports success and keeps the listener's answer for later checks.
        bool DoRun() override {
            results.push_back(listener->Run());
            return true;
        }
    };
    auto other = std::make_shared<Probe>(4, listener);
    auto own = std::make_shared<Probe>(3, listener);
    events.GetActions().Add(other);
    events.GetActions().Add(own);
    // The current record says event 4 while the listener belongs to event 3, so it refuses.
    events.CallEvent(4, reinterpret_cast<uint64_t>(&payload));
    // The id matches but the data is null. The probe still runs, so the refusal comes from the
    // listener itself.
    events.CallEvent(3, 0);
    EXPECT_EQ(other->results, std::vector<bool>{false});
    EXPECT_EQ(own->results, std::vector<bool>{false});
    EXPECT_TRUE(trace.calls.empty());
    events.CallEvent(3, reinterpret_cast<uint64_t>(&payload));
    EXPECT_EQ(own->results, (std::vector<bool>{false, true}));
    EXPECT_EQ(trace.calls, std::vector<std::string>{"1:p"});
    // The trace is a local variable; drop the pointer before it goes out of scope.
    gTrace = nullptr;
}

TEST(EventAction, CallbackForms) {
    int value = 0;
    Vev::EventAction action(5, nullptr);
    EXPECT_FALSE(action.HasCallback());
    action.Start();
    EXPECT_TRUE(action.Run());  // no callback, no owner: handled

    // An empty callable counts as no callback, and the user data passed with it is dropped too.
    action.SetCallback(Vev::EventCallable(), &value);
    EXPECT_FALSE(action.HasCallback());
    EXPECT_EQ(action.GetUserData(), nullptr);
    // The cast selects the function pointer overload, since a bare nullptr does not say which form
    // is meant.
    action.SetCallback(static_cast<Vev::EventFunction>(nullptr), &value);
    EXPECT_FALSE(action.HasCallback());

    // The callback gets the action's id, here 5, and its return value becomes the result of Run.
    action.SetCallback(Vev::EventCallable([](int32_t id, void* data) {
                           *static_cast<int*>(data) = id;
                           return false;
                       }),
                       &value);
    EXPECT_TRUE(action.HasCallableCallback());
    EXPECT_FALSE(action.Run());
    EXPECT_EQ(value, 5);

    // The unary plus turns the lambda into a plain function pointer and so picks the other form.
    // It replaces the earlier callable and stores 5 * 2 = 10.
    action.SetCallback(+[](int32_t id, void* data) {
        *static_cast<int*>(data) = id * 2;
        return true;
    }, &value);
    EXPECT_TRUE(action.HasFunctionCallback());
    EXPECT_TRUE(action.Run());
    EXPECT_EQ(value, 10);

    // Wrapping the empty callable in an EventCallback does not hide that it is empty.
    Vev::EventCallback empty = Vev::EventCallable();
    action.SetCallback(empty, &value);
    EXPECT_FALSE(action.HasCallback());
    EXPECT_EQ(action.GetUserData(), nullptr);
    // User data may be set without a callback; clearing the callback removes it again.
    action.SetUserData(&value);
    EXPECT_EQ(action.GetUserData(), &value);
    action.ClearCallback();
    EXPECT_EQ(action.GetUserData(), nullptr);

    // Without a callback the owning tickable component decides.
    struct Refuser : Vev::TickableComponent {
        Refuser() : Vev::TickableComponent("Refuser", nullptr) {}
        // Stands for an owner that turns the action down; Run has to pass that answer on. The base
        // version, checked last, accepts.
        bool HandleAction(int32_t) override { return false; }
    };
    auto owner = std::make_shared<Refuser>();
    Vev::EventAction owned(1, owner);
    owned.Start();
    EXPECT_FALSE(owned.Run());
    Vev::TickableComponent plain("Plain", nullptr);
    EXPECT_TRUE(plain.HandleAction(9));
}

}  // namespace
