/*
 * Runs the start and stop protocol of actions and keeps a list of them that can be looked up by
 * event id. Added and Removed are the hooks through which the list follows its entries: they start
 * or stop the action and keep mIndex in step with mEntries. The index holds the order in which
 * actions of one event are returned, while the entries are sorted by event id. Lookups return
 * fresh vectors, so callers can change the list while walking a result.
 */
#include "vev/core/Action.h"

#include <algorithm>

#include "vev/core/Events.h"

namespace Vev {

Action::Action(std::shared_ptr<Tickable> owner) : mOwner(owner) {}

// Starting a started action succeeds without a second OnStart. CanStart is asked even when forced,
// but force overrides a refusal.
bool Action::Start(bool force) {
    if (mStarted) {
        return true;
    }
    const bool ok = CanStart(force);
    if (!ok && !force) {
        return false;
    }
    // Set before the hook runs, so a nested Start from OnStart returns at once and does not
    // recurse.
    mStarted = true;
    OnStart(force);
    return true;
}

bool Action::Stop(bool force) {
    if (!mStarted) {
        return true;
    }
    const bool ok = CanStop(force);
    if (!ok && !force) {
        return false;
    }
    // Cleared before OnStop for the same reason: a nested Stop finds nothing left to do.
    mStarted = false;
    OnStop(force);
    return true;
}

EventActionList::EventActionList() {
    mIndex.max_load_factor(1.0f);
}

EventActionList::~EventActionList() {
    // The index goes first, then the entries (by the base), last to first; no action is stopped.
    mIndex.clear();
}

std::shared_ptr<ActionVector> EventActionList::GetActionsForEvent(int32_t eventId) const {
    const auto it = mIndex.find(eventId);
    if (it == mIndex.end()) {
        return std::make_shared<ActionVector>();
    }
    return std::make_shared<ActionVector>(it->second);
}

// Groups follow the first appearance of their id, and repeats are skipped: {3, 1, 3} gives the
// actions of 3, then those of 1. Unknown ids add nothing.
std::shared_ptr<ActionVector> EventActionList::GetActionsForEvents(const std::vector<int32_t>& eventIds) const {
    auto result = std::make_shared<ActionVector>();
    std::vector<int32_t> seen;
    for (const int32_t id : eventIds) {
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) {
            continue;
        }
        seen.push_back(id);
        const auto it = mIndex.find(id);
        if (it != mIndex.end()) {
            result->insert(result->end(), it->second.begin(), it->second.end());
        }
    }
    return result;
}

namespace {

// Whether a newcomer goes before an existing entry: only listener actions ever move ahead, and
// only ahead of listener actions with a larger key.
bool ComesFirst(const Action& newcomer, const Action& existing) {
    const auto* a = dynamic_cast<const ListenerAction*>(&newcomer);
    const auto* b = dynamic_cast<const ListenerAction*>(&existing);
    if (a == nullptr || b == nullptr) {
        return false;
    }
    // The smaller priority goes first, and equal priorities fall back to the smaller sequence
    // number.
    if (a->GetPriority() != b->GetPriority()) {
        return a->GetPriority() < b->GetPriority();
    }
    return a->GetSequence() < b->GetSequence();
}

}  // namespace

void EventActionList::Added(std::shared_ptr<Action> action, bool forced) {
    (void)action->Start(false);
    if (auto* eventAction = dynamic_cast<EventAction*>(action.get())) {
        auto& bucket = mIndex[eventAction->GetEventId()];
        // Finds the first entry the newcomer may overtake. With listener priorities 1 and 5 in the
        // bucket, a 3 lands between them; if none qualifies, it goes to the end.
        auto position = std::find_if(bucket.begin(), bucket.end(),
                                     [&](const std::shared_ptr<Action>& e) { return ComesFirst(*action, *e); });
        bucket.insert(position, action);
    }
    // Event actions come first by ascending event id, others after them. Stability keeps equal
    // entries in their order: other, 5, 2 becomes 2, 5, other.
    std::stable_sort(mEntries.begin(), mEntries.end(),
                     [](const std::shared_ptr<Action>& a, const std::shared_ptr<Action>& b) {
                         const auto* ea = dynamic_cast<const EventAction*>(a.get());
                         const auto* eb = dynamic_cast<const EventAction*>(b.get());
                         if (ea == nullptr || eb == nullptr) {
                             return ea != nullptr && eb == nullptr;
                         }
                         return ea->GetEventId() < eb->GetEventId();
                     });
}

void EventActionList::Removed(std::shared_ptr<Action> action, bool forced) {
    if (auto* eventAction = dynamic_cast<EventAction*>(action.get())) {
        const auto it = mIndex.find(eventAction->GetEventId());
        if (it != mIndex.end()) {
            const uint64_t id = action->GetId();
            std::erase_if(it->second, [id](const std::shared_ptr<Action>& e) { return e->GetId() == id; });
            // An empty bucket is erased so that the index holds no ids without actions.
            if (it->second.empty()) {
                mIndex.erase(it);
            }
        }
    }
    (void)action->Stop(false);
}

}  // namespace Vev
