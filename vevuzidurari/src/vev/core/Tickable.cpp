/*
 * Holds the ticking state of an object and runs its actions for an event. Start and Stop ask
 * CanStart or CanStop, switch mTicking and then call the hook; RunActions does nothing unless
 * mTicking is set. Matching actions are fetched as a snapshot and run in its order.
 */
#include "vev/core/Tickable.h"

#include "CoreLog.h"
#include "vev/core/Component.h"

namespace Vev {

Tickable::Tickable(bool ticking) : mTicking(ticking) {}

Tickable::Tickable(bool ticking, std::vector<std::shared_ptr<Action>> actions) : mTicking(ticking) {
    for (auto& action : actions) {
        (void)mActions.Add(action, false);
    }
}

bool Tickable::Start(bool force) {
    if (mTicking) {
        return true;
    }
    const bool ok = CanStart(force);
    if (!ok && !force) {
        return false;
    }
    // Set before the hook, so OnStart sees a ticking object and a nested Start returns at once.
    mTicking = true;
    // True only when a refusal was overridden: Start(true) on an object that agrees to start
    // passes false to OnStart and logs no warning.
    const bool forced = force && !ok;
    OnStart(forced);
    if (forced) {
        if (auto* component = dynamic_cast<Component*>(this)) {
            VEV_CORE_LOG(spdlog::level::warn, "Forcing Start on Component {}", component->ToString());
        } else {
            VEV_CORE_LOG(spdlog::level::warn, "Forcing Start on unnamed Tickable");
        }
    }
    return true;
}

bool Tickable::Stop(bool force) {
    if (!mTicking) {
        return true;
    }
    const bool ok = CanStop(force);
    if (!ok && !force) {
        return false;
    }
    mTicking = false;
    const bool forced = force && !ok;
    OnStop(forced);
    if (forced) {
        if (auto* component = dynamic_cast<Component*>(this)) {
            VEV_CORE_LOG(spdlog::level::warn, "Forcing Stop on Component {}", component->ToString());
        } else {
            VEV_CORE_LOG(spdlog::level::warn, "Forcing Stop on unnamed Tickable");
        }
    }
    return true;
}

bool Tickable::RunSnapshot(const ActionVector& actions) {
    bool handled = false;
    for (const auto& action : actions) {
        // Checked just before each run, because an earlier action in the same snapshot may have
        // stopped this one.
        if (action->IsStarted()) {
            // Run stands on the left of || so that it is still called once handled is true;
            // swapped, the first success would skip the remaining actions.
            handled = action->Run() || handled;
        }
    }
    return handled;
}

bool Tickable::RunActions(int32_t eventId) {
    if (!mTicking) {
        return false;
    }
    auto snapshot = mActions.GetActionsForEvent(eventId);
    return RunSnapshot(*snapshot);
}

bool Tickable::RunActions(const std::vector<int32_t>& eventIds) {
    if (!mTicking) {
        return false;
    }
    auto snapshot = mActions.GetActionsForEvents(eventIds);
    return RunSnapshot(*snapshot);
}

}  // namespace Vev
