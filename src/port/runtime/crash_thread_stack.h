// The crash handler's per-thread alternate signal stack (the framework core). Declared weak so the
// runtime and its tests link without the framework; in the program the real one is present.
#pragma once

#ifdef _WIN32
inline void rt_thread_crash_setup() {}
#else
void crash_install_thread_stack() __attribute__((weak));

// Every host thread the runtime starts calls this first.
inline void rt_thread_crash_setup() {
    if (&crash_install_thread_stack != nullptr) {
        crash_install_thread_stack();
    }
}
#endif
