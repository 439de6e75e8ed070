#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vev/core/Action.h"

namespace Vev {

// Something that takes part in the context's tick: it can be started and stopped (its hooks may
// refuse, force overrides them with a warning) and runs the actions of an event id when asked.
class Tickable : public std::enable_shared_from_this<Tickable> {
  public:
    explicit Tickable(bool ticking = false);
    Tickable(bool ticking, std::vector<std::shared_ptr<Action>> actions);
    virtual ~Tickable() = default;

    Tickable(const Tickable&) = delete;
    Tickable& operator=(const Tickable&) = delete;

    virtual bool CanStart(bool force) { return true; }
    virtual bool CanStop(bool force) { return true; }
    virtual void OnStart(bool forced) {}
    virtual void OnStop(bool forced) {}

    bool Start(bool force = false);
    bool Stop(bool force = false);
    bool IsTicking() const { return mTicking; }

    EventActionList& GetActions() { return mActions; }

    bool RunActions(int32_t eventId);
    bool RunActions(const std::vector<int32_t>& eventIds);

  private:
    bool RunSnapshot(const ActionVector& actions);

    bool mTicking;
    EventActionList mActions;
};

}  // namespace Vev
