#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "vev/core/PartList.h"

namespace Vev {

class Tickable;

// A piece of work that a tickable holds and runs for an event id. The action keeps its tickable
// only weakly; its started flag is guarded by the start and stop hooks.
class Action : public Part {
  public:
    explicit Action(std::shared_ptr<Tickable> owner);
    ~Action() override = default;

    virtual bool CanStart(bool force) { return true; }
    virtual bool CanStop(bool force) { return true; }
    virtual void OnStart(bool force) {}
    virtual void OnStop(bool force) {}
    // The action body; true when the action handled the event.
    virtual bool DoRun() = 0;

    std::shared_ptr<Tickable> GetOwner() const { return mOwner.lock(); }
    std::shared_ptr<Tickable> GetTickable() const { return mOwner.lock(); }
    bool IsStarted() const { return mStarted; }
    bool IsRunning() const { return mStarted; }

    // Both run the body only while the action is started, else report false.
    bool Run() { return mStarted ? DoRun() : false; }
    bool RunIfStarted() { return Run(); }

    bool Start(bool force = false);
    bool Stop(bool force = false);

  private:
    std::weak_ptr<Tickable> mOwner;
    bool mStarted = false;
};

using ActionList = PartList<Action, std::shared_ptr<Action>>;

using ActionVector = std::vector<std::shared_ptr<Action>>;

// The action list of a tickable: every action, with an index from event id to the event actions
// of that id in the order they run (listener actions by priority, then registration).
class EventActionList : public ActionList {
  public:
    EventActionList();
    ~EventActionList() override;

    // Copies of the index entries: what a run of those event ids walks.
    std::shared_ptr<ActionVector> GetActionsForEvent(int32_t eventId) const;
    std::shared_ptr<ActionVector> GetActionsForEvents(const std::vector<int32_t>& eventIds) const;

  protected:
    void Added(std::shared_ptr<Action> action, bool forced) override;
    void Removed(std::shared_ptr<Action> action, bool forced) override;

  private:
    std::unordered_map<int32_t, ActionVector> mIndex;
};

}  // namespace Vev
