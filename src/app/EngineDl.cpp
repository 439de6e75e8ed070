// The engine set-up's part of the display-list code: the address space's services (with the
// game heap's, when the game installed them: host/runtime/game_hooks.h), the address space's
// invalidation hooks and its notice of lifted word arrays to the renderer, and the runtime
// operations the translation arena's scan needs.
#include "app/Engine.h"
#include "app/FrameRecording.h"
#include "app/Interpolation.h"
#include "app/XCheck.h"
#include "host/address/address_hooks.h"
#include "host/address/dl_address_services.h"
#include "host/dl/dl.h"
#include "host/runtime/game_hooks.h"
#include "host/runtime/sp_task.h"
#include "host/runtime/ultra_os.h"
#include "fast/Interpreter.h"

namespace {

// How long the scan waits for the game's thread to reach its next blocking operation.
constexpr int64_t kHoldGameNs = 20000000;

bool hold_game() {
    return ultra_hold_game(kHoldGameNs);
}

void forget_rtt_range(const void* data, size_t length) {
    Fast::gfx_forget_rtt_range(reinterpret_cast<uintptr_t>(data), length);
}

void visit_roots(void (*visit)(const void*, size_t, void*), void* context) {
    ultra_visit_parked_stacks(visit, context);
    sp_task_visit_lists(visit, context);
}

}  // namespace

void engine_install_dl_services() {
    DlAddressServices services = address_dl_services();
    // The game kernel's heap adds its block sizes and its buffer, and is told of the renderer's
    // call for memory it hands out again (programs without the kernel, the fake game, have none).
    const GameHooks& game = game_hooks();
    if (game.add_dl_services != nullptr) {
        game.add_dl_services(&services);
    }
    dl_set_services(services);

    AddressHooks hooks = address_hooks();
    hooks.dl_invalidate_caches = dl_invalidate_caches;
    hooks.dl_xlat_segment_base = dl_xlat_segment_base;
    hooks.gfx_register_word_array = Fast::gfx_register_word_array;
    address_set_hooks(hooks);

    DlRuntimeHooks runtime{};
    runtime.interp_record_matrix = interp_record_matrix;
    runtime.interp_frame_published = interp_frame_published;
    runtime.interp_begin_frame = interp_begin_list;
    runtime.hold_game = hold_game;
    runtime.release_game = ultra_release_game;
    runtime.visit_roots = visit_roots;
    dl_set_runtime_hooks(runtime);

    if (game.set_forget_rtt_range != nullptr) {
        game.set_forget_rtt_range(forget_rtt_range);
    }
    if (game.set_trace_calls != nullptr) {
        GameTraceCalls calls;
        calls.tag_context = interp_set_tag_context;
        calls.camera = xcheck_trace_camera;
        calls.words = xcheck_trace_words;
        calls.mesh = xcheck_trace_mesh;
        calls.battle_begin = xcheck_battle_begin;
        calls.battle_overrides = xcheck_apply_overrides;
        calls.battle_random = xcheck_random;
        calls.battle_command = xcheck_command;
        calls.battle_execute = xcheck_execute;
        calls.battle_party = xcheck_party;
        calls.battle_party_choice = xcheck_party_choice;
        calls.battle_hit = xcheck_hit;
        calls.battle_present_begin = xcheck_present_begin;
        calls.battle_visual_actor = xcheck_trace_visual_actor;
        calls.battle_load = xcheck_trace_load;
        calls.battle_probe_active = xcheck_visual_enabled;
        calls.battle_probe = xcheck_visual_probe;
        calls.water_height = xcheck_trace_height;
        calls.water_matrix = xcheck_trace_water_matrix;
        game.set_trace_calls(calls);
    }
}
