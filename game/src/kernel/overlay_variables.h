// The host variables of the overlays, as a fresh load of their image leaves them. On the console an
// overlay's file brings its data with it, and its zeroed variables are cleared, at every load; here
// they are host variables that live as long as the program, so what one visit of a screen or one
// game leaves in them would meet the next. Every variable of an overlay that its code changes is
// named once, beside its definition, with the image it belongs to:
//
//   LaneRaceState gLaneRaceState;
//   OVERLAY_VARIABLE("fragment55", gLaneRaceState);
//
// which keeps a copy of its value at start-up; the fragment loader puts the named variables of an
// image back to their copies whenever it loads that image, before it installs the file (so the
// image's lifted data rows, which are filled from the file, are not among them). A variable that
// cannot be put back as bytes names a function that empties it instead (`OVERLAY_RESET`). Not
// named: what the program fills (hook tables), what the lift fills from the image (the map's data
// rows) and what outlives the overlay on the console too (the resident image's variables).
// Game main thread only, as the loads are.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

class OverlayVariable {
  public:
    // `initial` holds size bytes the object gets back, or is null for a reset function.
    OverlayVariable(const char* image, void* object, const void* initial, size_t size);
    OverlayVariable(const char* image, void (*reset)());
    OverlayVariable(const OverlayVariable&) = delete;
    OverlayVariable& operator=(const OverlayVariable&) = delete;

    // The named variables of the image (its registry name, "fragment55") back to their start-up
    // values; how many there are.
    static int Reset(const char* image);
    // Those of every image (a test that starts as the first of a process does).
    static void ResetAll();

  private:
    void Put() const;
    const char* image_;
    void* object_ = nullptr;
    const void* initial_ = nullptr;
    size_t size_ = 0;
    void (*reset_)() = nullptr;
    OverlayVariable* next_ = nullptr;
};

// The start-up copy of one variable (a trivially copyable object or array).
template <typename T>
class OverlayCopy {
    static_assert(std::is_trivially_copyable_v<T>, "an overlay variable is put back as bytes");

  public:
    OverlayCopy(const char* image, T& object) : variable_(image, &object, Keep(object), sizeof(T)) {}

  private:
    const void* Keep(const T& object) {
        std::memcpy(initial_, &object, sizeof(T));
        return initial_;
    }
    alignas(T) unsigned char initial_[sizeof(T)];
    OverlayVariable variable_;
};

#define OVERLAY_VARIABLE_CONCAT2(a, b) a##b
#define OVERLAY_VARIABLE_CONCAT(a, b) OVERLAY_VARIABLE_CONCAT2(a, b)
// After the variable's definition, in the same file (so that it holds its start-up value).
#define OVERLAY_VARIABLE(image, name)                                                   \
    [[maybe_unused]] static OverlayCopy<std::remove_reference_t<decltype(name)>>      \
        OVERLAY_VARIABLE_CONCAT(g_overlay_copy_, __LINE__)(image, name)
// A function that puts a variable that is not plain bytes back as a fresh load leaves it.
#define OVERLAY_RESET(image, function) \
    [[maybe_unused]] static OverlayVariable OVERLAY_VARIABLE_CONCAT(g_overlay_reset_, __LINE__)(image, function)
