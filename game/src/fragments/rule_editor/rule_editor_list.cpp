// The rule editor's list operations.
#include "fragments/rule_editor/rule_editor_list.h"

#include <cstring>
#include <utility>

// Holds the rules for creating, deleting and moving entries in the custom rule set list. Sets and
// names lie in parallel arrays, so each change is made to both at the same index. The move
// functions pick a target other than the source, and the exchange then swaps the two.
int16_t RuleEditor_TopMenuRefusal(uint8_t item, int32_t count) {
    switch (item) {
        case kTopItemNew: return count >= kCustomRuleSetMax ? kHelpListFull : 0;
        case kTopItemEdit:
        case kTopItemDelete: return count <= 0 ? kHelpNoSets : 0;
        case kTopItemMove: return count < 2 ? kHelpTooFewToMove : 0;
        default: return 0;
    }
}

int32_t RuleEditor_DeleteSet(CustomRuleWork* work, int32_t index) {
    // Limits a stored count to the array size, so the shift below stays inside it.
    const int32_t count = work->list.count > kCustomRuleSetMax ? kCustomRuleSetMax : work->list.count;
    if (index < 0 || index >= count) {
        return count;
    }
    for (int32_t i = index; i + 1 < count; i++) {
        work->list.sets[i] = work->list.sets[i + 1];
        std::memcpy(work->names[i], work->names[i + 1], kRuleNameSize);
    }
    // After the shift the last entry is a duplicate, so it is cleared.
    std::memset(&work->list.sets[count - 1], 0, sizeof work->list.sets[0]);
    std::memset(work->names[count - 1], 0, kRuleNameSize);
    work->list.count = uint8_t(count - 1);
    return count - 1;
}

uint8_t RuleEditor_StepMoveTarget(uint8_t target, uint8_t source, int32_t count, int32_t direction) {
    if (count < 2) {
        return target;
    }
    int32_t t = target;
    do {
        // Ends because count is at least 2: with 3 sets and source 1, down from 0 passes 1 to 2.
        t = (t + count + direction) % count;
    } while (t == source);
    return uint8_t(t);
}

uint8_t RuleEditor_FirstMoveTarget(uint8_t source, int32_t count) {
    return source + 1 < count ? uint8_t(source + 1) : 0;
}

void RuleEditor_ExchangeSets(CustomRuleWork* work, int32_t a, int32_t b) {
    if (a < 0 || b < 0 || a >= kCustomRuleSetMax || b >= kCustomRuleSetMax) {
        return;
    }
    std::swap(work->list.sets[a], work->list.sets[b]);
    char name[kRuleNameSize];
    std::memcpy(name, work->names[a], kRuleNameSize);
    std::memcpy(work->names[a], work->names[b], kRuleNameSize);
    std::memcpy(work->names[b], name, kRuleNameSize);
}
