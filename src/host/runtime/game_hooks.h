// The calls the system makes into the game's code, as one table of nullable function pointers
// that the game installs at boot: the program calls game_install_hooks (the game's kernel, or a
// test's fake game, defines it) before the engine set-up, which reads the heap's entries, and the
// boot step, which calls the entry. An entry left null is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct DlAddressServices;

// What the game's scene drawing reports to the frame interpolation (the node being drawn) and to
// the cross-check tracer (camera records of 5, 3 and 6 words, projection and view words, model
// objects), and what its battle reports to the tracer (the start, team overrides, each random draw
// and hit roll, commands, moves and party rows); the program hands its own functions over.
struct GameTraceCalls {
    void (*tag_context)(uint64_t node) = nullptr;
    void (*camera)(uint32_t side, const uint32_t* first, const uint32_t* second, const uint32_t* third) = nullptr;
    void (*words)(const uint32_t* first16, const uint32_t* next16) = nullptr;
    void (*mesh)(uint16_t id, uint32_t flags, uint32_t anim, const int16_t* first, const uint32_t* second,
                 const uint32_t* third) = nullptr;
    void (*battle_begin)() = nullptr;
    void (*battle_overrides)(void* team0, void* team1) = nullptr;
    uint32_t (*battle_random)(uint32_t index, const char* label, uint32_t value) = nullptr;
    void (*battle_command)() = nullptr;
    void (*battle_execute)(uint32_t move) = nullptr;
    void (*battle_party)(uint32_t row) = nullptr;
    void (*battle_party_choice)(uint32_t row) = nullptr;
    uint32_t (*battle_hit)(uint32_t value) = nullptr;
    void (*battle_present_begin)(bool firstSide) = nullptr;
    void (*battle_visual_actor)(uint32_t side) = nullptr;
    void (*battle_load)(bool ready) = nullptr;
    // The effects' probe: whether it is on, and one frame's six values.
    bool (*battle_probe_active)() = nullptr;
    void (*battle_probe)(uint32_t update, uint32_t draw, uint32_t script, uint32_t pending, uint32_t particles,
                         uint32_t spawns) = nullptr;
    // The water surface's height samples and its submerged view's matrix and quad.
    void (*water_height)(uint32_t sample, float x, float z, float height) = nullptr;
    void (*water_matrix)(const uint32_t* matrix16, const int16_t* quad12) = nullptr;
};

// What the game's cartridge layer asks of the program: a port's Transfer Pak card (the Game Boy
// cartridge image and its battery save, as the player chose them; false for none). The layer
// writes the saves itself, through the program's save writer (host/save/AtomicSave.h).
struct GameCartridgeHost {
    bool (*card)(int32_t port, std::string* rom, std::string* save) = nullptr;
};

struct GameHooks {
    // The game's entry: starts its threads (the boot step's last act).
    void (*start)() = nullptr;
    // The game heap's part of the display-list address services (its block sizes and buffer).
    void (*add_dl_services)(DlAddressServices* services) = nullptr;
    // Tells the renderer of heap memory handed out again (the engine set-up passes its call).
    void (*set_forget_rtt_range)(void (*forget)(const void* data, size_t length)) = nullptr;
    // Copies the message tables the game holds again out of the rebuilt text (a language switch).
    void (*refresh_message_tables)() = nullptr;
    // Takes the program's trace calls for the scene drawing and the battle (the engine set-up
    // passes them).
    void (*set_trace_calls)(const GameTraceCalls& calls) = nullptr;
    // Takes the program's cartridge host (the engine set-up passes it before the boot).
    void (*set_cartridge_host)(const GameCartridgeHost& host) = nullptr;
    // The colour class of an HP bar (0 green, 1 yellow, 2 red, 3 empty), for the summary bars.
    int32_t (*hp_bar_color)(uint16_t hp, uint16_t maxHp) = nullptr;
};

void game_hooks_set(const GameHooks& hooks);
const GameHooks& game_hooks();

// Defined by the game: installs its table with game_hooks_set.
void game_install_hooks();
