// The calls the system makes into the game's code, as one table of nullable function pointers
// that the game installs at boot: the program calls game_install_hooks (the game's kernel, or a
// test's fake game, defines it) before the engine set-up, which reads the heap's entries, and the
// boot step, which calls the entry. An entry left null is skipped.
#pragma once

#include <cstddef>
#include <cstdint>

struct DlAddressServices;

struct GameHooks {
    // The game's entry: starts its threads (the boot step's last act).
    void (*start)() = nullptr;
    // The game heap's part of the display-list address services (its block sizes and buffer).
    void (*add_dl_services)(DlAddressServices* services) = nullptr;
    // Tells the renderer of heap memory handed out again (the engine set-up passes its call).
    void (*set_forget_rtt_range)(void (*forget)(const void* data, size_t length)) = nullptr;
    // Copies the message tables the game holds again out of the rebuilt text (a language switch).
    void (*refresh_message_tables)() = nullptr;
    // The colour class of an HP bar (0 green, 1 yellow, 2 red, 3 empty), for the summary bars.
    int32_t (*hp_bar_color)(uint16_t hp, uint16_t maxHp) = nullptr;
};

void game_hooks_set(const GameHooks& hooks);
const GameHooks& game_hooks();

// Defined by the game: installs its table with game_hooks_set.
void game_install_hooks();
