/*
 * Checks starting, stopping, ordering and ticking with small recording subclasses: their hooks
 * allow or refuse a change and note the flag they were handed, while bound actions push a tag into
 * a vector the test owns, so that both what ran and in which order can be compared. The first
 * tests drive tickables and actions by themselves. The later ones hang components under a context,
 * where gaining a parent or registering puts a component into the context's tick list, and a tick
 * then reaches its actions through that list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include <spdlog/spdlog.h>

#include "vev/core/Context.h"
#include "vev/core/Events.h"
#include "vev/core/TickableComponent.h"
#include "testing/LogCapture.h"

namespace {

// Log lines as "<level> <text>".
struct LogCapture : Testing::LogCapture {
    LogCapture() : Testing::LogCapture("%l %v") {}
};

// The inherited constructors let each base keep its own arguments under the same recording hooks.
template <typename Base>
struct Guarded : Base {
    using Base::Base;
    bool allowStart = true;
    bool allowStop = true;
    // Counts both admission hooks together, so an unchanged value shows that a call was settled
    // before either was asked.
    int asked = 0;
    // One entry for each OnStart call: the size tells how often, the value which flag was passed
    // in.
    std::vector<bool> starts;
    std::vector<bool> stops;
    bool CanStart(bool) override {
        asked++;
        return allowStart;
    }
    bool CanStop(bool) override {
        asked++;
        return allowStop;
    }
    void OnStart(bool forced) override { starts.push_back(forced); }
    void OnStop(bool forced) override { stops.push_back(forced); }
};

using PlainTickable = Guarded<Vev::Tickable>;

struct GuardedComponent : Guarded<Vev::TickableComponent> {
    GuardedComponent() : Guarded<Vev::TickableComponent>("Ticker", nullptr) {}
};

// An action that records its runs and can refuse to start.
struct Probe : Vev::Action {
    Probe(std::vector<int>* log, int tag, bool result, bool allowStart = true)
        : Vev::Action(nullptr), log(log), tag(tag), result(result), allowStart(allowStart) {}
    // Borrowed: the vector has to outlive the last run of the action.
    std::vector<int>* log;
    int tag;
    bool result;
    bool allowStart;
    bool CanStart(bool) override { return allowStart; }
    bool DoRun() override {
        log->push_back(tag);
        return result;
    }
};

// The action has no owner. The log pointer is copied into the callback, so the vector must stay
// alive as long as the action can run.
std::shared_ptr<Vev::EventAction> Bound(int32_t id, std::vector<int>* log, int tag, bool result) {
    return std::make_shared<Vev::EventAction>(id, nullptr, [log, tag, result](int32_t, void*) {
        log->push_back(tag);
        return result;
    }, nullptr);
}

TEST(Tickable, StartAndStopGuards) {
    PlainTickable t;
    EXPECT_TRUE(t.Stop(false));  // already stopped: no hook asked
    EXPECT_EQ(t.asked, 0);

    // An unforced refusal has no effect: Start reports false, the state stays stopped and OnStart
    // is not called.
    t.allowStart = false;
    EXPECT_FALSE(t.Start(false));
    EXPECT_FALSE(t.IsTicking());
    EXPECT_TRUE(t.starts.empty());

    EXPECT_TRUE(t.Start(true));
    EXPECT_TRUE(t.IsTicking());
    EXPECT_EQ(t.starts, std::vector<bool>{true});
    const int asked = t.asked;
    EXPECT_TRUE(t.Start(false));  // already ticking: no hook asked
    EXPECT_EQ(t.asked, asked);

    t.allowStop = true;
    EXPECT_TRUE(t.Stop(true));  // agreeing hook: not forced
    EXPECT_EQ(t.stops, std::vector<bool>{false});
}

TEST(Tickable, ForcedChangesAreLogged) {
    LogCapture capture;
    PlainTickable plain;
    plain.allowStart = false;
    plain.Start(false);
    // A plain refusal gives no warning. This has to be checked before the forced start puts the
    // same word into the capture.
    EXPECT_EQ(capture.Text().find("Forcing"), std::string::npos);
    plain.Start(true);
    EXPECT_NE(capture.Text().find("warning Forcing Start on unnamed Tickable"), std::string::npos);

    auto component = std::make_shared<GuardedComponent>();
    component->allowStart = true;
    component->Start(true);
    // Force was requested but the hook agreed, so OnStart is told false.
    EXPECT_EQ(component->starts, std::vector<bool>{false});
    component->allowStop = false;
    component->Stop(true);
    EXPECT_NE(capture.Text().find("warning Forcing Stop on Component " + component->ToString()), std::string::npos);
}

TEST(Tickable, RunActionsRunsStartedActionsOfTheEvent) {
    std::vector<int> log;
    Vev::Tickable t;
    t.GetActions().Add(Bound(3, &log, 1, false));
    t.GetActions().Add(Bound(3, &log, 2, true));
    t.GetActions().Add(Bound(4, &log, 9, true));
    auto stopped = Bound(3, &log, 3, true);
    t.GetActions().Add(stopped);
    // Add has already started the action, so only this Stop keeps tag 3 out of the runs below.
    stopped->Stop(false);

    EXPECT_FALSE(t.RunActions(3));  // not ticking
    EXPECT_TRUE(log.empty());
    t.Start();
    // One true result is enough, and a false one does not end the run: tag 1 returns false, tag 2
    // still runs and returns true.
    EXPECT_TRUE(t.RunActions(3));
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    log.clear();
    EXPECT_FALSE(t.RunActions(5));
    // Ids run in the order given and the repeated 4 counts once: 4 logs 9, then 3 logs 1 and 2.
    EXPECT_TRUE(t.RunActions(std::vector<int32_t>{4, 3, 4}));
    EXPECT_EQ(log, (std::vector<int>{9, 1, 2}));
}

TEST(Action, StartStopAndRun) {
    std::vector<int> log;
    auto action = std::make_shared<Probe>(&log, 1, true);
    EXPECT_FALSE(action->IsStarted());
    EXPECT_FALSE(action->Run());
    EXPECT_FALSE(action->RunIfStarted());
    EXPECT_TRUE(log.empty());

    action->allowStart = false;
    EXPECT_FALSE(action->Start(false));
    EXPECT_TRUE(action->Start(true));
    EXPECT_TRUE(action->IsRunning());
    EXPECT_TRUE(action->Run());
    action->result = false;
    EXPECT_FALSE(action->Run());
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(action->Stop(false));
    EXPECT_TRUE(action->Stop(false));
    EXPECT_FALSE(action->Run());
    EXPECT_EQ(log.size(), 2u);

    auto owner = std::make_shared<Vev::Tickable>();
    Probe owned(&log, 2, true);
    EXPECT_EQ(owned.GetTickable(), nullptr);
    auto bound = std::make_shared<Vev::EventAction>(0, owner);
    EXPECT_EQ(bound->GetOwner(), owner);
    // The action does not keep its owner alive: dropping the last shared pointer makes GetOwner
    // return null.
    owner.reset();
    EXPECT_EQ(bound->GetOwner(), nullptr);
}

// Unlike a tickable's, an action's hooks receive the caller's force flag itself, and the
// admission hook is asked also when force is set.
TEST(Action, HooksSeeTheCallersForceFlag) {
    struct Hooked : Vev::Action {
        Hooked() : Vev::Action(nullptr) {}
        bool allow = true;
        int asked = 0;
        std::vector<bool> starts;
        std::vector<bool> stops;
        bool CanStart(bool) override {
            asked++;
            return allow;
        }
        bool CanStop(bool) override {
            asked++;
            return allow;
        }
        void OnStart(bool force) override { starts.push_back(force); }
        void OnStop(bool force) override { stops.push_back(force); }
        bool DoRun() override { return true; }
    };
    struct Case {
        bool allow;
        bool force;
        bool changes;
    };
    // The last column equals allow || force, so {false, false} is the one refused row.
    const std::vector<Case> cases = {
        {true, false, true},
        {true, true, true},
        {false, false, false},
        {false, true, true},
    };
    for (const auto& c : cases) {
        Hooked start;
        start.allow = c.allow;
        EXPECT_EQ(start.Start(c.force), c.changes) << c.allow << c.force;
        EXPECT_EQ(start.IsRunning(), c.changes);
        EXPECT_EQ(start.asked, 1);
        EXPECT_EQ(start.starts, c.changes ? std::vector<bool>{c.force} : std::vector<bool>{});
        if (c.changes) {
            EXPECT_TRUE(start.Start(!c.force));  // already running: nothing asked or told
            EXPECT_EQ(start.asked, 1);
            EXPECT_EQ(start.starts.size(), 1u);
        }

        Hooked stop;
        // Started while allow is still true. The count is zeroed afterwards so that the start's
        // own question does not show in the check on Stop.
        stop.Start(true);
        stop.allow = c.allow;
        stop.asked = 0;
        EXPECT_EQ(stop.Stop(c.force), c.changes) << c.allow << c.force;
        EXPECT_EQ(stop.IsRunning(), !c.changes);
        EXPECT_EQ(stop.Run(), !c.changes);  // a refused stop keeps the body running
        EXPECT_EQ(stop.asked, 1);
        EXPECT_EQ(stop.stops, c.changes ? std::vector<bool>{c.force} : std::vector<bool>{});
        if (c.changes) {
            EXPECT_TRUE(stop.Stop(!c.force));
            EXPECT_EQ(stop.asked, 1);
        }
    }
}

TEST(EventActionList, IndexOrderAndListOrder) {
    std::vector<int> log;
    // Created already ticking, so RunActions(1) needs no Start call before it.
    Vev::Tickable t(true);
    auto& list = t.GetActions();
    auto plain = std::make_shared<Probe>(&log, 0, true);
    auto refusing = Bound(1, &log, 7, true);
    struct Refusing : Vev::EventAction {
        using Vev::EventAction::EventAction;
        bool CanStart(bool) override { return false; }
    };
    auto neverStarted = std::make_shared<Refusing>(1, nullptr, [&log](int32_t, void*) {
        log.push_back(99);
        return true;
    }, nullptr);
    list.Add(plain);
    list.Add(Bound(2, &log, 20, true));
    list.Add(Bound(-2, &log, -20, true));
    list.Add(Bound(0, &log, 0, true));
    list.Add(Bound(-3, &log, -30, true));
    list.Add(refusing);
    list.Add(neverStarted);
    EXPECT_TRUE(list.Has(neverStarted));
    // Add keeps an action in the list even when its CanStart refuses; it just stays stopped.
    EXPECT_FALSE(neverStarted->IsStarted());

    std::vector<int32_t> order;
    const auto all = list.GetAll();
    for (const auto& a : *all) {
        auto* e = dynamic_cast<Vev::EventAction*>(a.get());
        order.push_back(e ? e->GetEventId() : 1000);
    }
    // Event ids ascend with negatives first, and the plain action, shown as 1000, comes last
    // although it was added first.
    EXPECT_EQ(order, (std::vector<int32_t>{-3, -2, 0, 1, 1, 2, 1000}));

    t.RunActions(1);
    // Both actions of event 1 are in the list, but the one that never started is passed over, so
    // 99 is absent.
    EXPECT_EQ(log, std::vector<int>{7});

    list.Remove(refusing);
    // Leaving the list also stops the action.
    EXPECT_FALSE(refusing->IsStarted());
    list.Remove(neverStarted);
    // The result is dereferenced without a check: an event with no actions left gives an empty
    // list, not null.
    EXPECT_TRUE(list.GetActionsForEvent(1)->empty());
    log.clear();
    EXPECT_FALSE(t.RunActions(1));
    EXPECT_TRUE(log.empty());
}

// The ids turn into bound actions only in RegisterWithContext; from then on each run for a phase
// arrives in HandleAction and is noted.
struct Recorder : Vev::TickableComponent {
    Recorder(std::shared_ptr<Vev::Context> context, int32_t group, int32_t order, std::vector<int32_t> ids = {})
        : Vev::TickableComponent("Recorder", std::move(context), group, order, std::move(ids)) {}
    std::vector<int32_t> handled;
    bool HandleAction(int32_t id) override {
        handled.push_back(id);
        return true;
    }
};

std::vector<uint64_t> TickIds(Vev::Context& context) {
    std::vector<uint64_t> ids;
    const auto all = context.GetTickableList().GetAll();
    for (const auto& t : *all) {
        ids.push_back(t->GetId());
    }
    return ids;
}

TEST(TickableComponent, TickKeyOrder) {
    auto context = Vev::Context::CreateInstance("Test", "test");
    auto negative = std::make_shared<Recorder>(context, -1, 0);
    auto high = std::make_shared<Recorder>(context, 100, 0);
    auto zeroA = std::make_shared<Recorder>(context, 0, 5);
    auto zeroB = std::make_shared<Recorder>(context, 0, 5);
    auto one = std::make_shared<Recorder>(context, 1, 0);
    for (auto& r : {negative, high, zeroA, zeroB, one}) {
        // Each recorder already holds its context, so gaining a parent is enough to enter the tick
        // list; nothing is registered here.
        context->GetChildren().Add(r);
    }
    // The group compares as unsigned, so -1 comes after 100. zeroA and zeroB share a key and keep
    // the order in which they were added.
    EXPECT_EQ(TickIds(*context),
              (std::vector<uint64_t>{zeroA->GetId(), zeroB->GetId(), one->GetId(), high->GetId(), negative->GetId()}));
    // The group fills the upper 32 bits and the order the lower: -1 gives FFFFFFFF above, 0 gives
    // zeros below.
    EXPECT_EQ(negative->GetTickKey(), 0xFFFFFFFF00000000ULL);
}

TEST(TickableComponent, TickListFollowsFirstAndLastParent) {
    auto context = Vev::Context::CreateInstance("Test", "test");
    auto ticker = std::make_shared<Recorder>(context, 0, 0);
    auto other = std::make_shared<Vev::Component>("other", nullptr);
    context->GetChildren().Add(ticker);
    EXPECT_EQ(TickIds(*context).size(), 1u);
    other->GetChildren().Add(ticker);
    EXPECT_EQ(TickIds(*context).size(), 1u);
    context->GetChildren().Remove(ticker);
    // Still listed, because the other parent remains; only losing the last one takes it out.
    EXPECT_EQ(TickIds(*context).size(), 1u);
    other->GetChildren().Remove(ticker);
    EXPECT_TRUE(TickIds(*context).empty());
}

TEST(TickableComponent, RegisterWithContext) {
    LogCapture capture;
    auto context = Vev::Context::CreateInstance("Test", "test");
    // Lives on the stack, so no shared pointer to itself exists and registering has to fail.
    Recorder loose(context, 0, 0, {0, 1});
    EXPECT_FALSE(loose.RegisterWithContext());
    EXPECT_NE(capture.Text().find("RegisterWithContext failed for " + loose.ToString() + ": shared self unavailable"),
              std::string::npos);
    // A failed registration leaves neither id bound.
    EXPECT_TRUE(loose.GetActions().GetAll()->empty());

    auto ticker = std::make_shared<Recorder>(nullptr, 0, 0, std::vector<int32_t>{0, 2});
    context->GetChildren().Add(ticker);  // no context yet when the parent arrives: not in the list
    EXPECT_TRUE(TickIds(*context).empty());
    EXPECT_TRUE(ticker->RegisterWithContext());
    EXPECT_TRUE(ticker->IsTicking());
    EXPECT_EQ(TickIds(*context), std::vector<uint64_t>{ticker->GetId()});
    EXPECT_EQ(ticker->GetActions().GetAll()->size(), 2u);

    context->Tick();
    EXPECT_EQ(ticker->handled, (std::vector<int32_t>{0, 2}));

    EXPECT_TRUE(ticker->RegisterWithContext());
    // Registering again binds the ids a second time, 2 + 2 actions, while the tick list keeps a
    // single entry; phase 0 therefore reaches HandleAction twice.
    EXPECT_EQ(ticker->GetActions().GetAll()->size(), 4u);
    EXPECT_EQ(TickIds(*context).size(), 1u);
    ticker->handled.clear();
    context->TickPhase(0);
    EXPECT_EQ(ticker->handled, (std::vector<int32_t>{0, 0}));

    auto idle = std::make_shared<Recorder>(nullptr, 0, 0);
    context->GetChildren().Add(idle);
    EXPECT_TRUE(idle->RegisterWithContext());
    // Without ids there is nothing to bind: the component is listed but does not start ticking.
    EXPECT_FALSE(idle->IsTicking());
    EXPECT_EQ(TickIds(*context).size(), 2u);

    auto second = Vev::Context::CreateInstance("Second", "second");
    // Changing the context moves the entry from the old tick list to the new one.
    ticker->SetContext(second);
    EXPECT_EQ(TickIds(*context), std::vector<uint64_t>{idle->GetId()});
    EXPECT_EQ(TickIds(*second), std::vector<uint64_t>{ticker->GetId()});
    ticker->UnregisterFromContext();
    EXPECT_TRUE(TickIds(*second).empty());
}

}  // namespace

namespace {

// On phase 0 it brings in a component that acts on phase 1: the next pass must see it.
struct Spawner : Recorder {
    Spawner(std::shared_ptr<Vev::Context> context) : Recorder(std::move(context), 0, 0, {0}) {}
    std::shared_ptr<Recorder> spawned;
    bool HandleAction(int32_t id) override {
        if (!spawned) {
            // Group 1 sorts behind the spawner's group 0, so a list read live during phase 0 would
            // still have reached the new component in that phase.
            spawned = std::make_shared<Recorder>(GetContext(), 1, 0, std::vector<int32_t>{0, 1});
            GetContext()->GetChildren().Add(spawned);
            spawned->RegisterWithContext();
        }
        return Recorder::HandleAction(id);
    }
};

TEST(Context, EachTickPhaseTakesAFreshSnapshot) {
    auto context = Vev::Context::CreateInstance("Test", "test");
    auto spawner = std::make_shared<Spawner>(context);
    context->GetChildren().Add(spawner);
    ASSERT_TRUE(spawner->RegisterWithContext());
    context->Tick();
    ASSERT_NE(spawner->spawned, nullptr);
    EXPECT_EQ(spawner->spawned->handled, std::vector<int32_t>{1});  // phase 0 was already under way
    EXPECT_GT(context->GetElapsedSeconds(), 0.0);
}

}  // namespace
