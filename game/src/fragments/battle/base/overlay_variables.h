// The battle overlay's variables. On the console the overlay is loaded with its data afresh for
// every battle, so each battle starts from the variables as the cartridge image holds them (zero
// where the image reserves them); here they are host variables that live as long as the program.
// Every variable of the overlay that a battle changes is named once, beside its definition:
//
//   BattleMoveState gBattleMove;
//   BATTLE_OVERLAY_VARIABLE(gBattleMove);
//
// which keeps a copy of its value at start-up; the overlay's entry puts every named variable back
// to its copy before it sets the battle up (`Battle_ResetOverlayVariables`, game main thread, no
// battle thread running). A variable that cannot be copied as bytes names a function that empties
// it instead (`BATTLE_OVERLAY_RESET`). Not named, since a fresh load does not change them: the
// hook tables the additions and the program fill, a test's overlay image, the action rows bound
// to the overlay's image, the battle thread's system objects (made again for each battle) and log
// files.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

class BattleOverlayVariable {
  public:
    // `initial` holds size bytes the object gets back, or is null for a reset function.
    BattleOverlayVariable(void* object, const void* initial, size_t size);
    explicit BattleOverlayVariable(void (*reset)());
    BattleOverlayVariable(const BattleOverlayVariable&) = delete;
    BattleOverlayVariable& operator=(const BattleOverlayVariable&) = delete;

    // Every named variable back to its start-up value, in no particular order.
    static void ResetAll();

  private:
    void* object_ = nullptr;
    const void* initial_ = nullptr;
    size_t size_ = 0;
    void (*reset_)() = nullptr;
    BattleOverlayVariable* next_ = nullptr;
};

// The start-up copy of one variable (a trivially copyable object or array).
template <typename T>
class BattleOverlayCopy {
    static_assert(std::is_trivially_copyable_v<T>, "an overlay variable is put back as bytes");

  public:
    explicit BattleOverlayCopy(T& object) : variable_(&object, Keep(object), sizeof(T)) {}

  private:
    const void* Keep(const T& object) {
        std::memcpy(initial_, &object, sizeof(T));
        return initial_;
    }
    alignas(T) unsigned char initial_[sizeof(T)];
    BattleOverlayVariable variable_;
};

#define BATTLE_OVERLAY_CONCAT2(a, b) a##b
#define BATTLE_OVERLAY_CONCAT(a, b) BATTLE_OVERLAY_CONCAT2(a, b)
// After the variable's definition, in the same file (so that it holds its start-up value).
#define BATTLE_OVERLAY_VARIABLE(name)                                                          \
    [[maybe_unused]] static BattleOverlayCopy<std::remove_reference_t<decltype(name)>>       \
        BATTLE_OVERLAY_CONCAT(g_overlay_copy_, __LINE__)(name)
// A function that puts a variable that is not plain bytes back as a fresh load leaves it.
#define BATTLE_OVERLAY_RESET(function) \
    [[maybe_unused]] static BattleOverlayVariable BATTLE_OVERLAY_CONCAT(g_overlay_reset_, __LINE__)(function)

// Every variable of the overlay as a fresh load of the overlay leaves it.
void Battle_ResetOverlayVariables();
