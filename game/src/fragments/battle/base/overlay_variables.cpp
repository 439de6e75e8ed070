// The battle overlay's variables and their start-up values.
#include "fragments/battle/base/overlay_variables.h"

namespace {

// Constant-initialised: the variables of every file register before any battle, whatever the
// order of the files' start-up.
BattleOverlayVariable* g_first = nullptr;

}  // namespace

BattleOverlayVariable::BattleOverlayVariable(void* object, const void* initial, size_t size)
    : object_(object), initial_(initial), size_(size), next_(g_first) {
    g_first = this;
}

BattleOverlayVariable::BattleOverlayVariable(void (*reset)()) : reset_(reset), next_(g_first) {
    g_first = this;
}

void BattleOverlayVariable::ResetAll() {
    for (BattleOverlayVariable* v = g_first; v != nullptr; v = v->next_) {
        if (v->reset_ != nullptr) {
            v->reset_();
        } else {
            std::memcpy(v->object_, v->initial_, v->size_);
        }
    }
}

void Battle_ResetOverlayVariables() { BattleOverlayVariable::ResetAll(); }
