// The overlays' host variables and their start-up values.
#include "kernel/overlay_variables.h"

namespace {

// Constant-initialised: the variables of every file register before any load, whatever the order
// of the files' start-up.
OverlayVariable* g_first = nullptr;

}  // namespace

OverlayVariable::OverlayVariable(const char* image, void* object, const void* initial, size_t size)
    : image_(image), object_(object), initial_(initial), size_(size), next_(g_first) {
    g_first = this;
}

OverlayVariable::OverlayVariable(const char* image, void (*reset)())
    : image_(image), reset_(reset), next_(g_first) {
    g_first = this;
}

void OverlayVariable::Put() const {
    if (reset_ != nullptr) {
        reset_();
    } else {
        std::memcpy(object_, initial_, size_);
    }
}

int OverlayVariable::Reset(const char* image) {
    int n = 0;
    for (const OverlayVariable* v = g_first; v != nullptr; v = v->next_) {
        if (std::strcmp(v->image_, image) == 0) {
            v->Put();
            n++;
        }
    }
    return n;
}

void OverlayVariable::ResetAll() {
    for (const OverlayVariable* v = g_first; v != nullptr; v = v->next_) {
        v->Put();
    }
}
